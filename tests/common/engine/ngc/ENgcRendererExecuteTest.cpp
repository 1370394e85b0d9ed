// The renderer's executor: the walk from a list's first entry to its end,
// calls into nested lists and back, the jump between segments, opcodes
// that stop the walk, the blocks it steps over and the wait of
// SyncPerEntity. Markers (line lists of k vertices) show what ran.
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcScheduler.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/ngc/RendererWorld.h"

namespace {

// The call stack position belongs to the renderer and outlives one Execute. That is why these
// tests check that it is back at 0 after a walk that ended normally.
class ENgcRendererExecuteTest : public RendererWorld {};

TEST_F(ENgcRendererExecuteTest, AListStartingWithEndSendsNothing)
{
    HandList a;
    a.End();
    // Lies behind the end entry, so a walk that ran past the end would leave calls in the record.
    a.Marker(1);
    rend->Execute(a.First());
    EXPECT_EQ(GXRecordCountForHost(), 0u);
    EXPECT_EQ(rend->m_callStackPos, 0);
}

TEST_F(ENgcRendererExecuteTest, NestedCallsReturnThroughEachCallerToDepthZero)
{
    HandList a, b, c;
    // Each wrapper is made while its list is still empty, because a call entry needs the wrapper
    // to point at. The entries added afterwards are still found when the call runs.
    const auto listB = ListOver(b);
    const auto listC = ListOver(c);
    a.Marker(1);
    a.Call(*listB);
    a.Marker(5);
    a.End();
    b.Marker(2);
    b.Call(*listC);
    b.Marker(4);
    b.End();
    c.Marker(3);
    c.End();
    rend->Execute(a.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rend->m_callStackPos, 0);
}

TEST_F(ENgcRendererExecuteTest, AStoppingOpcodeEndsEvenInsideACallAndTheNextListStartsFromAnEmptyStack)
{
    HandList a, b, next;
    const auto listB = ListOver(b);
    a.Call(*listB);
    a.Marker(4);
    a.End();
    b.Marker(2);
    // Opcode 200 stops the whole walk, not just the called list, so neither marker 9 behind it nor
    // the caller's marker 4 may draw.
    b.Add(200);
    b.Marker(9);
    b.End();
    rend->Execute(a.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{2})) << "neither the callee's rest nor the caller's";

    // The next list's end stops it: nothing returns into the list stopped before.
    next.Marker(3);
    next.End();
    GXRecordStartForHost();
    // The earlier walk stopped one call deep. Were that return entry still on the stack, this
    // list's end would return into a and draw its marker 4 after the 3.
    rend->Execute(next.First());
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{3}));
    EXPECT_EQ(rend->m_callStackPos, 0);
}

TEST_F(ENgcRendererExecuteTest, ACallDeeperThanTheStackIsRefusedAndTheCallerGoesOn)
{
    // Two more than the depth: the outer list, one list for each stack level, and one whose call
    // finds the stack full. With a depth of ten that makes twelve lists.
    constexpr int kLists = ENgcRenderer::kCallStackDepth + 2;
    HandList lists[kLists];
    std::unique_ptr<EDL> objects[kLists];
    for (int i = 0; i < kLists; ++i) objects[i] = ListOver(lists[i]);
    for (int i = 0; i < kLists; ++i) {
        // Each list draws i + 1 before its call and 100 + i after it, so the counts show both the
        // way down and the way back.
        lists[i].Marker(i + 1);
        if (i + 1 < kLists) lists[i].Call(*objects[i + 1]);
        lists[i].Marker(100 + i);
        lists[i].End();
    }
    rend->Execute(lists[0].First());
    std::vector<uint32_t> expected;
    // The outer list and ten calls run; the eleventh call is refused.
    for (int i = 0; i <= ENgcRenderer::kCallStackDepth; ++i) expected.push_back(uint32_t(i + 1));
    // The unwinding runs from the deepest list reached to the outermost, 110 down to 100. That
    // list draws its 110 although its own call was refused, and the refused list's 12 and 111
    // appear nowhere.
    for (int i = ENgcRenderer::kCallStackDepth; i >= 0; --i) expected.push_back(uint32_t(100 + i));
    EXPECT_EQ(BegunCounts(), expected);
    EXPECT_EQ(rend->m_callStackPos, 0);
}

TEST_F(ENgcRendererExecuteTest, SkippedCommandsStepOverTheirWholeBlock)
{
    // The entry counts include the command's own entry, so a block of 4 is the command and three
    // fillers.
    const struct {
        uint8_t op;
        int entries;
    } cases[] = {{kDLVertex, 4}, {kDLPointListPacked, 4}, {kDLClipRect, 3}, {kDLLineStreakList, 5}};
    for (const auto& c : cases) {
        HandList list;
        list.Add(c.op);
        // A filler that would draw were the block cut short.
        for (int i = 1; i < c.entries; ++i) list.Marker(9);
        // The first entry behind the block. It must be the only one drawn: a step too short would
        // draw a filler 9, one too long would lose this marker, and running past the end would
        // reach the 7.
        list.Marker(1);
        list.End();
        list.Marker(7);
        GXRecordStartForHost();
        rend->Execute(list.First());
        EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{1})) << "op " << int(c.op);
    }
}

TEST_F(ENgcRendererExecuteTest, InertCommandsSendNothing)
{
    const uint8_t inert[] = {kDLTriFan,         kDLTriList,       kDLPointList,     kDLSpriteList,     kDLWindowMatrix,
                             kDLSendGSDisplayList, kDLLineStrip,  kDLCallbackParam, kDLCallback,       kDLGEList,
                             kDLMipMapSetup,    kDLRecalcMatrices, kDLDebug,        kDLSetMipMap,      kDLTriIndexed,
                             kDLSaveImageData,  kDLNoOp,          kDLVerifyMpg,     kDLParticleList,   kDLParticleListRot,
                             kDLSetAlpha,       kDLNgcTexInvalidateAll, kDLReadMetrics, kDLVertexMorphEnd, 10};
    HandList list;
    // Every bit of the data word is set, so the silence cannot be put down to a zero count or an
    // empty argument.
    for (const uint8_t op : inert) list.Add(op).SetDw(0xFFFFFFFFu);
    list.End();
    rend->Execute(list.First());
    EXPECT_EQ(GXRecordCountForHost(), 0u) << GXFormatRecordsForHost();
}

TEST_F(ENgcRendererExecuteTest, SyncPerEntityWaitsForTheProcessorOnlyWhileRaised)
{
    HandList list;
    list.End();
    // The setting stays on the renderer between lists and must be lowered again, or later lists
    // would wait too. A list with only an end sends nothing by itself, so the one GXDrawDone comes
    // from the wait.
    SyncPerEntity(true);
    rend->Execute(list.First());
    EXPECT_EQ(CallsOf(GXCall::GXDrawDone).size(), 1u);
    SyncPerEntity(false);
    GXRecordStartForHost();
    rend->Execute(list.First());
    EXPECT_EQ(CallsOf(GXCall::GXDrawDone).size(), 0u);
    EXPECT_EQ(rend->m_nSyncPerEntity, 0);
}

// Recorded through a render context, over the console's graphics manager.
class ENgcRendererRecordedTest : public RendererWorld {
protected:
    void SetUp() override
    {
        // The static objects are built first, so that the base set-up and the test bodies run with
        // them in place.
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
    }
};

TEST_F(ENgcRendererRecordedTest, AListLongerThanASegmentRunsOnThroughItsGoto)
{
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    ASSERT_NE(rc, nullptr);
    // The vertex counts cycle through 1, 2 and 3, so neighbouring lists differ and one lost or
    // repeated at a segment's edge shifts everything after it.
    for (int i = 0; i < 600; ++i) rc->LineList(HandList::MarkerVerts(), 1 + i % 3);
    // Guards the test's premise: with a single segment there would be no jump to follow.
    ASSERT_GT(rc->GetSegmentCount(), 1);
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(list, nullptr);
    rend->Execute(list->m_pStart);
    const std::vector<uint32_t> counts = BegunCounts();
    ASSERT_EQ(counts.size(), 600u);
    for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(counts[i], 1 + i % 3) << "line list " << i;
    // A retained list outlives its execution, so the test has to release it.
    _pGfx->Destroy(list);
}

TEST_F(ENgcRendererRecordedTest, TheSchedulerExecutesAQueuedListAtOnceAndKeepsItUnlessToldToFreeIt)
{
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    ASSERT_NE(rc, nullptr);
    rc->LineList(HandList::MarkerVerts(), 6);
    EDL* const list = _pGfx->Close(rc);
    ASSERT_NE(_pSched, nullptr);
    _pSched->QueueDisplayList(list, false);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{6}));
    // The record is not restarted between the calls, so the counts add up: one more 6 for each
    // time the list is queued.
    _pSched->QueueDisplayList(list, false);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{6, 6})) << "the list kept is executable again";
    // Passing true hands the list over to be freed, so from here on the test neither uses nor
    // destroys it.
    _pSched->QueueDisplayList(list, true);
    EXPECT_EQ(BegunCounts(), (std::vector<uint32_t>{6, 6, 6}));
}

}  // namespace
