/*
 * Checks the memory window that holds the link area and the two arenas, under both the Console and
 * the Host profile. The fixture resets memory to the profile under test before each case, so marks
 * moved by one case do not reach the next. Expected addresses come from the profile's layout: link
 * area, first arena and second arena lie end to end from the window base. A last test without the
 * fixture pins the sizes themselves.
 */
#include "platform/os/OSMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

class OSMemoryTest : public testing::TestWithParam<OSMemoryProfile> {
protected:
    void SetUp() override { OSResetMemoryForTest(GetParam()); }
};

TEST_P(OSMemoryTest, WindowLiesBelow4GiBWithArenasInOrder)
{
    const OSMemoryLayout l = OSGetMemoryLayout(GetParam());
    uint8_t* base = OSGetWindowBase();
    ASSERT_NE(base, nullptr);
    EXPECT_LE(Addr(base) + OSGetWindowSize(), uintptr_t(1) << 32);

    EXPECT_EQ(OSGetMEM1ArenaLo(), base + l.linkAreaSize);
    EXPECT_EQ(OSGetMEM1ArenaHi(), base + l.linkAreaSize + l.mem1Size);
    EXPECT_EQ(OSGetMEM2ArenaLo(), OSGetMEM1ArenaHi());
    EXPECT_EQ(OSGetMEM2ArenaHi(), static_cast<uint8_t*>(OSGetMEM2ArenaLo()) + l.mem2Size);
    // The four marks must be 64-byte aligned. A zero-length range counts as inside even at the
    // very end of the second arena, while one byte starting at the window's end does not.
    for (const void* p : {OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi()}) {
        EXPECT_EQ(Addr(p) % 64, 0u);
        EXPECT_TRUE(OSIsInWindow(p, 0));
    }
    EXPECT_TRUE(OSIsInWindow(OSGetMEM2ArenaHi(), 0));
    EXPECT_FALSE(OSIsInWindow(base + OSGetWindowSize(), 1));
}

TEST_P(OSMemoryTest, ArenasAreZeroFilledAfterAReset)
{
    // The pointer is used again after the reset, so the reset must leave the arena at the same
    // address and clear its bytes.
    auto* mem2 = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    mem2[12345] = 0xAB;
    OSResetMemoryForTest(GetParam());
    EXPECT_EQ(mem2[12345], 0);
    EXPECT_EQ(static_cast<uint8_t*>(OSGetMEM1ArenaLo())[0], 0);
}

TEST_P(OSMemoryTest, SetArenaLoMovesOnlyTheFirstArena)
{
    void* hi = OSGetMEM1ArenaHi();
    void* mem2Lo = OSGetMEM2ArenaLo();
    // Moving the low mark up to the high mark leaves the first arena empty, the furthest it can
    // go.
    OSSetArenaLo(hi);
    EXPECT_EQ(OSGetMEM1ArenaLo(), hi);
    EXPECT_EQ(OSGetMEM2ArenaLo(), mem2Lo);
    // A second OSInit keeps the marks the start-up moved.
    OSInit();
    EXPECT_EQ(OSGetMEM1ArenaLo(), hi);
}

TEST_P(OSMemoryTest, LinkAreaHandsOutAlignedNonNullOffsetsUntilFull)
{
    void* a = OSAllocFromLinkArea(24, 16);
    ASSERT_NE(a, nullptr);
    // Offset 0 stands for a null pointer in both conversions, so the allocator must not hand out
    // the window base.
    EXPECT_NE(OSWindowOffset(a), 0u);
    EXPECT_EQ(Addr(a) % 16, 0u);
    EXPECT_EQ(OSWindowPointer(OSWindowOffset(a)), a);
    EXPECT_EQ(OSWindowPointer(0), nullptr);
    void* b = OSAllocFromLinkArea(8, 64);
    EXPECT_EQ(Addr(b) % 64, 0u);
    // The first block is 24 bytes long, so the second may not start before its end.
    EXPECT_GE(Addr(b), Addr(a) + 24);
    EXPECT_LT(Addr(b), Addr(OSGetMEM1ArenaLo()));
    // Asking for the full area fails because the two blocks above already use part of it. An
    // alignment of 3 fails because it is no power of two.
    EXPECT_EQ(OSAllocFromLinkArea(OSGetMemoryLayout(GetParam()).linkAreaSize, 16), nullptr);
    EXPECT_EQ(OSAllocFromLinkArea(8, 3), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Profiles, OSMemoryTest, testing::Values(OSMemoryProfile::Console, OSMemoryProfile::Host),
                         [](const auto& info) { return info.param == OSMemoryProfile::Console ? "Console" : "Host"; });

TEST(OSMemoryLayoutTest, ProfilesGiveTheStatedSizes)
{
    const OSMemoryLayout console = OSGetMemoryLayout(OSMemoryProfile::Console);
    EXPECT_EQ(console.mem1Size, 24u << 20);
    EXPECT_EQ(console.mem2Size, 64u << 20);
    const OSMemoryLayout host = OSGetMemoryLayout(OSMemoryProfile::Host);
    EXPECT_EQ(host.mem1Size, 64u << 20);
    EXPECT_EQ(host.mem2Size, 128u << 20);
    EXPECT_EQ(console.linkAreaSize % 64, 0u);
}

}  // namespace
