// The frame stack: frame sizes, the buffer's growth with frames kept, and
// the save form at the current and the old layouts, with the loads that a
// bad stream must fail.
#include "tests/target/game/simulator/machine/MachineWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame header of tree id with the counts given.
StackElem Header(int16_t treeID, uint8_t params, uint8_t locals, int32_t state = 0)
{
    StackElem h;
    h.fTreeID = treeID;
    h.fNumParams = params;
    h.fNumLocalVars = locals;
    h.fPrimState = state;
    return h;
}

// Writes the stack twice through the same code: a buffer without storage only counts the position,
// then a vector of exactly that size takes the real bytes. Both passes need the same version and
// finder, or the size would not fit.
std::vector<uint8_t> Save(TreeStack& stack, int32_t version, BehaviorFinder& finder)
{
    ReconBuffer counter;
    stack.ReconStream(&counter, version, &finder);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    stack.ReconStream(&writer, version, &finder);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

// Bytes written by hand through the stream's own writer.
class Bytes {
public:
    Bytes() : m_data(512), m_r(m_data.data(), int32_t(m_data.size()), ReconBuffer::kWriting, false) {}
    // The comma runs the write and then yields the object itself, so calls can be chained in
    // stream order. S16 and S32 work alike.
    Bytes& S8(int8_t v) { return m_r.Recon8(&v, 1), *this; }
    Bytes& S16(int16_t v) { return m_r.Recon16(&v, 1), *this; }
    Bytes& S32(int32_t v) { return m_r.Recon32(&v, 1), *this; }
    // Returns only the part written so far, not the whole 512-byte buffer.
    std::vector<uint8_t> Done() { return {m_data.begin(), m_data.begin() + m_r.GetPosition()}; }

private:
    // Has to be declared before m_r, which takes its address and size in the constructor; members
    // are initialized in the order of their declaration.
    std::vector<uint8_t> m_data;
    ReconBuffer m_r;
};

// Takes the bytes by value because the reader wants a writable pointer, which leaves the caller's
// copy untouched. The result tells whether the stream was read without failing; the state of the
// stack is left to the caller to check.
bool LoadStack(TreeStack& stack, std::vector<uint8_t> bytes, int32_t version, BehaviorFinder& finder)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    stack.ReconStream(&reader, version, &finder);
    return !reader.Failed();
}

class TreeStackTest : public MachineWorld {
protected:
    TestZad m_zad;
    TreeStack& m_stack = m_zad.GetStack();
};

// A frame is 20 bytes plus 2 for each local and parameter, that part rounded up to 8. Five
// variables take 10 bytes, rounded to 16, so 36 in all; 510 take 1020, rounded to 1024.
TEST_F(TreeStackTest, FrameSizeRoundsTheVariablesUpToEightBytes)
{
    const struct {
        uint8_t locals, params;
        uint32_t size;
    } cases[] = {{0, 0, 20}, {1, 0, 28}, {0, 4, 28}, {2, 3, 36}, {255, 255, 20 + 1024}};
    for (const auto& c : cases) EXPECT_EQ(StackElem::SizeFor(c.locals, c.params), c.size);
}

TEST_F(TreeStackTest, BufferDoublesAndKeepsEveryFrame)
{
    ASSERT_TRUE(m_stack.Push(Header(1, 0, 0), TreeArgs{}));
    EXPECT_EQ(m_stack.GetMemReserved(), 512u);
    EXPECT_EQ(m_stack.GetMemUsed(), 20u);
    int16_t k = 2;
    // Each pushed frame has five variables and takes 36 bytes. After the first 20, thirteen of
    // them fill 488 bytes, and the fourteenth needs 524, which doubles the buffer; k ends at 16
    // with 15 frames on the stack.
    while (m_stack.GetMemReserved() == 512) {
        const int16_t args[4] = {k, int16_t(k + 1), int16_t(k + 2), int16_t(k + 3)};
        ASSERT_TRUE(m_stack.Push(Header(k, 4, 1), TreeArgs{args, 4}));
        m_stack.GetTop()->GetLocals()[0] = int16_t(-k);
        ++k;
    }
    EXPECT_EQ(m_stack.GetMemReserved(), 1024u);
    ASSERT_EQ(m_stack.GetStackSize(), k - 1);
    EXPECT_EQ(m_stack.GetNthFrame(0)->GetTreeID(), 1);
    for (int16_t i = 2; i < k; ++i) {
        const StackElem* const f = m_stack.GetNthFrame(i - 1);
        EXPECT_EQ(f->GetTreeID(), i);
        EXPECT_EQ(f->GetParams()[3], i + 3);
        EXPECT_EQ(f->GetLocals()[0], -i);
        // Frames lie back to back, each starting where the one below ends, and this must still
        // hold after the buffer has moved.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(f), reinterpret_cast<uint8_t*>(m_stack.GetNthFrame(i - 2)) + m_stack.GetNthFrame(i - 2)->GetSize());
    }

    // Popping keeps the buffer; the next frame there starts with cleared
    // locals and parameters past its arguments.
    m_stack.Pop();
    EXPECT_EQ(m_stack.GetMemReserved(), 1024u);
    EXPECT_EQ(m_stack.GetStackSize(), k - 2);
    const int16_t one[1] = {5};
    ASSERT_TRUE(m_stack.Push(Header(k, 4, 1), TreeArgs{one, 1}));
    // The new frame reuses the place of the popped one, whose values were not zero, so leftovers
    // would show here. The locals follow the parameters directly, so five values cover both.
    EXPECT_EQ(std::vector<int16_t>(m_stack.GetTop()->GetParams(), m_stack.GetTop()->GetParams() + 5),
              (std::vector<int16_t>{5, 0, 0, 0, 0}));

    // A first frame takes twice its size when that is above 512; a frame
    // larger than the doubled buffer still fits, doubled again.
    TestZad fresh;
    ASSERT_TRUE(fresh.GetStack().Push(Header(1, 255, 255), TreeArgs{}));
    // A frame with 510 variables takes 20 + 1024 = 1044 bytes, and twice that is 2088.
    EXPECT_EQ(fresh.GetStack().GetMemReserved(), 2088u);
    TestZad small;
    ASSERT_TRUE(small.GetStack().Push(Header(1, 1, 0), TreeArgs{}));
    small.GetStack().GetTop()->GetParams()[0] = 321;
    ASSERT_TRUE(small.GetStack().Push(Header(2, 255, 255), TreeArgs{}));
    // 28 + 1044 = 1072 bytes do not fit into 1024, the first doubling of 512, so a second one is
    // needed.
    EXPECT_EQ(small.GetStack().GetMemReserved(), 2048u);
    EXPECT_EQ(small.GetStack().GetMemUsed(), 28u + 1044u);
    EXPECT_EQ(small.GetStack().GetNthFrame(0)->GetParams()[0], 321);

    // Arguments taken from a frame of the stack survive the move of a
    // growing buffer.
    TestZad moving;
    TreeStack& ms = moving.GetStack();
    const int16_t four[4] = {7, 8, 9, 10};
    // This frame takes 28 bytes and the fillers 20 each. The loop stops at 28 + 23 * 20 = 488
    // bytes, where 24 are left, so the next 28-byte frame is sure to make the buffer grow.
    ASSERT_TRUE(ms.Push(Header(1, 4, 0), TreeArgs{four, 4}));
    while (ms.GetMemUsed() + 28 <= ms.GetMemReserved()) ASSERT_TRUE(ms.Push(Header(2, 0, 0), TreeArgs{}));
    // The arguments point into the buffer that this push replaces, so they have to be copied
    // before the old memory goes.
    ASSERT_TRUE(ms.Push(Header(3, 4, 0), TreeArgs{ms.GetNthFrame(0)->GetParams(), 4}));
    EXPECT_EQ(ms.GetMemReserved(), 1024u);
    EXPECT_EQ(std::vector<int16_t>(ms.GetTop()->GetParams(), ms.GetTop()->GetParams() + 4),
              (std::vector<int16_t>{7, 8, 9, 10}));

    // Popping an empty stack raises 1001.
    TestZad empty;
    empty.GetStack().Pop();
    EXPECT_EQ(empty.GetError(), kTreeErrUnderflow);
}

TEST_F(TreeStackTest, SavesAndLoadsAtTheCurrentVersion)
{
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)})});
    ListFinder finder;
    finder.m_list = {beh};
    const int16_t args[5] = {1, -2, 3, 4, 5};
    ASSERT_TRUE(m_stack.Push(Header(4096, 5, 2, 9), TreeArgs{args, 5}));
    m_stack.GetTop()->GetLocals()[1] = 1234;
    m_stack.GetTop()->fObjectID = 31;
    m_stack.GetTop()->fNodeNum = 254;
    m_stack.GetTop()->SetBehavior(beh);
    // A frame without a behaviour: the finder saves it as 0 and gives null back on loading.
    ASSERT_TRUE(m_stack.Push(Header(-1, 0, 0, 1), TreeArgs{}));
    ASSERT_TRUE(m_stack.Push(Header(4096, 0, 200), TreeArgs{}));
    m_stack.GetTop()->SetBehavior(beh);
    m_stack.GetTop()->SetBreak(true);
    m_stack.GetTop()->GetLocals()[199] = -7;

    const std::vector<uint8_t> saved = Save(m_stack, 130, finder);
    TestZad other;
    // The target already holds a frame, so the size of 3 checked below proves that loading
    // replaces the stack and does not add to it.
    other.GetStack().Push(Header(5, 3, 3), TreeArgs{});
    ASSERT_TRUE(LoadStack(other.GetStack(), saved, 130, finder));
    TreeStack& loaded = other.GetStack();
    ASSERT_EQ(loaded.GetStackSize(), 3);
    EXPECT_EQ(loaded.GetMemReserved(), m_stack.GetMemReserved());
    for (int32_t i = 0; i < 3; ++i) {
        const StackElem* const a = m_stack.GetNthFrame(i);
        const StackElem* const b = loaded.GetNthFrame(i);
        EXPECT_EQ(a->GetTreeID(), b->GetTreeID());
        EXPECT_EQ(a->fNodeNum, b->fNodeNum);
        EXPECT_EQ(a->fObjectID, b->fObjectID);
        EXPECT_EQ(a->fPrimState, b->fPrimState);
        EXPECT_EQ(a->GetBehavior(), b->GetBehavior());
        const std::vector<int16_t> va(a->GetParams(), a->GetParams() + a->fNumParams + a->fNumLocalVars);
        const std::vector<int16_t> vb(b->GetParams(), b->GetParams() + b->fNumParams + b->fNumLocalVars);
        EXPECT_EQ(va, vb);
    }
    // The break mark was set before saving but is not part of the saved form, so the loaded frame
    // comes without it.
    EXPECT_FALSE(loaded.GetNthFrame(2)->GetBreak());
    // Saving the loaded stack again must give the same bytes, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(Save(loaded, 130, finder), saved);
}

TEST_F(TreeStackTest, OldStacksLoadWithFourParameters)
{
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)})});
    ListFinder finder;
    finder.m_list = {beh};
    Bytes b;
    b.S16(2);
    // Tree 4096, node 3, object 12 and state 5 come first, then a -99 that reaches none of the
    // fields checked below, the four parameters, and the behaviour's place in the finder's list.
    // There are no counts, since this layout has four parameters and no locals in each frame.
    b.S16(4096).S16(3).S16(12).S32(5).S16(-99).S16(1).S16(2).S16(3).S16(4).S16(1);
    b.S16(4097).S16(0).S16(13).S32(0).S16(-99).S16(-1).S16(-2).S16(-3).S16(-4).S16(0);
    ASSERT_TRUE(LoadStack(m_stack, b.Done(), 20, finder));
    ASSERT_EQ(m_stack.GetStackSize(), 2);
    const StackElem* const f0 = m_stack.GetNthFrame(0);
    const StackElem* const f1 = m_stack.GetNthFrame(1);
    EXPECT_EQ(f0->fNumParams, 4);
    EXPECT_EQ(f0->fNumLocalVars, 0);
    EXPECT_EQ(f0->fNodeNum, 3);
    EXPECT_EQ(f0->fObjectID, 12);
    EXPECT_EQ(f0->fPrimState, 5);
    EXPECT_EQ(f0->GetBehavior(), beh);
    EXPECT_EQ(std::vector<int16_t>(f0->GetParams(), f0->GetParams() + 4), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(f1->GetTreeID(), 4097);
    EXPECT_EQ(f1->GetBehavior(), nullptr);
    EXPECT_EQ(f1->GetParams()[3], -4);
    EXPECT_EQ(f1->GetSize(), 28u);

    // Versions before 11 hold no stack.
    TestZad zad;
    // Nothing may be read at this version, as even one read from the empty buffer would be past
    // its end; the load must still count as good.
    std::vector<uint8_t> nothing;
    EXPECT_TRUE(LoadStack(zad.GetStack(), nothing, 10, finder));
    EXPECT_EQ(zad.GetStack().GetStackSize(), 0);
}

TEST_F(TreeStackTest, VersionTwentyFiveFramesHoldNoStackObject)
{
    ListFinder finder;
    Bytes b;
    b.S32(1).S32(64);
    // The count of locals, 1, comes before the count of parameters, 2, while the values come
    // parameters first: 7 and 8, then the local 9. The frames written for version 130 below begin
    // with one more 16-bit value, which is absent here, so the object ID stays 0.
    b.S16(4096).S16(2).S8(1).S8(2).S16(7).S16(8).S16(9).S32(0).S16(0);
    ASSERT_TRUE(LoadStack(m_stack, b.Done(), 25, finder));
    ASSERT_EQ(m_stack.GetStackSize(), 1);
    const StackElem* const f = m_stack.GetTop();
    EXPECT_EQ(f->fObjectID, 0);
    EXPECT_EQ(f->GetParams()[1], 8);
    EXPECT_EQ(f->GetLocals()[0], 9);
}

TEST_F(TreeStackTest, BadStacksFailAndLeaveTheStackEmpty)
{
    ListFinder finder;
    Bytes negativeCount;
    negativeCount.S32(-1).S32(64);
    Bytes negativeReserve;
    negativeReserve.S32(0).S32(-8);
    Bytes refused;
    // One frame is announced with a reserve of nearly 2 GB, and the load must fail cleanly instead
    // of going on without a buffer.
    refused.S32(1).S32(0x7FFFFFF0);
    Bytes pastReserve;  // a 28-byte frame in 24 reserved bytes
    pastReserve.S32(1).S32(24).S16(0).S16(4096).S16(0).S8(1).S8(0).S16(1).S32(0).S16(0);
    // The frame itself is complete, but even its 20 bytes do not fit into a reserve of 0.
    Bytes noReserve;
    noReserve.S32(1).S32(0).S16(0).S16(4096).S16(0).S8(0).S8(0).S32(0).S16(0);
    Bytes cut;  // two frames announced, one there
    cut.S32(2).S32(64).S16(0).S16(4096).S16(0).S8(0).S8(0).S32(0).S16(0);
    Bytes oldNegative;
    oldNegative.S16(-3);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t version;
    } cases[] = {
        {"negative count", negativeCount.Done(), 130}, {"negative reserve", negativeReserve.Done(), 130},
        {"refused", refused.Done(), 130},              {"past reserve", pastReserve.Done(), 130},
        {"no reserve", noReserve.Done(), 130},         {"cut", cut.Done(), 130},
        {"old negative", oldNegative.Done(), 20},
    };
    for (const auto& c : cases) {
        TestZad zad;
        // A frame is pushed first, so the checks below prove that a failed load drops the old
        // contents and the buffer too, and does not leave a half-loaded stack behind.
        ASSERT_TRUE(zad.GetStack().Push(Header(5, 1, 1), TreeArgs{}));
        EXPECT_FALSE(LoadStack(zad.GetStack(), c.bytes, c.version, finder)) << c.name;
        EXPECT_EQ(zad.GetStack().GetStackSize(), 0) << c.name;
        EXPECT_EQ(zad.GetStack().GetMemReserved(), 0u) << c.name;
    }
}

}  // namespace
