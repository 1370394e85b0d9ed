// The value layer's start-up and shut-down, in the runtime's order, over the
// fake host: everything the start-up takes goes back.
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

namespace {

TEST(KelStartupTest, StartUpThenShutDownReturnsEveryHostBlock)
{
    KelTestStartUp(KelInitParmsT(), false);
    EXPECT_GT(FakeKelHost::sBlocks, 0);
    EXPECT_EQ(gKelFuncs.pfnMemFreeSize, &_passthruToMemFree);
    EXPECT_EQ(OvStringC::sKelCallbacks, &gKelFuncs);
    EXPECT_EQ(gpValuesToRelease->GetCapacity(), 256);
    ASSERT_NE(gpZombieVector, nullptr);
    EXPECT_EQ(gpZombieVector->GetCapacity(), 64);
    EXPECT_EQ(StringPool::spPoolSize, 1024);
    EXPECT_EQ(StringPool::GetString(SC_false), "false");

    // Leave the kinds of state that shut-down has to clear up.
    StringPool::GetFromPool("interned");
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
    EXPECT_TRUE(StringPool::GetString(SC_false).IsEmpty());
}

TEST(KelStartupTest, ZombieVectorSizeZeroMeansNone)
{
    KelInitParmsT parms;
    parms.iZombieVectorSize = 0;
    KelTestStartUp(parms, false);
    EXPECT_EQ(gpZombieVector, nullptr);
    EXPECT_EQ(KelTestShutDown(), 0u);
    EXPECT_EQ(FakeKelHost::sBlocks, 0);
}

TEST(KelStartupTest, TheRuntimeStartsAgainAfterAShutDown)
{
    for (int run = 0; run < 2; ++run) {
        KelTestStartUp(KelInitParmsT(), run == 1);
        EXPECT_EQ(StringPool::GetFromPool("again")->str, "again");
        EXPECT_EQ(KelTestShutDown(), 0u) << "run " << run;
        EXPECT_EQ(FakeKelHost::sBlocks, 0) << "run " << run;
    }
}

}  // namespace
