// The clip-transform stack the runtime makes at start-up, and the render
// that pushes a unit entry around its walk after emptying the drawn-button
// list.
#include "target/external/kel/source/Kel/Display/KelMath.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstdint>

namespace {

using KelClipStackTest = KelRuntimeTest;

// Drives the clip stack through its static calls and compares the returned pointers with the
// bottom entry, so one unbroken array of entries is assumed. IsUnitClipEntry is the shared check:
// identity matrix, colour multiplier all 1 and colour offset all 0, compared exactly. The first
// two tests run inside the runtime fixture; the last uses plain TEST, so it makes the same calls
// with no fixture to start the runtime.
bool IsUnitClipEntry(const ClipTransform_t& entry)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (entry.Pos44.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
        }
    }
    const Vec4_t& mul = entry.vColorMul4;
    const Vec4_t& add = entry.vColorAdd4;
    return mul.vx == 1.0f && mul.vy == 1.0f && mul.vz == 1.0f && mul.vw == 1.0f && add.vx == 0.0f &&
           add.vy == 0.0f && add.vz == 0.0f && add.vw == 0.0f;
}

TEST_F(KelClipStackTest, StartUpMakesAUnitBottomOf128AlignedEntriesAndAPushNeverPassesTheLast)
{
    ClipTransform_t* const bottom = KelMath::ClipStackGetTop();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bottom) % 16, 0u);
    EXPECT_TRUE(IsUnitClipEntry(*bottom));
    EXPECT_EQ(KelMath::ClipStackDepth(), 0);

    ClipTransform_t* const first = KelMath::ClipStackPush();
    EXPECT_EQ(first, bottom + 1);
    first->vColorMul4.vx = 0.5f;
    EXPECT_EQ(KelMath::ClipStackPushUnit(), bottom + 2);
    EXPECT_TRUE(IsUnitClipEntry(bottom[2]));
    KelMath::ClipStackPop();
    EXPECT_EQ(KelMath::ClipStackGetTop(), first);
    EXPECT_EQ(first->vColorMul4.vx, 0.5f) << "a pop leaves the entry below as it was";

    // The pop above left the depth at 1, so these 126 pushes end at 127, the last of the 128
    // entries.
    for (int depth = 1; depth < 127; ++depth) ASSERT_NE(KelMath::ClipStackPush(), nullptr) << depth;
    EXPECT_EQ(KelMath::ClipStackGetTop(), bottom + 127);
    // A refused push answers null and leaves the top where it was.
    EXPECT_EQ(KelMath::ClipStackPush(), nullptr) << "a 129th entry";
    EXPECT_EQ(KelMath::ClipStackGetTop(), bottom + 127);
    // More pops than the 127 entries above the bottom; the surplus ones must do nothing.
    for (int depth = 0; depth < 200; ++depth) KelMath::ClipStackPop();
    EXPECT_EQ(KelMath::ClipStackGetTop(), bottom) << "the bottom entry stays";
}

TEST_F(KelClipStackTest, ARenderEmptiesTheDrawnButtonListAndLeavesTheStackAsItFoundIt)
{
    KelCIH* const button = _KelGetAnimationAtLevel(2);
    const KelMatrix matrix = KelIdentityMatrix();
    gpPool->appendButtonToBIL(button, &matrix);
    // Read after the append, so it includes the list's own reference, which the render gives back.
    const uint32_t held = button->getRefCount();
    KelRender();
    EXPECT_EQ(gpPool->mBILCount, 0);
    EXPECT_EQ(button->getRefCount(), held - 1);
    EXPECT_EQ(KelMath::ClipStackDepth(), 0);
    EXPECT_TRUE(IsUnitClipEntry(*KelMath::ClipStackGetTop()));
}

TEST(KelClipStackStoppedTest, NoStackAndNoRenderWhileTheRuntimeIsStopped)
{
    EXPECT_EQ(KelMath::ClipStackGetTop(), nullptr);
    EXPECT_EQ(KelMath::ClipStackPush(), nullptr);
    KelMath::ClipStackPop();
    KelRender();
    EXPECT_EQ(KelMath::ClipStackDepth(), 0);
}

}  // namespace
