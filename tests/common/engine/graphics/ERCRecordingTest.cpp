// Recording into command lists: segments and their jumps, geometry set-up,
// the queued model matrices, calls of other lists, compaction, Send, the
// list pool and a refused segment, all read back through the tracer.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EMat4.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "common/engine/graphics/EDLEntry.h"
#include "tests/common/engine/graphics/RCWorld.h"

#include <cstring>

namespace {

// Records command lists through the graphics manager and checks them by reading them back as trace
// lines. A retained list follows one path: Open gives a context, commands are issued on it, Close
// hands over the finished list, and the test traces it and destroys it. Tests that need the
// context's counters or the list's fields take these steps by hand; the others pass a lambda to
// TraceOf. An immediate context hands over no list, so its output is read from the traces the
// executor hook gathers. The two helpers number their vertices and matrices by position, so a
// trace shows which element was written.
std::vector<EGEVert> StripVerts(int n)
{
    std::vector<EGEVert> verts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Clearing comes first because it covers the whole vertex; after the position is set it
        // would wipe it out again.
        std::memset(&verts[size_t(i)], 0, sizeof(EGEVert));
        verts[size_t(i)].vModel = EVec4(float(i), float(2 * i), 0.0f, 1.0f);
    }
    return verts;
}

std::vector<EMat4> Translations(int n)
{
    std::vector<EMat4> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        m[size_t(i)].Id();
        // The shift is i + 1, not i, so that even the first matrix differs from the identity and
        // can be told apart in a trace.
        m[size_t(i)].Translate(float(i + 1), 0.0f, 0.0f);
    }
    return m;
}

}  // namespace

class ERCRecordingTest : public RCWorld {};

TEST_F(ERCRecordingTest, ASegmentHolds511CommandsThenJumpsToTheNext)
{
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    ASSERT_NE(rc, nullptr);
    // These fill entries 0 to 510 of the first segment. Entry 511 is held back for the jump, so
    // the segment count is still 1.
    for (int i = 0; i < 511; ++i) rc->Noop();
    EXPECT_EQ(rc->GetSegmentCount(), 1);
    rc->Noop();
    EXPECT_EQ(rc->GetSegmentCount(), 2);
    EDL* const list = _pGfx->Close(rc);
    EXPECT_EQ(list->m_pStart[511].GetCommand(), kDLGoto);

    const std::vector<std::string> lines = TraceCommandLines(list);
    // 511 NoOps, the Goto, the NoOp that moved to the second segment, and the End make 514 lines.
    ASSERT_EQ(lines.size(), 514u);
    for (int i = 0; i < 511; ++i) ASSERT_EQ(lines[size_t(i)], "NoOp") << i;
    EXPECT_EQ(lines[511], "Goto");
    EXPECT_EQ(lines[512], "NoOp");
    EXPECT_EQ(lines[513], "End");
    _pGfx->Destroy(list);
}

// A command's entries are not split between segments: when they do not fit along with the end and
// the jump, the whole command moves to the next segment.
TEST_F(ERCRecordingTest, ACommandThatDoesNotFitLeavesTheRestOfTheSegmentUnused)
{
    const float rect[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        int noops;
        bool jumps;
    };
    // 506 single entries leave 6: room for 4, the end and the jump; 508 leave 4.
    for (const Case c : {Case{506, false}, Case{508, true}}) {
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        for (int i = 0; i < c.noops; ++i) rc->Noop();
        rc->RectList(1, rect, EVec4(1.0f), 0.5f);
        EXPECT_EQ(rc->GetSegmentCount(), c.jumps ? 2 : 1) << c.noops;
        EDL* const list = _pGfx->Close(rc);
        const std::vector<std::string> names = NamesOf(TraceCommandLines(list));
        std::vector<std::string> expected(size_t(c.noops), "NoOp");
        if (c.jumps) {
            // The jump is written straight after the last NoOp, at index 508, and not in the
            // segment's last entry, so nothing reads the entries behind it.
            EXPECT_EQ(list->m_pStart[c.noops].GetCommand(), kDLGoto);
            expected.push_back("Goto");
        }
        expected.insert(expected.end(), {"RectList", "End"});
        EXPECT_EQ(names, expected) << c.noops;
        _pGfx->Destroy(list);
    }
}

TEST_F(ERCRecordingTest, EveryGeometryCommandGetsItsOwnSetUp)
{
    const std::vector<EGEVert> verts = StripVerts(3);
    // The second strip repeats the first exactly and still gets a GeometrySetup of its own, so
    // set-up is not shared between neighbouring commands even when their data is the same.
    const auto names = NamesOf(TraceOf([&](ERC& rc) {
        rc.TriStrip(verts.data(), 3);
        rc.TriStrip(verts.data(), 3);
        rc.Noop();
        rc.LineList(verts.data(), 2);
    }));
    EXPECT_EQ(names, (std::vector<std::string>{"GeometrySetup", "TriStrip", "GeometrySetup", "TriStrip", "NoOp",
                                               "GeometrySetup", "LineList", "End"}));
}

TEST_F(ERCRecordingTest, QueuedMatricesAreWrittenAtTheNextOtherCommand)
{
    const std::vector<EMat4> m = Translations(6);
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    rc->ModelMatrices(m.data(), 6);
    EXPECT_EQ(rc->GetOpenCount(), 1);  // the matrix run stays open until written
    // Any other command closes the matrix run: the matrices and then their indices are written
    // ahead of the NoOp, which is why the open count falls back to 0.
    rc->Noop();
    EXPECT_EQ(rc->GetOpenCount(), 0);
    EDL* const list = _pGfx->Close(rc);
    EXPECT_EQ(list->m_matricesUsed, 6);

    const std::vector<std::string> lines = TraceCommandLines(list);
    ASSERT_EQ(NamesOf(lines), (std::vector<std::string>{"ModelMatrices", "ModelMatrixIndices", "NoOp", "End"}));
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The translation stands in the last four numbers: x is 1 for the first matrix
    // and 6 for the sixth.
    EXPECT_EQ(lines[0].rfind("ModelMatrices count=6 m=(1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1)", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("m=(1,0,0,0,0,1,0,0,0,0,1,0,6,0,0,1)"), std::string::npos);
    // There are four index slots however many matrices are queued, so six matrices fill them with
    // 0 to 3. With only three matrices the last slot reads 255, as the called-list test below
    // shows.
    EXPECT_EQ(lines[1], "ModelMatrixIndices i=0 i=1 i=2 i=3");
    _pGfx->Destroy(list);
}

TEST_F(ERCRecordingTest, OnlyIndicesBelow248CountAsReferences)
{
    struct Case {
        int slot, index;
        const char* indices;
        int matricesUsed;
    };
    // The number of matrices used is the referenced index plus one, so index 7 gives 8. Indices
    // 250 and 254 are written to the list unchanged but leave the count at 0. Slots that were not
    // set read 255.
    const Case cases[] = {
        {0, 250, "ModelMatrixIndices i=250 i=255 i=255 i=255", 0},
        {2, 7, "ModelMatrixIndices i=255 i=255 i=7 i=255", 8},
        {0, 254, "ModelMatrixIndices i=254 i=255 i=255 i=255", 0},
    };
    for (const Case& c : cases) {
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        rc->ModelMatrixIndex(c.slot, c.index);
        EXPECT_EQ(rc->GetMatrixIndex(c.slot), c.index);
        rc->Noop();
        EDL* const list = _pGfx->Close(rc);
        const std::vector<std::string> lines = TraceCommandLines(list);
        EXPECT_EQ(lines, (std::vector<std::string>{c.indices, "NoOp", "End"})) << c.index;
        EXPECT_EQ(list->m_matricesUsed, c.matricesUsed) << c.index;
        _pGfx->Destroy(list);
    }
}

TEST_F(ERCRecordingTest, ACalledListNeedingMoreMatricesThanQueuedIsNotCalled)
{
    const std::vector<EMat4> m = Translations(3);
    const std::vector<EGEVert> verts = StripVerts(4);
    ERC* const inner = _pGfx->Open(RC_RETAINED);
    // Index 2 is the third matrix, so this list needs three from its caller although it brings
    // none itself.
    inner->ModelMatrixIndex(0, 2);
    inner->TriStrip(verts.data(), 4);
    EDL* const called = _pGfx->Close(inner);
    ASSERT_EQ(called->m_matricesUsed, 3);

    const auto two = TraceOf([&](ERC& rc) {
        // Two matrices are one too few for the called list. The call is dropped without a trace
        // line, as is the call of a null list, but the queued matrices are still written.
        rc.ModelMatrices(m.data(), 2);
        rc.DisplayList(called);
        rc.DisplayList(nullptr);
    });
    EXPECT_EQ(NamesOf(two), (std::vector<std::string>{"ModelMatrices", "ModelMatrixIndices", "End"}));

    ERC* const rc = _pGfx->Open(RC_RETAINED);
    // Three matrices are exactly enough, so the call is recorded, and the called list's four
    // vertices count towards the outer list.
    rc->ModelMatrices(m.data(), 3);
    rc->DisplayList(called);
    EDL* const outer = _pGfx->Close(rc);
    EXPECT_EQ(outer->m_nVerts, 4);
    EXPECT_TRUE(outer->m_dlRefs.IsEmpty());  // the called list refers to nothing itself
    const std::vector<std::string> lines = TraceCommandLines(outer);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(NameOf(lines[0]), "ModelMatrices");
    // The tracer follows the call and indents the called list's lines by two spaces, up to that
    // list's own End. The called list must therefore still exist while the outer one is traced.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"ModelMatrixIndices i=0 i=1 i=2 i=255", "DisplayList",
                                        "  ModelMatrixIndices i=2 i=255 i=255 i=255", "  GeometrySetup",
                                        "  TriStrip n=4 v=(0,0,0,1) v=(1,2,0,1) v=(2,4,0,1) v=(3,6,0,1)", "  End",
                                        "End"}));
    _pGfx->Destroy(outer);
    _pGfx->Destroy(called);
}

TEST_F(ERCRecordingTest, ARetainedSingleSegmentListShrinksToItsEntries)
{
    const std::vector<EGEVert> verts = StripVerts(3);
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    rc->TriStrip(verts.data(), 3);
    // Kept only to compare addresses after Close. A different start shows that the entries were
    // moved out of the segment they were recorded in, so this pointer must not be read through any
    // more.
    const EDLEntry* const segment = rc->GetDL()->m_pStart;
    EDL* const list = _pGfx->Close(rc);
    EXPECT_NE(list->m_pStart, segment);
    EXPECT_EQ(NamesOf(TraceCommandLines(list)), (std::vector<std::string>{"GeometrySetup", "TriStrip", "End"}));
    _pGfx->Destroy(list);
}

TEST_F(ERCRecordingTest, SendExecutesWhatWasRecordedAndKeepsCopiedPayloads)
{
    ERC* const rc = _pGfx->Open(RC_IMMEDIATE);
    ASSERT_EQ(_pGfx->GetImmediateContext(), rc);
    // A Send with no command recorded is not passed to the scheduler as an empty list.
    rc->Send();
    EXPECT_TRUE(Executed().empty()) << "nothing completed, nothing sent";

    const uint8_t bytes[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const auto* const copy = static_cast<const uint8_t*>(rc->AllocAndCopy(bytes, sizeof bytes));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(rc->AllocAndCopy(nullptr, 16), nullptr);
    rc->SetAlpha(0.5f);
    // Send ends the list and has it executed, but the context stays open for more commands. The
    // copied bytes must outlast this, which the comparison below checks.
    rc->Send();
    ASSERT_EQ(Executed().size(), 1u);
    EXPECT_EQ(Executed()[0], (std::vector<std::string>{"SetAlpha alpha=0.5", "End"}));
    EXPECT_EQ(std::memcmp(copy, bytes, sizeof bytes), 0);

    rc->Noop();
    // Closing an immediate context sends what is left and returns null, so there is no list to
    // destroy. The second trace holds just the NoOp: commands already sent are not sent again.
    EXPECT_EQ(_pGfx->Close(rc), nullptr);
    ASSERT_EQ(Executed().size(), 2u);
    EXPECT_EQ(Executed()[1], (std::vector<std::string>{"NoOp", "End"}));
    EXPECT_EQ(_pGfx->GetImmediateContext(), nullptr);
}

TEST_F(ERCRecordingTest, The651stListComesFromTheMainHeapAndGoesBack)
{
    ProtectedAllocPool& pool = EDL::GetPool();
    // Other lists may already hold blocks, so the loop fills the pool from this count, and the end
    // of the test expects the same count again.
    const uint32_t inUse = pool.GetBlocksInUse();
    std::vector<EDL*> lists;
    for (uint32_t i = inUse; i < EDL::kPoolBlocks; ++i) lists.push_back(_pGfx->AllocDL(RC_RETAINED));
    EXPECT_EQ(pool.GetBlocksInUse(), EDL::kPoolBlocks);
    EDL* const extra = _pGfx->AllocDL(RC_RETAINED);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(pool.BlockIsInPool(extra));
    EXPECT_EQ(MainHeap()->FindHeapForAddress(extra), MainHeap());
    // FreeDL has to tell a heap list from a pool list: the pool's count must not drop when the
    // extra list goes.
    _pGfx->FreeDL(extra, RC_RETAINED);
    EXPECT_EQ(pool.GetBlocksInUse(), EDL::kPoolBlocks);
    for (EDL* list : lists) _pGfx->FreeDL(list, RC_RETAINED);
    EXPECT_EQ(pool.GetBlocksInUse(), inUse);
    EXPECT_TRUE(pool.IsSound());
}

TEST_F(ERCRecordingTest, ARefusedSegmentEndsTheListInItsReservedEntry)
{
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    for (int i = 0; i < 511; ++i) rc->Noop();
    // The first segment is now full up to its reserved entry, so the next command needs a new
    // segment, and that allocation is refused.
    ContainerAllocFailAfter(0);
    rc->Noop();
    rc->RectList(1, nullptr, EVec4(1.0f), 0.0f);
    ContainerAllocFaultsOff();
    // Allocation works again here, so the command is dropped because the list is already marked as
    // ended, not because of another failure.
    rc->SetAlpha(1.0f);  // nothing more once a segment was refused
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->m_terminated);
    const std::vector<std::string> lines = TraceCommandLines(list);
    // The 511 NoOps are kept, and the End takes entry 511, where the jump would have gone.
    ASSERT_EQ(lines.size(), 512u);
    EXPECT_EQ(lines[510], "NoOp");
    EXPECT_EQ(lines[511], "End");
    _pGfx->Destroy(list);
}
