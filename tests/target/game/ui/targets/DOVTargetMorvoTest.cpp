// The person editor over its own mediator and subsystem 15's state,
// renderer and scenes: what Init leaves for each Dov mode and for an
// editor without its user interface, the scenes it makes, the slot bits and
// the slots outside the family, its three-call shut-down and what its
// destructor gives back; then the screen stack, the button layouts, the
// design string and the UI focus.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/engine/resource/Anim.h"
#include "target/game/dov/CAFTarget.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovNpcEditor.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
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
        focuses.push_back({int32_t(e.GetNewFocus()), e.GetCurUIFocus(), e.GetPrevUIFocus(), e.GetCurPartUIFocus()});
    }
    std::vector<std::vector<int32_t>> focuses;
};

class DOVTargetMorvoTest : public DovScreenWorld {
protected:
    void SetUp() override
    {
        DovScreenWorld::SetUp();
        if (HasFatalFailure()) return;
        // The child screens' editor steps aside: these tests make their own.
        GetGameData()->m_pCharacterTarget = nullptr;
        m_mediator.reset();
        m_editor.reset();
        GetGameData()->m_pFamilyConstructData = &m_family;
    }
    void TearDown() override
    {
        m_made.reset();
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
        m_made.reset();
        UIDB::UIDBSetInt("DOV_mode", mode);
        m_made = std::make_unique<M>(skipUI);
        return *m_made;
    }
    static std::string String(const char* name)
    {
        const char16_t* const text = UIDB::UIDBGetString(name);
        return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : std::string();
    }
    static bool InitPosted(const M& editor)
    {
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
        f.nodes.assign(2, {0, 0, 0, 0, 0, 0, 0, 0});
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildAnimEntry("idle", 22, f, entry).Ok());
        auto* const clip = new ERAnim;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(clip->Load(file, uint32_t(entry.size())));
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
    EXPECT_EQ(Get("CMU_init_choices"), "670");
    EXPECT_EQ(Hub().m_TransitionType, Globs::kTTSavedGame);
}

TEST_F(DOVTargetMorvoTest,
       WithoutItsInterfaceItPostsNoInitMakesNoSceneNorDeveloperEditorAndOnAStageTheDeveloperEditorIsUpdated)
{
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = true;
    M& e = Make(0, true);
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = false;
    EXPECT_FALSE(InitPosted(e));
    EXPECT_EQ(e.GetScene(), nullptr);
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
    auto* const neighbour = new DovVokDescription(true);
    m_family.m_vokCustomData[2].SetCustomVokDescription(neighbour);
    m_family.m_vokCustomData[2].SetNeighborId(77);
    m_family.m_vokCustomData[0].SetCustomVokDescription(new DovVokDescription(false));
    UIDB::UIDBSetInt("DOV_neighborID", 77);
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
        ASSERT_EQ(scene != nullptr, c.scene != nullptr) << c.mode;
        if (!scene) continue;
        EXPECT_STREQ(scene->GetSceneName(), c.scene) << c.mode;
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
    e.SetHasCharacterInSlot(6, true);
    EXPECT_TRUE(e.HasCharacterInSlot(0));
    EXPECT_TRUE(e.HasCharacterInSlot(12));
    e.SetHasCharacterInSlot(0, false);
    EXPECT_FALSE(e.HasCharacterInSlot(6));
    e.SetHasCharacterInSlot(5, true);
    e.SetHasCharacterInSlot(-1, false);
    EXPECT_TRUE(e.HasCharacterInSlot(5)) << "a negative slot names no bit";
    EXPECT_FALSE(e.HasCharacterInSlot(-1));
    e.SetHasCharacterInSlot(5, false);

    for (const int32_t slot : {-1, 6, 100}) {
        EXPECT_EQ(e.GetCharacterSlot(slot), nullptr) << slot;
        DovVokState outsider;
        e.ChangeMediator(slot, &outsider);
        EXPECT_EQ(e.GetCurrentChar(), 0) << slot;
        EXPECT_EQ(e.GetMediator()->GetVokState(), e.GetCharacterSlot(0)) << slot;
        EXPECT_FALSE(e.HasCharacterInSlot(0)) << slot;
    }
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
    EXPECT_FALSE(e.IsShutdown());
    EXPECT_FALSE(e.TestFlag(M::kFlagMediatorStarted));
    EXPECT_FALSE(e.TestFlag(M::kFlagMediatorAttached));
    EXPECT_EQ(e.GetScene(), nullptr);
    EXPECT_EQ(e.GetMediator()->GetNavTarget(), nullptr);
    EXPECT_TRUE(e.IsShutdown());
    EXPECT_FALSE(e.IsShuttingdown());

    m_made.reset();
    GetGameData()->m_pCharacterTarget = nullptr;
    EXPECT_TRUE(!Managed(UIScreenID_CAPET_CMU) || Unloading(UIScreenID_CAPET_CMU)) << "screen 27 let go";
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 0);
}

TEST_F(DOVTargetMorvoTest, ShutdownStartsTheLoadingScreenAndTheDestructorDoesNotWaitForItsFade)
{
    LoadingScreenStateMachine machine;
    machine.Startup();
    EnterIdles();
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
    // none is taken and none given back.
    CAFTarget family(false);
    GetGameData()->m_pCAFTarget = &family;
    Make(0);
    EXPECT_EQ(M::GetGridIconShader(0), nullptr);
    EXPECT_EQ(m_idleCharacter->GetNumRefs(), characterRefs);
    m_made.reset();
    for (size_t i = 0; i < m_shaders.size(); ++i) EXPECT_EQ(m_shaders[i]->GetNumRefs(), refs[i]) << i;
    GetGameData()->m_pCAFTarget = nullptr;
    machine.Shutdown();
    machine.DeleteAllStates();
}

// ---- The screen stack

TEST_F(DOVTargetMorvoTest, RestoringAnEmptyStackChangesNothingAndAHiddenScreenComesBackAsItWas)
{
    M& e = Make(0, true);
    e.InitializeToScreen(e.CurrentScreenState(), M::DOV_MAIN_SCREEN);
    e.CurrentScreenState().highlightedButton = 3;
    TakeCalls();
    e.RestorePreviousFlashScreen(true);
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
    EXPECT_EQ(e.GetCurrentScreenState().highlightedButton, 3u);
    EXPECT_TRUE(TakeCalls().empty());

    e.OverlayNewFlashScreenHidePrevious(M::DOV_NAME_SCREEN, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuHide"});
    EXPECT_EQ(e.GetGridInteractor().GetMaxItems(), 2);
    e.RestorePreviousFlashScreen(true);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuRefresh 22220 3"});
    EXPECT_EQ(e.GetCurrentScreenState().screenName, M::DOV_MAIN_SCREEN);
    EXPECT_EQ(e.GetGridInteractor().GetMaxItems(), 6);
    EXPECT_EQ(e.GetScreenStackDepth(), 0u);

    e.OverlayNewFlashScreen(M::DOV_BODY_SCREEN, 4);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuRefresh 112220 4"});
    EXPECT_EQ(e.GetGridInteractor().GetMaxItems(), 9);
    EXPECT_EQ(e.GetScreenStackDepth(), 1u);
    e.GobackAndRestore();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"cmuRefresh 112220 4"});
}

TEST_F(DOVTargetMorvoTest, TheChildScreensAreLaidOverTheHiddenMovie)
{
    M& e = Make(0, true);
    TakeCalls();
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
        e.GetMediator()->SetDovMode(c.mode);
        e.GetCharacterSlot(0)->GetVokDescription()->SetFlag(DovVokDescription::kFlagMale, c.male);
        M::DOVUIScreenState s;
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
    e.HighlightUIFocus(M::DOV_FASHION_HEAD_SCREEN, glassesFocus);
    ASSERT_EQ(e.GetCurrentUIFocus(), glassesFocus);

    for (const auto& [set, kinds] : {std::pair{0, "0"}, std::pair{1, "10"}}) {
        e.GetMediator()->PostEvent(Change(Change::GLASSES, Change::SET, set, 0, false));
        M::DOVUIScreenState s;
        e.InitializeToScreen(s, M::DOV_FASHION_DESIGN_SCREEN);
        EXPECT_STREQ(s.buttonStr, kinds) << "set " << set;
        EXPECT_EQ(s.numButtons, uint32_t(std::strlen(kinds))) << "set " << set;
        EXPECT_EQ(s.extraButtons, 50u);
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
    e.BroadcastNewFocus();
    EXPECT_TRUE(heard.focuses.empty()) << "the gender screen's focus is 0";
    e.HighlightUIFocus(M::DOV_BODY_MORPH_HEAD_SCREEN, 21);
    e.BroadcastNewFocus();
    EXPECT_EQ(heard.focuses, (std::vector<std::vector<int32_t>>{{0, 21, 0, 0}}));
    EXPECT_EQ(e.ConvertUIFocusToEventFocus(21), 0);
    e.GetMediator()->RemoveListener(&heard);
}

TEST_F(DOVTargetMorvoTest, PartFocusesConvertToBodyPartsAndDesignOptionsToChangeParts)
{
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
        int part = -7;
        EXPECT_EQ(M::ConvertPartUIFocusOptionToChangeEvent(o.focus, o.option, part), o.part >= 0)
            << o.focus << " option " << o.option;
        EXPECT_EQ(part, o.part >= 0 ? o.part : -7) << o.focus << " option " << o.option;
    }
}

}  // namespace dov_target_morvo_test
