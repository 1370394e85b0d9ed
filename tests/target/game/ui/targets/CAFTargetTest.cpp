// The family screen over family data of its own and a neighbourhood to
// store into: the members on the stage and the slot queries, saving the
// family (the name, the person data, the primary person, "MEM_source" 5),
// the three-call shut-down, the movie's answers, the selector, the dialogs
// and the hand-over to the person editor and back.
#include "target/game/ui/targets/CAFTarget.h"

#include "common/engine/graphics/EGraphics.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "tests/target/game/ui/targets/DovScreenWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using C = CAFTarget;

// Hears the focus changes the screen posts, as "a b c".
class Focuses : public DovListener {
public:
    void HandleEventChangeFocus(const DovEventChangeFocus& e) override
    {
        // The order is the current focus, the previous one, then the part's, so "1 0 0" means that
        // focus 1 took over from 0.
        heard.push_back(std::to_string(e.GetCurUIFocus()) + " " + std::to_string(e.GetPrevUIFocus()) + " " +
                        std::to_string(e.GetCurPartUIFocus()));
    }
    std::vector<std::string> heard;
};

// Runs the family screen against a family and a neighbourhood that belong to the fixture. The
// globals the screen reads are pointed at them in SetUp and put back in TearDown, so nothing a
// test stores reaches another test. Make builds the screen, Accept plays a menu choice and Press
// plays one frame of the controller.
class CAFTargetTest : public DovScreenWorld {
protected:
    void SetUp() override
    {
        DovScreenWorld::SetUp();
        // A fatal failure in the base set-up returns to this function without stopping it, so it
        // has to be asked for before the world is used.
        if (HasFatalFailure()) return;
        // The world's editor steps aside: the family screen makes its own.
        StandWorldEditorAside();
        GetGameData()->m_pFamilyConstructData = &m_family;
        m_family.m_pFamilyName = new StackString2<256>;
        m_savedHood = std::exchange(Globs::pNeighborhood, &m_hood);
        StateMachineFlow::ResetForTest();
        // A value of 5 here would make saving skip the neighbourhood, so each test starts with
        // another one.
        UIDB::UIDBSetInt("MEM_source", 0);
        _gpKelViewer->SetAnimLoadedForTest(true);
    }
    void TearDown() override
    {
        // The listener is a member of the fixture and is taken off while the screen and its
        // mediator still exist.
        if (m_caf) m_caf->GetMediator().RemoveListener(&m_focuses);
        // The global pointer is cleared before the screen is deleted, so that it does not point at
        // a dead object.
        GetGameData()->m_pCAFTarget = nullptr;
        m_caf.reset();
        // The pictures made for the slots are not freed with the family data; each is destroyed
        // through the graphics object and its pointer cleared.
        for (ENeighborhoodCustomChar& slot : m_family.m_vokCustomData) {
            if (slot.GetThumbnailTexturePtr()) _pGfx->Destroy(slot.GetThumbnailTexturePtr());
            slot.SetThumbnailTexturePtr(nullptr);
        }
        m_hood.GetVokCache().ClearVokCache();
        Globs::pNeighborhood = m_savedHood;
        // Only a test that made its own folder replaced the global one, so otherwise there is
        // nothing to put back.
        if (m_folder) Globs::pObjectFolder = m_savedFolder;
        GetGameData()->m_pFamilyConstructData = nullptr;
        StateMachineFlow::ResetForTest();
        _gpKelViewer->SetAnimLoadedForTest(false);
        DovScreenWorld::TearDown();
    }
    // The screen over a person in each slot given, each a woman with the
    // last name "Oak<slot>"; its movie loaded, heard, in the main mode.
    C& Make(std::initializer_list<int32_t> slots)
    {
        for (const int32_t slot : slots) {
            ENeighborhoodCustomChar& data = m_family.m_vokCustomData[slot];
            // The slot's flag is what makes a person a member; the last name alone would not.
            data.SetVokInSlot(true);
            data.GetCustomVokDescription()->SetLastName(BString2(Wide("Oak" + std::to_string(slot)).c_str()));
        }
        GetGameData()->m_pCAFTarget = nullptr;
        // The old screen is deleted before the new one is made, since plain assignment would build
        // the second while the first still stood. References from an earlier call are dead after
        // this.
        m_caf.reset();
        m_caf = std::make_unique<C>(false);
        GetGameData()->m_pCAFTarget = m_caf.get();
        // Listening starts before the screen loads, so focus changes during loading are heard too;
        // a test that wants only later ones clears the list.
        m_caf->GetMediator().AddListener(&m_focuses);
        m_caf->LoadInitialScreen();
        // This query is also an event: with it the movie makes itself known to the screen as
        // loaded.
        EXPECT_EQ(Get("CAF_exists"), "loaded");
        TakeCalls();
        return *m_caf;
    }
    // The player's buttons as pressed this frame, then one update.
    void Press(uint32_t buttons)
    {
        // The buttons are sampled first as released and then as pressed, so they arrive as a new
        // press and not as one held from an earlier call.
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        m_pad.UpdateButtonData(buttons);
        m_pad.Update();
        m_caf->Update();
        // Releases the buttons again after the screen's update, so the press lasts one frame.
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        m_pad.Update();
    }
    // Accepts the entry of the word, then, when that opens the selector,
    // the movie's answers to "cafHide".
    void Accept(const char* word)
    {
        Set("CAF_Highlight", word);
        Set("CAF_Accept");
        // Input still being handled is taken to mean that no selector is opening, so the two
        // answers below are not sent.
        if (m_caf->GetHandleInput()) return;
        Set("CAF_HideCallout");
        Set("CAF_SelectorModeLoaded");
    }
    static StateMachineFlow::eGameState Request() { return StateMachineFlow::GetFlowRequest(); }

    // Lives as long as the fixture, so its slots stay filled across calls of Make in one test; a
    // test that makes several families empties them first.
    EFamilyConstructData m_family;
    // Outlives the neighbourhood, whose people are of its types.
    std::unique_ptr<ObjectFolder> m_folder;
    ObjectFolder* m_savedFolder = nullptr;
    Neighborhood m_hood;
    Neighborhood* m_savedHood = nullptr;
    std::unique_ptr<C> m_caf;
    Focuses m_focuses;
};

TEST_F(CAFTargetTest, MembersStandOnTheLowestFreeStagePositionsAndTheSlotQueriesCountThem)
{
    // For people in slots 0 and 3 the first free slot is 1 and the last filled is 3. An empty
    // family also gives 0 as its last filled slot, so that answer alone does not prove that
    // somebody is there.
    const struct {
        std::initializer_list<int32_t> slots;
        int32_t members, firstFree, lastFilled;
    } cases[] = {{{0, 3}, 2, 1, 3}, {{}, 0, 0, 0}};
    for (const auto& c : cases) {
        for (ENeighborhoodCustomChar& slot : m_family.m_vokCustomData) slot.SetVokInSlot(false);
        C& caf = Make(c.slots);
        EXPECT_EQ(caf.CountFamilyMembers(), c.members);
        EXPECT_EQ(caf.GetFirstFreeFamilySlot(), c.firstFree);
        EXPECT_EQ(caf.LastFilledFamilyMemberSlot(), c.lastFilled);
        EXPECT_TRUE(caf.IsFreeFamilySlot());
        EXPECT_EQ(caf.FamilyHasOneVok(), c.members > 0);
    }
    for (ENeighborhoodCustomChar& slot : m_family.m_vokCustomData) slot.SetVokInSlot(false);
    C& caf = Make({0, 3});
    ASSERT_NE(caf.GetVokRenderer(0), nullptr);
    ASSERT_NE(caf.GetVokRenderer(3), nullptr);
    // The position on the stage is not the slot: the person in slot 3 stands on position 1, the
    // next one free.
    EXPECT_EQ(caf.GetVokRenderer(0)->GetPositionNum(), 0u);
    EXPECT_EQ(caf.GetVokRenderer(3)->GetPositionNum(), 1u);
    EXPECT_EQ(caf.GetVokRenderer(1), nullptr);
    // The family has six slots, so 9 modulo 6 is slot 3.
    EXPECT_EQ(caf.GetVokRenderer(9), caf.GetVokRenderer(3)) << "slots are taken modulo the family";
}

TEST_F(CAFTargetTest, SavingNamesAnUnnamedFamilyAfterItsLowestMemberAndStoresPersonalityAndArchetype)
{
    C& caf = Make({2, 4});
    DovVokDescription* const person = caf.GetVokState(2)->GetVokDescription();
    const uint8_t values[5] = {1, 2, 3, 4, 5};
    for (int32_t i = 0; i < 5; ++i) person->PersonalityValue(i) = values[i];
    person->Archetype() = 4;
    // The selector never moved from slot 0: the primary person is slot 2.
    ASSERT_EQ(caf.GetCurrentCharSlot(), 0);
    caf.GotoGame();
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    EXPECT_EQ(GetULMGlobals()->m_TransitionType, Globs::kTTNewGame);
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_OFF_MODE);
    EXPECT_EQ(std::u16string(m_family.m_pFamilyName->c_str()), u"Oak2");
    const ENeighborhoodCustomChar& slot = m_family.m_vokCustomData[2];
    // Where each personality value goes: value i is stored at entries[i], a hundredfold. The third
    // value, 3, becomes 300 at entry 4.
    const int32_t entries[5] = {5, 1, 4, 6, 2};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(slot.GetNeighborData().at(entries[i]), values[i] * 100) << i;
    // Unlike the personality values, the archetype is stored as it is, without the factor of 100.
    EXPECT_EQ(slot.GetNeighborData().at(48), 4);
    ASSERT_NE(slot.GetFamily(), nullptr);
    EXPECT_EQ(slot.GetFamily()->GetNumber(), 1) << "the primary person's family comes first";
    EXPECT_TRUE(caf.TestFlag(C::kFlagFamilySaved));
    EXPECT_FALSE(m_family.m_vokCustomData[0].IsVokInSlot()) << "empty slots are marked empty";
}

TEST_F(CAFTargetTest, WithMemSourceFiveNothingIsStoredAndTheGameStillFollows)
{
    C& caf = Make({1});
    UIDB::UIDBSetInt("MEM_source", C::kMemSourceKeepNeighborhood);
    caf.GotoGame();
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    EXPECT_EQ(GetULMGlobals()->m_TransitionType, Globs::kTTNewGame);
    EXPECT_EQ(m_hood.GetFamily(1), nullptr) << "the neighbourhood is untouched";
    // The saved flag stays off although the game goes on, so the flag tells of a real store and
    // not of leaving the screen.
    EXPECT_FALSE(caf.TestFlag(C::kFlagFamilySaved));
}

TEST_F(CAFTargetTest, AFamilyThatCannotBeStoredStaysOnTheMenu)
{
    C& caf = Make({1});
    // Without a neighbourhood the store fails; the pointer is put back before the checks.
    Globs::pNeighborhood = nullptr;
    caf.GotoGame();
    Globs::pNeighborhood = &m_hood;
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_MAIN_MODE);
    EXPECT_TRUE(caf.GetHandleInput());
}

TEST_F(CAFTargetTest, IsShutdownWaitsForTheFadeThenRemovesTheStageThenAnswersTrue)
{
    LoadingScreenStateMachine machine;
    machine.Startup();
    C& caf = Make({0});
    // Only begins the shut-down. The work is done in the calls of IsShutdown, which change the
    // screen's state, so an extra call between these lines would move the steps the test checks.
    caf.Shutdown();
    EXPECT_TRUE(caf.IsShuttingdown());
    EXPECT_FALSE(caf.IsShutdown()) << "not yet faded in";
    EXPECT_NE(caf.GetScene(), nullptr);
    machine.LoadFinished();
    // The loading screen needs some updates to report itself faded in; the limit keeps a machine
    // that never gets there from hanging the test.
    for (int i = 0; i < 3 && !LoadingScreenStateMachine::IsFadedIn(); ++i) machine.Update(0.02f);
    ASSERT_TRUE(LoadingScreenStateMachine::IsFadedIn());
    EXPECT_FALSE(caf.IsShutdown()) << "the call that removes the stage";
    // The stage is gone although the call answered false; only the next call answers true.
    EXPECT_EQ(caf.GetScene(), nullptr);
    EXPECT_TRUE(Unloading(UIScreenID_CAF));
    EXPECT_TRUE(caf.IsShutdown());
    machine.Shutdown();
    machine.DeleteAllStates();
}

TEST_F(CAFTargetTest, TheFamilyStateTellsTheMovieWhetherThereIsRoom)
{
    // The state is empty for no members, "hasVok" while a slot is free, and "max" once all six are
    // filled.
    const struct {
        std::initializer_list<int32_t> slots;
        const char* state;
    } cases[] = {{{}, ""}, {{0, 2}, "hasVok"}, {{0, 1, 2, 3, 4, 5}, "max"}};
    for (const auto& c : cases) {
        for (ENeighborhoodCustomChar& slot : m_family.m_vokCustomData) slot.SetVokInSlot(false);
        Make(c.slots);
        EXPECT_EQ(Get("CAF_FamState"), c.state);
    }
}

TEST_F(CAFTargetTest, TheSelectorStartsOnTheLastMemberAndStepsOverEmptySlotsBothWays)
{
    C& caf = Make({0, 2, 4});
    // With more than one member the game needs to know who comes first, so this entry opens the
    // selector instead of leaving.
    Accept("Done");
    ASSERT_EQ(caf.GetCAFMode(), C::CAF_SELECTOR_MODE);
    EXPECT_EQ(caf.GetCAFUIState(), C::CAF_CHOOSE_INITIAL_VOK);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cafHide"});
    EXPECT_EQ(caf.GetCurrentCharSlot(), 4);
    // From slot 4 a step to the right wraps round to 0, then the empty slots 1 and 3 are passed
    // over.
    for (const int32_t expected : {0, 2, 4}) {
        Press(0x2000);
        EXPECT_EQ(caf.GetCurrentCharSlot(), expected) << "right";
    }
    Press(0x2000);
    ASSERT_EQ(caf.GetCurrentCharSlot(), 0);
    // The other direction wraps as well: left of slot 0 is the last member, in slot 4.
    Press(0x80000);
    EXPECT_EQ(caf.GetCurrentCharSlot(), 4) << "the stick's left from 0";
}

TEST_F(CAFTargetTest, NoToTheFirstPersonAndTheSelectorsCancelBothReturnToTheMenuOnDone)
{
    C& caf = Make({0, 2});
    Accept("Done");
    Press(C::kBtnSelect);
    ASSERT_EQ(caf.GetCAFMode(), C::CAF_DIALOG_MODE);
    EXPECT_EQ(caf.GetDialogNavOption(), C::CAF_NAV_CHOOSE_INITIAL_VOK);
    // Answer 1 is no and answer 0 is yes, so the question opens with no selected.
    EXPECT_EQ(caf.GetDialog().preselected, 1);
    TakeCalls();
    caf.DialogYesNoSelectionCallback(1);
    EXPECT_EQ(Get("CAF_ToHighlight"), "Done");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cafRefresh"});
    // The movie's answer to "cafRefresh"; the menu is expected back after it.
    Set("CAF_RefreshCallout");
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_MAIN_MODE);

    Accept("Done");
    ASSERT_EQ(caf.GetCAFMode(), C::CAF_SELECTOR_MODE);
    Press(C::kBtnCancel);
    EXPECT_EQ(Get("CAF_ToHighlight"), "Done");
    Set("CAF_RefreshCallout");
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_MAIN_MODE);
    // Neither way back has asked for a change of the game's state.
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);

    // "yes" goes to the game with the chosen person first.
    Accept("Done");
    Press(C::kBtnSelect);
    caf.DialogYesNoSelectionCallback(0);
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_MEMORY_TARGET);
}

// Four prepared people and two made in the editor: the person the selector
// chooses is stored first, made anew under her name, family 1's alone; the
// other new one, stored sixth, lands in family 5.
TEST_F(CAFTargetTest, TheChosenNewPersonIsStoredFirstUnderHerNameAndTheOtherInTheFamilyOfHerPlace)
{
    // A folder whose template person the people made anew copy.
    m_folder = std::make_unique<ObjectFolder>();
    // The old folder is kept for TearDown, which restores it because m_folder is set.
    m_savedFolder = std::exchange(Globs::pObjectFolder, m_folder.get());
    ObjDefinitionRecord person;
    person.Set<ObjDefinitionLayout::resID>(128);
    person.Set<ObjDefinitionLayout::guid>(0x7E0FFF00);
    person.Set<ObjDefinitionLayout::type>(2);
    m_folder->SetUserTemplateForTest(person);
    // The prepared people's family 1 stands, as in a new game: storing
    // into it makes every person anew.
    ASSERT_NE(m_hood.MakeNewFreePlayFamily(1), nullptr);
    C& caf = Make({0, 1, 2, 3});
    // The new people go into the two slots left, 4 and 5, so the family is full.
    for (const auto& [slot, first] : {std::pair{4, u"Ann"}, std::pair{5, u"Am"}}) {
        DovVokDescription made(true);
        made.SetFirstName(BString2(first));
        made.SetLastName(BString2(u"Lee"));
        caf.SaveNewCharacter(made, slot, true);
    }
    Accept("Done");
    ASSERT_EQ(caf.GetCurrentCharSlot(), 5) << "the selector starts on the last new person";
    Press(C::kBtnSelect);
    caf.DialogYesNoSelectionCallback(0);
    ASSERT_EQ(Request(), StateMachineFlow::GAMESTATE_MEMORY_TARGET);

    // Lists the members' names by following each member's id to the neighbour and on to its
    // selector. A member that cannot be followed gives "?", and a family that does not exist gives
    // an empty list.
    const auto membersOf = [this](int32_t number) {
        std::vector<std::u16string> names;
        const Family* const family = m_hood.GetFamily(number);
        for (int32_t i = 0; family && i < family->CountMembers(); ++i) {
            const Neighbor* const n = m_hood.FindNeighborByGUID(family->GetIndexedMember(i)->fGUID);
            names.push_back(n && n->GetSelector() ? std::u16string(n->GetSelector()->GetUserName().c_str()) : u"?");
        }
        return names;
    };
    // The person in slot 5 was chosen, so she is stored first; slots 0 to 4 follow in order, which
    // makes the one in slot 4 the sixth.
    EXPECT_EQ(membersOf(1), std::vector<std::u16string>{u"Am"});
    EXPECT_EQ(membersOf(5).size(), 2u);
    EXPECT_EQ(membersOf(5).back(), u"Ann");
    EXPECT_NE(m_family.m_vokCustomData[5].GetVokGuid(), 0) << "she was made anew";
}

TEST_F(CAFTargetTest, DoneWithOneMemberGoesToTheGameAndWithNoneSaysSoOnAnOKThatCannotBeBackedOut)
{
    C& caf = Make({});
    Accept("Done");
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_DIALOG_MODE);
    // The body is compared with the key of the text, which is what the dialog holds in this world.
    EXPECT_EQ(std::u16string(caf.GetDialog().body.c_str()), u"cap_msg_minimum_voks");
    EXPECT_EQ(caf.GetDialog().number_of_selections, 1);
    EXPECT_EQ(caf.GetDialog().backoutEnabled, 0) << "no yes/no question came before";
    caf.DialogOKSelectionCallback(0);
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_MAIN_MODE);
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);

    // Replaces the screen that caf refers to, so from here on the test must go through m_caf.
    Make({3});
    Accept("Done");
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_MEMORY_TARGET) << "no selector for one person";
    EXPECT_NE(m_caf->GetCAFMode(), C::CAF_SELECTOR_MODE);
}

TEST_F(CAFTargetTest, DeletingTheOnlyMemberBringsBackAddOnSlotZero)
{
    C& caf = Make({3});
    Accept("Delete");
    ASSERT_EQ(caf.GetCAFMode(), C::CAF_SELECTOR_MODE);
    EXPECT_EQ(caf.GetCurrentCharSlot(), 3);
    Press(C::kBtnSelect);
    ASSERT_EQ(caf.GetDialogNavOption(), C::CAF_NAV_DELETE_CHARACTER);
    // Answer 0, yes, deletes the person at once, and her figure leaves the stage with her.
    caf.DialogYesNoSelectionCallback(0);
    EXPECT_EQ(caf.CountFamilyMembers(), 0);
    EXPECT_EQ(caf.GetVokRenderer(3), nullptr);
    EXPECT_EQ(caf.GetCAFUIState(), C::CAF_ADD_FAMILY_MEMBER);
    EXPECT_EQ(Get("CAF_ToHighlight"), "Add");
    // With nobody left the selector's slot goes back to 0 instead of staying on the emptied slot
    // 3.
    EXPECT_EQ(caf.GetCurrentCharSlot(), 0);
    // Edit or delete with nobody left changes nothing.
    Set("CAF_RefreshCallout");
    // Set by hand, because the entry is expected to be refused and no answers of the movie are
    // due.
    Set("CAF_Highlight", "Edit");
    Set("CAF_Accept");
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_MAIN_MODE);
    EXPECT_TRUE(caf.GetHandleInput());
}

TEST_F(CAFTargetTest, ANewMemberPassesEveryHandOverStateAndIsTakenIntoTheFirstFreeSlot)
{
    C& caf = Make({0});
    // Accept is not used here: its answers belong to "cafHide", and this entry calls for the
    // loading clock instead.
    Set("CAF_Highlight", "Vok");
    Set("CAF_Accept");
    ASSERT_EQ(caf.GetCAFMode(), C::CAF_DOV_MODE);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"showAnimatedLoadingClock"});
    // Forgets the focus changes from loading, so the list below holds those of the hand-over
    // alone.
    m_focuses.heard.clear();
    std::vector<int32_t> states;
    // The limit of frames turns a hand-over that gets stuck into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 2000 && caf.GetCAFMode() == C::CAF_DOV_MODE; ++frame) {
        const int32_t state = caf.GetTargetState().transState;
        // Notes a state only when it differs from the last one, so the number of frames spent in
        // it does not matter.
        if (states.empty() || states.back() != state) states.push_back(state);
        // The editor is closed from inside the loop, once it is running; the check for being done
        // keeps the test from closing it again after it has finished.
        if (state == C::CAF_IN_TARGET_STATE && caf.GetCharacterTarget() && !caf.GetCharacterTarget()->isTargetDone()) {
            EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 7);
            EXPECT_EQ(caf.GetCharacterTarget()->GetScene(), caf.GetScene()) << "the editor borrows the stage";
            caf.GetCharacterTarget()->BackoutAndShutdown(true);
        }
        caf.Update();
    }
    // The states are not passed in the order of their numbers: 3 comes after 5, on the way back
    // from the editor.
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2, 4, 5, 3, 6, 7}));
    EXPECT_EQ(m_focuses.heard, (std::vector<std::string>{"1 0 0", "0 1 0", "0 0 0"}));
    EXPECT_EQ(caf.GetCAFMode(), C::CAF_MAIN_MODE);
    EXPECT_EQ(caf.GetCharacterTarget(), nullptr);
    // The mode value is 7 while the editor runs and has to be 6 again once the family screen is
    // back.
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 6);
    EXPECT_EQ(caf.CountFamilyMembers(), 2);
    ASSERT_NE(caf.GetVokRenderer(1), nullptr) << "the first free slot";
    EXPECT_TRUE(m_family.m_vokCustomData[1].IsNewVokInSlot());
    EXPECT_TRUE(caf.GetHandleInput());
}

}  // namespace
