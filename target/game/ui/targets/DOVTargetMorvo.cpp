// The person editor's controller: its construction and Init, the mediator
// it starts, the slots it attaches, its frame and its three-call shut-down.
// The sub-screen stack and the UI focus are in DOVTargetMorvoScreens.cpp.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovNpcEditor.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/dov/DovSceneInGame.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/ui/targets/DOVArchetypeTarget.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVPersonalTarget.h"
#include "target/game/ui/targets/K2YTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

namespace {

constexpr const char* kClassName = "DOVTargetMorvo";
constexpr const char* kCursorInitLabel = "DOVTarget::Init";
constexpr const char* kCursorShutdownLabel = "DOVTarget::Shutdown";
constexpr int32_t kEdgeFuzziness = 8;
// Construction ends by clearing bits 0 to 9.
constexpr unsigned int kClearedAtConstruction = 0x3FFu;

// Can be null, so callers test the result before using it.
UIScreenManager* Screens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

}  // namespace

// Static, so shared between editors instead of belonging to one; the same goes for the idle
// animations below.
ERShader* DOVTargetMorvo::s_pGridIconShaders[kNumGridShaders] = {};
// One block for both genders: with n animations each, 0 to n-1 are female and n to 2n-1 male. If n
// were 10, male animation 3 would be at 13.
ERAnim** DOVTargetMorvo::s_pIdleAnimations = nullptr;
ERCharacter* DOVTargetMorvo::s_pIdleAnimCharacters = nullptr;

// Init comes last because it needs the rest. It fills slot 0 through ChangeMediator, which takes
// null pointers in the zeroed arrays as a slot to create, and it may replace the gender screen set
// here with the fashion screen. The low flags are cleared before it, so that those Init raises
// survive.
DOVTargetMorvo::DOVTargetMorvo(bool skipUI)
{
    BindTarget(*this, kClassName);
    UIObjectBaseInit();
    InstallUpdate(UIUpdateTable::UpdateTablePriority(kUpdatePriority));
    InstallDraw();
    EGlobal::SetTransitionType(Globs::kTTSavedGame);
    m_nNumSlots = NghResFile::GetNumVoksPerFamily();
    m_pCharState = new DovVokState*[m_nNumSlots]();
    m_pCharRenderer = new DovVokRenderer*[m_nNumSlots]();
    m_nFlags.setFlag(kFlagHandleInput);
    m_nFlags.setFlag(kFlagConstructed);
    m_CursorTracker.SetEdgeFuzziness(kEdgeFuzziness);
    InstallCommands();
    InstallCaptionNames();
    InitializeToScreen(m_currentScreenState, DOV_GENDER_SCREEN);
    m_nFlags.clearMask(kClearedAtConstruction);
    Init(skipUI);
}

DOVTargetMorvo::~DOVTargetMorvo()
{
    // Without the family screen stage 0 waits for the loading screen's
    // fade-in, which only moves between frames: the destructor does the
    // outstanding work once instead of waiting on it.
    if (m_shutdownStage == 0) ShutdownStageZero();
    m_lastUnloadedScreen = UIScreenID(0);
    // Skipped when the manager no longer has the movie or is already letting it go, so that its
    // unloading is not asked for twice.
    if (UIScreenManager* const screens = Screens(); screens && screens->IsScreenManaged(UIScreenID_CAPET_CMU) &&
                                                    !screens->IsUIScreenMarkedForUnloading(UIScreenID_CAPET_CMU))
        screens->UnloadUIScreen(UIScreenID_CAPET_CMU);
    UIObjectBaseClean();
    const bool caf = CAFExists();
    if (!caf) {
        if (cSoundPlayer* const player = GetSoundPlayer()) player->PauseMusic();
    }
    if (GetGameData()->m_pCharacterTarget) UIDB::UIDBSetInt("DOV_mode", 0);
    // The same test as in Init, which preloads just when there is no family screen. An open grid
    // keeps its shaders through this, as it holds references of its own until it is deleted below.
    if (!caf) {
        UnloadGridIconShaders();
        UnloadIdleAnimations();
    }
    // These go before the mediator, because the destructors of the grid and the personality screen
    // still call RemoveListener on it.
    delete m_pDOVGridTarget;
    delete m_pDOVPersonalTarget;
    delete m_pDOVArchetypeTarget;
    m_pDOVGridTarget = nullptr;
    m_pDOVPersonalTarget = nullptr;
    m_pDOVArchetypeTarget = nullptr;
    // ShutdownMediator has by now taken the attached slot's pair out of the listeners. Slots that
    // were never filled hold null, which delete accepts.
    for (uint32_t i = 0; i < m_nNumSlots; ++i) {
        delete m_pCharRenderer[i];
        delete m_pCharState[i];
        m_pCharRenderer[i] = nullptr;
        m_pCharState[i] = nullptr;
        SetHasCharacterInSlot(int32_t(i), false);
    }
    delete[] m_pCharRenderer;
    delete[] m_pCharState;
    m_pCharRenderer = nullptr;
    m_pCharState = nullptr;
    delete m_pNPCEditor;
    m_pNPCEditor = nullptr;
    delete m_pMediator;
    m_pMediator = nullptr;
    // Null once ShutdownStageZero has run, so the reference is not released a second time.
    if (m_pScene) m_pScene->Release();
    m_pScene = nullptr;
}

// ---- Construction

void DOVTargetMorvo::Init(bool bSkipUI)
{
    const auto& cheats = GetULMGlobals()->Cheats;
    if (!CAFExists()) {
        PreloadGridIconShaders();
        PreloadIdleAnimations();
    }
    const EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
    // Concerns the slot that is current on entry, so it must stay ahead of the reset to 0 below.
    // The range is tested because the slot indexes m_vokCustomData.
    if (Neighborhood* const hood = GetNeighborhood();
        hood && family && m_nCurrentChar >= 0 && m_nCurrentChar < EFamilyConstructData::kNumSlots)
        hood->GetVokCache().ClearOneVokFromCache(uint32_t(family->m_vokCustomData[m_nCurrentChar].GetVokGuid()));
    m_pMediator = new DovMediator;
    StartupMediator(bSkipUI);
    if (cSoundPlayer* const player = GetSoundPlayer()) {
        player->SetGameMode(snd::kDov);
        player->ResumeSounds();
    }
    // Needs the mediator, which it joins as a listener. With both cheats on, NPC editing wins over
    // icon editing.
    if (!bSkipUI && (cheats.m_dovEnableVokNpcEditing || cheats.m_dovEnableIconEditing)) {
        m_pNPCEditor = new DovNpcEditor;
        m_pMediator->AddListener(m_pNPCEditor);
        m_pNPCEditor->Enable(cheats.m_dovEnableVokNpcEditing ? DovNpcEditor::kEDIT_NPC : DovNpcEditor::kEDIT_ICONS);
    }
    UIDB::UIDBSetInt("MEM_source", 2);
    for (uint32_t i = 0; i < m_nNumSlots; ++i) {
        m_pCharState[i] = nullptr;
        m_pCharRenderer[i] = nullptr;
    }
    m_nCurrentChar = 0;
    m_strFamilyName.erase();
    SetHasCharacterInSlot(0, false);
    // Slot 0 is still empty, so passing null makes ChangeMediator create its state and renderer
    // and attach them.
    ChangeMediator(0, nullptr);

    const int32_t mode = Mode();
    // Fetched after ChangeMediator has given the mediator its state, and still tested for null
    // before each use.
    const DovVokDescription* const edited = m_pMediator->GetEditVokDescription();
    if (mode == kModeNew || mode == kModeNewMember) {
        UIDB::UIDBSetString("Player1FirstName", EGlobal::GetNewUIString("default_player1_first_name", nullptr).c_str());
        UIDB::UIDBSetString("Player1LastName", EGlobal::GetNewUIString("default_player1_last_name", nullptr).c_str());
        UIDB::UIDBSetInt("DOV_gender", VokModelMorvo::ConvertSpeciesToGenderIndex(Character::kVokFemale));
        if (!bSkipUI && edited) m_pMediator->PostEvent(DovEventInitCharacter(*edited, false, 0, false));
    } else if (mode == kModeWardrobe || mode == kModeFashionOnly) {
        // An existing person brings their own gender, taken from the species, where a new one
        // starts as female. The editor then opens on clothes instead of the gender screen.
        if (edited) UIDB::UIDBSetInt("DOV_gender", VokModelMorvo::ConvertSpeciesToGenderIndex(edited->GetSpecies()));
        InitializeToScreen(m_currentScreenState, DOV_FASHION_SCREEN);
    }
    // Shutdown repeats both tests before it drops the cursor and restores navigation, so a change
    // to the condition here needs the same there.
    if (!cheats.m_StopReadingDPD && mode == kModeWardrobe) {
        TargetTakeCursor(m_CURRefID, kCursorInitLabel);
        TargetAnalogOnlyNavigation(true);
    }
    if (!bSkipUI) m_nFlags.setFlag(kFlagHasUI);
    // Raised last, as Update does nothing until it is set.
    m_nFlags.setFlag(kFlagReady);
}

void DOVTargetMorvo::PreloadGridIconShaders()
{
    for (int32_t i = 0; i < kNumGridShaders; ++i) {
        // A filled entry is passed over, so a repeated preload takes no second reference.
        if (s_pGridIconShaders[i]) continue;
        s_pGridIconShaders[i] = _shaderman.AddRef(kGRID_SHADERS_IDS[i]);
    }
}

void DOVTargetMorvo::UnloadGridIconShaders()
{
    for (ERShader*& shader : s_pGridIconShaders) {
        if (shader) shader->DelRef();
        shader = nullptr;
    }
}

void DOVTargetMorvo::PreloadIdleAnimations()
{
    // Releases an earlier set first; otherwise its array and references would be lost when the
    // pointers are overwritten.
    UnloadIdleAnimations();
    const int32_t n = DovVokRenderer::GetNumAnimationsPerGender();
    s_pIdleAnimations = new ERAnim*[size_t(2 * n)]();
    for (int32_t i = 0; i < n; ++i) {
        s_pIdleAnimations[i] = _animman.AddRef(DovVokRenderer::s_nDovFemaleVokAnimations[i]);
        s_pIdleAnimations[n + i] = _animman.AddRef(DovVokRenderer::s_nDovMaleVokAnimations[i]);
    }
    s_pIdleAnimCharacters = _characterman.AddRef(kIdleAnimCharacterID);
}

void DOVTargetMorvo::UnloadIdleAnimations()
{
    if (s_pIdleAnimations) {
        // The array carries no length, so this count must equal the one used at the preload. An
        // entry can be null if its animation was not found.
        for (int32_t i = 0; i < 2 * DovVokRenderer::GetNumAnimationsPerGender(); ++i)
            if (s_pIdleAnimations[i]) s_pIdleAnimations[i]->DelRef();
        delete[] s_pIdleAnimations;
        s_pIdleAnimations = nullptr;
    }
    if (s_pIdleAnimCharacters) s_pIdleAnimCharacters->DelRef();
    s_pIdleAnimCharacters = nullptr;
}

// No reference is added for the caller, so the pointer must not be kept past UnloadIdleAnimations.
// With n animations per gender, 0 to 2n-1 are accepted.
ERAnim* DOVTargetMorvo::GetIdleAnimation(int32_t i)
{
    const bool inside = s_pIdleAnimations && i >= 0 && i < 2 * DovVokRenderer::GetNumAnimationsPerGender();
    return inside ? s_pIdleAnimations[i] : nullptr;
}

// ---- The mediator

void DOVTargetMorvo::StartupMediator(bool bSkipUI)
{
    // A second start would push another filter and register the listeners again.
    if (m_nFlags.testFlag(kFlagMediatorStarted) || !m_pMediator) return;
    // Read from the database and not through Mode(), which would ask the mediator before it has
    // been told.
    const int32_t mode = UIDB::UIDBGetInt("DOV_mode");
    m_pMediator->SetDovMode(mode);
    if (!bSkipUI) {
        // Beside the family screen the editor borrows its stage.
        CAFTarget* const family = GetGameData()->m_pCAFTarget;
        DovScene* const scene = family ? family->GetScene() : CreateScene(mode);
        // With bSkipUI, or in a mode without a stage, m_pScene stays null; Update and Draw then
        // leave the persons alone too.
        if (scene) {
            m_pScene = scene;
            // Taken for a borrowed stage and a created one alike, since ShutdownStageZero releases
            // either in the same way.
            m_pScene->AddRef();
            m_pMediator->SetScene(m_pScene);
            m_pMediator->AddListener(m_pScene);
        }
    }
    m_pMediator->SetNavTarget(this);
    m_pMediator->AddListener(this);
    GetULMGlobals()->m_dovIntroCamType = mode;
    // Popped by Shutdown, ahead of ShutdownMediator.
    m_filterId = pushKelButtonFilterALL(kClassName);
    m_pMediator->SetControllerFilterId(m_filterId, 0);
    m_pMediator->SetControllerFilterId(0, 1);
    m_nFlags.setFlag(kFlagMediatorStarted);
}

DovScene* DOVTargetMorvo::CreateScene(int32_t mode)
{
    DovScene* scene = nullptr;
    if (mode == kModeNew || (mode >= kModeFamilyStage && mode <= kModeFashionOnly))
        scene = new DovSceneDefault;
    else if (mode == kModeWardrobe)
        scene = new DovSceneInGame;
    // Just a newly made scene is initialised; StartupMediator uses the family's as it finds it. A
    // mode that matches neither branch gives null.
    if (scene) scene->Init();
    return scene;
}

void DOVTargetMorvo::PostInitCharacter(const DovVokState& state)
{
    if (const DovVokDescription* const description = state.GetVokDescription())
        m_pMediator->PostEvent(DovEventInitCharacter(*description, false, 0, false));
}

// Makes slot nVokNum the one that listens to the mediator. A given pCharState is not kept: its
// description is posted and its first name stored, while the slot's own pair is what gets
// attached. With null, an empty slot gets a new pair. A slot that is already attached is not
// swapped.
void DOVTargetMorvo::ChangeMediator(int32_t nVokNum, DovVokState* pCharState)
{
    if (!m_nFlags.testFlag(kFlagMediatorStarted)) return;
    // A slot outside the family has no entry to attach.
    if (!SlotInFamily(nVokNum)) return;
    const int32_t slot = nVokNum;
    const bool attachedHere = slot == m_nCurrentChar && m_nFlags.testFlag(kFlagMediatorAttached);
    if (pCharState) {
        PostInitCharacter(*pCharState);
        if (DovVokRenderer* const renderer = m_pCharRenderer[slot]) {
            renderer->SetPositionNum(uint32_t(slot));
            renderer->SetMediator(m_pMediator);
        }
        SetHasCharacterInSlot(slot, true);
        if (const DovVokDescription* const description = pCharState->GetVokDescription())
            UIDB::UIDBSetString("Player1FirstName", description->GetFirstName().c_str());
        if (attachedHere) return;
    } else if (!m_pCharState[slot] && !m_pCharRenderer[slot]) {
        m_pCharState[slot] = new DovVokState;
        m_pCharRenderer[slot] = new DovVokRenderer(0, false);
        m_pCharRenderer[slot]->SetPositionNum(uint32_t(slot));
        m_pCharRenderer[slot]->SetMediator(m_pMediator);
    } else if (attachedHere) {
        return;
    }

    DovVokRenderer* const oldRenderer = SlotInFamily(m_nCurrentChar) ? m_pCharRenderer[m_nCurrentChar] : nullptr;
    // The old pair leaves before the new one joins, so that posted events do not reach two slots'
    // states and renderers at once.
    if (m_nFlags.testFlag(kFlagMediatorAttached) && SlotInFamily(m_nCurrentChar)) {
        m_pMediator->RemoveListener(m_pCharRenderer[m_nCurrentChar]);
        m_pMediator->RemoveListener(m_pCharState[m_nCurrentChar]);
    }
    m_pMediator->AddListener(m_pCharState[slot]);
    m_pMediator->AddListener(m_pCharRenderer[slot]);
    m_pMediator->SetVokState(m_pCharState[slot]);
    m_pMediator->SetVokRenderer(m_pCharRenderer[slot]);
    // The renderer being left is given the mediator again after its removal as a listener, since
    // Update still runs it in kModeFamily.
    if (oldRenderer) oldRenderer->SetMediator(m_pMediator);
    if (m_pCharRenderer[slot]) m_pCharRenderer[slot]->SetMediator(m_pMediator);

    const int32_t mode = Mode();
    if (mode == kModeNew || mode == kModeNewMember) {
        SetHasCharacterInSlot(slot, true);
    } else if (mode == kModeWardrobe) {
        const EFamilyConstructData* const family = GetGameData()->m_pFamilyConstructData;
        const int32_t neighbour = UIDB::UIDBGetInt("DOV_neighborID");
        // Stays 0 when no entry has the neighbour's id, so the first entry is used then. With the
        // id in entry 2 the loop stops there.
        int32_t found = 0;
        for (int32_t i = 0; family && i < EFamilyConstructData::kNumSlots; ++i) {
            if (family->m_vokCustomData[i].GetNeighborId() != neighbour) continue;
            found = i;
            break;
        }
        const DovVokDescription* const description =
            family ? family->m_vokCustomData[found].GetCustomVokDescription() : nullptr;
        if (description) m_pMediator->PostEvent(DovEventInitCharacter(*description, false, 0, false));
        SetHasCharacterInSlot(slot, true);
    }
    // Changed this late because the old number was needed above to find the pair to remove.
    m_nCurrentChar = slot;
    m_nFlags.setFlag(kFlagMediatorAttached);
    m_pMediator->PostEvent(DovEventStoreCharacter());
}

// Undoes StartupMediator and detaches the current slot, but leaves the mediator itself alive, as
// Mode() and the sub-screens' destructors still use it. With the started flag cleared, a second
// call returns at once.
void DOVTargetMorvo::ShutdownMediator()
{
    if (!m_nFlags.testFlag(kFlagMediatorStarted) || !m_pMediator) return;
    if (m_nFlags.testFlag(kFlagMediatorAttached) && SlotInFamily(m_nCurrentChar)) {
        m_pMediator->RemoveListener(m_pCharRenderer[m_nCurrentChar]);
        m_pMediator->RemoveListener(m_pCharState[m_nCurrentChar]);
    }
    m_pMediator->SetNavTarget(nullptr);
    if (m_pNPCEditor) m_pMediator->RemoveListener(m_pNPCEditor);
    m_pMediator->RemoveListener(this);
    if (m_pScene) m_pMediator->RemoveListener(m_pScene);
    // A stage borrowed from the family screen goes back to that screen's mediator.
    if (CAFTarget* const family = GetGameData()->m_pCAFTarget; family && m_pScene)
        m_pScene->SetMediator(&family->GetMediator());
    m_nFlags.clearFlag(kFlagMediatorAttached);
    m_nFlags.clearFlag(kFlagMediatorStarted);
}

void DOVTargetMorvo::EnterDOVEditMode(DovVokState* state)
{
    ChangeMediator(0, state);
    UIDB::UIDBSetInt("DOV_gender", 1);
    OverlayNewFlashScreen(Mode() == kModeFashionOnly ? DOV_FASHION_SCREEN : DOV_MAIN_SCREEN, 0);
}

// ---- Slots, modes and input

int32_t DOVTargetMorvo::SlotBit(int32_t slot)
{
    // A negative slot keeps its sign and so names no bit: it reads clear
    // and writes nothing.
    return slot % kNumSlotBits;
}

// Null for a slot outside the family and for an empty one, so callers need a single test.
DovVokState* DOVTargetMorvo::GetCharacterSlot(int32_t slot) const
{
    return SlotInFamily(slot) ? m_pCharState[slot] : nullptr;
}

DovVokRenderer* DOVTargetMorvo::GetCharacterRenderer(int32_t slot) const
{
    return SlotInFamily(slot) ? m_pCharRenderer[slot] : nullptr;
}

void DOVTargetMorvo::SetHandleInput(bool on)
{
    m_nFlags.setFlag(kFlagHandleInput, on);
    // Forgotten on switching on as well as off, so input does not resume from an old selection.
    m_WiiMoteToGridInteractor.ResetSelectedRowCol();
}

int32_t DOVTargetMorvo::Mode() const
{
    // The mediator's copy comes first, so a later change of DOV_mode in the database does not
    // alter the mode of a running editor.
    return m_pMediator ? m_pMediator->GetDovMode() : UIDB::UIDBGetInt("DOV_mode");
}

bool DOVTargetMorvo::CAFExists() const
{
    return GetGameData()->m_pCAFTarget != nullptr;
}

bool DOVTargetMorvo::IsViewingMirror() const
{
    return Mode() != kModeFamily;
}

// ---- The movie's side

void DOVTargetMorvo::GotoInitialScreen()
{
    TargetLoadScreen(UIScreenID_CAPET_CMU);
    KelViewer_CallFunction("hideAnimatedLoadingClock", nullptr, 0, nullptr, 0, nullptr);
}

// ---- The frame

void DOVTargetMorvo::Update()
{
    if (!m_nFlags.testFlag(kFlagReady)) return;
    if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan))
        TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint,
                              m_WiiMoteToGridInteractor);
    // Set back each frame before the sub-screens are updated, so a value from an earlier frame
    // does not linger.
    UIDB::UIDBSetInt("DisableAnalogNavigation", 0);
    if (m_pDOVGridTarget) m_pDOVGridTarget->Update();
    if (m_pDOVArchetypeTarget) m_pDOVArchetypeTarget->Update();
    // The rest needs the stage: once ShutdownStageZero has dropped it, neither the persons nor the
    // NPC editor are updated.
    if (!m_pScene) return;
    m_pScene->Update(_dt);
    // In this mode each slot's renderer is advanced, not just the current one.
    if (Mode() == kModeFamily) {
        for (uint32_t i = 0; i < m_nNumSlots; ++i)
            if (m_pCharRenderer[i]) m_pCharRenderer[i]->Update(_dt);
    } else if (DovVokRenderer* const renderer = GetCharacterRenderer(m_nCurrentChar)) {
        renderer->Update(_dt);
    }
    if (m_pNPCEditor) m_pNPCEditor->Update(_dt);
}

void DOVTargetMorvo::Draw(ERC* rc)
{
    if (!m_pScene) return;
    m_pScene->Draw(rc);
    DovVokRenderer* const renderer = GetCharacterRenderer(m_nCurrentChar);
    if (renderer) renderer->Draw(rc);
    if (m_pNPCEditor) m_pNPCEditor->Draw(rc);
    // Comes last, over the person and the NPC editor. It needs a slot marked as filled as well as
    // a character in the renderer.
    if (renderer && HasCharacterInSlot(m_nCurrentChar) && renderer->GetRenderCharacter()) renderer->DrawFaceImage(rc);
}

// ---- Shut-down

void DOVTargetMorvo::Shutdown()
{
    // Shutdown just begins the work, and the flag makes repeated calls harmless to the filter and
    // the cursor; IsShutdown carries out the rest and is to be called until it returns true.
    if (m_nFlags.testFlag(kFlagShuttingDown)) return;
    m_nFlags.setFlag(kFlagShuttingDown);
    m_shutdownStage = 0;
    TargetPopFilter(m_filterId);
    if (GetGameData()->m_pCharacterTarget)
        LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_from_dov);
    const int32_t mode = Mode();
    if (mode == kModeWardrobe) GetGameData()->m_VokSwitcherLockout = false;
    if (!GetULMGlobals()->Cheats.m_StopReadingDPD && mode == kModeWardrobe) {
        TargetDropCursor(m_CURRefID, kCursorShutdownLabel);
        TargetAnalogOnlyNavigation(false);
    }
}

bool DOVTargetMorvo::IsShutdown()
{
    // The wait is for a loading screen that is there to fade in: without
    // one it would never end.
    if (!CAFExists() && LoadingScreenStateMachine::GetSingleton() && !LoadingScreenStateMachine::IsFadedIn())
        return false;
    // The call that does this work still answers false, so the screen it unloads gets at least
    // until the next call. Later calls answer false while that screen is managed, then true.
    if (m_shutdownStage == 0) {
        ShutdownStageZero();
        return false;
    }
    UIScreenManager* const screens = Screens();
    if (m_lastUnloadedScreen != UIScreenID(0) && screens && screens->IsScreenManaged(m_lastUnloadedScreen))
        return false;
    m_lastUnloadedScreen = UIScreenID(0);
    return true;
}

void DOVTargetMorvo::ShutdownStageZero()
{
    // Set first, so that neither IsShutdown nor the destructor does this work again.
    m_shutdownStage = 1;
    // Runs while the scene is still held, as it removes the scene from the listeners and may hand
    // it back to the family's mediator.
    ShutdownMediator();
    delete m_pK2YTarget;
    m_pK2YTarget = nullptr;
    if (m_pScene) m_pScene->Release();
    m_pScene = nullptr;
    UnloadLastScreen();
}

// True means no current screen is left: none was open, or its unloading has just been requested.
// False, without a manager or with the screen already going, leaves m_currentScreen as it was.
bool DOVTargetMorvo::UnloadLastScreen()
{
    if (m_currentScreen == UIScreenID(0)) return true;
    UIScreenManager* const screens = Screens();
    if (!screens || screens->IsUIScreenUnloaded(m_currentScreen) ||
        screens->IsUIScreenMarkedForUnloading(m_currentScreen))
        return false;
    screens->UnloadUIScreen(m_currentScreen);
    // Remembered so that IsShutdown can wait for this screen to leave the manager.
    m_lastUnloadedScreen = m_currentScreen;
    m_currentScreen = UIScreenID(0);
    return true;
}
