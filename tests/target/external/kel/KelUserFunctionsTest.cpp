// The host callback table and the start-up parameters.
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

// Checks values and layout in one pass. Field i must lie at byte 4 * i, so iStackSize, at index 8,
// is expected at 32. The fourteen integers fill 56 bytes, which puts the two flags at 56 and 57.
// Moving a field breaks this test even if its default stays the same.
TEST(KelInitParmsTest, DefaultsInFieldOrder)
{
    struct Field {
        int32_t KelInitParmsT::*member;
        int32_t value;
    };
    const Field fields[] = {
        {&KelInitParmsT::iButtonSetSize, 512},
        {&KelInitParmsT::iInputSetSize, 512},
        {&KelInitParmsT::iListenerSetSize, 64},
        {&KelInitParmsT::iActionPoolSize, 256},
        {&KelInitParmsT::iMaxIntervalFunctions, 64},
        {&KelInitParmsT::iMaxButtonInstances, 256},
        {&KelInitParmsT::iMaxNewMovieClipsPerFrame, 384},
        {&KelInitParmsT::iMaxQueuedInputs, 64},
        {&KelInitParmsT::iStackSize, 384},
        {&KelInitParmsT::iCallStackDepth, 32},
        {&KelInitParmsT::iDeferedVectorSize, 256},
        {&KelInitParmsT::iStringPoolSize, 1024},
        {&KelInitParmsT::iRegArraySize, 128},
        {&KelInitParmsT::iZombieVectorSize, 64},
    };
    const KelInitParmsT parms;
    const auto* base = reinterpret_cast<const char*>(&parms);
    for (size_t i = 0; i < std::size(fields); ++i) {
        EXPECT_EQ(parms.*fields[i].member, fields[i].value) << "field " << i;
        // The distance is taken on a live object because the member is chosen at run time, which
        // offsetof cannot do.
        EXPECT_EQ(reinterpret_cast<const char*>(&(parms.*fields[i].member)) - base, static_cast<ptrdiff_t>(4 * i));
    }
    EXPECT_EQ(offsetof(KelInitParmsT, bDefaultMouseWheelFlag), 56u);
    EXPECT_EQ(offsetof(KelInitParmsT, bPrintZombieDump), 57u);
    EXPECT_EQ(parms.bDefaultMouseWheelFlag, 0);
    EXPECT_EQ(parms.bPrintZombieDump, 0);
}

TEST(KelUserFunctionsTest, FortyThreeNullSlots)
{
    using Slot = void (*)();
    // The size rules out extra members and padding, while the three offsets pin slots near the
    // start, near the end and at the end. A slot inserted between them shifts the later ones and
    // stops the build.
    static_assert(sizeof(KelUserFunctions) == 43 * sizeof(Slot));
    static_assert(offsetof(KelUserFunctions, pfnMemFreeSize) == 2 * sizeof(Slot));
    static_assert(offsetof(KelUserFunctions, pfnGetRealTimeClock) == 36 * sizeof(Slot));
    static_assert(offsetof(KelUserFunctions, pfnCustomSavedInputHandler) == 42 * sizeof(Slot));

    // Filled with a pattern first, so the construction has to clear every slot.
    alignas(KelUserFunctions) unsigned char storage[sizeof(KelUserFunctions)];
    std::memset(storage, 0xA5, sizeof storage);
    const auto* table = new (storage) KelUserFunctions();
    for (size_t slot = 0; slot < 43; ++slot) {
        Slot value;
        // Slots are copied out by position, so the loop needs no member names and covers the whole
        // table.
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(table) + slot * sizeof(Slot), sizeof value);
        EXPECT_EQ(value, nullptr) << "slot " << slot;
    }
}

class KelHostMemoryTest : public KelRuntimeTest {};

TEST_F(KelHostMemoryTest, NullSizedFreeRoutesSizedFreesToPlainFree)
{
    EXPECT_EQ(gKelFuncs.pfnMemFreeSize, &_passthruToMemFree);
    void* block = gpNonGCPoolManager->Allocate(40);
    // The counter is static and may already have moved during start-up, so only the difference
    // counts.
    const int before = FakeKelHost::sUnsizedFrees;
    gpNonGCPoolManager->Deallocate(block, 40);
    EXPECT_EQ(FakeKelHost::sUnsizedFrees, before + 1);
}

TEST_F(KelHostMemoryTest, HostThatFreesBySizeKeepsItsSlot)
{
    // The second argument has the fake host supply a sized free of its own, which start-up must
    // then leave in place.
    Restart(KelInitParmsT(), true);
    EXPECT_EQ(gKelFuncs.pfnMemFreeSize, &FakeKelHost::MemFreeSize);
}

TEST(KelHostMemoryDeathTest, NullFromTheHostEndsTheProgramNamingTheSize)
{
    // In this style the child process runs the test again from its beginning, so the two
    // assignments below also take effect there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gKelFuncs = KelUserFunctions();
    // With each request refused, the first allocation made fails, and the message shows it is the
    // one for the pool manager.
    gKelFuncs.pfnMemAlloc = [](size_t) -> void* { return nullptr; };
    const std::string message = "could not allocate " + std::to_string(sizeof(VORN_PoolManager)) + " bytes";
    EXPECT_DEATH(KelAllocatorInitialize(0, 0, 0, 0), message);
    // The parent process lives on, and without a fixture here the global table has to be emptied
    // by hand.
    gKelFuncs = KelUserFunctions();
}

}  // namespace
