// The save-storage wrapper over a scratch internal memory and the demo
// world: the save's size and the space it needs, saves to the cache alone
// and to the device, loads that check the options block first, and the
// house load that only single play runs.
#include "target/game/hub/VoksMemCardWrap.h"

#include "common/engine/core/EApp.h"
#include "common/engine/core/EEngine.h"
#include "platform/nand/NANDHost.h"
#include "target/game/simulator/core/Family.h"
#include "tests/target/game/SavedHoodWorld.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const MemoryDevicePort_t kDevicePort(DEVICE_HDD, SAVENUM_1);
const MemoryDevicePort_t kCachePort(DEVICE_CACHE, SAVENUM_EXCLUSIVE);
constexpr const char* kSaveFile = "SaveGame";

// A storage whose format check answers a chosen status.
class FormatStatusCard : public EMemoryCard {
public:
    explicit FormatStatusCard(EMC_OpStatus status) : m_status(status) {}
    EMC_OpStatus InitMemoryCard() override { return EMC_SUCCESS; }
    EMC_OpStatus IsCardFormated(MemoryDevice_t, bool&) override { return m_status; }

private:
    EMC_OpStatus m_status;
};

}  // namespace

class VoksMemCardWrapTest : public SavedHoodWorld {
protected:
    FamilyImpl& FamilyOne() { return *Hood().GetFamily(1); }
};

TEST_F(VoksMemCardWrapTest, InitAnswersTheWholeSaveAndSpaceNamesWhatIsShort)
{
    EXPECT_EQ(VoksMemCardWrap::Init(), 1003520u);

    // The save takes 62 blocks and 4 spare, and two files; the file check
    // asks for 5 blocks and two files.
    struct Case {
        uint32_t blocks, files;
        unsigned int status;
        bool result;
    };
    const Case cases[] = {{1000, 100, 0, true}, {1000, 1, 1, false}, {10, 100, 2, false}, {0, 0, 3, false}};
    for (const Case& c : cases) {
        NANDSetCapacityForHost(c.blocks, c.files);
        unsigned int status = 99;
        bool result = !c.result;
        VoksMemCardWrap::HasSpaceForSave(DEVICE_HDD, result, &status);
        EXPECT_EQ(status, c.status) << c.blocks << " blocks, " << c.files << " files";
        EXPECT_EQ(result, c.result) << c.blocks << " blocks, " << c.files << " files";
    }
}

TEST_F(VoksMemCardWrapTest, CorruptAndDamagedAnswerSuccessAndCarryTheStorageInTheFlag)
{
    struct Case {
        EMC_OpStatus formatStatus;
        bool corrupted, damaged;
    };
    const Case cases[] = {
        {EMC_DATACORRUPTED, true, false}, {EMC_CARDDEAD, false, true}, {EMC_NOCARD, false, false}};
    for (const Case& c : cases) {
        FormatStatusCard card(c.formatStatus);
        _pMemoryCard = &card;
        bool corrupted = !c.corrupted, damaged = !c.damaged;
        EXPECT_EQ(VoksMemCardWrap::IsCardCorrupted(kDevicePort, corrupted), EMC_SUCCESS);
        EXPECT_EQ(VoksMemCardWrap::IsCardDamaged(kDevicePort, damaged), EMC_SUCCESS);
        EXPECT_EQ(corrupted, c.corrupted) << c.formatStatus;
        EXPECT_EQ(damaged, c.damaged) << c.formatStatus;
    }
    _pMemoryCard = &m_card;
}

TEST_F(VoksMemCardWrapTest, ASaveToTheCacheAnswersTheOptionsWriteAndLeavesTheDeviceAlone)
{
    EXPECT_EQ(VoksMemCardWrap::SaveGame(kCachePort, false), EMC_SUCCESS);
    EXPECT_FALSE(m_nand.Exists(kSaveFile));
    EXPECT_EQ(NANDGetWriteCountForTest(), 0u);
}

TEST_F(VoksMemCardWrapTest, ASavedGameLoadsBackItsNeighbourhoodAndItsOptions)
{
    FamilyOne().SetFunds(12345);
    Options().m_nMusicVolume = 3;
    ASSERT_EQ(VoksMemCardWrap::SaveGame(kDevicePort, false), EMC_SUCCESS);
    ASSERT_TRUE(m_nand.Exists(kSaveFile));
    bool exists = false;
    EXPECT_EQ(VoksMemCardWrap::HasSavedGame(kDevicePort, exists), EMC_SUCCESS);
    EXPECT_TRUE(exists);

    FamilyOne().SetFunds(1);
    Options().m_nMusicVolume = 7;
    Image().FlushAllData();
    ASSERT_EQ(VoksMemCardWrap::LoadGame(kDevicePort), EMC_SUCCESS);
    EXPECT_EQ(Options().m_nMusicVolume, 3);
    ASSERT_EQ(Hood().Load(&Image()), 0);
    EXPECT_EQ(FamilyOne().GetFunds(), 12345);
    EXPECT_EQ(FamilyOne().CountMembers(), kSize.people);
}

TEST_F(VoksMemCardWrapTest, ADamagedOptionsBlockFailsTheLoadBeforeTheNeighbourhoodOrTheOptionsChange)
{
    Options().m_nMusicVolume = 3;
    ASSERT_EQ(VoksMemCardWrap::SaveGame(kDevicePort, false), EMC_SUCCESS);
    std::vector<uint8_t> file = m_nand.Read(kSaveFile);
    ASSERT_GT(file.size(), MemoryCardCache::kConfigOffset + 40);
    file[MemoryCardCache::kConfigOffset + 30] ^= 0x01;
    m_nand.Write(kSaveFile, file);

    Options().m_nMusicVolume = 7;
    Image().FlushAllData();
    EXPECT_EQ(VoksMemCardWrap::LoadGame(kDevicePort), EMC_DATACORRUPTED);
    EXPECT_EQ(Options().m_nMusicVolume, 7);
    EXPECT_EQ(Image().Count(Neighborhood::kNghResType), 0) << "the neighbourhood was not unpacked";
    EXPECT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS) << "though the cache holds it whole";
}

TEST_F(VoksMemCardWrapTest, AFailedOptionsWriteIsTheSavesResultEvenWhenTheDeviceTookTheSave)
{
    // The cache keeps the options block of an earlier save, so the device
    // can take the save while this options write fails.
    ASSERT_EQ(VoksMemCardWrap::SaveGame(kCachePort, false), EMC_SUCCESS);
    delete Hub().m_pOptionsRecon;
    Hub().m_pOptionsRecon = nullptr;
    EXPECT_EQ(VoksMemCardWrap::SaveGame(kCachePort, false), EMC_FAILURE);
    EXPECT_EQ(VoksMemCardWrap::SaveGame(kDevicePort, false), EMC_FAILURE);
    EXPECT_TRUE(m_nand.Exists(kSaveFile)) << "the device is still written";
}

TEST_F(VoksMemCardWrapTest, OnlySinglePlayLoadsAHouseAndEitherWayTheResetIsAllowedAgain)
{
    EApp* const previousApp = _pApp;
    EApp app;
    // Destroying an engine shuts down every started global manager: this one
    // lives until the program ends.
    static EEngine engine;
    EEngine* const previousEngine = _pEngine;
    _pEngine = &engine;

    struct Case {
        OVERALL_GAME_STATE state;
        int32_t result;
        bool loaded;
    };
    for (const Case& c : {Case{GAME_STATE_SERVER, 0, false}, Case{GAME_STATE_SINGLE_PLAYER, EMC_SUCCESS, true}}) {
        Image().FlushAllHouseContents();
        app.SetGameState(c.state);
        engine.SetResetAllowed(false);
        EXPECT_EQ(VoksMemCardWrap::LoadHouse(2), c.result) << c.state;
        EXPECT_EQ(Image().AreHouseContentsLoaded(2), c.loaded) << c.state;
        EXPECT_TRUE(engine.m_resetAllowed) << c.state;
    }
    _pEngine = previousEngine;
    _pApp = previousApp;
}
