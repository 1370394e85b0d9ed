// The game data's operations: storing a created family over the demo
// world's simulator, the person editor's slots, the legal-notice overlay,
// the frame gate, the heads-up modes, the logo by language and the new
// game's load of the demo default neighbourhood.
#include "common/base/stdio/DbgTrace.h"
#include "platform/dvd/DVDHost.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/VoksApp.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/weather/WeatherManager.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/INGTarget.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/target/game/DeveloperSwitch.h"
#include "tests/target/game/HubWorld.h"
#include "tools/DemoWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Drives the game data object over a small demo world and checks what its operations leave in the
// neighbourhood, the globals, the UIDB values and the flow requests. The first fixture starts a
// simulator and fills person slots, which the tests store as families and look up again by GUID.
// The small tests need just the hub, and the last fixture mounts a disc folder to load a default
// neighbourhood from it. Much of this state is global, so tests and tear-downs reset flow
// requests, start options and drive status.
constexpr int32_t kPDStartingLot = 47;

// The demo world's object database, with its template for player-made
// people, the simulator started over it, and the construction record the
// hub's defaults make.
class GameDataTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        DemoObjectData data;
        DemoWorldSize size{3, 4};
        size.templatePerson = true;
        ASSERT_TRUE(BuildDemoObjectData(size, data).Ok());
        ASSERT_GE(data.image.templatePersonFile, 0) << "the demo world has no template person";
        std::vector<uint8_t> entry;
        const WriteStatus status = BuildObjectDataImage(data.image, entry);
        ASSERT_TRUE(status.Ok()) << status.Message();
        ASSERT_NE(EnterEntry(ObjectFolder::kObjectDataID, entry), nullptr);
        Globs::Startup();
        SetNghResFile(new NghResFile);
        m_gd = GetGameData();
        m_gd->m_pFamilyConstructData = new EFamilyConstructData;
        // The families stored from the slots take this name, which the first test reads back as
        // Oak.
        m_gd->m_pFamilyConstructData->m_pFamilyName = new StackString2<256>(u"Oak");
    }
    void TearDown() override
    {
        EVoksApp::ResetStartForTest();
        StateMachineFlow::ResetForTest();
        HubWorld::TearDown();
        NghResFile::ResetStaticsForTest();
    }

    ENeighborhoodCustomChar& Slot(int32_t i) { return m_gd->m_pFamilyConstructData->m_vokCustomData[i]; }
    static Neighborhood* Hood() { return GetNeighborhood(); }
    // A newly made person in slot i.
    void Fill(int32_t i, int32_t archetype = 0)
    {
        Slot(i).SetVokInSlot(true);
        Slot(i).SetNewVokInSlot(true);
        // Archetype() gives a reference into the description, so the assignment changes the slot's
        // own person.
        Slot(i).GetCustomVokDescription()->Archetype() = uint8_t(archetype);
    }
    Neighbor* SlotNeighbor(int32_t i) { return Hood()->FindNeighborByGUID(Slot(i).GetVokGuid()); }
    int16_t SlotData(int32_t i, int32_t index)
    {
        const Neighbor* const n = SlotNeighbor(i);
        // ASSERT cannot be used in a function that returns a value, hence EXPECT. The -1 matches
        // nothing the callers expect, so a missing person fails there too.
        EXPECT_NE(n, nullptr) << "slot " << i;
        return n ? n->GetNeighborPersonData(index) : int16_t(-1);
    }
    // The family number and lot of slot i's person after storing.
    void ExpectStored(int32_t i, int32_t family, int32_t lot)
    {
        SCOPED_TRACE("slot " + std::to_string(i));
        const Neighbor* const n = SlotNeighbor(i);
        ASSERT_NE(n, nullptr);
        const FamilyImpl* const f = Hood()->GetFamily(family);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->TestMember(n->GetGUID()));
        EXPECT_EQ(f->GetHouseNumber(), lot);
        EXPECT_EQ(Slot(i).GetStartingLot(), lot);
    }

    GameData* m_gd = nullptr;
};

TEST_F(GameDataTest, ANewGameSpreadsThePeopleOverFamiliesAndLotsPrimaryFirst)
{
    Fill(0);
    Fill(2);
    Fill(5);
    ASSERT_TRUE(m_gd->SaveCreateAFamily(true, 2));

    // The primary slot is stored first and the rest follow in slot order. With primary 2 the order
    // is 2, 0, 5, which takes families 1, 2, 3 and lots 1, 7, 11.
    ExpectStored(2, 1, 1);
    ExpectStored(0, 2, 7);
    ExpectStored(5, 3, 11);
    // The first person stored holds 0 in the person data although the slot gives lot 1; the later
    // ones hold the same lot as their slots.
    EXPECT_EQ(SlotData(2, kPDStartingLot), 0) << "the first person stored";
    EXPECT_EQ(SlotData(0, kPDStartingLot), 7);
    EXPECT_EQ(SlotData(5, kPDStartingLot), 11);
    BString2 name;
    Hood()->GetFamily(2)->GetName(name);
    EXPECT_EQ(name, BString2(u"Oak"));
    EXPECT_EQ(GetSimulator()->GetGlobal(9), 1);
}

TEST_F(GameDataTest, SixPeopleShareTheLastLotInFamilyFive)
{
    for (int32_t i = 0; i < 6; ++i) Fill(i);
    ASSERT_TRUE(m_gd->StoreCreateAFamilyDataNewGame(0));
    // The first four people each get a family and a lot alone. From the fifth on the last pair,
    // family 5 on lot 17, is used again, so slots 4 and 5 end up together.
    const int32_t families[] = {1, 2, 3, 4, 5, 5};
    const int32_t lots[] = {1, 7, 11, 14, 17, 17};
    for (int32_t i = 0; i < 6; ++i) ExpectStored(i, families[i], lots[i]);
    EXPECT_EQ(Hood()->GetFamily(6), nullptr) << "no family 6 is used";
}

TEST_F(GameDataTest, ANewGameWithAnEmptyPrimarySlotIsRefused)
{
    // The only person is in slot 1 while slot 0 is the primary one, so the store must fail without
    // leaving a family behind.
    Fill(1);
    EXPECT_FALSE(m_gd->SaveCreateAFamily(true, 0));
    EXPECT_EQ(Hood()->GetFamily(1), nullptr);
    Slot(1).SetVokInSlot(false);
    EXPECT_TRUE(m_gd->SaveCreateAFamily(false, 0)) << "nothing to store is no failure";
}

TEST_F(GameDataTest, TheArchetypeGivesTheNewPersonItsFirstSkills)
{
    struct Case {
        int32_t archetype;
        std::vector<std::pair<int32_t, int16_t>> set;
    };
    // Each entry lists the person data that must be set. Archetypes 0 to 5 put 300 into one index,
    // 6 puts 200 into two, and 9 sets none.
    const Case cases[] = {
        {0, {{16, 300}}}, {1, {{17, 300}}}, {2, {{11, 300}}},  {3, {{10, 300}}},
        {4, {{9, 300}}},  {5, {{14, 300}}}, {6, {{11, 200}, {17, 200}}}, {9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("archetype " + std::to_string(c.archetype));
        Fill(0, c.archetype);
        // 55 is neither 0 nor a starting value, so an index that the store fails to clear shows
        // up. For archetype 6, indexes 11 and 17 must read 200 and the other twelve 0.
        for (int32_t i = 8; i <= 17; ++i) Slot(0).SetNeighborData(i, 55);
        for (int32_t i = 32; i <= 35; ++i) Slot(0).SetNeighborData(i, 55);
        ASSERT_TRUE(m_gd->StoreCreateAFamilyDataNewGame(0));
        const Neighbor* const n = SlotNeighbor(0);
        ASSERT_NE(n, nullptr);
        for (int32_t i : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32, 33, 34, 35}) {
            int16_t want = 0;
            for (const auto& [index, value] : c.set)
                if (index == i) want = value;
            EXPECT_EQ(n->GetNeighborPersonData(i), want) << "data " << i;
        }
    }
}

TEST_F(GameDataTest, ThePersonEditorFallsBackToFamilyOne)
{
    auto* const family = new FamilyImpl(1);
    Hood()->AddFamily(family);
    Neighbor* member = nullptr;
    ASSERT_EQ(Hood()->AddNewCharacter(&member, false), 0);
    Hood()->AddToFamily(member, family);
    // With player family number 0 the lookup has to fall back to family 1, the one family added
    // here.
    ASSERT_EQ(GetULMGlobals()->m_playerFamilyNumber, 0);

    m_gd->PrepareVokData(-1, 0);
    EXPECT_EQ(Slot(0).GetNeighborId(), member->GetID());
    // The id starts at 0 and must still be 0 afterwards: asking past the last member must not pick
    // up the first member again.
    Slot(1).SetNeighborId(0);
    m_gd->PrepareVokData(-1, 1);
    EXPECT_EQ(Slot(1).GetNeighborId(), 0) << "family 1 has no second member";
}

TEST_F(GameDataTest, EnteringAHouseDeletesTheOneSetAndPicksTheLot)
{
    auto* const family = new FamilyImpl(4);
    family->SetHouseNumber(9);
    Hood()->AddFamily(family);
    m_gd->m_selectedFamily = 4;
    GetULMGlobals()->_pCurHouse = new EHouse;
    // The count is taken while the new house lives, so its deletion gives houses - 1. The house
    // made near the end must bring the count back to that same figure.
    const int32_t houses = EHouse::CountLive();
    m_gd->PlayerEnterHouse();
    EXPECT_EQ(GetULMGlobals()->_pCurHouse, nullptr);
    EXPECT_EQ(EHouse::CountLive(), houses - 1);
    EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, 9);
    EXPECT_EQ(Hood()->GetNeighborhoodVar(7), 9);
    EXPECT_TRUE(GetULMGlobals()->m_bStoryModeStart);

    EVoksApp::SetStartLot(3);
    // With this transition type the start lot of 3 wins over lot 9 of the selected family.
    EGlobal::SetTransitionType(Globs::kTTDevMenu);
    m_gd->PlayerEnterHouse();
    EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, 3) << "the developers' start lot";
    // The start lot set above no longer counts on this call. Family 5 does not exist, so the lot
    // falls to 0 and is raised to 1.
    m_gd->m_selectedFamily = 5;
    m_gd->PlayerEnterHouse();
    EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, 1) << "no family: lot 0 becomes 1";

    GetULMGlobals()->_pCurHouse = new EHouse;
    m_gd->GamePlayShutdown();
    EXPECT_EQ(EHouse::CountLive(), houses - 1) << "leaving game play deletes it too";
}

// ---------------------------------------------------------------- the rest

class GameDataSmallTest : public HubWorld {};

TEST_F(GameDataSmallTest, TheOverlayFadesInAtTwiceTheSpeedItFadesOut)
{
    GameData& gd = *GetGameData();
    gd.CopyrightFadeIn();
    // The 0.1 step is cut to 1/30, so one call fades in by 2/30 and out by 1/30. That makes about
    // 15 calls in and 30 out, the ratio checked below.
    EXPECT_FALSE(gd.CopyrightUpdate(0.1f));
    EXPECT_NEAR(gd.m_copyrightAlpha, 0.0667f, 0.0001f) << "the step is capped at 1/30 and doubled";
    int32_t in = 1;
    while (!gd.CopyrightUpdate(0.1f)) ++in;
    // The loop does not count the call that ends it, so that call is added here. For fading out
    // the count starts at 1 to the same end.
    ++in;
    EXPECT_TRUE(gd.CopyrightIsFadedIn());
    EXPECT_EQ(gd.m_copyrightAlpha, 1.0f);

    gd.CopyrightFadeOut();
    EXPECT_TRUE(gd.CopyrightIsFadeOut());
    int32_t out = 1;
    while (!gd.CopyrightUpdate(0.1f)) ++out;
    EXPECT_TRUE(gd.CopyrightIsFadedOut());
    EXPECT_EQ(gd.m_copyrightAlpha, 0.0f);
    EXPECT_NEAR(out, 2 * in, 1) << in << " frames in, " << out << " out";
    EXPECT_FALSE(gd.CopyrightUpdate(0.1f)) << "nothing moves once faded out";
}

TEST_F(GameDataSmallTest, SmallOperations)
{
    GameData& gd = *GetGameData();
    const struct {
        int32_t p;
        int32_t stored;
    } players[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}, {-2, -1}};
    // Each call returns the value stored before it, which is -1 in a fresh hub. Anything but 0 or
    // 1 is stored as -1: after 1, passing 2 returns 1 and stores -1.
    int32_t previous = -1;
    for (const auto& c : players) {
        EXPECT_EQ(gd.SetBuildBuyPlayer(c.p), previous) << c.p;
        EXPECT_EQ(gd.m_BuildBuyPlayer, c.stored) << c.p;
        previous = c.stored;
    }

    const struct {
        int32_t language;
        uint32_t logo;
    } logos[] = {{1, 0xA5C4DE6B}, {7, 0xA5C4DE6B}, {25, 0xA5C4DE6B}, {2, 0xAFFB5C43}, {15, 0x31E05739}};
    for (const auto& c : logos) {
        _quickdataman.SetCurrentLanguage(c.language);
        EXPECT_EQ(GameData::GetLocalizedVoks2Logo(), c.logo) << c.language;
    }
    // The language lives in a global manager, so it is set to 0 for the tests that follow.
    _quickdataman.SetCurrentLanguage(0);
}

TEST_F(GameDataSmallTest, HeadsUpModesSetTheDatabaseAndPostTheirRequests)
{
    // 99 differs from the values written below, so a key touched by the refused mode 14 would
    // show.
    for (const char* name : {"INV_Mode", "INV_LotNumber", "ING_Mode", "ING_FoodID"}) UIDB::UIDBSetInt(name, 99);
    EXPECT_FALSE(GameData::GotoXamMode(14, 3, 4));
    for (const char* name : {"INV_Mode", "INV_LotNumber", "ING_Mode", "ING_FoodID"})
        EXPECT_EQ(UIDB::UIDBGetInt(name), 99) << name << ": an unknown mode changes nothing";

    ASSERT_TRUE(GameData::GotoXamMode(11, 6, 0));
    EXPECT_EQ(UIDB::UIDBGetInt("INV_Mode"), 1);
    EXPECT_EQ(UIDB::UIDBGetInt("INV_LotNumber"), 6);
    EXPECT_EQ(UIDB::UIDBGetInt("ING_Mode"), 0);
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());

    // Mode 12 takes the second argument as the food id and the third as the refrigerator level,
    // where mode 11 took the second as the lot. It also turns INV_Mode from 1 to 0, so the two
    // modes exclude each other.
    ASSERT_TRUE(GameData::GotoXamMode(12, 21, 2));
    EXPECT_EQ(UIDB::UIDBGetInt("INV_Mode"), 0);
    EXPECT_EQ(UIDB::UIDBGetInt("ING_Mode"), 1);
    EXPECT_EQ(UIDB::UIDBGetInt("ING_FoodID"), 21);
    EXPECT_EQ(INGTarget::GetRefrigeratorLevel(), 2);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_PAUSE_MENU_MIX_ING);
    StateMachineFlow::ResetForTest();
}

TEST_F(GameDataSmallTest, TheShopRoadSwitchLendsModesOneToEightTheShopsTheCashMachineAndTheKennel)
{
    using Flow = StateMachineFlow;
    const struct {
        int32_t mode;
        int32_t request;  // -1: none
    } cases[] = {
        {0, -1},
        {1, Flow::GAMESTATE_PLAZASHOP_BAKERY},
        {4, Flow::GAMESTATE_PLAZASHOP_SMOOTHIE},
        {6, Flow::GAMESTATE_PLAZASHOP_COFFEE},
        {7, Flow::GAMESTATE_PET_POINTS_CONVERSION},
        {8, Flow::GAMESTATE_PET_KENNEL},
        {9, -1},
    };
    // The reset comes first so that a request left by the previous mode is not taken for this
    // one's. GotoXamMode must return true even for modes that post nothing; -1 stands for no
    // request.
    const auto requestAfter = [](int32_t mode) {
        Flow::ResetForTest();
        EXPECT_TRUE(GameData::GotoXamMode(mode, 0, 0)) << mode;
        return Flow::IsFlowRequestPending() ? int32_t(Flow::GetFlowRequest()) : -1;
    };
    for (const auto& c : cases) EXPECT_EQ(requestAfter(c.mode), -1) << c.mode << ": off by default";

    {
        const DeveloperSwitch road("-xamroad");
        for (const auto& c : cases) EXPECT_EQ(requestAfter(c.mode), c.request) << c.mode;
        EXPECT_EQ(requestAfter(12), int32_t(Flow::GAMESTATE_PAUSE_MENU_MIX_ING)) << "the landed modes stay";
    }
    Flow::ResetForTest();
}

TEST_F(GameDataSmallTest, TheFlowStopsWhileTheDiscReportsAnError)
{
    GameData& gd = *GetGameData();
    // Both gates must close for each of these four drive statuses, and status 0 must open them
    // again.
    for (const int32_t status : {4, 5, 6, 11}) {
        DVDSetDriveStatusForTest(status);
        EXPECT_FALSE(gd.SystemPreUpdate()) << status;
        EXPECT_FALSE(gd.SystemPreDraw(nullptr)) << status;
    }
    DVDSetDriveStatusForTest(0);
    EXPECT_TRUE(gd.SystemPreUpdate());
    EXPECT_TRUE(gd.SystemPreDraw(nullptr));
    DVDClearDriveStatusForTest();
}

// ---------------------------------------------------------------- new game

class NewGameTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        // The callback captures nothing and gets the string through the user pointer, so TearDown
        // must remove it before m_trace is destroyed.
        SetDbgTraceCapture(
            [](const char* text, int length, void* user) {
                static_cast<std::string*>(user)->append(text, size_t(length));
            },
            &m_trace);
    }
    void TearDown() override
    {
        SetDbgTraceCapture(nullptr, nullptr);
        EVoksApp::ResetStartForTest();
        HubWorld::TearDown();
        m_data.reset();
        NghResFile::ResetStaticsForTest();
        DVDResetForTest();
    }
    // The demo world's simulator with an empty save image.
    void StartWorld()
    {
        // The data set is a member so that it outlives the hub world; TearDown frees it only after
        // the hub is down.
        m_data = std::make_unique<DemoDataSet>(DemoWorldSize{3, 4});
        ASSERT_TRUE(m_data->Ok()) << m_data->Status().Message();
        Globs::Startup();
        SetNghResFile(new NghResFile);
    }
    void Mount()
    {
        DVDResetForTest();
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
        ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();
    }

    DiscFolder m_disc;
    std::string m_trace;
    std::unique_ptr<DemoDataSet> m_data;
};

TEST_F(NewGameTest, TheDemoDefaultGivesFamilyOneWithItsPeople)
{
    std::vector<uint8_t> image;
    {
        // A first world exists just long enough to write the image. It is shut down and reset
        // before StartWorld makes the second one, whose save image is empty, so the family found
        // later can come only from the loaded file.
        DemoDataSet data(DemoWorldSize{3, 4});
        ASSERT_TRUE(data.Ok());
        Globs::Startup();
        SetNghResFile(new NghResFile);
        ASSERT_TRUE(BuildDemoNeighborhood(DemoWorldSize{3, 4}, image).Ok());
        Globs::Shutdown();
        Globs::ResetForTest();
        NghResFile::ResetStaticsForTest();
    }
    m_disc.Add("DEFAULT.NGH", image);
    ASSERT_NO_FATAL_FAILURE(Mount());
    EVoksApp::SetNghName("DEFAULT.NGH");

    ASSERT_NO_FATAL_FAILURE(StartWorld());
    GameData& gd = *GetGameData();
    ASSERT_TRUE(gd.LoadDefaultNeighborhood()) << gd.GetLoadFailure();
    EXPECT_EQ(gd.GetLoadFailure(), nullptr);
    const FamilyImpl* const family = GetNeighborhood()->GetFamily(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->CountMembers(), 3);
    EXPECT_EQ(GetNeighborhood()->GetNeighborhoodVar(1), 0);
    EXPECT_EQ(GetWeatherManager()->GetCurrentTime(), GameTime::GetGameStartTime()) << "the weather is reset";
}

TEST_F(NewGameTest, AMissingDefaultStopsTheNewGameAndNamesTheFile)
{
    // An unrelated file gives a disc that mounts but lacks the neighbourhood, so the failure comes
    // from the copy step and not from the mount.
    m_disc.Add("other.bin", std::vector<uint8_t>(32, 0));
    ASSERT_NO_FATAL_FAILURE(Mount());
    EVoksApp::SetNghName("Island02.ngh");

    ASSERT_NO_FATAL_FAILURE(StartWorld());
    GameData& gd = *GetGameData();
    EXPECT_FALSE(gd.LoadDefaultNeighborhood());
    ASSERT_NE(gd.GetLoadFailure(), nullptr);
    EXPECT_STREQ(gd.GetLoadFailure(), "copying the default neighbourhood");
    EXPECT_NE(m_trace.find("Island02.ngh"), std::string::npos) << m_trace;
    EXPECT_EQ(GetNeighborhood()->GetFamily(1), nullptr) << "no new game on an empty neighbourhood";
    // The weather clock still holds its default time, where a load that succeeds sets it to the
    // game start time.
    EXPECT_EQ(GetWeatherManager()->GetCurrentTime(), GameTime()) << "nothing after the failing step";
}

}  // namespace
