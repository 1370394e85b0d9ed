// The runtime's start-up and shut-down over the fake host: everything the
// start-up takes goes back.
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstring>
#include <vector>

namespace {

// Runs one full cycle on the default parameters. The globals are checked while the runtime is up,
// then again after shut-down, when the host's block count must be back at 0 and the pointers null.
TEST(KelStartupTest, StartUpThenShutDownReturnsEveryHostBlock)
{
    KelTestStartUp(KelInitParmsT(), false);
    EXPECT_GT(FakeKelHost::sBlocks, 0);
    // The false passed above describes a host with no sized free, so the slot holds the
    // pass-through instead of staying empty.
    EXPECT_EQ(gKelFuncs.pfnMemFreeSize, &_passthruToMemFree);
    EXPECT_EQ(OvStringC::sKelCallbacks, &gKelFuncs);
    // The sizes 256, 64 and 1024 follow from a default-constructed KelInitParmsT, so changing
    // those defaults means changing these numbers.
    EXPECT_EQ(gpValuesToRelease->GetCapacity(), 256);
    ASSERT_NE(gpZombieVector, nullptr);
    EXPECT_EQ(gpZombieVector->GetCapacity(), 64);
    EXPECT_EQ(StringPool::spPoolSize, 1024);
    EXPECT_EQ(StringPool::GetString(SC_false), "false");

    // Leave the kinds of state that shut-down has to clear up.
    StringPool::GetFromPool("interned");
    // The results are dropped without a Release, because the pending list answers for them. The
    // last string is made after the drain, so shut-down meets an entry that is still pending.
    KelString::Create("temporary");
    KelInteger::Create(1);
    KelBoolean::Create(false);
    KelFloat::Create(1.5f);
    gpValuesToRelease->ReleaseValues();
    KelString::Create("waiting for the drain");

    EXPECT_EQ(KelTestShutDown(), 0u);
    EXPECT_EQ(FakeKelHost::sBlocks, 0);
    EXPECT_EQ(OvStringC::sKelCallbacks, nullptr);
    EXPECT_EQ(gpValuesToRelease, nullptr);
    EXPECT_EQ(gpNonGCPoolManager, nullptr);
    EXPECT_EQ(gpGCPoolManager, nullptr);
    // With the pool gone, a lookup answers an empty text and not "false", so the call must still
    // work after shut-down.
    EXPECT_TRUE(StringPool::GetString(SC_false).IsEmpty());
}

// Size 0 leaves the pointer null and makes no empty vector, so users of gpZombieVector have to
// test it first.
TEST(KelStartupTest, ZombieVectorSizeZeroMeansNone)
{
    KelInitParmsT parms;
    parms.iZombieVectorSize = 0;
    KelTestStartUp(parms, false);
    EXPECT_EQ(gpZombieVector, nullptr);
    // No expectation follows for this call itself: it must simply return with no vector there.
    KelUpdateZombieVector(true);
    EXPECT_EQ(KelTestShutDown(), 0u);
    EXPECT_EQ(FakeKelHost::sBlocks, 0);
}

// The second run also switches to a host with a sized free, so a restart has to take up the new
// host functions and not keep the first run's.
TEST(KelStartupTest, TheRuntimeStartsAgainAfterAShutDown)
{
    for (int run = 0; run < 2; ++run) {
        KelTestStartUp(KelInitParmsT(), run == 1);
        EXPECT_EQ(StringPool::GetFromPool("again")->str, "again");
        EXPECT_EQ(KelTestShutDown(), 0u) << "run " << run;
        EXPECT_EQ(FakeKelHost::sBlocks, 0) << "run " << run;
    }
}

// Every field of the parameters, in order.
std::vector<int32_t> ParmFields(const KelInitParmsT& p)
{
    // The list is kept by hand. A field added to KelInitParmsT but not here would escape both
    // comparisons below.
    return {p.iButtonSetSize,     p.iInputSetSize,     p.iListenerSetSize,          p.iActionPoolSize,
            p.iMaxIntervalFunctions, p.iMaxButtonInstances, p.iMaxNewMovieClipsPerFrame, p.iMaxQueuedInputs,
            p.iStackSize,         p.iCallStackDepth,   p.iDeferedVectorSize,        p.iStringPoolSize,
            p.iRegArraySize,      p.iZombieVectorSize, p.bDefaultMouseWheelFlag,    p.bPrintZombieDump};
}

// The first cycle leaves unusual values in gKelInitParms, so the second one proves that a null
// pointer writes the defaults over them and does not just leave the old contents.
TEST(KelStartupTest, NullParametersAreTheDefaultsAndEverySingletonComesAndGoes)
{
    KelInitParmsT other;
    other.iStackSize = 99;
    other.iZombieVectorSize = 0;
    other.iMaxQueuedInputs = 7;
    other.bPrintZombieDump = 1;
    KelTestStartUp(other, false);
    EXPECT_EQ(ParmFields(gKelInitParms), ParmFields(other));
    EXPECT_EQ(KelTestShutDown(), 0u);

    // The steps are spelled out because KelTestStartUp is given a parameter object and this case
    // needs a null pointer. The allocator comes up before the runtime and goes down after it.
    FakeKelHost::Reset(false);
    KelAllocatorInitialize(0, 0, 0, 0);
    KelInitialize(nullptr, false);
    EXPECT_EQ(ParmFields(gKelInitParms), ParmFields(KelInitParmsT()));
    ASSERT_NE(gpZombieVector, nullptr);
    EXPECT_TRUE(bInitialized);
    EXPECT_NE(gpLoader, nullptr);
    EXPECT_NE(gpLinker, nullptr);
    EXPECT_NE(gpPool, nullptr);
    KelShutdown(0);
    EXPECT_FALSE(bInitialized);
    EXPECT_EQ(gpLoader, nullptr);
    EXPECT_EQ(gpLinker, nullptr);
    EXPECT_EQ(gpPool, nullptr);
    EXPECT_EQ(gpZombieVector, nullptr);
    KelAllocatorShutdown();
    EXPECT_EQ(FakeKelHost::sBlocks, 0);
}

// Both runs do the same work and differ just in whether the host offers a sized free, so their
// plain-free counts can be compared.
TEST(KelStartupTest, AHostWithoutASizedFreeGetsEverySizedFreeThroughItsPlainFree)
{
    int unsizedFrees[2] = {};
    for (const bool hostFreesSized : {false, true}) {
        SCOPED_TRACE(hostFreesSized ? "sized" : "plain");
        KelTestStartUp(KelInitParmsT(), hostFreesSized);
        KelString::Create("some text");
        EXPECT_EQ(KelTestShutDown(), 0u);
        EXPECT_EQ(FakeKelHost::sBlocks, 0);
        EXPECT_EQ(FakeKelHost::sLastSizedFree > 0, hostFreesSized);
        // The bool is the index: the plain host's count goes to slot 0, the sized host's to slot
        // 1.
        unsizedFrees[hostFreesSized] = FakeKelHost::sUnsizedFrees;
    }
    EXPECT_GT(unsizedFrees[0], unsizedFrees[1]) << "the sized frees went to the plain slot";
}

TEST(KelStartupTest, ARequestedCollectionRunsOnceAtTheEndOfTheNextUpdate)
{
    KelTestStartUp(KelInitParmsT(), false);
    // An object that holds itself: counting alone never frees it.
    const auto makeCycle = [] {
        // The object's own member table refers back to it. Once the pending list is drained, that
        // self reference is what keeps it alive, so a drop in the item count must come from the
        // collector.
        auto* self = new KelObject(KelVFT_Object, 8);
        const OvStringC name("self");
        self->GetNativeHashVirtual()->Set(&name, self);
        gpValuesToRelease->ReleaseValues();
    };
    makeCycle();
    const uint32_t withCycle = gpGCPoolManager->GetItemsAllocated();
    // This merely records the request. The count must stay the same until KelUpdate reaches its
    // end.
    KelPartialGarbageCollection();
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), withCycle) << "not at the request";
    KelUpdate(33);
    const uint32_t collected = gpGCPoolManager->GetItemsAllocated();
    EXPECT_LT(collected, withCycle);
    // A fresh cycle is needed here: without new garbage, an update that collected again would look
    // the same as one that did not.
    makeCycle();
    KelUpdate(33);
    EXPECT_GT(gpGCPoolManager->GetItemsAllocated(), collected) << "the second update collects nothing";
    EXPECT_EQ(KelTestShutDown(), 0u);
}

// Levels are made on demand, and a null answer stands for both a stopped runtime and a level out
// of range.
TEST(KelStartupTest, ALevelIsMadeAtItsDepthWhenFirstAskedForAndFoundAfter)
{
    EXPECT_EQ(_KelGetAnimationAtLevel(0), nullptr) << "stopped";
    KelTestStartUp(KelInitParmsT(), false);
    KelCIH* const three = _KelGetAnimationAtLevel(3);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->isLevelInst());
    EXPECT_EQ(three->getCharacterInst(), nullptr);
    EXPECT_EQ(three->pParent, nullptr);
    EXPECT_EQ(three->getGCRoot(), 1u);
    EXPECT_EQ(_KelGetAnimationAtLevel(3), three);
    // Level 1 is made after level 3 yet must come first, which shows that insertion goes by depth
    // and not by age.
    KelCIH* const one = _KelGetAnimationAtLevel(1);
    EXPECT_EQ(gpPool->displayList.GetFirst(), one) << "in depth order";
    EXPECT_EQ(one->pNext, three);
    // The accepted range is 0 to 65535: -1 and 65536 lie just outside it, and the next line takes
    // the upper end.
    for (const int level : {-1, -5, 65536}) EXPECT_EQ(_KelGetAnimationAtLevel(level), nullptr) << level;
    EXPECT_EQ(_KelGetAnimationAtLevel(65535)->getDepth(), 65535);
    EXPECT_EQ(KelTestShutDown(), 0u);
    EXPECT_EQ(_KelGetAnimationAtLevel(0), nullptr);
}

TEST(KelStartupTest, ASavedSizeBlockKeepsItsSizeInFrontAndGoesBackWhole)
{
    KelTestStartUp(KelInitParmsT(), false);
    const uint32_t before = gpNonGCPoolManager->GetItemsAllocated();
    for (const unsigned long size : {1ul, 12ul, 300ul}) {
        SCOPED_TRACE(size);
        auto* const block = static_cast<unsigned char*>(KelNonGCAllocSaveSize(size));
        ASSERT_NE(block, nullptr);
        uint32_t stored = 0;
        // The size sits in the four bytes before the returned address, in the machine's own byte
        // order, so it is copied out as it is and not read as big-endian.
        std::memcpy(&stored, block - 4, 4);
        EXPECT_EQ(stored, size);
        // Filling the whole block before the free shows that the size word lies outside the
        // caller's bytes; otherwise the free would read 0xABABABAB as the size.
        std::memset(block, 0xAB, size);
        KelNonGCFreeSavedSize(block);
        EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before);
    }
    KelNonGCFreeSavedSize(nullptr);
    EXPECT_EQ(KelTestShutDown(), 0u);
}

// Text that is no number and a null pointer both give 0. The comparison is exact on purpose: "0.1"
// must equal the double 0.1 rounded once to float.
TEST(KelStartupTest, AtoffNarrowsTheDecimalConversion)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {{"1.5", 1.5f}, {"0.1", static_cast<float>(0.1)}, {"-2e3", -2000.0f}, {"abc", 0.0f}, {nullptr, 0.0f}};
    for (const auto& c : cases) EXPECT_EQ(Kel_atoff(c.text), c.value) << (c.text != nullptr ? c.text : "null");
}

}  // namespace
