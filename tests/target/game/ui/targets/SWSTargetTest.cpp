// The person switcher over the object world, on the level's display: a
// household made to measure, the grid it fills (names, queued actions and
// notes, its limits), the highlight and the person it hands the tools, the
// removal of queued actions, and the pause and the screens its opening and
// closing take. The movie's side is played by the test: the calls it makes
// into the movie are heard, and its variables set by name.
#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "target/game/dov/DovVokDescription.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMemberGUID = 0xE30;
constexpr int32_t kMembers = 7;
// The queue icon of the thing and of the work object.
constexpr uint32_t kThingIcon = 0x5150AC21u;
constexpr int16_t kFirstEntry = 100;
constexpr int32_t kJobData = 32;
constexpr int16_t kCook = 2;
// The person data whose bit 2 marks a ghost.
constexpr int32_t kGhostData = 42;

struct MemberName {
    const char16_t* first;
    const char16_t* last;
};
constexpr MemberName kNames[kMembers] = {{u"ANN", u"REED"}, {u"BEN", u"REED"}, {u"CAL", u"REED"}, {u"DOT", u"REED"},
                                         {u"EVE", u"REED"}, {u"FAY", u"REED"}, {u"GUS", u"REED"}};

class SWSTargetTest : public ActionMenuWorld {
protected:
    void SetUp() override
    {
        m_tableWriters = {[](QuickdataImageBuilder& b) {
            AddNewUIStringsTable(b, {{"death_daisy", u"A GHOST"}, {"off_lot", u"AWAY"}});
            AddUIStringTable(b, "PDAStrings", {{"job_cook_m", u"COOKING HE"}, {"job_cook_f", u"COOKING SHE"}});
        }};
        for (int32_t i = 0; i < kMembers; ++i) {
            ObjDefinitionRecord member = TypeRow(int16_t(160 + i), kMemberGUID + i);
            member.Set<DL::type>(2);
            m_moreTypes.push_back(member);
        }
        ObjDefinitionRecord work = TypeRow(170, cXPerson::kAtWorkGUID);
        work.Set<DL::treeTableID>(kThingTable);
        m_moreTypes.push_back(work);
        // The thing is the database's first type, the work object its last.
        for (const size_t definition : {size_t(0), size_t(2 + kMembers)}) {
            ObjectDataResData icon;
            icon.definition = definition;
            icon.record.Set<ResDataLayout::ulmQueueShaderID>(kThingIcon);
            m_resData.push_back(icon);
        }
        m_heardPrefix = "sws";
        ActionMenuWorld::SetUp();
        // The viewer the pointer's grid calls through.
        GetULMGlobals()->_pKelViewer = &m_viewer;
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        m_sim->SetTicksForTest(20);
        _dt = 0.02f;
        UIAUDIO::Instance()->ResetForTest();
        TakeCalls();
    }
    void TearDown() override
    {
        GetULMGlobals()->m_pauseMenuLockout = false;
        GetGameData()->m_VokSwitcherLockout = false;
        GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = false;
        UIDB::ResetForTest();
        // The display unloads its screens from the manager, which goes
        // before the interface's tables.
        m_menu = nullptr;
        m_display.reset();
        GetULMGlobals()->m_pUIScreenManager = nullptr;
        m_screens.reset();
        GetULMGlobals()->_pKelViewer = nullptr;
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        ActionMenuWorld::TearDown();
    }

    SWSTarget& Switcher() { return m_display->Switcher(); }
    H2DTarget& Hub() { return m_display->Hub(); }

    // n members of the member types on the lot, named, the player's
    // household; the first is selected.
    std::vector<cXPerson*> Household(int32_t n)
    {
        std::vector<cXPerson*> people;
        for (int32_t i = 0; i < n; ++i) {
            cXPerson* const person = Make<cXPerson>(kMemberGUID + i);
            person->SetLocation(FTilePt(10 + i, 10), 1);
            person->GetSelector()->SetUserName(kNames[i].first);
            person->GetSelector()->SetUserLastName(kNames[i].last);
            people.push_back(person);
        }
        LiveDisplay::MakeHousehold(*m_hood, people);
        GetULMGlobals()->_pSelectedVok = people[0];
        return people;
    }
    // n actions on the object queued behind each other, with their ids.
    static std::vector<int32_t> Queue(cXPerson* person, cXObject* on, int32_t n)
    {
        std::vector<int32_t> ids;
        ActionQueue& queue = person->GetActionQueue();
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_TRUE(queue.Enqueue(Interaction(person, on, int16_t(kFirstEntry + i % 3), 50)));
            ids.push_back(queue.Peek(queue.Count() - 1).GetID());
        }
        return ids;
    }
    // The tab or the switch button asks for it; the next updates open it.
    void Open()
    {
        Hub().ActivateVokSwitcher();
        m_display->ReadySwitcher();
    }
    // The queued ids the grid shows below a column's name row.
    std::vector<int32_t> ShownIds(int32_t column)
    {
        std::vector<int32_t> ids;
        for (int32_t row = 1; row < SWSTarget::kMaxRows; ++row)
            if (const SWSTarget::SWSRecord* const cell = Switcher().GetCell(column, row); cell && !cell->fake)
                ids.push_back(cell->actionID);
        return ids;
    }
    static std::string Narrow(const BString2& text) { return NarrowMenuText(text); }
    static std::string Narrow(const std::u16string& text) { return NarrowMenuText(BString2(text.c_str())); }
    static int32_t Played(uint32_t sound)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return int32_t(std::count(played.begin(), played.end(), sound));
    }
    static uint32_t SlotPicture(int32_t column, int32_t row)
    {
        const UI2DEntry* const entry =
            UI2D::Instance()->FindEntry(SWSTarget::s_SWSShaderNames[size_t(column * SWSTarget::kMaxRows + row)]);
        return entry ? entry->shaderId : 0;
    }

    std::optional<UIScreenManager> m_screens;
};

TEST_F(SWSTargetTest, AHouseholdOfSevenShowsSixColumnsAndTenQueuedActionsShowEight)
{
    const std::vector<cXPerson*> people = Household(7);
    const std::vector<int32_t> queued = Queue(people[0], m_thing, 10);
    Queue(people[1], m_thing, 2);
    Open();
    ASSERT_TRUE(Switcher().IsShown());
    EXPECT_EQ(Get("SWS_vok_count"), "6");
    EXPECT_EQ(Get("SWS_highlight_start"), "0");
    EXPECT_EQ(Get("SWS_act_count_0"), "8") << "eight rows below the name";
    EXPECT_EQ(ShownIds(0), std::vector<int32_t>(queued.begin(), queued.begin() + 8)) << "in queue order";
    EXPECT_EQ(Get("SWS_act_count_1"), "2");
    for (int32_t column = 0; column < 6; ++column) {
        const SWSTarget::SWSRecord* const name = Switcher().GetCell(column, 0);
        ASSERT_NE(name, nullptr) << column;
        EXPECT_EQ(name->pPerson, people[size_t(column)]);
        EXPECT_EQ(Narrow(name->strName), Narrow(std::u16string(kNames[column].first) + u" " + kNames[column].last));
    }
    EXPECT_EQ(Text("SWS_title"), u"ANN REED");
    EXPECT_EQ(Text("SWS_aqn_0"), u"Alpha") << "the highlighted column's first action";
    EXPECT_EQ(Text("SWS_aqn_7"), u"Beta");
    // Pictures: the queue icon in each action's slot, the blank picture for
    // a name without a portrait.
    EXPECT_EQ(SlotPicture(0, 1), kThingIcon);
    EXPECT_EQ(SlotPicture(0, 8), kThingIcon);
    EXPECT_EQ(SlotPicture(1, 0), UIObjectBase::kBlankShaderID);
    EXPECT_EQ(Switcher().GetCell(0, 1)->shaderName, std::string("SWS_sn01"));
}

TEST_F(SWSTargetTest, TheHighlightIsCappedToTheGridAndChangesTheCameraPersonWithItsColumn)
{
    const std::vector<cXPerson*> people = Household(3);
    Queue(people[2], m_thing, 2);
    Open();
    ASSERT_TRUE(Switcher().IsShown());
    EXPECT_EQ(Switcher().GetVokSwitcherPlayer(), people[0]) << "it opens on the selected person";

    Set("SWS_highlight", "59");
    EXPECT_EQ(Switcher().GetHighlightedColumn(), 2);
    EXPECT_EQ(Switcher().GetHighlightedRow(), 2) << "the column's last row";
    EXPECT_EQ(Played(SWSTarget::kNavigateSound), 1);
    EXPECT_EQ(Text("SWS_action"), u"Beta");
    EXPECT_EQ(Switcher().GetVokSwitcherPlayer(), people[2]);
    Set("SWS_highlight", "29");
    EXPECT_EQ(Played(SWSTarget::kNavigateSound), 1) << "the same cell again plays nothing";

    // A hidden person keeps the camera where it was; the sound plays all the
    // same.
    people[1]->SetData(34, 1);
    Set("SWS_highlight", "10");
    EXPECT_EQ(Switcher().GetHighlightedColumn(), 1);
    EXPECT_EQ(Switcher().GetCameraPerson(), people[2]);
    EXPECT_EQ(Played(SWSTarget::kNavigateSound), 2);

    // Not two digits: ignored, as it would reach before the grid.
    for (const char* bad : {"5", "", "123", "a1", "1a", "-1"}) {
        Set("SWS_highlight", bad);
        EXPECT_EQ(Switcher().GetHighlightedColumn(), 1) << '"' << bad << '"';
        EXPECT_EQ(Switcher().GetHighlightedRow(), 0) << '"' << bad << '"';
    }
    EXPECT_EQ(Played(SWSTarget::kNavigateSound), 2);
}

TEST_F(SWSTargetTest, AHighlightOnAnEmptyGridIsIgnored)
{
    Set("SWS_highlight", "12");
    EXPECT_EQ(Switcher().GetHighlightedColumn(), 0);
    EXPECT_EQ(Switcher().GetHighlightedRow(), 0);
    EXPECT_EQ(Played(SWSTarget::kNavigateSound), 0);
}

TEST_F(SWSTargetTest, DeletingAQueuedActionRemovesItMarksItsCellAndTheFirstRowOnlyCloses)
{
    const std::vector<cXPerson*> people = Household(2);
    const std::vector<int32_t> queued = Queue(people[0], m_thing, 3);
    Open();
    Set("SWS_highlight", "02");
    EXPECT_EQ(Get("SWS_test_delete"), "1");
    Set("SWS_delete_action");
    EXPECT_EQ(SWSTarget::GetInteractionFromID(people[0], queued[1]), nullptr) << "removed from the queue";
    EXPECT_EQ(people[0]->GetActionQueue().Count(), 2);
    EXPECT_TRUE(Switcher().GetCell(0, 2)->deleted);
    EXPECT_EQ(Played(SWSTarget::kSelectedSound), 1);
    EXPECT_EQ(Get("SWS_test_delete"), "0") << "a deleted cell";
    Set("SWS_delete_action");
    EXPECT_EQ(Played(SWSTarget::kSelectedSound), 1) << "nothing more to remove";
    EXPECT_EQ(people[0]->GetActionQueue().Count(), 2);

    // The first row: the switcher closes, nobody else is touched.
    Set("SWS_highlight", "10");
    EXPECT_EQ(Get("SWS_test_delete"), "1");
    Set("SWS_delete_action");
    EXPECT_FALSE(Switcher().IsWanted());
    EXPECT_EQ(Played(SWSTarget::kSelectedSound), 2);
    EXPECT_EQ(people[0]->GetActionQueue().Count(), 2);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), people[0]);
}

TEST_F(SWSTargetTest, AtWorkNothingIsRemovedAndAPetsActionCannotBeActedOnWithoutTheCheat)
{
    const std::vector<cXPerson*> people = Household(2);
    cXObject* const work = Make(cXPerson::kAtWorkGUID);
    const std::vector<int32_t> working = Queue(people[0], work, 1);
    Queue(people[0], m_thing, 1);
    ASSERT_TRUE(people[0]->IsAtWork());
    people[1]->GetNeighbor()->SetVokType(cXPerson::kCat);
    ASSERT_TRUE(people[1]->IsPet());
    Queue(people[1], m_thing, 1);
    Open();

    Set("SWS_highlight", "01");
    EXPECT_EQ(Get("SWS_test_delete"), "1") << "the work is still queued";
    Set("SWS_delete_action");
    EXPECT_NE(SWSTarget::GetInteractionFromID(people[0], working[0]), nullptr);
    EXPECT_FALSE(Switcher().GetCell(0, 1)->deleted);
    EXPECT_EQ(Played(SWSTarget::kSelectedSound), 0);
    Set("SWS_highlight", "02");
    Set("SWS_delete_action");
    EXPECT_EQ(people[0]->GetActionQueue().Count(), 2) << "nothing of a person at work";

    Set("SWS_highlight", "11");
    EXPECT_EQ(Get("SWS_test_delete"), "0") << "a pet's action";
    GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = true;
    EXPECT_EQ(Get("SWS_test_delete"), "1");
}

// Below a member's actions one note may tell where the member is.
TEST_F(SWSTargetTest, TheNoteSaysWhoIsAtWorkAGhostOrAway)
{
    const std::vector<cXPerson*> people = Household(6);
    cXObject* const work = Make(cXPerson::kAtWorkGUID);
    // 0: a cook at work, she; 1: a cook at work, he; 2: a cook at home,
    // away; 3: a ghost; 4: away; 5: not the player's to steer.
    for (cXPerson* const cook : {people[0], people[1], people[2]})
        cook->GetNeighbor()->SetNeighborPersonData(kJobData, kCook);
    people[1]->GetSelector()->SetVokDescription(new DovVokDescription(true));
    ASSERT_TRUE(people[1]->IsMale());
    Queue(people[0], work, 1);
    Queue(people[1], work, 1);
    people[2]->SetMotive(5, -100.0f);
    people[3]->GetNeighbor()->SetNeighborPersonData(kGhostData, 4);
    ASSERT_TRUE(people[3]->GetNeighbor()->IsGhost());
    people[4]->SetMotive(5, -99.0f);
    people[5]->SetPersonData(cXPerson::kPD_Selectable, 0);
    Open();

    const struct {
        int32_t column, row;
        const char* text;  // null: no note
        uint32_t picture;
    } notes[] = {
        {0, 2, "COOKING SHE", SWSTarget::kCookNoteShader}, {1, 2, "COOKING HE", SWSTarget::kCookNoteShader},
        {2, 1, nullptr, 0},                                {3, 1, "A GHOST", SWSTarget::kGhostNoteShader},
        {4, 1, "AWAY", SWSTarget::kAwayNoteShader},         {5, 1, "AWAY", SWSTarget::kOffLotNoteShader},
    };
    for (const auto& note : notes) {
        SCOPED_TRACE(testing::Message() << "column " << note.column);
        const SWSTarget::SWSRecord* const cell = Switcher().GetCell(note.column, note.row);
        if (!note.text) {
            EXPECT_EQ(cell, nullptr) << "a job at home ends the note";
            EXPECT_EQ(Switcher().GetDisplayRows(note.column), 1);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->fake);
        EXPECT_EQ(cell->actionID, 0);
        EXPECT_EQ(Narrow(cell->strName), note.text);
        EXPECT_EQ(SlotPicture(note.column, note.row), note.picture);
        EXPECT_EQ(Switcher().GetDisplayRows(note.column), note.row + 1);
    }
    Set("SWS_highlight", "41");
    EXPECT_EQ(Get("SWS_test_delete"), "0") << "a note";
    Set("SWS_delete_action");
    EXPECT_FALSE(Switcher().GetCell(4, 1)->deleted);
}

TEST_F(SWSTargetTest, OpeningHoldsOnePauseUntilTheHideAnswersWhichClearsTheGrid)
{
    Household(2);
    Hub().ActivateVokSwitcher();
    Switcher().Update();
    EXPECT_FALSE(Switcher().IsShown()) << "no movie yet";
    EXPECT_EQ(Switcher().GetVokSwitcherPlayer(), nullptr);
    m_display->ReadySwitcher();
    ASSERT_TRUE(Switcher().IsShown());
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
    EXPECT_TRUE(m_sim->IsPaused());
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"swsShow"});
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 1);
    Set("SWS_show_callback");
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 0);
    EXPECT_NE(Switcher().GetFilterId(), 0u);

    Hub().DeactivateVokSwitcher();
    EXPECT_TRUE(Hub().IsVokSwitcherActive()) << "shown until its hide ends";
    Switcher().Update();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"swsHide"});
    EXPECT_EQ(Switcher().GetFilterId(), 0u);
    EXPECT_TRUE(m_sim->IsPaused());
    EXPECT_NE(Switcher().GetCell(0, 0), nullptr);
    Set("SWS_hide_callback");
    EXPECT_FALSE(Hub().IsVokSwitcherActive());
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_FALSE(m_sim->IsPaused());
    EXPECT_EQ(Switcher().GetCell(0, 0), nullptr);
    EXPECT_EQ(UIDB::UIDBGetInt("DisableAnalogNavigation"), 1);

    // A hide nobody asked for gives back no pause of another screen's.
    H2DTarget::IncPause(false);
    Set("SWS_hide_callback");
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1);
}

TEST_F(SWSTargetTest, ThePauseMenuLockoutKeepsItShutAndEitherLockoutClosesItOpen)
{
    Household(2);
    GetULMGlobals()->m_pauseMenuLockout = true;
    Open();
    EXPECT_FALSE(Switcher().IsVokSwitcherActive());
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    GetULMGlobals()->m_pauseMenuLockout = false;

    for (const bool pauseMenu : {true, false}) {
        SCOPED_TRACE(pauseMenu ? "the pause menu's lockout" : "the switcher's lockout");
        m_display->ShowSwitcher();
        ASSERT_TRUE(Switcher().IsShown());
        TakeCalls();
        (pauseMenu ? GetULMGlobals()->m_pauseMenuLockout : GetGameData()->m_VokSwitcherLockout) = true;
        Switcher().Update();
        EXPECT_FALSE(Switcher().IsWanted());
        EXPECT_EQ(TakeCalls(), std::vector<std::string>{"swsHide"});
        Set("SWS_hide_callback");
        EXPECT_FALSE(Switcher().IsShown());
        GetULMGlobals()->m_pauseMenuLockout = GetGameData()->m_VokSwitcherLockout = false;
    }
}

// The movie gives its cells' keys as it shows; the pointer then picks the
// cell, and a second call for the switcher while it is open keeps them.
TEST_F(SWSTargetTest, ThePointerFindsTheCellsTheMovieKeyedAndASecondOpeningKeepsThem)
{
    Household(2);
    m_display->ShowSwitcher();
    ASSERT_TRUE(Switcher().IsShown());
    Set("SWS_rgKey", "100:100:0:0:60:60");
    Set("SWS_rgKey", "200:100:0:1:60:60");
    TakeCalls();
    // (230, 130) in the interface's pixels, as a pointer fraction.
    Frame({}, 230.0f / 320.0f - 1.0f, 130.0f / 224.0f - 1.0f);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"swsSel 1 0"});
    Hub().ActivateVokSwitcher();
    Frame({}, 130.0f / 320.0f - 1.0f, 130.0f / 224.0f - 1.0f);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"swsSel 0 0"});
}

// Deleting the display with the switcher open gives back the screen that
// hid the panels and leaves the pointer shown.
TEST_F(SWSTargetTest, ADisplayDeletedWithTheSwitcherOpenLeavesNoScreenOrHiddenPointerBehind)
{
    m_screens.emplace();
    GetULMGlobals()->m_pUIScreenManager = &*m_screens;
    Household(2);
    m_display->ShowSwitcher();
    ASSERT_TRUE(Switcher().IsShown());
    ASSERT_TRUE(m_screens->IsScreenManaged(UIScreenID_VokSwitcherHide));
    m_menu = nullptr;
    m_display.reset();
    EXPECT_TRUE(m_screens->IsUIScreenMarkedForUnloading(UIScreenID_VokSwitcherHide));
    EXPECT_FALSE(CURTarget::Instance()->IsVisible()) << "nobody holds a request to show it";
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), 0) << "and none to hide it is left";
}

}  // namespace
