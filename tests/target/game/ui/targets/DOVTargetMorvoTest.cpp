// The person editor over its own mediator and subsystem 15's state,
// renderer and scenes: what Init leaves for each Dov mode and for an
// editor without its user interface, the scenes it makes, the slot bits and
// the slots outside the family, its three-call shut-down and what its
// destructor gives back; then the screen stack, the button layouts, the
// design string and the UI focus.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/engine/resource/Anim.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovNpcEditor.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/DOVArchetypeTarget.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVPersonalTarget.h"
#include "tests/target/game/level/ChainSkeleton.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "tests/target/game/ui/targets/DovScreenWorld.h"
#include "tools/AnimWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace dov_target_morvo_test {

using M = DOVTargetMorvo;
using Change = DovEventChangeCharacter;

// Hears the editor's mediator.
class Recorder : public DovListener {
public:
    void HandleEventChangeFocus(const DovEventChangeFocus& e) override
    {
        // The order of the four numbers matters to the tests: new focus, current UI focus,
        // previous UI focus, current part UI focus. A broadcast that carries just the UI focus 21
        // is therefore recorded as 0, 21, 0, 0.
        focuses.push_back({int32_t(e.GetNewFocus()), e.GetCurUIFocus(), e.GetPrevUIFocus(), e.GetCurPartUIFocus()});
    }
    std::vector<std::vector<int32_t>> focuses;
};

// The base for the tests of the editor itself. It lends the game a family record, makes one editor
// at a time through Make, and can enter an idle character and clip whose reference counts show
// what the editor takes and gives back.
class DOVTargetMorvoTest : public DovScreenWorld {
protected:
    void SetUp() override
    {
        DovScreenWorld::SetUp();
        if (HasFatalFailure()) return;
        // The child screens' editor steps aside: these tests make their own.
        StandWorldEditorAside();
        // The game data gets a bare pointer to a fixture member, so TearDown has to clear it
        // before the fixture is destroyed.
        GetGameData()->m_pFamilyConstructData = &m_family;
    }
    void TearDown() override
    {
        // The editor goes first because it holds references to the idle character and clip. They
        // have to be given back before the fixture drops its own and shuts the two managers down.
        m_made.reset();
        // EnterIdles sets the clip pointer as its very last step, so a pointer here means that
        // both managers were started and filled. Tests that did not call it skip this part.
        if (m_idleClip) {
            _animman.DelRef(m_idleClip, DISABLE_CACHING);
            for (ERCharacter* c : m_kept) _characterman.DelRef(c, DISABLE_CACHING);
            _animman.Shutdown();
            _characterman.Shutdown();
        }
        GetGameData()->m_pFamilyConstructData = nullptr;
        GetGameData()->m_pCAFTarget = nullptr;
        DovScreenWorld::TearDown();
    }
    M& Make(int32_t mode, bool skipUI = false)
    {
        // The old editor is destroyed before the new one is built, so a reference from an earlier
        // Make is dead after the next call. The mode is written in between, because the editor
        // reads it while it is being constructed.
        m_made.reset();
        UIDB::UIDBSetInt("DOV_mode", mode);
        m_made = std::make_unique<M>(skipUI);
        return *m_made;
    }
    static std::string String(const char* name)
    {
        // UI strings are UTF-16 and may be missing. Null becomes an empty string, and the
        // characters are narrowed one by one, which is good enough for the plain ASCII names the
        // tests compare.
        const char16_t* const text = UIDB::UIDBGetString(name);
        return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : std::string();
    }
    static bool InitPosted(const M& editor)
    {
        // Init runs while the editor is being constructed, before a test could add a listener, so
        // the event is traced by what it leaves behind: the change request flag on slot 0's
        // renderer.
        const DovVokRenderer* const r = editor.GetCharacterRenderer(0);
        return r && r->GetFlag(DovVokRenderer::kFlagChangeRequested);
    }

    // The stage's character and the women's first idle clip, entered for
    // the editor to take.
    void EnterIdles()
    {
        _characterman.Init("characters");
        _animman.Init("animations");
        AddChainSkeleton(M::kIdleAnimCharacterID, 2, EVec3(0.0f, 1.0f, 0.0f), m_kept);
        ASSERT_EQ(m_kept.size(), 1u);
        m_idleCharacter = m_kept[0];
        AnimFields f;
        f.frames = 2;
        f.fps = 30.0f;
        // The clip gets two nodes, the same number that was passed for the chain skeleton above,
        // and all of their fields are zero, since the tests care about who holds the clip and not
        // about how it moves.
        f.nodes.assign(2, {0, 0, 0, 0, 0, 0, 0, 0});
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildAnimEntry("idle", 22, f, entry).Ok());
        auto* const clip = new ERAnim;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(clip->Load(file, uint32_t(entry.size())));
        // The clip is entered under the first id of the women's idle list, which is where the
        // editor looks it up as idle 0. From here on it is the manager's resource, and the fixture
        // lets it go with DelRef, not with delete.
        ASSERT_TRUE(_animman.AddResource(clip, DovVokRenderer::s_nDovFemaleVokAnimations[0]));
        m_idleClip = clip;
    }

    EFamilyConstructData m_family;
    std::unique_ptr<M> m_made;
    std::vector<ERCharacter*> m_kept;
    ERCharacter* m_idleCharacter = nullptr;
    ERAnim* m_idleClip = nullptr;
};

// ---- Init and the modes

TEST_F(DOVTargetMorvoTest, ANewPersonTakesTheDefaultNamesAWomanTheCreationSoundAndOneInitEvent)
{
    SoundPlayerOn sound;
    // The value 5 is put there first so that the 2 read after Make can only have been written by
    // the editor.
    UIDB::UIDBSetInt("MEM_source", 5);
    M& e = Make(0);
    EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), 2);
    EXPECT_EQ(String("Player1FirstName"), "default_player1_first_name");
    EXPECT_EQ(String("Player1LastName"), "default_player1_last_name");
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_gender"), 0) << "species 1, a woman";
    EXPECT_EQ(sound.Player().GetGameMode(), snd::kDov);
    EXPECT_TRUE(InitPosted(e));
    EXPECT_TRUE(e.TestFlag(M::kFlagHasUI));
    EXPECT_TRUE(e.isTargetReady());
    EXPECT_TRUE(e.TestFlag(M::kFlagConstructed)) << "set and never read";
    EXPECT_TRUE(e.GetHandleInput());
    EXPECT_TRUE(e.HasCharacterInSlot(0));
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_GENDER_SCREEN);
    EXPECT_EQ(e.GetMediator()->GetNavTarget(), &e);
    EXPECT_EQ(e.GetMediator()->GetVokState(), e.GetCharacterSlot(0));
    EXPECT_NE(e.GetMediator()->GetControllerFilterId(0), 0u);
    EXPECT_EQ(Get("CMU_exists"), "loaded");
    // The button string is what the movie gets to lay its first screen out. Here it is the gender
    // screen's three kinds, the same string the layout test expects for that screen.
    EXPECT_EQ(Get("CMU_init_choices"), "670");
    EXPECT_EQ(Hub().m_TransitionType, Globs::kTTSavedGame);
}

TEST_F(DOVTargetMorvoTest,
       WithoutItsInterfaceItPostsNoInitMakesNoSceneNorDeveloperEditorAndOnAStageTheDeveloperEditorIsUpdated)
{
    // The setting is global and is read while the editor is built, so it is switched on just
    // around Make and off again, or the later editors in this test would get a developer editor
    // too.
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = true;
    M& e = Make(0, true);
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = false;
    EXPECT_FALSE(InitPosted(e));
    EXPECT_EQ(e.GetScene(), nullptr);
    // The setting was on, so it is the missing interface alone that keeps the developer editor
    // away.
    EXPECT_EQ(e.GetNpcEditor(), nullptr);
    EXPECT_FALSE(e.TestFlag(M::kFlagHasUI));
    EXPECT_TRUE(e.isTargetReady());
    EXPECT_EQ(Get("CMU_exists"), "");

    GetULMGlobals()->Cheats.m_dovEnableIconEditing = true;
    M& shown = Make(3);
    GetULMGlobals()->Cheats.m_dovEnableIconEditing = false;
    ASSERT_NE(shown.GetNpcEditor(), nullptr);
    EXPECT_EQ(shown.GetNpcEditor()->GetEditType(), DovNpcEditor::kEDIT_ICONS);
    EXPECT_EQ(shown.GetNpcEditor()->GetMediator(), shown.GetMediator());
    // Mode 3 has no scene, and the update ends before it reaches the developer editor. The same
    // call on the staged editor below does finish the initial load, which shows that the scene
    // makes the difference.
    shown.Update();
    EXPECT_FALSE(shown.GetNpcEditor()->IsInitialLoadDone()) << "without a stage nothing after the children";

    // On a stage the developer editor is updated with it.
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = true;
    M& staged = Make(0);
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = false;
    ASSERT_NE(staged.GetNpcEditor(), nullptr);
    ASSERT_NE(staged.GetScene(), nullptr);
    EXPECT_EQ(staged.GetNpcEditor()->GetEditType(), DovNpcEditor::kEDIT_NPC);
    staged.Update();
    EXPECT_TRUE(staged.GetNpcEditor()->IsInitialLoadDone());
}

TEST_F(DOVTargetMorvoTest, TheWardrobeStartsOnTheFashionScreenWithTheCursorAndTheNeighboursSlot)
{
    // The neighbour is a man in slot 2 and slot 0 holds a woman, so the sex of the edited person
    // tells which slot the editor took. The search goes by the neighbour id 77 and not by
    // position.
    auto* const neighbour = new DovVokDescription(true);
    m_family.m_vokCustomData[2].SetCustomVokDescription(neighbour);
    m_family.m_vokCustomData[2].SetNeighborId(77);
    m_family.m_vokCustomData[0].SetCustomVokDescription(new DovVokDescription(false));
    UIDB::UIDBSetInt("DOV_neighborID", 77);
    // The lockout is set by hand, so that its being off after Shutdown shows that Shutdown cleared
    // it.
    GetGameData()->m_VokSwitcherLockout = true;
    M& e = Make(1);
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_FASHION_SCREEN);
    EXPECT_STREQ(e.GetCurrentScreenState().buttonStr, "22220");
    EXPECT_NE(e.GetCursorRef(), 0);
    EXPECT_EQ(CURTarget::Instance()->GetTopRefForTest(), e.GetCursorRef());
    ASSERT_NE(e.GetCharacterSlot(0), nullptr);
    EXPECT_TRUE(e.GetCharacterSlot(0)->GetVokDescription()->GetFlag(DovVokDescription::kFlagMale))
        << "the neighbour's person, not slot 0's";
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_gender"), 1);
    EXPECT_TRUE(InitPosted(e));

    e.Shutdown();
    EXPECT_FALSE(GetGameData()->m_VokSwitcherLockout);
    EXPECT_EQ(e.GetCursorRef(), 0) << "the reference given back";

    // No neighbour of that id: slot 0's person.
    UIDB::UIDBSetInt("DOV_neighborID", 5);
    M& other = Make(1);
    EXPECT_FALSE(other.GetCharacterSlot(0)->GetVokDescription()->GetFlag(DovVokDescription::kFlagMale));
}

TEST_F(DOVTargetMorvoTest, EachModeHasItsSceneAndOnlyTheFamilyOfSeveralLooksAwayFromTheMirror)
{
    const struct {
        int32_t mode;
        const char* scene;  // null: none
    } cases[] = {{0, "default"}, {1, "ingame"},  {2, nullptr},   {3, nullptr},   {4, nullptr}, {5, nullptr},
                 {6, "default"}, {7, "default"}, {8, "default"}, {9, "default"}, {10, nullptr}};
    for (const auto& c : cases) {
        DovScene* const scene = M::CreateScene(c.mode);
        // This has to be an ASSERT and not an EXPECT: if a scene were missing where a name is
        // expected, or the other way round, the lines below would work on the wrong case.
        ASSERT_EQ(scene != nullptr, c.scene != nullptr) << c.mode;
        if (!scene) continue;
        EXPECT_STREQ(scene->GetSceneName(), c.scene) << c.mode;
        // The scene is counted by references, and nobody has taken one yet. Taking one and
        // releasing it brings the count back to zero and disposes of the scene without a delete.
        scene->AddRef();
        scene->Release();
    }

    M& family = Make(3);
    EXPECT_EQ(family.GetScene(), nullptr);
    EXPECT_FALSE(family.IsViewingMirror());
    // Nothing of the stage is reached: a scene's draw would need the context.
    family.Update();
    family.Draw(nullptr);
    M& single = Make(0);
    ASSERT_NE(single.GetScene(), nullptr);
    EXPECT_EQ(single.GetMediator()->GetScene(), single.GetScene());
    EXPECT_TRUE(single.IsViewingMirror());
}

// ---- Slots

TEST_F(DOVTargetMorvoTest, SlotBitsWrapModuloSixAndSlotsOutsideTheFamilyAnswerNullAndChangeNothing)
{
    M& e = Make(0, true);
    e.SetHasCharacterInSlot(0, false);
    // The bit is the slot modulo 6, so slots 0, 6 and 12 share one: setting 6 makes 0 and 12
    // answer true, and clearing 0 makes 6 answer false.
    e.SetHasCharacterInSlot(6, true);
    EXPECT_TRUE(e.HasCharacterInSlot(0));
    EXPECT_TRUE(e.HasCharacterInSlot(12));
    e.SetHasCharacterInSlot(0, false);
    EXPECT_FALSE(e.HasCharacterInSlot(6));
    // Slot 5 is set first because it is where -1 would land if negative numbers wrapped. It is
    // still set after the call on -1, so negative slots are left out and not wrapped.
    e.SetHasCharacterInSlot(5, true);
    e.SetHasCharacterInSlot(-1, false);
    EXPECT_TRUE(e.HasCharacterInSlot(5)) << "a negative slot names no bit";
    EXPECT_FALSE(e.HasCharacterInSlot(-1));
    e.SetHasCharacterInSlot(5, false);

    // Setting the bits wraps, but changing the person does not. Slot 6 would wrap onto slot 0, so
    // the bit of slot 0, cleared above, must still be clear after the call, and the mediator must
    // still have slot 0's state.
    for (const int32_t slot : {-1, 6, 100}) {
        EXPECT_EQ(e.GetCharacterSlot(slot), nullptr) << slot;
        DovVokState outsider;
        e.ChangeMediator(slot, &outsider);
        EXPECT_EQ(e.GetCurrentChar(), 0) << slot;
        EXPECT_EQ(e.GetMediator()->GetVokState(), e.GetCharacterSlot(0)) << slot;
        EXPECT_FALSE(e.HasCharacterInSlot(0)) << slot;
    }
    // A null state for a slot inside the family is not an error: the editor makes a state of its
    // own there, moves to that slot and points the mediator at it.
    e.ChangeMediator(1, nullptr);
    EXPECT_EQ(e.GetCurrentChar(), 1);
    ASSERT_NE(e.GetCharacterSlot(1), nullptr);
    EXPECT_EQ(e.GetMediator()->GetVokState(), e.GetCharacterSlot(1));
    EXPECT_EQ(e.GetCharacterRenderer(1)->GetPositionNum(), 1u);
}

// ---- Shut-down

TEST_F(DOVTargetMorvoTest, IsShutdownBeforeShutdownStillStopsTheMediatorAndThenAnswersTrue)
{
    M& e = Make(0);
    GetGameData()->m_pCharacterTarget = &e;
    e.GotoInitialScreen();
    EXPECT_TRUE(Managed(UIScreenID_CAPET_CMU));
    ASSERT_NE(e.GetScene(), nullptr);
    // The first call does the work and still answers false: it stops and detaches the mediator and
    // lets the scene go. The answer is true from the next call on, so a caller has to keep asking
    // until then.
    EXPECT_FALSE(e.IsShutdown());
    EXPECT_FALSE(e.TestFlag(M::kFlagMediatorStarted));
    EXPECT_FALSE(e.TestFlag(M::kFlagMediatorAttached));
    EXPECT_EQ(e.GetScene(), nullptr);
    EXPECT_EQ(e.GetMediator()->GetNavTarget(), nullptr);
    EXPECT_TRUE(e.IsShutdown());
    // Shutdown itself was not called here, so this flag is still off although the editor has
    // already come to its end.
    EXPECT_FALSE(e.IsShuttingdown());

    m_made.reset();
    GetGameData()->m_pCharacterTarget = nullptr;
    // The screen may be gone already or be on its way out, depending on how far the unloading has
    // got, so either state counts as let go.
    EXPECT_TRUE(!Managed(UIScreenID_CAPET_CMU) || Unloading(UIScreenID_CAPET_CMU)) << "screen 27 let go";
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 0);
}

TEST_F(DOVTargetMorvoTest, ShutdownStartsTheLoadingScreenAndTheDestructorDoesNotWaitForItsFade)
{
    // The loading screen's machine has to run before the editor shuts down, since Shutdown
    // switches its mode and the editor then waits for its fade.
    LoadingScreenStateMachine machine;
    machine.Startup();
    EnterIdles();
    // Counts are noted before the editor exists, and later checks are relative to them: one more
    // while it lives, the same again after it. The absolute numbers depend on what else holds the
    // resources.
    const int16_t characterRefs = m_idleCharacter->GetNumRefs(), clipRefs = m_idleClip->GetNumRefs();
    std::vector<int16_t> refs;
    for (const ERShader* shader : m_shaders) refs.push_back(shader->GetNumRefs());
    M& e = Make(0);
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i] + 1) << i;
    EXPECT_EQ(M::GetGridIconShader(16), m_shaders[16]);
    ASSERT_EQ(M::GetIdleAnimCharacter(), m_idleCharacter);
    ASSERT_EQ(M::GetIdleAnimation(0), m_idleClip) << "the women's first idle";
    EXPECT_EQ(m_idleCharacter->GetNumRefs(), characterRefs + 1);
    EXPECT_EQ(m_idleClip->GetNumRefs(), clipRefs + 1);
    GetGameData()->m_pCharacterTarget = &e;
    e.Shutdown();
    EXPECT_TRUE(e.IsShuttingdown());
    EXPECT_EQ(machine.GetMode(), CLoadingScreen::eLoadingScreenMode_from_dov);
    // With a loading screen in place, asking does not push the shut-down forward until the fade is
    // done. The mediator is still started, in contrast to the test above, where the first question
    // already stopped it.
    EXPECT_FALSE(e.IsShutdown()) << "waits for the fade-in";
    EXPECT_TRUE(e.TestFlag(M::kFlagMediatorStarted)) << "nothing done while waiting";

    // Reached before the fade: it ends, and gives the shaders back.
    m_made.reset();
    GetGameData()->m_pCharacterTarget = nullptr;
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i]) << i;
    EXPECT_EQ(M::GetGridIconShader(0), nullptr);
    EXPECT_EQ(M::GetIdleAnimCharacter(), nullptr);
    EXPECT_EQ(M::GetIdleAnimation(0), nullptr);
    EXPECT_EQ(m_idleCharacter->GetNumRefs(), characterRefs);
    EXPECT_EQ(m_idleClip->GetNumRefs(), clipRefs);

    // Beside the family screen the class-wide set is the family screen's:
    // the editor takes none and gives none back.
    auto family = std::make_unique<CAFTarget>(false);
    // The game has to know the family screen before the editor is made, since that is how the
    // editor learns that the class-wide set is already held. The counts therefore stay at one
    // extra reference, not two.
    GetGameData()->m_pCAFTarget = family.get();
    EXPECT_EQ(M::GetGridIconShader(0), m_shaders[0]);
    EXPECT_EQ(m_idleCharacter->GetNumRefs(), characterRefs + 1);
    Make(0);
    EXPECT_EQ(m_idleCharacter->GetNumRefs(), characterRefs + 1);
    // The editor goes while the family screen is still registered. The shaders keep their extra
    // reference, because that reference belongs to the family screen.
    m_made.reset();
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i] + 1) << i;
    // The global pointer is cleared before the screen it points to is destroyed. The last
    // reference goes with the family screen, and the counts are back at their start.
    GetGameData()->m_pCAFTarget = nullptr;
    family.reset();
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i]) << i;
    EXPECT_EQ(m_idleCharacter->GetNumRefs(), characterRefs);
    machine.Shutdown();
    machine.DeleteAllStates();
}

// ---- The screen stack

TEST_F(DOVTargetMorvoTest, RestoringAnEmptyStackChangesNothingAndAHiddenScreenComesBackAsItWas)
{
    M& e = Make(0, true);
    // This sets up the current state in place and pushes nothing, so the stack is still empty when
    // the restore below is tried.
    e.InitializeToScreen(e.CurrentScreenState(), M::DOV_MAIN_SCREEN);
    e.CurrentScreenState().highlightedButton = 3;
    TakeCalls();
    e.RestorePreviousFlashScreen(true);
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
    EXPECT_EQ(e.GetCurrentScreenState().highlightedButton, 3u);
    EXPECT_TRUE(TakeCalls().empty());

    // Hiding sends the movie a hide and no refresh, though the new screen is already current: the
    // grid interactor counts the name screen's two items.
    e.OverlayNewFlashScreenHidePrevious(M::DOV_NAME_SCREEN, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuHide"});
    EXPECT_EQ(e.GetGridInteractor().GetMaxItems(), 2);
    e.RestorePreviousFlashScreen(true);
    // The refresh carries the saved button string and the saved highlight, 3. The interactor is
    // also set back, to the main screen's six items.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuRefresh 22220 3"});
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
    EXPECT_EQ(e.GetGridInteractor().GetMaxItems(), 6);
    EXPECT_EQ(e.GetScreenStackDepth(), 0u);

    // The second argument is the button to highlight, and it appears as the last number of the
    // refresh. The body screen has 7 buttons and 2 extra ones, which makes 9 items.
    e.OverlayNewFlashScreen(M::DOV_BODY_SCREEN, 4);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuRefresh 112220 4"});
    EXPECT_EQ(e.GetGridInteractor().GetMaxItems(), 9);
    EXPECT_EQ(e.GetScreenStackDepth(), 1u);
    // The refresh names the body screen with its highlight 4, not the main screen beneath it. The
    // call shows the current screen again and does not go down the stack.
    e.GobackAndRestore();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuRefresh 112220 4"});
}

TEST_F(DOVTargetMorvoTest, TheChildScreensAreLaidOverTheHiddenMovie)
{
    M& e = Make(0, true);
    TakeCalls();
    // The three child screens are opened one after another without closing any, and each opening
    // sends its own hide, which is why three are counted below.
    e.OverlayGridScreenHideCurrentScreen();
    ASSERT_NE(e.GetGridTarget(), nullptr);
    EXPECT_TRUE(e.TestFlag(M::kFlagGridOverlaid));
    EXPECT_EQ(e.GetGridTarget()->GetMediator(), e.GetMediator());
    e.OverlayPersonalScreen(true);
    ASSERT_NE(e.GetPersonalTarget(), nullptr);
    EXPECT_TRUE(e.GetPersonalTarget()->IsTargetInPersonalityMode());
    e.OverlayArchetypeScreen();
    ASSERT_NE(e.GetArchetypeTarget(), nullptr);
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "cmuHide"), 3);
    EXPECT_TRUE(Managed(UIScreenID_CGR));
    m_made.reset();
    EXPECT_TRUE(!Managed(UIScreenID_CGR) || Unloading(UIScreenID_CGR));
}

// ---- Layouts

TEST_F(DOVTargetMorvoTest, EachScreenHasItsKindsAndCounts)
{
    // The number of buttons is not simply the length of the kinds: 22220 has five characters and
    // stands for six buttons. The item count for the cursor is buttons plus extra buttons, so the
    // head shape screen gives 7 + 50 = 57.
    const struct {
        int32_t mode;
        bool male;
        M::eScreenName screen;
        const char* kinds;
        uint32_t numButtons, extraButtons;
    } cases[] = {
        {0, false, M::DOV_GENDER_SCREEN, "670", 3, 1},
        {0, false, M::DOV_MAIN_SCREEN, "22220", 6, 0},
        {0, false, M::DOV_BODY_SCREEN, "112220", 7, 2},
        {0, false, M::DOV_BODY_MORPH_BODY_SCREEN, "3330", 5, 30},
        {0, false, M::DOV_BODY_MORPH_HEAD_SCREEN, "333330", 7, 50},
        {0, false, M::DOV_BODY_FACIALFEATURE_SCREEN, "", 0, 0},
        {0, false, M::DOV_FASHION_SCREEN, "22220", 6, 0},
        {1, true, M::DOV_FASHION_HEAD_SCREEN, "222220", 8, 0},
        {9, false, M::DOV_FASHION_HEAD_SCREEN, "22220", 6, 0},
        {0, true, M::DOV_FASHION_HEAD_SCREEN, "22220", 6, 0},
        {0, false, M::DOV_FASHION_HEAD_SCREEN, "2220", 5, 0},
        {0, false, M::DOV_FASHION_TOP_SCREEN, "20", 3, 0},
        {0, false, M::DOV_FASHION_BOTTOM_SCREEN, "220", 4, 0},
        {0, false, M::DOV_FASHION_ACCESSORIES_SCREEN, "2220", 5, 0},
        {0, false, M::DOV_NAME_SCREEN, "2", 2, 0},
        {0, false, M::DOV_ARCHETYPE_SCREEN, "2", 2, 0},
    };
    M& e = Make(0, true);
    for (const auto& c : cases) {
        // Mode and sex are changed on the one editor, and the layout is worked out afresh for each
        // case. They matter on the head screen: in mode 0 a woman has 5 buttons and a man 6, while
        // a woman in mode 9 has 6 as well.
        e.GetMediator()->SetDovMode(c.mode);
        e.GetCharacterSlot(0)->GetVokDescription()->SetFlag(DovVokDescription::kFlagMale, c.male);
        M::DOVUIScreenState s;
        // The layout is written into a local state, but the call also sets the editor's own grid
        // interactor, which the last check of the loop reads.
        e.InitializeToScreen(s, c.screen);
        EXPECT_STREQ(s.buttonStr, c.kinds) << c.screen << " mode " << c.mode;
        EXPECT_EQ(s.numButtons, c.numButtons) << c.screen << " mode " << c.mode;
        EXPECT_EQ(s.extraButtons, c.extraButtons) << c.screen;
        EXPECT_EQ(uint32_t(e.GetGridInteractor().GetMaxItems()), c.numButtons + c.extraButtons) << c.screen;
    }
}

TEST_F(DOVTargetMorvoTest, AGlassesDesignScreenOffersItsColourOnlyWhenThereIsMoreThanOne)
{
    M& e = Make(0, true);
    DovVokDescription& d = *e.GetCharacterSlot(0)->GetVokDescription();
    ASSERT_FALSE(d.GetFlag(DovVokDescription::kFlagMale));
    const int32_t glassesFocus = 31;
    // The design screen is built for whatever has the focus, so the highlight is first moved to
    // the glasses on the head screen. The check after it makes sure the focus really is there.
    e.HighlightUIFocus(M::DOV_FASHION_HEAD_SCREEN, glassesFocus);
    ASSERT_EQ(e.GetCurrentUIFocus(), glassesFocus);

    // Set 0 has no choice of colour and leaves the done button alone; set 1 has several and puts a
    // colour button in front of it. The button count follows the string here, 1 and 2.
    for (const auto& [set, kinds] : {std::pair{0, "0"}, std::pair{1, "10"}}) {
        e.GetMediator()->PostEvent(Change(Change::GLASSES, Change::SET, set, 0, false));
        M::DOVUIScreenState s;
        e.InitializeToScreen(s, M::DOV_FASHION_DESIGN_SCREEN);
        EXPECT_STREQ(s.buttonStr, kinds) << "set " << set;
        EXPECT_EQ(s.numButtons, uint32_t(std::strlen(kinds))) << "set " << set;
        EXPECT_EQ(s.extraButtons, 50u);
        // Done is the last entry whatever comes before it, so it has no fixed index. Code that
        // wants it has to search the buttons or count from the end.
        EXPECT_EQ(s.fashionDesignButtons[s.numButtons - 1], M::DOV_DESIGN_DONE);
        if (s.numButtons == 2) {
            EXPECT_EQ(s.fashionDesignButtons[0], M::DOV_DESIGN_COLOUR);
        }
    }
    EXPECT_TRUE(e.TestFlag(M::kFlagDesignBuilt));
}

// ---- The UI focus

TEST_F(DOVTargetMorvoTest, TheFocusOfEachHighlightedButtonAndOfIndicesPastItsRow)
{
    // The focus is read from rows that lie one behind the other, so a button past the end of its
    // row reads on into the next: the main screen has focuses for fewer than six buttons, and
    // button 5 gives 13. Which head row is meant depends on mode and sex, and no highlight,
    // 0xFFFFFFFF, gives 0.
    const struct {
        int32_t mode;
        bool male;
        M::eScreenName screen;
        uint32_t button;
        int32_t focus;
    } cases[] = {
        {0, false, M::DOV_GENDER_SCREEN, 1, 0},
        {0, false, M::DOV_MAIN_SCREEN, 0, 2},
        {0, false, M::DOV_MAIN_SCREEN, 5, 13},  // the body row's last
        {0, false, M::DOV_BODY_MORPH_HEAD_SCREEN, 2, 21},
        {0, false, M::DOV_BODY_MORPH_HEAD_SCREEN, 3, 20},
        {0, false, M::DOV_BODY_MORPH_BODY_SCREEN, 4, 22},  // the head-shape row's jaw
        {1, false, M::DOV_FASHION_HEAD_SCREEN, 4, 34},
        {1, false, M::DOV_FASHION_HEAD_SCREEN, 5, 34},
        {9, false, M::DOV_FASHION_HEAD_SCREEN, 4, 34},
        {1, true, M::DOV_FASHION_HEAD_SCREEN, 4, 32},
        {0, true, M::DOV_FASHION_HEAD_SCREEN, 3, 32},
        {0, false, M::DOV_FASHION_HEAD_SCREEN, 3, 34},
        {0, false, M::DOV_FASHION_HEAD_SCREEN, 6, 0},
        {0, false, M::DOV_FASHION_SCREEN, 5, 0},  // into the head row of mode 0
        {1, false, M::DOV_FASHION_SCREEN, 5, 34},
        {0, false, M::DOV_FASHION_TOP_SCREEN, 2, 39},  // the bottom row's done
        {0, false, M::DOV_FASHION_ACCESSORIES_SCREEN, 4, 0},
        {0, false, M::DOV_FASHION_BOTTOM_SCREEN, 0xFFFFFFFFu, 0},
        {0, false, M::DOV_FASHION_DESIGN_SCREEN, 0, 0},
    };
    M& e = Make(0, true);
    for (const auto& c : cases) {
        e.GetMediator()->SetDovMode(c.mode);
        e.GetCharacterSlot(0)->GetVokDescription()->SetFlag(DovVokDescription::kFlagMale, c.male);
        M::DOVUIScreenState s;
        // Screen and highlighted button are the two fields set here. Together with the mode and
        // the sex on the editor they are enough to find the focus, and no layout has to be built
        // first.
        s.screenName = c.screen;
        s.highlightedButton = c.button;
        EXPECT_EQ(e.GetCurrentUIFocus(s), c.focus) << c.screen << " button " << c.button << " mode " << c.mode;
    }
}

TEST_F(DOVTargetMorvoTest, TheBroadcastFocusCarriesOnlyTheUIFocusAndNoneIsSentForFocusZero)
{
    M& e = Make(0, true);
    Recorder heard;
    e.GetMediator()->AddListener(&heard);
    // The gender screen gives focus 0, which stands for no focus, so the broadcast is left out
    // altogether and no event with a zero is sent.
    e.BroadcastNewFocus();
    EXPECT_TRUE(heard.focuses.empty()) << "the gender screen's focus is 0";
    e.HighlightUIFocus(M::DOV_BODY_MORPH_HEAD_SCREEN, 21);
    e.BroadcastNewFocus();
    EXPECT_EQ(heard.focuses, (std::vector<std::vector<int32_t>>{{0, 21, 0, 0}}));
    EXPECT_EQ(e.ConvertUIFocusToEventFocus(21), 0);
    // The recorder is a local and dies at the end of this test, before TearDown destroys the
    // editor, so the mediator must let go of it here.
    e.GetMediator()->RemoveListener(&heard);
}

TEST_F(DOVTargetMorvoTest, PartFocusesConvertToBodyPartsAndDesignOptionsToChangeParts)
{
    // Several focuses may share a part: 12 and 29 both give 28. The answer 40 comes for 23 and 43
    // and also for -1, which is no focus at all, so callers get a number in that case too and no
    // error.
    const struct {
        int32_t focus, bodyPart;
    } parts[] = {{44, 30}, {43, 40}, {12, 28}, {29, 28}, {22, 26}, {23, 40}, {33, 26}, {30, 33}, {31, 29},
                 {32, 27}, {37, 31}, {38, 32}, {40, 35}, {41, 36}, {42, 34}, {45, 39}, {-1, 40}};
    for (const auto& p : parts) EXPECT_EQ(M::ConvertPartUIFocusToBodyPart(p.focus), p.bodyPart) << p.focus;

    const struct {
        int32_t focus, option;
        int part;  // -1: none
    } options[] = {{29, 4, Change::HAIR_TEXTURE},
                   {12, 6, Change::HAIR_MODEL_CODE},
                   {30, 3, Change::HAT_STYLE},
                   {30, 5, Change::HAT_TEXTURE},
                   {31, 4, Change::GLASSES_TEXTURE},
                   {35, 5, 2},
                   {40, 3, 33},
                   {42, 5, 36},
                   {31, 5, -1},
                   {35, 0, -1},
                   {36, 5, -1},
                   {29, 7, -1}};
    for (const auto& o : options) {
        // The value -7 is none of the expected parts. Finding it unchanged after a refused pair
        // shows that the function leaves its output alone when it answers false.
        int part = -7;
        EXPECT_EQ(M::ConvertPartUIFocusOptionToChangeEvent(o.focus, o.option, part), o.part >= 0)
            << o.focus << " option " << o.option;
        EXPECT_EQ(part, o.part >= 0 ? o.part : -7) << o.focus << " option " << o.option;
    }
}

// ---- The movie's commands, the dialogs and the exits

// Hears what the commands post.
class Posted : public DovListener {
public:
    void HandleEventChangeFocus(const DovEventChangeFocus&) override { ++focuses; }
    void HandleEventResetCharacter(const DovEventResetCharacter& e) override { resets.push_back(e.GetSpecies()); }
    void HandleEventStoreCharacter(const DovEventStoreCharacter&) override { ++stores; }
    void HandleEventInitCharacter(const DovEventInitCharacter& e) override
    {
        // The archetype is what tells the inits apart in the tests: a dressed chef arrives as 4.
        if (e.GetVokDescription()) inits.push_back(e.GetVokDescription()->GetArchetype());
    }
    int32_t focuses = 0;
    int32_t stores = 0;
    std::vector<eSpecies> resets;
    std::vector<int32_t> inits;
};

class DOVTargetMorvoCommandTest : public DOVTargetMorvoTest {
protected:
    void SetUp() override
    {
        DOVTargetMorvoTest::SetUp();
        // The flow request is static and outlives a test, so it is cleared before and after, or a
        // request left by one test would pass for the next one's.
        StateMachineFlow::ResetForTest();
    }
    void TearDown() override
    {
        if (m_made && m_made->GetMediator()) m_made->GetMediator()->RemoveListener(&m_posted);
        // One of the tests leaves this setting on when it ends, since its last steps run with it.
        // It is global, so it is switched off here.
        GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = false;
        StateMachineFlow::ResetForTest();
        DOVTargetMorvoTest::TearDown();
    }
    // The editor of mode, heard, on screen, with an edited person.
    M& Editor(int32_t mode, M::eScreenName screen = M::DOV_GENDER_SCREEN)
    {
        M& e = Make(mode, true);
        m_made->GetMediator()->AddListener(&m_posted);
        // The person is added only when slot 0 has none. In the wardrobe the editor has already
        // taken the neighbour's person, which must not be replaced. The call goes straight to the
        // state, so the recorder on the mediator does not count it as an init.
        if (!Edited())
            e.GetCharacterSlot(0)->HandleEventInitCharacter(
                DovEventInitCharacter(DovVokDescription(false), false, 0, false));
        // The gender screen as argument means that no screen is laid over. In mode 1 the editor
        // then stays on the fashion screen it starts on.
        if (screen != M::DOV_GENDER_SCREEN) e.OverlayNewFlashScreen(screen, 0);
        return e;
    }
    DovVokDescription* Edited() const
    {
        // Looks at slot 0 alone, and answers null without an editor or without a state there.
        // Tests that move to another slot read that slot themselves.
        const DovVokState* const state = m_made ? m_made->GetCharacterSlot(0) : nullptr;
        return state ? state->GetVokDescription() : nullptr;
    }
    static StateMachineFlow::eGameState Request() { return StateMachineFlow::GetFlowRequest(); }
    static std::u16string Body(const M& e) { return std::u16string(e.GetDialog().body.c_str()); }
    ENeighborhoodCustomChar& Slot(int32_t i) { return m_family.m_vokCustomData[i]; }

    Posted m_posted;
};

TEST_F(DOVTargetMorvoCommandTest, WithInputOffEveryCommandIsDroppedAndNoFocusIsSent)
{
    M& e = Editor(0, M::DOV_MAIN_SCREEN);
    e.SetHandleInput(false);
    EXPECT_EQ(Get("DOV_AllowInput"), "0");
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"CMU_Choice", "0"}, {"CMU_Choice", "4"}, {"K2Y_done", "next"}, {"DOV_nav", "next"}})
        e.SetVariable(name, value);
    // Going back is not a command of the movie, so it works with input off. The false keeps it
    // from sending a focus, and it brings up the gender screen, on which the next commands would
    // have an effect if they were let through.
    e.RestorePreviousFlashScreen(false);
    for (const char* name : {"CMU_sexSet", "CMU_Randomize", "CHT_Accept"}) e.SetVariable(name, "male");
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_GENDER_SCREEN);
    EXPECT_EQ(e.GetScreenStackDepth(), 0u);
    EXPECT_FALSE(e.TestFlag(M::kFlagMaleChosen));
    EXPECT_EQ(m_posted.focuses, 0);
    EXPECT_TRUE(m_posted.resets.empty());
    EXPECT_TRUE(TakePlayed().empty());
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    e.SetHandleInput(true);
    EXPECT_EQ(Get("DOV_AllowInput"), "1");
    EXPECT_EQ(Get("CMU_hideOnInit"), "0");
}

TEST_F(DOVTargetMorvoCommandTest, TheGenderScreensOtherChoicesLeaveLikeBackOrAskWithADeveloperSetting)
{
    for (const char* choice : {"0", "1", "-1"}) {
        SCOPED_TRACE(choice);
        // The editor of the previous pass has already asked for the same state, so without this
        // the check would succeed on an old request.
        StateMachineFlow::ResetForTest();
        M& e = Editor(0);
        e.SetVariable("CMU_Choice", choice);
        EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
        EXPECT_FALSE(e.isTargetDone()) << "no family screen to tell";
        EXPECT_FALSE(Slot(0).IsVokInSlot()) << "backing out of a new person writes nothing";
    }

    StateMachineFlow::ResetForTest();
    M& asks = Editor(0);
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = true;
    asks.SetVariable("CMU_Choice", "1");
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    EXPECT_FALSE(asks.GetHandleInput());
    EXPECT_EQ(Body(asks), u"dov_genetics_exit_prompt");
    EXPECT_EQ(std::u16string(asks.GetDialog().title.c_str()), u"");
    // Selection 1 is no and 0 is yes, as the two callbacks below show. No is preselected, so that
    // a hasty confirm does not leave the editor.
    EXPECT_EQ(asks.GetDialog().preselected, 1);
    EXPECT_EQ(asks.GetDialog().number_of_selections, 2);
    EXPECT_EQ(asks.GetDialogNavOption(), M::DOV_NAV_BACK_EXIT);
    asks.DialogYesNoSelectionCallback(1);
    EXPECT_TRUE(asks.GetHandleInput()) << "no only turns input on";
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    // The option stays remembered after a no, so the test can answer the same question once more,
    // now with yes, and reach the exit.
    asks.DialogYesNoSelectionCallback(0);
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);

    // Customize opens the archetype chooser over the hidden movie.
    asks.SetVariable("CMU_Choice", "2");
    EXPECT_NE(asks.GetArchetypeTarget(), nullptr);
}

TEST_F(DOVTargetMorvoCommandTest, EachSubScreensButtonsOpenTheirScreenOrGridOrGoBack)
{
    // The screen is laid over the main screen; "restore" lands there.
    struct Case {
        // A fresh editor is made for every case. Its stack is gender screen, main screen, then the
        // tested screen, so going back one step gives kMain, and a screen that stays gives itself.
        int32_t mode;
        M::eScreenName screen;
        const char* choice;
        M::eScreenName after;
        bool grid;
    };
    constexpr M::eScreenName kMain = M::DOV_MAIN_SCREEN;
    const Case cases[] = {
        {0, M::DOV_BODY_SCREEN, "0", M::DOV_BODY_SCREEN, false},
        {0, M::DOV_BODY_SCREEN, "2", M::DOV_BODY_MORPH_BODY_SCREEN, false},
        {0, M::DOV_BODY_SCREEN, "3", M::DOV_BODY_MORPH_HEAD_SCREEN, false},
        {0, M::DOV_BODY_SCREEN, "4", M::DOV_BODY_SCREEN, true},
        {0, M::DOV_BODY_SCREEN, "5", kMain, false},
        {0, M::DOV_BODY_SCREEN, "9", kMain, false},
        {0, M::DOV_FASHION_HEAD_SCREEN, "2", M::DOV_FASHION_HEAD_SCREEN, true},
        {0, M::DOV_FASHION_HEAD_SCREEN, "3", kMain, false},  // a woman has no facial feature
        {1, M::DOV_FASHION_HEAD_SCREEN, "3", M::DOV_FASHION_HEAD_SCREEN, true},
        {1, M::DOV_FASHION_HEAD_SCREEN, "4", kMain, false},
        {0, M::DOV_FASHION_TOP_SCREEN, "0", M::DOV_FASHION_TOP_SCREEN, true},
        {0, M::DOV_FASHION_TOP_SCREEN, "1", kMain, false},
        {0, M::DOV_FASHION_BOTTOM_SCREEN, "1", M::DOV_FASHION_BOTTOM_SCREEN, true},
        {0, M::DOV_FASHION_BOTTOM_SCREEN, "2", kMain, false},
        {0, M::DOV_FASHION_ACCESSORIES_SCREEN, "2", M::DOV_FASHION_ACCESSORIES_SCREEN, true},
        {0, M::DOV_FASHION_ACCESSORIES_SCREEN, "3", kMain, false},
        {0, M::DOV_FASHION_SCREEN, "1", M::DOV_FASHION_TOP_SCREEN, true},
        {0, M::DOV_FASHION_SCREEN, "4", kMain, false},
        {0, M::DOV_FASHION_SCREEN, "-1", kMain, false},
        {0, M::DOV_BODY_FACIALFEATURE_SCREEN, "0", M::DOV_BODY_FACIALFEATURE_SCREEN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.screen) + " " + c.choice);
        // Some rows worth knowing: a choice past the last button, 9 on the body screen, goes back
        // like the back button. On the fashion screen, 1 opens the tops and their grid in one go.
        // On the head screen a woman's button 3 goes back in mode 0 but opens a grid in the
        // wardrobe, where going back is 4.
        M& e = Editor(c.mode, kMain);
        e.OverlayNewFlashScreen(c.screen, 0);
        e.SetVariable("CMU_Choice", c.choice);
        EXPECT_EQ(e.GetCurrentScreenState().screenName, c.after);
        EXPECT_EQ(e.GetGridTarget() != nullptr, c.grid);
        EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    }
}

TEST_F(DOVTargetMorvoCommandTest, TheShapeScreensStoreOnDoneAndResetOnBackAndTheMainScreensBackDependsOnTheMode)
{
    for (const M::eScreenName screen : {M::DOV_BODY_MORPH_BODY_SCREEN, M::DOV_BODY_MORPH_HEAD_SCREEN}) {
        // Here -1 is back, which throws the shaping away with a reset to the person's own species.
        // The other choice stores it; either way the body screen comes up again.
        for (const char* choice : {"-1", "3"}) {
            SCOPED_TRACE(std::to_string(screen) + " " + choice);
            M& e = Editor(0, M::DOV_BODY_SCREEN);
            e.OverlayNewFlashScreen(screen, 0);
            // Making the editor and laying the screens over may have posted something, so the
            // counts start from nothing just before the choice.
            m_posted.stores = 0;
            m_posted.resets.clear();
            e.SetVariable("CMU_Choice", choice);
            EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_BODY_SCREEN);
            const bool back = std::string(choice) == "-1";
            EXPECT_EQ(m_posted.stores, back ? 0 : 1);
            EXPECT_EQ(m_posted.resets, back ? std::vector<eSpecies>{Character::kVokFemale} : std::vector<eSpecies>{});
        }
    }

    M& fresh = Editor(0, M::DOV_MAIN_SCREEN);
    fresh.SetVariable("CMU_Choice", "-1");
    EXPECT_EQ(fresh.GetCurrentScreenState().screenName, M::DOV_GENDER_SCREEN);
    // Where back leads from the main screen depends on the mode: 0 returns to the gender screen, 7
    // opens the archetype chooser and stays in the editor, and 8 leaves it with a request.
    M& member = Editor(7, M::DOV_MAIN_SCREEN);
    member.SetVariable("CMU_Choice", "-1");
    EXPECT_NE(member.GetArchetypeTarget(), nullptr) << "a new member goes back to the archetypes";
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    M& npc = Editor(8, M::DOV_MAIN_SCREEN);
    npc.SetVariable("CMU_Choice", "-1");
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
}

TEST_F(DOVTargetMorvoCommandTest, TheNameKeyboardKeepsTheOldNamesOnBackAndStoresThemOnNext)
{
    M& e = Editor(0, M::DOV_MAIN_SCREEN);
    UIDB::UIDBSetString("Player1FirstName", u"Old");
    UIDB::UIDBSetString("Player1LastName", u"Name");
    UIDB::UIDBSetString("FamilyName", u"Family");
    TakeCalls();
    e.SetVariable("CMU_Choice", "3");
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_NAME_SCREEN);
    ASSERT_NE(e.GetKeyboard(), nullptr);
    EXPECT_EQ(Text("K2Y_title").find(u"k2y_enter_first_name"), 0u) << "the first name first";
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "cmuHide"), calls.end());

    // The typed names live in the UI strings until next is pressed. Back closes the keyboard and
    // copies none of them, so the person does not become Old and the family name stays as it was.
    e.SetVariable("K2Y_done", "prev");
    EXPECT_EQ(e.GetKeyboard(), nullptr);
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
    EXPECT_NE(Edited()->GetFirstName(), BString2(u"Old"));
    EXPECT_EQ(String("FamilyName"), "Family");

    e.SetVariable("CMU_Choice", "3");
    UIDB::UIDBSetString("Player1FirstName", u"Ann");
    UIDB::UIDBSetString("Player1LastName", u"Lee");
    // Next copies both names to the person and also makes the last name the family name, so Family
    // becomes Lee.
    e.SetVariable("K2Y_done", "next");
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
    EXPECT_EQ(Edited()->GetFirstName(), BString2(u"Ann"));
    EXPECT_EQ(Edited()->GetLastName(), BString2(u"Lee"));
    EXPECT_EQ(String("FamilyName"), "Lee");
}

TEST_F(DOVTargetMorvoCommandTest, ClosingThePersonalityScreenWantsExactlyTwentyFivePoints)
{
    M& e = Editor(0, M::DOV_MAIN_SCREEN);
    e.SetVariable("CMU_Choice", "2");
    ASSERT_NE(e.GetPersonalTarget(), nullptr);
    DOVPersonalTarget& screen = *e.GetPersonalTarget();
    // Gives four of the traits 5 points, 20 together, and leaves the total to the last one: 4
    // makes 24 and 6 makes 26.
    const auto give = [&](const char* outgoing) {
        for (const char* name : {"DOV_cpr_neatVal", "DOV_cpr_activeVal", "DOV_cpr_playfulVal", "DOV_cpr_niceVal"})
            screen.SetVariable(name, "5");
        screen.SetVariable("DOV_cpr_outgoingVal", outgoing);
    };
    give("4");
    e.SetVariable("DOV_nav", "next");
    EXPECT_EQ(Body(e), u"dov_personality_pts_prompt");
    EXPECT_EQ(e.GetDialog().number_of_selections, 1);
    EXPECT_EQ(e.GetPersonalTarget(), &screen);
    // The prompt holds the input, so it has to be answered before the next DOV_nav can be heard.
    e.DialogOKSelectionCallback(0);
    EXPECT_TRUE(e.GetHandleInput());

    give("6");
    const int32_t stores = m_posted.stores;
    e.SetVariable("DOV_nav", "next");
    // Too many points are treated differently from too few: there is no prompt, the screen stays
    // open, and nothing is stored.
    EXPECT_EQ(e.GetPersonalTarget(), &screen) << "26 points: nothing";
    EXPECT_TRUE(e.GetHandleInput());
    EXPECT_EQ(m_posted.stores, stores);

    give("7");
    // With outgoing at 7 the total would be 27, and lowering neat from 5 to 3 brings it to exactly
    // 25, so the screen closes and one store is posted.
    screen.SetVariable("DOV_cpr_neatVal", "3");
    e.SetVariable("DOV_nav", "next");
    EXPECT_EQ(e.GetPersonalTarget(), nullptr);
    EXPECT_EQ(m_posted.stores, stores + 1);
    const DovVokDescription& d = *Edited();
    EXPECT_EQ(d.GetPersonalityValue(0) + d.GetPersonalityValue(1) + d.GetPersonalityValue(2) +
                  d.GetPersonalityValue(3) + d.GetPersonalityValue(4),
              25);
    EXPECT_EQ(d.GetPersonalityValue(0), 7) << "outgoing is the first value";

    // Back keeps the old values and stores nothing; the aspiration screen
    // stores whatever it holds.
    e.SetVariable("CMU_Choice", "2");
    ASSERT_NE(e.GetPersonalTarget(), nullptr);
    e.GetPersonalTarget()->SetVariable("DOV_cpr_outgoingVal", "1");
    e.SetVariable("DOV_nav", "prev");
    EXPECT_EQ(e.GetPersonalTarget(), nullptr);
    EXPECT_EQ(m_posted.stores, stores + 1);
    EXPECT_EQ(d.GetPersonalityValue(0), 7);
    // The false opens the same target for the aspiration. There prev stores as well, unlike on the
    // personality screen just above.
    e.OverlayPersonalScreen(false);
    e.SetVariable("DOV_nav", "prev");
    EXPECT_EQ(e.GetPersonalTarget(), nullptr);
    EXPECT_EQ(m_posted.stores, stores + 2);
}

TEST_F(DOVTargetMorvoCommandTest, GenderRandomAndArchetypeChoices)
{
    M& e = Editor(0);
    e.SetVariable("CMU_sexSet", "male");
    EXPECT_TRUE(e.TestFlag(M::kFlagMaleChosen));
    EXPECT_EQ(Get("CMU_genderMale"), "1");
    EXPECT_EQ(m_posted.resets, std::vector<eSpecies>{Character::kVokMale});
    EXPECT_FALSE(e.GetHandleInput()) << "the stage's reload turns it back on";
    // This editor was made without a stage, so no reload will come to turn the input on. The test
    // does it by hand, or the next command would be dropped.
    e.SetHandleInput(true);
    e.SetVariable("CMU_sexSet", "female");
    EXPECT_FALSE(e.TestFlag(M::kFlagMaleChosen));
    EXPECT_EQ(m_posted.resets.back(), Character::kVokFemale);

    e.SetHandleInput(true);
    TakePlayed();
    e.SetVariable("CMU_Randomize", "1");
    EXPECT_EQ(TakePlayed(), std::vector<uint32_t>{M::kRandomizeSound});
    EXPECT_EQ(m_posted.inits.size(), 1u);

    // The chef dresses a copy; an archetype without a costume only moves on.
    for (const auto& [archetype, dressed] : std::vector<std::pair<const char*, bool>>{{"4", true}, {"9", false}}) {
        SCOPED_TRACE(archetype);
        e.SetHandleInput(true);
        m_posted.inits.clear();
        e.OverlayArchetypeScreen();
        ASSERT_NE(e.GetArchetypeTarget(), nullptr);
        e.GetArchetypeTarget()->SetVariable("CHT_CurrCell", archetype);
        TakePlayed();
        e.SetVariable("CHT_Accept", "1");
        EXPECT_EQ(TakePlayed(), std::vector<uint32_t>{M::kHitSound});
        EXPECT_EQ(e.GetArchetypeTarget(), nullptr);
        EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
        EXPECT_EQ(m_posted.inits, dressed ? std::vector<int32_t>{4} : std::vector<int32_t>{});
    }
}

TEST_F(DOVTargetMorvoCommandTest, TheWardrobeWritesTheClothesOnBackAndOnDoneAsksThenGoesToTheSaveStep)
{
    // The neighbour is a man in slot 2 and slot 0 is a decoy: if the clothes were written to the
    // first slot and not to the neighbour's, the checks on the two slots would tell.
    Slot(2).SetCustomVokDescription(new DovVokDescription(true));
    Slot(2).SetNeighborId(77);
    Slot(0).SetCustomVokDescription(new DovVokDescription(false));
    UIDB::UIDBSetInt("DOV_neighborID", 77);
    // The neighbour whose record the wardrobe reloads.
    ObjSelector type;
    Neighborhood hood;
    type.SetVokDescription(new DovVokDescription(true));
    ASSERT_TRUE(hood.AddNeighbor(Neighbor(77, &type)));
    // The global is swapped for the local neighbourhood and the old value kept. It is put back at
    // the end, before the local one goes out of scope.
    Neighborhood* const savedHood = std::exchange(Globs::pNeighborhood, &hood);
    M& e = Editor(1);
    ASSERT_EQ(e.GetCurrentScreenState().screenName, M::DOV_FASHION_SCREEN);
    // The hat's texture 3 is the mark that is followed through the save: from the edited person to
    // slot 2, and from there to the neighbour's own description.
    Edited()->TextureIndex(Character::kVOK_HAT_MORVO) = 3;

    // Back asks first; yes backs out and still writes the clothes.
    e.SetVariable("CMU_Choice", "-1");
    EXPECT_EQ(e.GetDialogNavOption(), M::DOV_NAV_FASHION_BACK_EXIT);
    e.DialogYesNoSelectionCallback(0);
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
    EXPECT_TRUE(Slot(2).IsVokInSlot());
    EXPECT_FALSE(Slot(0).IsVokInSlot()) << "the neighbour's slot";
    EXPECT_EQ(Slot(2).GetCustomVokDescription()->GetTextureIndex(Character::kVOK_HAT_MORVO), 3);
    // The clothes and looks are written, but not the list with personality and archetype, which
    // would overwrite what the neighbour has become since it was made.
    EXPECT_TRUE(Slot(2).GetNeighborData().empty()) << "person data only for a new person";
    EXPECT_EQ(type.GetVokDescription()->GetTextureIndex(Character::kVOK_HAT_MORVO), 3) << "the neighbour reloaded";

    StateMachineFlow::ResetForTest();
    e.SetVariable("CMU_Choice", "4");
    EXPECT_EQ(e.GetDialogNavOption(), M::DOV_NAV_EDIT_EXIT);
    e.DialogYesNoSelectionCallback(0);
    // Done does not leave for the same place as back. It asks for the save step and keeps the
    // input off, so no more commands come in while that is under way.
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    EXPECT_FALSE(e.GetHandleInput());
    // The editor is destroyed while the local neighbourhood and the selector are still alive and
    // still global. TearDown would come too late, after both locals are gone.
    m_made.reset();
    Globs::pNeighborhood = savedHood;
}

TEST_F(DOVTargetMorvoCommandTest, ANeighbourWithoutADescriptionOfItsOwnStillTakesTheLooksAndTheNames)
{
    Slot(2).SetCustomVokDescription(new DovVokDescription(true));
    Slot(2).SetNeighborId(77);
    UIDB::UIDBSetInt("DOV_neighborID", 77);
    ObjSelector type;
    Neighborhood hood;
    // The selector is entered without a description, unlike in the test above. The save has to
    // create one before it can copy the looks into it.
    ASSERT_TRUE(hood.AddNeighbor(Neighbor(77, &type)));
    Neighborhood* const savedHood = std::exchange(Globs::pNeighborhood, &hood);
    M& e = Editor(1);
    Edited()->TextureIndex(Character::kVOK_HAT_MORVO) = 3;
    Edited()->SetFirstName(BString2(u"Ann"));
    Edited()->SetLastName(BString2(u"Lee"));
    e.SetVariable("CMU_Choice", "-1");
    e.DialogYesNoSelectionCallback(0);
    ASSERT_NE(type.GetVokDescription(), nullptr);
    EXPECT_EQ(type.GetVokDescription()->GetTextureIndex(Character::kVOK_HAT_MORVO), 3);
    // The names go to the selector itself, beside the looks in its description, so both places are
    // checked.
    EXPECT_EQ(type.GetUserName(), BString2(u"Ann"));
    EXPECT_EQ(type.GetUserLastName(), BString2(u"Lee"));
    m_made.reset();
    Globs::pNeighborhood = savedHood;
}

TEST_F(DOVTargetMorvoCommandTest, WithTheFamilyScreenNoExitSavesAndTheBitsSayWhatToDo)
{
    CAFTarget family(false);
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        M& e = Editor(0);
        // The family screen is registered after the editor is made and taken away before the next
        // one, so it plays a part in the backing out alone and not in who holds the class-wide
        // resources.
        GetGameData()->m_pCAFTarget = &family;
        e.BackoutAndShutdown(keep);
        GetGameData()->m_pCAFTarget = nullptr;
        EXPECT_TRUE(e.isTargetDone());
        // With a family screen the editor leaves no request and writes no slot. It marks itself
        // done, and whether to keep the person is passed on as a flag for the family screen to
        // read.
        EXPECT_EQ(e.ShouldSaveCharacter(), keep);
        EXPECT_FALSE(e.GetHandleInput());
        EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
        EXPECT_FALSE(Slot(0).IsVokInSlot());
    }
}

TEST_F(DOVTargetMorvoCommandTest, ANewPersonIsNamedInThirtyOneCharactersAndGetsItsPersonData)
{
    M& e = Editor(0);
    // Forty characters are more than a name may have. The save keeps the first 31, as the
    // comparison below shows.
    const std::u16string forty(40, u'x');
    UIDB::UIDBSetString("Player1FirstName", forty.c_str());
    UIDB::UIDBSetString("Player1LastName", u"Lee");
    e.SaveName();
    Edited()->PersonalityValue(0) = 7;
    Edited()->PersonalityValue(1) = 0;
    Edited()->PersonalityValue(3) = 2;
    Edited()->Archetype() = 4;
    ASSERT_TRUE(e.SaveDOVDataToNeighborhood());
    ASSERT_TRUE(Slot(0).IsVokInSlot());
    const DovVokDescription& stored = *Slot(0).GetCustomVokDescription();
    EXPECT_EQ(stored.GetFirstName(), BString2(std::u16string(31, u'x').c_str()));
    EXPECT_EQ(stored.GetLastName(), BString2(u"Lee"));
    const ENeighborhoodCustomChar::NeighborData& data = Slot(0).GetNeighborData();
    EXPECT_EQ(data.at(0), 0);
    // Personality points are stored a hundredfold and in another order than in the description:
    // value 0, 7 points, becomes 700 at place 5, and value 3, 2 points, becomes 200 at place 6.
    // The archetype goes to place 48 as it is.
    EXPECT_EQ(data.at(5), 700) << "outgoing";
    EXPECT_EQ(data.at(6), 200) << "neat";
    EXPECT_EQ(data.at(1), 0) << "nice";
    EXPECT_EQ(data.at(48), 4);

    // A save step that asks for nothing writes nothing.
    Slot(0).SetVokInSlot(false);
    // With 5 in MEM_source there is nothing for this step to save, and that still counts as
    // success. The return value alone therefore does not say that something was written; the
    // slot's flag, cleared above, does.
    UIDB::UIDBSetInt("MEM_source", 5);
    EXPECT_TRUE(e.SaveDOVDataToNeighborhood());
    EXPECT_FALSE(Slot(0).IsVokInSlot());
}

TEST_F(DOVTargetMorvoCommandTest, AFamilyWithoutAPersonOrThatIsNotStoredStaysInTheEditor)
{
    M& e = Editor(3, M::DOV_MAIN_SCREEN);
    // The editor's slots are emptied while the family's are marked as taken, so that a slot
    // reading empty afterwards shows that the save marked it, and not that it was empty from the
    // start.
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i) {
        e.SetHasCharacterInSlot(i, false);
        Slot(i).SetVokInSlot(true);
    }
    EXPECT_FALSE(e.SaveDOVDataToNeighborhood());
    EXPECT_FALSE(Slot(0).IsVokInSlot()) << "empty slots are marked empty";
    // Input is switched off as it would be on the way out. Its being on after GotoGame shows that
    // the failed save returned control to the player.
    e.SetHandleInput(false);
    e.GotoGame();
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE);
    EXPECT_TRUE(e.GetHandleInput()) << "back in the editor";

    // Editor slot 1 goes into family slot 1; without a neighbourhood the
    // family is not stored, and that is the answer.
    e.SetHasCharacterInSlot(1, true);
    // The change to slot 1 has to come before the person, because it creates the state that
    // receives it.
    e.ChangeMediator(1, nullptr);
    ASSERT_NE(e.GetCharacterSlot(1), nullptr);
    e.GetCharacterSlot(1)->HandleEventInitCharacter(DovEventInitCharacter(DovVokDescription(true), false, 0, false));
    e.GetCharacterSlot(1)->GetVokDescription()->SetLastName(BString2(u"Oak"));
    // The family name starts out empty, and the save fills it from the first person found, who is
    // the one in slot 1. That has happened by the time the store fails, so the name Oak stays.
    m_family.m_pFamilyName = new StackString2<256>(u"");
    e.SetHandleInput(false);
    e.GotoGame();
    EXPECT_EQ(Request(), StateMachineFlow::GAMESTATE_NONE) << "a family not stored is not saved";
    EXPECT_TRUE(e.GetHandleInput());
    EXPECT_EQ(std::u16string(m_family.m_pFamilyName->c_str()), u"Oak") << "the first person's last name";
    // Slots keep their number: a lone person in editor slot 1 goes to family slot 1 and does not
    // move up to slot 0, which is marked empty.
    EXPECT_TRUE(Slot(1).IsVokInSlot());
    EXPECT_FALSE(Slot(0).IsVokInSlot());
    EXPECT_TRUE(Slot(1).GetCustomVokDescription()->GetFlag(DovVokDescription::kFlagMale));
}

}  // namespace dov_target_morvo_test
