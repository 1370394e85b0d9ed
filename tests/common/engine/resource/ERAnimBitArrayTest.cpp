#include "common/engine/resource/ERAnimBitArray.h"

#include "common/base/tovalloc/HostHeaps.h"
#include "common/base/tovalloc/OvHeap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// 2,000 bits take 63 words, 252 bytes: past the small-block pools, so the
// block shows which heap served it.
TEST(ERAnimBitArray, ItsWordsComeFromTheAnimationHeapAndGoBackWhenItEnds)
{
    if (Ov::Allocator::kHostHeaps) GTEST_SKIP() << "the heaps are the host's in this build";
    OvHeap::FlushQuarantine();
    const size_t animationBefore = AnimationHeap()->GetBytesInUse();
    const size_t mainBefore = MainHeap()->GetBytesInUse();
    {
        ERAnimBitArray bits;
        bits.SetSize(0, 0);
        bits.SetSize(2000, 0);
        ASSERT_NE(bits.GetWords(), nullptr);
        EXPECT_EQ(bits.GetElementCount(), 63);
        EXPECT_EQ(AnimationHeap()->FindHeapForAddress(bits.GetWords()), AnimationHeap());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bits.GetWords()) % 8, 0u);
        EXPECT_EQ(MainHeap()->GetBytesInUse(), mainBefore);

        // Growing moves the words to a new animation-heap block and keeps them
        // (bits 1,984 and 1,999, the last word's first and last in use).
        bits.GetWords()[62] = 0x0000'8001u;
        bits.SetSize(4000, 0);
        EXPECT_EQ(AnimationHeap()->FindHeapForAddress(bits.GetWords()), AnimationHeap());
        EXPECT_EQ(bits.GetWords()[62], 0x0000'8001u);
        EXPECT_EQ(bits.GetWords()[63], 0u);
    }
    OvHeap::FlushQuarantine();
    EXPECT_EQ(AnimationHeap()->GetBytesInUse(), animationBefore);
    EXPECT_EQ(MainHeap()->GetBytesInUse(), mainBefore);
}

}  // namespace
