// The frame allocation group: memory of one frame lives through the next and
// goes back at the start of the one after, in bulk.
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/utility/FrameAllocGroup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Bytes in use in the main heap, once sanitizer builds have let go of the
// blocks they hold back after a free.
size_t MainHeapInUse()
{
    OvHeap::FlushQuarantine();
    return MainHeap()->GetBytesInUse();
}

TEST(FrameAllocGroupTest, AFramesMemorySurvivesOneUpdateAndGoesAtTheSecond)
{
    EFrameAllocGroup frag;
    const size_t before = MainHeapInUse();
    auto* const p = static_cast<char*>(frag.Alloc(100, 16));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 100);
    const size_t withFrame = MainHeapInUse();
    ASSERT_GT(withFrame, before);

    frag.Update();
    EXPECT_EQ(MainHeapInUse(), withFrame) << "still in use during the next frame";
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[99], 0x5A);

    frag.Update();
    EXPECT_EQ(MainHeapInUse(), before) << "released at the start of the frame after";
}

TEST(FrameAllocGroupTest, TwoBareUpdatesReleaseNothingAndLeaveTheParityWhereItWas)
{
    EFrameAllocGroup frag;
    EXPECT_EQ(frag.GetEvenOdd(), 0);
    const size_t before = MainHeapInUse();
    frag.Update();
    EXPECT_EQ(frag.GetEvenOdd(), 1);
    frag.Update();
    EXPECT_EQ(frag.GetEvenOdd(), 0);
    EXPECT_EQ(MainHeapInUse(), before);
}

TEST(FrameAllocGroupTest, ShutDownFreesBothFrames)
{
    EFrameAllocGroup frag;
    const size_t before = MainHeapInUse();
    ASSERT_NE(frag.Alloc(64, 8), nullptr);
    frag.Update();
    ASSERT_NE(frag.Alloc(64, 8), nullptr);
    frag.ManagedShutdown();
    EXPECT_EQ(MainHeapInUse(), before);
}

}  // namespace
