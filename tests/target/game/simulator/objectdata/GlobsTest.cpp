// The simulator's start-up and shut-down: what Globs makes and releases, in
// which order (read from the stand-ins' log), the seeds it takes from the
// clock, and the folder's start-up from the quick-data manager.
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/Rand.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "platform/os/OSTime.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cITarnSndSys.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/StandInLog.h"
#include "tools/ObjectDataImageWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Copies the entries into strings of its own, so the result can be compared after the log has been
// reset.
Events LoggedEvents()
{
    return Events(StandInLogEntries().begin(), StandInLogEntries().end());
}

// The simulator's parts are reached through process-wide globals, so the fixture clears the log
// and the ingredient manager before each test, and tears down whatever the test left standing
// afterwards.
class GlobsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetStandInLogForTest();
        ResetIngredientManagerForTest();
        // The mode is kept so that TearDown can put it back. The seed check needs a clock that
        // gives the test and Startup the same tick.
        m_mode = OSGetClockMode();
        OSSetClockMode(OSClockMode::Lockstep);
    }
    void TearDown() override
    {
        // Shutdown comes before the resets so that a test that stopped at a failed assertion still
        // releases its simulator. After a test that shut down by itself, this call finds nothing
        // to do.
        Globs::Shutdown();
        Globs::ResetForTest();
        ResetStandInLogForTest();
        ResetIngredientManagerForTest();
        ResetSRandSeedForTest();
        ResetRandForTest();
        OSSetClockMode(m_mode);
    }

    OSClockMode m_mode = OSClockMode::RealTime;
};

TEST_F(GlobsTest, StartupMakesTheSimulatorInOrderAndShutdownReleasesItInOrder)
{
    OSSetTime(OSSecondsToTicks(4000) + 0x1234);
    // Read before Startup, which must take this same tick for both of its generators.
    const uint32_t seed = OSGetTick();
    // Set before Startup makes the sound player and set back after Shutdown, because the hub
    // outlives both and would carry the setting into later tests.
    GetULMGlobals()->Cheats.m_audioEnableSound = true;
    Globs::Startup();
    EXPECT_TRUE(LoggedEvents().empty()) << "everything is built whole: no stand-in left to log";
    EXPECT_NE(GetIngredientManager(), nullptr);
    // An assertion that stops the test, since the lines below call through the pointer. The same
    // holds for the sound player and the lighting parameters.
    ASSERT_NE(GetObjectFolder(), nullptr);
    EXPECT_TRUE(GetObjectFolder()->IsInitialized());
    EXPECT_NE(GetSkillTables(), nullptr) << "the skill tables come with the folder";
    EXPECT_STREQ(GetObjectFolder()->GetObjPath().c_str(), ".\\gamedata\\objects\\");
    EXPECT_NE(GetNeighborhood(), nullptr);
    EXPECT_NE(GetHouse(), nullptr);
    EXPECT_NE(GetFixedWorld(), nullptr) << "the house makes the lot's parts";
    EXPECT_NE(GetSimulator(), nullptr);
    EXPECT_NE(GetObjectModule(), nullptr);
    EXPECT_NE(GetRoomManager(), nullptr);
    ASSERT_NE(GetSoundPlayer(), nullptr);
    EXPECT_TRUE(GetSoundPlayer()->IsInitialized()) << "the sound player starts with the simulator";
    EXPECT_NE(g_pBoxX, nullptr);
    EXPECT_NE(g_pSndSys, nullptr);
    EXPECT_NE(GetWeatherManager(), nullptr);
    ASSERT_NE(GetLightingParameters(), nullptr);
    EXPECT_EQ(GetLightingParameters()->gTweeks[12], 0.0f);

    EXPECT_EQ(GetSRandSeed(), seed) << "the simulator's generator takes the tick";
    // The library's generator cannot be asked for its seed, so the test draws a number, seeds
    // again with the tick and draws once more. The two agree only if Startup used that seed and
    // nothing has drawn from the generator since.
    const int32_t drawn = Rand();
    Srand(seed);
    EXPECT_EQ(Rand(), drawn) << "and so does the library's";

    EXPECT_TRUE(GlobalDispatch(999, 0)) << "the folder answers everything";
    // Ownership passes to the simulator here: the test never deletes the save file, and Shutdown
    // has to release it and clear the global.
    SetNghResFile(new NghResFile);
    ResetStandInLogForTest();
    Globs::Shutdown();
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
    EXPECT_EQ(g_pBoxX, nullptr) << "the sound player shut down";
    EXPECT_EQ(g_pSndSys, nullptr) << "and was deleted with its sound system";
    EXPECT_EQ(GetHouse(), nullptr);
    EXPECT_EQ(GetFixedWorld(), nullptr) << "and the house its parts";
    EXPECT_EQ(GetSimulator(), nullptr);
    EXPECT_EQ(GetObjectModule(), nullptr);
    EXPECT_EQ(GetRoomManager(), nullptr);
    EXPECT_EQ(GetSkillTables(), nullptr) << "and go with it";
    EXPECT_EQ(GetObjectFolder(), nullptr);
    EXPECT_EQ(GetNghResFile(), nullptr) << "the neighbourhood save file goes too";
    EXPECT_EQ(GetSoundPlayer(), nullptr);
    EXPECT_EQ(GetWeatherManager(), nullptr);
    EXPECT_FALSE(GlobalDispatch(999, 0)) << "no folder, no answer";

    // Emptied again so that an entry found below can only come from the second shut-down.
    ResetStandInLogForTest();
    Globs::Shutdown();
    EXPECT_TRUE(StandInLogEntries().empty()) << "a second shut-down finds nothing to release";
}

// Runs without the fixture, as no simulator is started, and so resets the hub itself at both ends.
TEST(GlobsHubTest, TheHubIsOneObjectAndItsCheatsAreReachedOnceTheHubHasSetThem)
{
    EGlobal::ResetForTest();
    EGlobal* const hub = GetULMGlobals();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(GetULMGlobals(), hub) << "one hub, made on first use";
    EXPECT_EQ(GetULMCheats(), nullptr) << "no cheats before the hub's start-up sets them";
    // Does by hand what the hub's start-up would do. GetULMCheats gives what this pointer holds,
    // and the hub's reset clears it again.
    Globs::pULMCheats = &hub->Cheats;
    GetULMCheats()->m_cheatIgnoreDamage = true;
    EXPECT_TRUE(hub->Cheats.m_cheatIgnoreDamage);
    EGlobal::ResetForTest();
    EXPECT_EQ(GetULMCheats(), nullptr);
    // The hub is read through the pointer taken before the reset, so the reset has to rebuild it
    // in the same place.
    EXPECT_FALSE(hub->Cheats.m_cheatIgnoreDamage) << "the fixture reset rebuilds the hub";
}

// Counts the commands it is sent.
class TypesChangedCounter : public Commander {
public:
    // Answers false so that it adds nothing to the broadcast's result.
    bool DoCommand(int16_t cmd, int32_t) override
    {
        if (cmd == kCmdObjectTypesChanged) ++count;
        return false;
    }
    int count = 0;
};

TEST_F(GlobsTest, TheFolderStartsFromTheQuickDataManagersImageAndHoldsItUntilDestroyed)
{
    ObjectDataImage image;
    ObjectDataFile file;
    file.name = "f0";
    // Makes resource ids 128 to 130 with guids 0x900 to 0x902. Only the middle row is disabled, so
    // a good row follows the one that must be skipped.
    for (int16_t i = 0; i < 3; ++i) {
        ObjDefinitionRecord def;
        def.Set<ObjDefinitionLayout::resID>(int16_t(128 + i));
        def.Set<ObjDefinitionLayout::guid>(0x900 + i);
        def.Set<ObjDefinitionLayout::disabled>(i == 1 ? 1 : 0);
        file.definitions.push_back(def);
    }
    image.files.push_back(file);
    std::vector<uint8_t> entry;
    ASSERT_TRUE(BuildObjectDataImage(image, entry).Ok());
    auto* const data = new ERQuickdata;
    EMemoryFile stream(entry.data(), uint32_t(entry.size()));
    ASSERT_TRUE(data->Load(stream, 0, uint32_t(entry.size())));
    _quickdataman.Init("quickdatas");
    // The folder finds its image in the manager under this id, so it must be added before Init is
    // called.
    ASSERT_TRUE(_quickdataman.AddResource(data, ObjectFolder::kObjectDataID));

    {
        // Made before the folder, so it is in the commander list when Init broadcasts and still
        // there when Destroy does. The folder's own answer of true does not keep the command from
        // it.
        TypesChangedCounter counter;
        ObjectFolder folder;
        folder.Init("data/", true);
        EXPECT_EQ(counter.count, 1);
        EXPECT_TRUE(folder.IsInitialized());
        // The forward slash given to Init comes back as a backslash.
        EXPECT_STREQ(folder.GetPath().c_str(), "data\\");
        EXPECT_EQ(folder.CountSelectors(), 2u) << "the disabled row is skipped";
        int32_t guid = 0;
        // 0x902 is the row after the disabled one. It is looked up through its 16-bit form, which
        // must lead back to a full guid.
        EXPECT_TRUE(folder.GetGuidFromGuid16(ObjectFolder::GetGuid16FromGuid(0x902), &guid));
        // One reference has been there since the image was added to the manager, the second is the
        // folder's.
        EXPECT_EQ(data->GetNumRefs(), 2) << "the folder holds the image";
        folder.Destroy();
        EXPECT_EQ(counter.count, 2);
        EXPECT_FALSE(folder.IsInitialized());
        EXPECT_EQ(data->GetNumRefs(), 1) << "and lets it go";
    }
    // Gives back the one reference left, with caching turned off, before the manager shuts down.
    // The folder is gone by then, so nothing else holds the image.
    _quickdataman.DelRef(data, DISABLE_CACHING);
    _quickdataman.Shutdown();
}

}  // namespace
