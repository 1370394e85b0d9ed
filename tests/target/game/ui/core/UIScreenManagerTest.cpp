// The screen manager over a root movie that hands back every command: which
// screens a load suspends and an unload restores, focus levels, the load
// queue, and the screen table's names.
#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/core/WidgetScreenFormat.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Sent = std::vector<std::string>;

// The manager sits in an optional so that it can be built after the base world is up and destroyed
// before that world comes down. Tests load and unload screens, play the movie's part with Gone,
// and read the commands sent in between with TakeSent.
class UIScreenManagerTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_screens.emplace();
        TakeSent();
    }
    void TearDown() override
    {
        m_screens.reset();
        UIRootMovieWorld::TearDown();
    }

    // The state is tested as well as the id, so a slot in state None doesn't match by whatever id
    // it holds. A screen without a record gets a shared default record, which spares the tests a
    // null check.
    const UIManagedScreenRecord& Record(UIScreenID id) const
    {
        for (int32_t i = 0; i < UIScreenManager::kMaxManagedScreens; ++i)
            if (m_screens->RecordForTest(i).active != UIScreenState_None && m_screens->RecordForTest(i).id == id)
                return m_screens->RecordForTest(i);
        static const UIManagedScreenRecord none;
        return none;
    }
    // The movie reports the screen gone.
    void Gone(const char* name) { m_screens->SetVariable(kUIScreenUnloaded, name); }
    // Loads in the order given, which matters because a later screen may suspend earlier ones. A
    // failed ASSERT_TRUE leaves this helper but not the test that called it.
    void LoadAll(std::initializer_list<UIScreenID> ids)
    {
        for (const UIScreenID id : ids) ASSERT_TRUE(m_screens->LoadUIScreen(id)) << id;
    }

    std::optional<UIScreenManager> m_screens;
};

// HUD and MOT load side by side. PZ5 then suspends both under one new group number, kept in its
// own weSuspendedThisGroup and in their groupWeAreSuspendedIn; the shared number ties them to the
// screen whose unload brings them back.
TEST_F(UIScreenManagerTest, AnOwnScreenSuspendsEveryActiveScreenAndItsUnloadRestoresThem)
{
    LoadAll({UIScreenID_HUD, UIScreenID_Motives});
    const Sent loads = TakeSent();
    ASSERT_EQ(loads.size(), 4u);
    EXPECT_EQ(loads[0], "LoadCustomScreen HUD 0");
    EXPECT_EQ(loads[1], "SetHandlesInput HUD 0");
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(loads[2].rfind("LoadWidget <scr><scid>MOT</scid><v>0</v><x>100</x><y>35</y><s>", 0), 0u);
    EXPECT_NE(loads[2].find("</scr> 0"), std::string::npos) << "the whole layout is sent";
    EXPECT_EQ(loads[3], "SetHandlesInput MOT 0");

    ASSERT_TRUE(m_screens->LoadUIScreen(UIScreenID_PZ5));
    EXPECT_EQ(TakeSent(),
              (Sent{"SuspendScreen HUD", "SuspendScreen MOT", "LoadCustomScreen PZ5 0", "SetHandlesInput PZ5 1"}));
    const int32_t group = Record(UIScreenID_PZ5).weSuspendedThisGroup;
    EXPECT_NE(group, 0);
    for (const UIScreenID id : {UIScreenID_HUD, UIScreenID_Motives}) {
        EXPECT_EQ(Record(id).active, UIScreenState_Suspended);
        EXPECT_EQ(Record(id).groupWeAreSuspendedIn, group);
    }

    // PZ5's record isn't freed here: it stays marked as unloading until the movie reports the
    // screen gone, yet the screens it suspended come back at once. The second unload below must
    // send nothing, or the movie would get a repeated RemoveScreen.
    m_screens->UnloadUIScreen(UIScreenID_PZ5);
    EXPECT_EQ(TakeSent(), (Sent{"RemoveScreen PZ5", "RestoreScreen HUD", "RestoreScreen MOT"}));
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_PZ5));
    for (const UIScreenID id : {UIScreenID_HUD, UIScreenID_Motives}) {
        EXPECT_EQ(Record(id).active, UIScreenState_Active);
        EXPECT_EQ(Record(id).groupWeAreSuspendedIn, 0);
    }
    m_screens->UnloadUIScreen(UIScreenID_PZ5);
    EXPECT_TRUE(TakeSent().empty()) << "already going";
}

// PZ5 suspends HUD, then PER suspends PZ5 and leaves HUD in PZ5's group. CGR suspends nothing
// here, as its unload brings nothing back. HUD therefore returns with PZ5, its first suspender,
// although PZ5 is itself suspended and PER is still up.
TEST_F(UIScreenManagerTest, ASuspendedScreenComesBackOnlyWithItsSuspender)
{
    LoadAll({UIScreenID_HUD, UIScreenID_PZ5, UIScreenID_PER, UIScreenID_CGR});
    const int32_t pz5Group = Record(UIScreenID_PZ5).weSuspendedThisGroup;
    EXPECT_EQ(Record(UIScreenID_HUD).groupWeAreSuspendedIn, pz5Group) << "keeps its first group";
    EXPECT_NE(Record(UIScreenID_PZ5).groupWeAreSuspendedIn, pz5Group);
    TakeSent();

    m_screens->UnloadUIScreen(UIScreenID_CGR);
    EXPECT_EQ(TakeSent(), Sent{"RemoveScreen CGR"});
    m_screens->UnloadUIScreen(UIScreenID_PZ5);
    EXPECT_EQ(TakeSent(), (Sent{"RemoveScreen PZ5", "RestoreScreen HUD"}));
    m_screens->UnloadUIScreen(UIScreenID_PER);
    EXPECT_EQ(TakeSent(), Sent{"RemoveScreen PER"}) << "PZ5 is going and is not brought back";
    // PER's group holds just PZ5, which is already unloading. Its group number is cleared but its
    // state must stay Unloading, since a restore would revive a screen the movie has been told to
    // remove.
    EXPECT_EQ(Record(UIScreenID_PZ5).active, UIScreenState_Unloading);
    EXPECT_EQ(Record(UIScreenID_PZ5).groupWeAreSuspendedIn, 0);
}

// PZ5 opens focus level 1 and HUD joins it. PER opens a level above, and from then on the two on
// level 1 have no focus.
TEST_F(UIScreenManagerTest, ASharingScreenJoinsTheCurrentFocusLevel)
{
    LoadAll({UIScreenID_PZ5});
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 1);
    LoadAll({UIScreenID_HUD});
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 1);
    EXPECT_TRUE(m_screens->ScreenHasFocus(UIScreenID_PZ5));
    EXPECT_TRUE(m_screens->ScreenHasFocus(UIScreenID_HUD));
    LoadAll({UIScreenID_PER});
    EXPECT_FALSE(m_screens->ScreenHasFocus(UIScreenID_PZ5));
    EXPECT_FALSE(m_screens->ScreenHasFocus(UIScreenID_HUD));
    EXPECT_TRUE(m_screens->ScreenHasFocus(UIScreenID_PER));
    // A screen without a record counts as having focus, so a true answer doesn't prove that the
    // screen is loaded.
    EXPECT_TRUE(m_screens->ScreenHasFocus(UIScreenID_SVQ)) << "not on show";
}

// G2D's rule names the screens to suspend, so the thought balloon stays active beside it.
// VokSwitcherHide finds nothing to suspend and gets group 0, which stands for no group, but still
// opens focus level 2: groups and levels are numbered apart.
TEST_F(UIScreenManagerTest, AListRuleSuspendsOnlyItsListAndAnEmptyPassGivesNoGroup)
{
    LoadAll({UIScreenID_HUD, UIScreenID_Motives, UIScreenID_ActionQueue, UIScreenID_IntroThoughtBalloon});
    TakeSent();
    LoadAll({UIScreenID_G2D});
    const Sent g2d = TakeSent();
    ASSERT_GE(g2d.size(), 3u);
    EXPECT_EQ(Sent(g2d.begin(), g2d.begin() + 3),
              (Sent{"SuspendScreen HUD", "SuspendScreen MOT", "SuspendScreen AQU"}));
    EXPECT_EQ(Record(UIScreenID_IntroThoughtBalloon).active, UIScreenState_Active);

    LoadAll({UIScreenID_VokSwitcherHide});
    const Sent ssh = TakeSent();
    ASSERT_EQ(ssh.size(), 2u);
    EXPECT_EQ(ssh[0], "LoadWidget <scr><scid>SSH</scid><v>1</v></scr> 0");
    EXPECT_EQ(Record(UIScreenID_VokSwitcherHide).weSuspendedThisGroup, 0);
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 2) << "a level of its own all the same";
    m_screens->UnloadUIScreen(UIScreenID_VokSwitcherHide);
    EXPECT_EQ(TakeSent(), Sent{"RemoveScreen SSH"});
}

// These rules name what to spare: Recipes spares MixIngredients, and Crafting spares
// InteractionMenu. Recipes is unloaded in between so that InteractionMenu is active again before
// Crafting loads.
TEST_F(UIScreenManagerTest, ARecipesOrToolsScreenSuspendsAllButItsExceptions)
{
    LoadAll({UIScreenID_MixIngredients, UIScreenID_HUD, UIScreenID_InteractionMenu});
    TakeSent();
    LoadAll({UIScreenID_Recipes});
    EXPECT_EQ(Record(UIScreenID_HUD).active, UIScreenState_Suspended);
    EXPECT_EQ(Record(UIScreenID_InteractionMenu).active, UIScreenState_Suspended);
    EXPECT_EQ(Record(UIScreenID_MixIngredients).active, UIScreenState_Active);
    m_screens->UnloadUIScreen(UIScreenID_Recipes);
    LoadAll({UIScreenID_Crafting});
    EXPECT_EQ(Record(UIScreenID_InteractionMenu).active, UIScreenState_Active);
    EXPECT_EQ(Record(UIScreenID_MixIngredients).active, UIScreenState_Suspended);
}

// A request for a screen that is still unloading returns false but is remembered, and a second one
// adds no further entry. The load then needs two steps in order: the movie's report, which frees
// the record and sends nothing, and an Update, which sends the load and empties the slot.
TEST_F(UIScreenManagerTest, AScreenStillGoingIsQueuedAndLoadedOnceTheMovieReportsItGone)
{
    LoadAll({UIScreenID_HUD});
    m_screens->UnloadUIScreen(UIScreenID_HUD);
    TakeSent();
    EXPECT_FALSE(m_screens->LoadUIScreen(UIScreenID_HUD));
    EXPECT_FALSE(m_screens->LoadUIScreen(UIScreenID_HUD));
    EXPECT_EQ(m_screens->QueuedForTest(0), UIScreenID_HUD);
    EXPECT_EQ(m_screens->QueuedForTest(1), UIScreenID_None) << "queued once";
    m_screens->Update();
    EXPECT_TRUE(TakeSent().empty());

    Gone("MOT");
    Gone("HUD");
    EXPECT_TRUE(m_screens->IsUIScreenUnloaded(UIScreenID_HUD));
    EXPECT_TRUE(TakeSent().empty());
    m_screens->Update();
    EXPECT_EQ(TakeSent(), (Sent{"LoadCustomScreen HUD 0", "SetHandlesInput HUD 0"}));
    EXPECT_EQ(m_screens->QueuedForTest(0), UIScreenID_None);
}

// Requests for the three unloading screens fill queue slots 0 to 2. While the old PZ5 is still
// going, an unload leaves its queue entry in place; once PZ5 is reported gone, the same call takes
// the entry out and PER moves up from slot 2 to slot 1.
TEST_F(UIScreenManagerTest, UnloadingAQueuedScreenTakesItOffTheQueueSilently)
{
    LoadAll({UIScreenID_HUD, UIScreenID_PZ5, UIScreenID_PER});
    for (const UIScreenID id : {UIScreenID_HUD, UIScreenID_PZ5, UIScreenID_PER}) m_screens->UnloadUIScreen(id);
    for (const UIScreenID id : {UIScreenID_HUD, UIScreenID_PZ5, UIScreenID_PER}) m_screens->LoadUIScreen(id);
    TakeSent();
    m_screens->UnloadUIScreen(UIScreenID_PZ5);
    EXPECT_EQ(m_screens->QueuedForTest(1), UIScreenID_PZ5) << "the going instance is left alone";
    Gone("PZ5");
    m_screens->UnloadUIScreen(UIScreenID_PZ5);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(m_screens->QueuedForTest(0), UIScreenID_HUD);
    EXPECT_EQ(m_screens->QueuedForTest(1), UIScreenID_PER);
    EXPECT_EQ(m_screens->QueuedForTest(2), UIScreenID_None);
}

// Nine screens are left unloading and asked for again, so the last, CGR, finds the queue full. The
// array has to stay longer than kLoadQueueSize, or nothing is dropped and the slot loop could read
// past its end.
TEST_F(UIScreenManagerTest, AFullQueueDropsAFurtherRequest)
{
    const UIScreenID going[] = {UIScreenID_HUD,  UIScreenID_PZ5, UIScreenID_PER, UIScreenID_SVQ,
                                UIScreenID_OPT,  UIScreenID_Goals,
                                UIScreenID_TIR,  UIScreenID_CEL, UIScreenID_CGR};
    for (const UIScreenID id : going) {
        ASSERT_TRUE(m_screens->LoadUIScreen(id));
        m_screens->UnloadUIScreen(id);
    }
    // False comes back both for a request that is queued and for one that is dropped, so a caller
    // can't tell them apart by the result.
    for (const UIScreenID id : going) EXPECT_FALSE(m_screens->LoadUIScreen(id));
    for (int32_t slot = 0; slot < UIScreenManager::kLoadQueueSize; ++slot)
        EXPECT_EQ(m_screens->QueuedForTest(slot), going[slot]);
    Gone("CGR");
    m_screens->Update();
    EXPECT_TRUE(m_screens->IsUIScreenUnloaded(UIScreenID_CGR)) << "its request was dropped";
}

// PZ5, PER and SVQ hold levels 1, 2 and 3. Freeing level 2 leaves the current level at 3; when
// level 3 is freed the number falls to 1, not 2, because nothing holds 2 any more. With the last
// record gone it is 0.
TEST_F(UIScreenManagerTest, FreeingTheTopLevelFallsBackToTheNewestLevelInUse)
{
    LoadAll({UIScreenID_PZ5, UIScreenID_PER, UIScreenID_SVQ});
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 3);
    m_screens->UnloadUIScreen(UIScreenID_PER);
    Gone("PER");
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 3) << "not the top level";
    m_screens->UnloadUIScreen(UIScreenID_SVQ);
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 3) << "levels come back only as records free";
    Gone("SVQ");
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 1);
    EXPECT_TRUE(m_screens->ScreenHasFocus(UIScreenID_PZ5));
    m_screens->UnloadUIScreen(UIScreenID_PZ5);
    Gone("PZ5");
    EXPECT_EQ(m_screens->CurrentFocusNumberForTest(), 0);
}

// LAST and -1 must be turned away by the lookup like an id without a row. A report counts when
// both the variable and the screen name match, so HUD is still marked as unloading at the end.
TEST_F(UIScreenManagerTest, ScreensWithoutARowLoadNothingAndOtherReportsAreIgnored)
{
    for (const UIScreenID id : {UIScreenID_MainMenu, UIScreenID_VokSwitcher, UIScreenID_LAST, UIScreenID(-1)}) {
        EXPECT_FALSE(m_screens->LoadUIScreen(id)) << id;
        EXPECT_FALSE(m_screens->IsScreenManaged(id));
    }
    EXPECT_TRUE(TakeSent().empty());

    LoadAll({UIScreenID_HUD});
    m_screens->UnloadUIScreen(UIScreenID_HUD);
    m_screens->SetVariable("USM_other", "HUD");
    Gone("XYZ");
    Gone("");
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_HUD));
}

TEST_F(UIScreenManagerTest, TheTwentyFifthScreenWaitsForARecord)
{
    std::vector<UIScreenID> ids;
    // Takes the ids from the table in row order. The 24 and 25 in this test go with the number of
    // records, so a change to kMaxManagedScreens has to be carried into them.
    for (const UIScreenData& row : UIScreenManager::UIScreenDataTable)
        if (ids.size() < 25 && row.screenId != UIScreenID_LAST) ids.push_back(row.screenId);
    for (size_t i = 0; i < 24; ++i) ASSERT_TRUE(m_screens->LoadUIScreen(ids[i])) << ids[i];
    TakeSent();
    // The free record has to be found before the suspend pass. Otherwise the screens on show would
    // be suspended by a screen that did not come up.
    EXPECT_FALSE(m_screens->LoadUIScreen(ids[24]));
    EXPECT_TRUE(TakeSent().empty()) << "nothing suspended or loaded";
    m_screens->Update();
    EXPECT_TRUE(TakeSent().empty());

    // The movie's report carries a name, not an id, so the name is looked up first. Once the
    // record is free, the next Update retries the queued request.
    m_screens->UnloadUIScreen(ids[3]);
    char name[UIScreenManager::kScreenNameSize] = {};
    ASSERT_TRUE(UIScreenManager::GetScreenFlashName(name, ids[3]));
    Gone(name);
    TakeSent();
    m_screens->Update();
    EXPECT_TRUE(m_screens->IsScreenManaged(ids[24]));
    char last[UIScreenManager::kScreenNameSize] = {};
    ASSERT_TRUE(UIScreenManager::GetScreenFlashName(last, ids[24]));
    const Sent sent = TakeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), std::string("SetHandlesInput ") + last + " 1");
}

// The movie reports a screen it never loaded gone within the remove
// command itself; the record was once marked unloading after that report,
// and with every record held so no screen could load again.
TEST_F(UIScreenManagerTest, AScreenReportedGoneWithinItsRemoveCommandFreesItsRecord)
{
    static UIScreenManager* s_screens = nullptr;
    s_screens = &*m_screens;
    // Answers RemoveScreen with the gone report while UnloadUIScreen is still sending the command,
    // so the record is freed in the middle of that call.
    KelViewer::s_callWatcherForHost = [](const char*, int32_t count, const char* const* args) {
        if (count == 2 && std::string(args[0]) == kUICmdRemoveScreen) s_screens->SetVariable(kUIScreenUnloaded, args[1]);
    };
    LoadAll({UIScreenID_HUD});
    // HUD holds one record throughout, so if each cycle kept its record, the loads would start to
    // fail before the halfway mark.
    for (int32_t i = 0; i < 2 * UIScreenManager::kMaxManagedScreens; ++i) {
        ASSERT_TRUE(m_screens->LoadUIScreen(UIScreenID_PZ5)) << "cycle " << i;
        ASSERT_EQ(Record(UIScreenID_HUD).active, UIScreenState_Suspended);
        m_screens->UnloadUIScreen(UIScreenID_PZ5);
        ASSERT_FALSE(m_screens->IsScreenManaged(UIScreenID_PZ5)) << "cycle " << i;
        // PZ5's record is already free when the restore follows the remove command, so the group
        // number must outlive the record.
        ASSERT_EQ(Record(UIScreenID_HUD).active, UIScreenState_Active) << "the screen it suspended comes back";
    }
    // The watcher is static and outlives the test, while s_screens points to a manager that
    // TearDown destroys.
    KelViewer::s_callWatcherForHost = nullptr;
}

TEST(UIScreenTable, NamesComeFromTheLayoutOrTheCode)
{
    const struct {
        UIScreenID id;
        bool found;
        const char* name;
    } cases[] = {
        {UIScreenID_ActionQueue, true, "AQU"}, {UIScreenID_HUD, true, "HUD"},
        {UIScreenID_VokSwitcherHide, true, "SSH"}, {UIScreenID_Logo, true, "OVL"},
        {UIScreenID_MainMenu, false, "untouched"}, {UIScreenID_LAST, false, "untouched"},
    };
    for (const auto& c : cases) {
        // Preset on each pass: a failed lookup leaves the buffer as it was, so a caller must check
        // the result before using the name.
        char name[UIScreenManager::kScreenNameSize] = "untouched";
        EXPECT_EQ(UIScreenManager::GetScreenFlashName(name, c.id), c.found) << c.id;
        EXPECT_STREQ(name, c.name);
    }
}

TEST(UIScreenTable, EveryRowIsAMovieOrAWellFormedLayoutNamedOnce)
{
    std::vector<std::string> names;
    for (const UIScreenData& row : UIScreenManager::UIScreenDataTable) {
        if (row.screenId == UIScreenID_LAST) break;
        // Comparing the two null tests for inequality fails both when a row has neither pointer
        // and when it has both.
        EXPECT_NE(row.ppLayout == nullptr, row.pFlashInterfaceName == nullptr) << row.screenId;
        if (row.ppLayout) {
            WidgetScreenFormat format;
            EXPECT_TRUE(format.IterateScreenLayout(row.ppLayout, row.layoutCount,
                                                   WidgetScreenFormat::IterationType_Size))
                << row.screenId;
        }
        char name[UIScreenManager::kScreenNameSize] = {};
        ASSERT_TRUE(UIScreenManager::GetScreenFlashName(name, row.screenId));
        // The movie reports a screen by name alone, so two rows sharing a name could not be told
        // apart.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.emplace_back(name);
    }
    EXPECT_EQ(names.size(), 74u);
}

// Each layout's size and screen-level values as the screen table gives them,
// and its elements named for its own screen, each name once.
TEST(UIScreenTable, EveryLayoutHasItsSizeItsScreenValuesAndItsOwnNames)
{
    // The token count covers each entry of the layout's string array, tags and values alike. SSH
    // has 8: the screen's tag pair, the code with its pair, and the value v with its pair.
    const struct {
        const char* code;
        const char* values;
        int32_t tokens;
    } layouts[] = {
        {"AQU", "v 0", 684},
        {"G2D", "x 0, y 0, w 640, h 448", 315},
        {"M2M", "x 0, y 0, w 640, h 448, v 0", 356},
        {"TRC", "x 0, y 0, w 640, h 448", 315},
        {"MOT", "v 0, x 100, y 35", 274},
        {"WAF", "v 0, x 580, y 23", 553},
        {"ITB", "x 0, y 0, w 640, h 448, v 0", 123},
        {"MDI", "x 28, y 40, w 640, h 448, v 0", 134},
        {"RMD", "x 0, y 0, w 640, h 448, v 0", 306},
        {"PPC", "x 0, y 0, w 640, h 448, v 0", 463},
        {"KNL", "x 0, y 0, w 640, h 448, v 0", 440},
        {"SSH", "v 1", 8},
        {"TUH", "v 1", 8},
        {"LSM", "x 0, y 0, w 2000, h 1000, v 0", 1771},
        {"CRD", "x 0, y 0, w 300, h 448, v 1", 196},
    };
    const std::vector<std::string> valueTags = {"<x>", "<y>", "<w>", "<h>", "<v>", "<a>"};
    const std::vector<std::string> nameTags = {"<sid>", "<cid>", "<swid>", "<tid>", "<bn>"};
    size_t seen = 0;
    for (const UIScreenData& row : UIScreenManager::UIScreenDataTable) {
        if (row.screenId == UIScreenID_LAST) break;
        if (!row.ppLayout) continue;
        char code[UIScreenManager::kScreenNameSize] = {};
        ASSERT_TRUE(UIScreenManager::GetScreenFlashName(code, row.screenId));
        const auto* const expected = std::find_if(std::begin(layouts), std::end(layouts),
                                                  [&](const auto& l) { return std::string(l.code) == code; });
        // Fails for a layout without an entry above; the count at the end covers the other
        // direction, an entry that no row uses.
        ASSERT_NE(expected, std::end(layouts)) << code;
        ++seen;
        EXPECT_EQ(row.layoutCount, expected->tokens) << code;

        const std::vector<std::string> tokens(row.ppLayout, row.ppLayout + row.layoutCount);
        std::string values;
        // Skips the opening screen tag and the code between its two tags. Each value then takes
        // three entries, so for MOT the loop reads v at 4, x at 7 and y at 10, then stops at a tag
        // that isn't a screen value.
        size_t at = 4;
        while (at + 2 < tokens.size() &&
               std::find(valueTags.begin(), valueTags.end(), tokens[at]) != valueTags.end()) {
            if (!values.empty()) values += ", ";
            values += tokens[at].substr(1, 1) + " " + tokens[at + 1];
            at += 3;
        }
        EXPECT_EQ(values, expected->values) << code;

        std::vector<std::string> names;
        for (size_t i = at; i + 1 < tokens.size(); ++i) {
            if (std::find(nameTags.begin(), nameTags.end(), tokens[i]) == nameTags.end()) continue;
            const std::string& name = tokens[i + 1];
            EXPECT_EQ(name.rfind(std::string(code) + "_", 0), 0u) << code << ": " << name;
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << code << ": " << name;
            names.push_back(name);
        }
    }
    EXPECT_EQ(seen, std::size(layouts));
}

}  // namespace
