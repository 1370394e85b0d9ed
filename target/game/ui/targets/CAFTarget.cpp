// The family screen's construction, slots, stage, saving, closing sequence
// and life; the movie's side, the selector, the dialogs and the hand-over
// to the person editor are in CAFTargetMenu.cpp.
#include "target/game/ui/targets/CAFTarget.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/HalomarkModel.h"
#include "target/game/animation/VokCache.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovFamilyScript.h"
#include "target/game/dov/DovSceneDefault.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/ENeighborhoodCustomChar.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/NewPersonData.h"
#include "target/game/ui/targets/TargetGrid.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <new>

// Each component is about 1/√3, and 3 × 0.5773² comes to about 1, so the direction has unit
// length. Keep it so when changing it, since DrawSelector hands it to the light as it stands.
const EVec3 CAFTargetHalomark::kCARHalomarkLightDir{0.5773f, 0.5773f, -0.5773f};

namespace {

constexpr const char* kCAFClassName = "CAFTarget";
constexpr const char* kCursorShowLabel = "CAFTarget::ShowCursor";
constexpr const char* kCursorDropLabel = "CAFTarget::~CAFTarget";
constexpr int32_t kEdgeFuzziness = 8;
// Used in two places: StartMediator sets it as the mediator's mode, and the destructor writes it
// to "DOV_mode" in the UIDB.
constexpr int32_t kFamilyDovMode = 6;
constexpr uint32_t kPortraitSide = 32;
constexpr uint32_t kPortraitDepth = 8;
// The marker stands at a person's head bone, or at the root of a pet.
constexpr uint32_t kHumanMarkerBone = 16;

UIScreenManager* CAFScreens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

EFamilyConstructData* CAFFamilyData()
{
    return GetGameData()->m_pFamilyConstructData;
}

}  // namespace

// The order matters here. Init ends up in SaveNewCharacter, which writes to the two slot arrays
// and needs m_nNumSlots, so the slot count and the arrays must be set up before Init is called.
// The analog navigation and the cursor taken at the end are given back in the destructor under the
// same m_CURRefID.
CAFTarget::CAFTarget(bool)
{
    m_CursorTracker.SetEdgeFuzziness(kEdgeFuzziness);
    BindTarget(*this, kCAFClassName);
    UIObjectBaseInit();
    // The stage never has more slots than the family data holds.
    m_nNumSlots = std::min<int32_t>(int32_t(NghResFile::GetNumVoksPerFamily()), EFamilyConstructData::kNumSlots);
    // The trailing parentheses fill the array with null pointers. The slot methods read a null
    // entry as an empty slot, and RemoveMember deletes whatever it finds there.
    m_pCharState = new DovVokState*[size_t(m_nNumSlots)]();
    m_pVokRenderer = new DovVokRenderer*[size_t(m_nNumSlots)]();
    InstallUpdate(UIUpdateTable::UpdateTablePriority(kUpdatePriority));
    InstallDraw();
    InstallMovieNames();
    m_currentScreenState = {CAF_MAIN_MENU, 4, 0, CAF_BUTTON_NONE};
    m_pSelector = new HalomarkModel;
    m_pSelector->SetModel(kSelectorModelID);
    m_pSelector->m_bBob = true;
    m_pSelector->m_bRotate = true;
    m_pSelector->m_position = EVec3(0.0f);
    m_pSelector->m_baseHeightOffset = Halomark::s_halomarkParms.m_height;
    m_halomarkLight = ELights{};
    Init();
    // The constructor may run on the background fiber: the seed comes from
    // the console's tick counter, which lockstep runs repeat.
    Srand(GetClockCycleCount());
    UIDB::UIDBSetString("Player1FirstName", EGlobal::GetNewUIString("default_player1_first_name", nullptr).c_str());
    const BString2 lastName = EGlobal::GetNewUIString("default_player1_last_name", nullptr);
    UIDB::UIDBSetString("Player1LastName", lastName.c_str());
    UIDB::UIDBSetString("FamilyName", lastName.c_str());
    TargetAnalogOnlyNavigation(true);
    TargetTakeCursor(m_CURRefID, kCursorShowLabel);
}

// The steps run from users to owned objects. StopMediator first takes the members off the
// mediator, then a saved family's models go to the neighbourhood's cache, and only then are
// renderers and states deleted. Moving the deletion up would leave nothing to hand over.
CAFTarget::~CAFTarget()
{
    if (cSoundPlayer* const player = GetSoundPlayer()) player->SetGameMode(snd::kFrontEnd);
    StopMediator();
    EFamilyConstructData* const family = CAFFamilyData();
    Neighborhood* const hood = GetNeighborhood();
    // SaveDOVDataToNeighborhood sets the flag once the family is stored. Its early success for a
    // kept neighbourhood does not set it, so in that case the cache is left as it is.
    if (m_nFlags.testFlag(kFlagFamilySaved) && hood && family) {
        // The stage's models become the neighbourhood's: the game shows the
        // family without building them again.
        VokCache& cache = hood->GetVokCache();
        // Old models are cleared out before the loop, so a GUID found in the cache further down
        // can only come from an earlier slot of this same family.
        cache.ClearVokCache();
        for (int32_t i = 0; i < m_nNumSlots; ++i) {
            DovVokRenderer* const renderer = m_pVokRenderer[i];
            VokModelMorvo* const model = renderer ? renderer->GetVokModel() : nullptr;
            if (!model) continue;
            const int32_t guid = family->m_vokCustomData[i].GetVokGuid();
            const Neighbor* const neighbour = hood->FindNeighborByGUID(guid);
            const ObjSelector* const type = neighbour ? neighbour->GetSelector() : nullptr;
            if (type && type->GetNonCostumedVokDescription())
                model->SetVokDescription(type->GetNonCostumedVokDescription());
            // A GUID the cache took already keeps its model: a second one
            // would leave the first to no one; this renderer keeps its own.
            if (cache.GetCachedVokFromGUID(uint32_t(guid))) continue;
            cache.TransferModelToCache(uint32_t(guid), model);
            // The renderer has to be told before it is deleted below, because the model now
            // belongs to the cache.
            renderer->CharacterModelCached();
        }
    }
    for (int32_t i = 0; i < m_nNumSlots; ++i) {
        delete m_pVokRenderer[i];
        delete m_pCharState[i];
        m_pVokRenderer[i] = nullptr;
        m_pCharState[i] = nullptr;
        SetHasCharacterInSlot(i, false);
    }
    delete[] m_pVokRenderer;
    delete[] m_pCharState;
    m_pVokRenderer = nullptr;
    m_pCharState = nullptr;
    delete m_pSelector;
    m_pSelector = nullptr;
    delete m_pCharacterTarget;
    m_pCharacterTarget = nullptr;
    // IsShutdown may have released the scene already and set the pointer to null; the test keeps
    // the one reference taken in StartMediator from being given back twice.
    if (m_pScene) {
        m_mediator.RemoveListener(m_pScene);
        m_mediator.SetScene(nullptr);
        m_pScene->Release();
        m_pScene = nullptr;
    }
    UIDB::UIDBSetInt("DOV_mode", kFamilyDovMode);
    UIObjectBaseClean();
    if (cSoundPlayer* const player = GetSoundPlayer()) player->PauseMusic();
    UnLoadCAFUIScreen();
    TargetAnalogOnlyNavigation(false);
    TargetDropCursor(m_CURRefID, kCursorDropLabel);
    DOVTargetMorvo::UnloadGridIconShaders();
    DOVTargetMorvo::UnloadIdleAnimations();
}

// ---- Construction

void CAFTarget::Init()
{
    DOVTargetMorvo::PreloadGridIconShaders();
    DOVTargetMorvo::PreloadIdleAnimations();
    if (cSoundPlayer* const player = GetSoundPlayer()) player->SetGameMode(snd::kDov);
    // This must come before the members are added: AddFamilyMember returns at once while
    // kFlagMediatorStarted is not set.
    StartMediator();
    for (int32_t i = 0; i < m_nNumSlots; ++i) {
        m_pCharState[i] = nullptr;
        m_pVokRenderer[i] = nullptr;
        SetHasCharacterInSlot(i, false);
    }
    const EFamilyConstructData* const family = CAFFamilyData();
    for (int32_t i = 0; family && i < m_nNumSlots; ++i)
        if (family->m_vokCustomData[i].IsVokInSlot()) AddFamilyMember(i);
    // A missing or empty stored name leaves m_strFamilyName alone. If it is still empty when the
    // family is saved, the lowest member's last name is used instead.
    if (family && family->m_pFamilyName && family->m_pFamilyName->length() > 0)
        m_strFamilyName.copy(family->m_pFamilyName->c_str());
    PostFocus(0, 0, 0);
    SetHandleInput(true);
}

// The flag makes a second call do nothing, so the scene is created and the listeners are added
// once. AddRef takes the reference that IsShutdown or the destructor releases, and the filter
// pushed at the end is popped by Shutdown through m_filterId.
void CAFTarget::StartMediator()
{
    if (m_nFlags.testFlag(kFlagMediatorStarted)) return;
    m_nFlags.setFlag(kFlagMediatorStarted);
    m_mediator.SetDovMode(kFamilyDovMode);
    m_pScene = new DovSceneDefault;
    m_pScene->AddRef();
    m_pScene->Init();
    m_mediator.SetScene(m_pScene);
    m_mediator.AddListener(m_pScene);
    m_mediator.SetCAFTarget(this);
    m_mediator.AddListener(this);
    GetULMGlobals()->m_dovIntroCamType = m_mediator.GetDovMode();
    m_filterId = pushKelButtonFilterALL(kCAFClassName);
    m_mediator.SetControllerFilterId(m_filterId, 0);
}

// Detaches the members and clears the mediator's current state and renderer, but deletes nothing
// and leaves the scene attached. With the flag cleared, AddFamilyMember does nothing until
// StartMediator runs again.
void CAFTarget::StopMediator()
{
    if (!m_nFlags.testFlag(kFlagMediatorStarted)) return;
    SetHandleInput(false);
    for (int32_t i = 0; i < m_nNumSlots; ++i) {
        m_mediator.RemoveListener(m_pCharState[i]);
        m_mediator.RemoveListener(m_pVokRenderer[i]);
    }
    m_mediator.SetVokState(nullptr);
    m_mediator.SetVokRenderer(nullptr);
    m_nFlags.clearFlag(kFlagMediatorStarted);
}

void CAFTarget::PostFocus(int32_t a, int32_t b, int32_t c)
{
    m_mediator.PostEvent(DovEventChangeFocus(DovEventChangeFocus::CAR_ADDVOK, a, b, c));
}

// ---- Slots

int32_t CAFTarget::SlotBit(int32_t slot)
{
    // A negative slot keeps its sign and so names no bit.
    return slot % EFamilyConstructData::kNumSlots;
}

bool CAFTarget::IsFreeFamilySlot() const
{
    return CountFamilyMembers() < m_nNumSlots;
}

// The answer 0 means either that slot 0 is free or that no slot is, so ask IsFreeFamilySlot first.
// With slots 0 and 2 filled it gives 1.
int32_t CAFTarget::GetFirstFreeFamilySlot() const
{
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (!HasCharacterInSlot(i)) return i;
    return 0;
}

int32_t CAFTarget::CountFamilyMembers() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < m_nNumSlots; ++i) n += HasCharacterInSlot(i) ? 1 : 0;
    return n;
}

bool CAFTarget::FamilyMembersMax() const
{
    return CountFamilyMembers() == m_nNumSlots;
}

// An empty family also gives 0, the same answer as a family whose only member stands in slot 0.
int32_t CAFTarget::LastFilledFamilyMemberSlot() const
{
    for (int32_t i = m_nNumSlots - 1; i >= 0; --i)
        if (HasCharacterInSlot(i)) return i;
    return 0;
}

// Goes by the states and their descriptions, not by the slot bits that CountFamilyMembers counts.
bool CAFTarget::FamilyHasOneVok() const
{
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (m_pCharState[i] && m_pCharState[i]->GetVokDescription()) return true;
    return false;
}

// A slot past the end wraps round: with four slots, 5 gives the renderer of slot 1. GetVokState
// does not wrap but tests the slot with SlotInFamily, so for the same number one may answer and
// the other give null.
DovVokRenderer* CAFTarget::GetVokRenderer(int32_t slot) const
{
    return m_nNumSlots > 0 && slot >= 0 ? m_pVokRenderer[slot % m_nNumSlots] : nullptr;
}

DovVokState* CAFTarget::GetVokState(int32_t slot) const
{
    return SlotInFamily(slot) ? m_pCharState[slot] : nullptr;
}

// ---- Members

void CAFTarget::AddFamilyMember(int32_t slot)
{
    if (!m_nFlags.testFlag(kFlagMediatorStarted) || !SlotInFamily(slot)) return;
    // A slot that already has a state or a renderer is left alone; replacing a member is the work
    // of SaveNewCharacter. Init makes sure the family data exists before it calls here, and the
    // next line relies on that.
    if (m_pCharState[slot] || m_pVokRenderer[slot]) return;
    const DovVokDescription* const description = CAFFamilyData()->m_vokCustomData[slot].GetCustomVokDescription();
    if (description) SaveNewCharacter(*description, slot, false);
}

// Puts a member in the slot, replacing the one that stood there. RemoveMember deletes the old
// state before the description is read, so the caller must not pass a description that dies with
// that state. The new state and renderer also become the mediator's current ones.
void CAFTarget::SaveNewCharacter(const DovVokDescription& description, int32_t slot, bool isNew)
{
    if (!SlotInFamily(slot)) return;
    RemoveMember(slot);
    auto* const state = new DovVokState(description, slot);
    m_pCharState[slot] = state;
    state->SetMediator(&m_mediator);
    m_mediator.SetVokState(state);
    m_mediator.AddListener(state);

    auto* const renderer = new DovVokRenderer(slot, true);
    m_pVokRenderer[slot] = renderer;
    uint32_t position = 0;
    // Finds the lowest stage position that no other renderer holds. With the others at 0 and 2,
    // position 0 is used, 1 is not, and the loop stops at 1. The new renderer is already in the
    // array, so its own slot is passed over.
    for (; position < uint32_t(m_nNumSlots); ++position) {
        bool used = false;
        for (int32_t i = 0; i < m_nNumSlots; ++i)
            used = used || (i != slot && m_pVokRenderer[i] && m_pVokRenderer[i]->GetPositionNum() == position);
        if (!used) break;
    }
    // At most m_nNumSlots - 1 other renderers can hold positions, so one of the m_nNumSlots
    // positions is always free and the fallback to 0 is just a guard.
    renderer->SetPositionNum(position < uint32_t(m_nNumSlots) ? position : 0);
    renderer->SetMediator(&m_mediator);
    m_mediator.SetVokRenderer(renderer);
    m_mediator.AddListener(renderer);

    SetHasCharacterInSlot(slot, true);
    if (EFamilyConstructData* const family = CAFFamilyData()) family->m_vokCustomData[slot].SetNewVokInSlot(isNew);
    // Posted last, when both the state and the renderer are listeners and the slot is marked as
    // filled, so that both can hear about the new character.
    m_mediator.PostEvent(DovEventInitCharacter(*state->GetVokDescription(), false, slot, true));
}

// The mediator must let go of the pair before it is deleted, or it would keep pointers to dead
// objects. Its current state and renderer are cleared only when they are this slot's, so removing
// one member does not deselect another.
void CAFTarget::RemoveMember(int32_t slot)
{
    if (!SlotInFamily(slot)) return;
    if (m_mediator.GetVokState() == m_pCharState[slot]) m_mediator.SetVokState(nullptr);
    if (m_mediator.GetVokRenderer() == m_pVokRenderer[slot]) m_mediator.SetVokRenderer(nullptr);
    m_mediator.RemoveListener(m_pCharState[slot]);
    m_mediator.RemoveListener(m_pVokRenderer[slot]);
    delete m_pVokRenderer[slot];
    delete m_pCharState[slot];
    m_pVokRenderer[slot] = nullptr;
    m_pCharState[slot] = nullptr;
    SetHasCharacterInSlot(slot, false);
}

// ---- The stage

void CAFTarget::SetTrackForSlot(int32_t slot, int32_t row, int32_t blendType, float blendDuration, int32_t endAction)
{
    // The caller makes sure that the slot has a renderer, that the scene exists and that row lies
    // within the animation table. Only the stage position is tested here: one past the table
    // counts as animation 0.
    DovVokRenderer* const renderer = m_pVokRenderer[slot];
    const uint32_t position = m_pScene->MapVokIndexToCrewPosition(uint32_t(slot));
    const uint32_t anim = position < DovScene::kNumStagePositions
                              ? DovSceneDefault::kSnapshotVokAnimations[row][position]
                              : 0u;
    // A pose the table leaves 0 keeps the member's own idles.
    if (anim != 0) {
        EAnimController& ac = renderer->GetAnimController();
        if (EACTrack* const track = ac.SetTrackAnim(E_AC_IDLE_TRACK, anim, blendType, blendDuration, nullptr))
            track->animDef.endAction = uint8_t(endAction);
    }
    // The prop is set even when the table has no pose, so it follows the scene for every member
    // treated here.
    renderer->SetProp(m_pScene->GetPropForVok(uint32_t(slot)), m_pScene->GetPropBoneForVok(uint32_t(slot)));
}

// Puts the members into the poses of the table's first row. Once the closing sequence has started
// this does nothing, because the poses then come from UpdateVokAnimationTracksForNewSlide and
// would be overwritten.
void CAFTarget::SetupVoksForCAF()
{
    if (!m_pScene || m_pScene->IsClosingSequenceStarted()) return;
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (m_pVokRenderer[i]) SetTrackForSlot(i, 0, -1, -1.0f, 0);
}

// The slide number picks the table row directly, so one outside 0 to DOV_SCENE_TOTAL_SLIDES - 1 is
// turned away first.
void CAFTarget::UpdateVokAnimationTracksForNewSlide(eSlideShowSequence slide)
{
    if (!m_pScene || slide < 0 || slide >= DOV_SCENE_TOTAL_SLIDES) return;
    for (int32_t i = 0; i < m_nNumSlots; ++i) {
        if (!m_pVokRenderer[i]) continue;
        SetTrackForSlot(i, slide, 0, 0.0f, 1);
        // The pose is set with a blend time of 0, and the controller is stepped here at once, so
        // the member need not wait for the next UpdateRenderers to take up the new slide's pose.
        m_pVokRenderer[i]->GetAnimController().Update(nullptr, nullptr, EVec3(1.0f));
    }
}

void CAFTarget::UpdateVokAnimations()
{
    UpdateRenderers();
}

void CAFTarget::FreezeVokAnimations()
{
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (m_pVokRenderer[i]) m_pVokRenderer[i]->FreezeVokAnimations();
}

void CAFTarget::UpdateRenderers()
{
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (m_pVokRenderer[i]) m_pVokRenderer[i]->Update(_dt);
}

void CAFTarget::SetCAFMode(eCAFMode mode)
{
    m_CAFMode = mode;
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (m_pVokRenderer[i]) m_pVokRenderer[i]->SetUseFidgetAnimations(mode == CAF_DOV_MODE);
}

void CAFTarget::ResetCharacterRotations()
{
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (m_pVokRenderer[i]) m_pVokRenderer[i]->SetCharacterRotation(0.0f);
}

// ---- The frame

void CAFTarget::Update()
{
    // Set anew on every frame, so a change of mode needs no cursor call of its own. Selector mode
    // hides the pointer because the marker over the current member shows the choice.
    if (!TargetCursorStopped()) {
        if (m_CAFMode == CAF_SELECTOR_MODE)
            CURTarget::Instance()->SetCursorAlpha(0);
        else
            CURTarget::Instance()->SetCursorAlpha_Max();
    }
    // A scripted screen is driven by UpdateScript alone; none of the mode handling below runs for
    // it.
    if (IsScripted()) return UpdateScript();
    // The modes differ in what moves. Main and selector mode advance the scene and the members,
    // while dialog and off mode advance the scene only, so the members hold their pose. In DOV
    // mode this method updates neither itself and leaves the frame to HandleDOV and the marker.
    switch (m_CAFMode) {
        case CAF_MAIN_MODE:
            if (m_pScene) m_pScene->Update(_dt);
            if (!TargetCursorStopped() && ReadControllerCursorPosition(_pCtrlMan))
                TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint,
                                      m_WiiMoteToGridInteractor);
            UpdateRenderers();
            break;
        case CAF_SELECTOR_MODE:
            if (m_pScene) m_pScene->Update(_dt);
            UpdateSelectorMode();
            UpdateRenderers();
            m_pSelector->Update();
            break;
        case CAF_DOV_MODE:
            HandleDOV();
            m_pSelector->Update();
            break;
        case CAF_DIALOG_MODE:
        case CAF_OFF_MODE:
            if (m_pScene) m_pScene->Update(_dt);
            break;
    }
}

// Draws the scene first and the members after it, each at the place the scene gives for its
// position number. A skipSlot of -1 matches no slot, so everybody is drawn.
void CAFTarget::DrawStage(ERC* rc, int32_t skipSlot)
{
    if (!m_pScene) return;
    m_pScene->Draw(rc);
    for (int32_t i = 0; i < m_nNumSlots; ++i) {
        DovVokRenderer* const renderer = m_pVokRenderer[i];
        if (!renderer || i == skipSlot) continue;
        EMat4 orient;
        m_pScene->GetVokOrient(m_pScene->MapVokIndexToCrewPosition(renderer->GetPositionNum()), orient);
        renderer->SetBaseOrient(orient);
        renderer->Draw(rc);
        // The morph resources are released only after the member's draw. The test for data already
        // gone keeps this from being repeated on later frames.
        if (VokModelMorvo* const model = renderer->GetVokModel(); model && !model->AllMorphDataDeallocated())
            model->DeallocateMorphResources();
    }
}

void CAFTarget::DrawSelector(ERC* rc)
{
    const HalomarkParms& parms = Halomark::s_halomarkParms;
    // The light is filled in once, on the first draw, from the marker's parameters; later changes
    // to those parameters do not reach it.
    if (!m_bHalomarkLightSet) {
        m_bHalomarkLightSet = true;
        m_halomarkLight.numDir = 1;
        m_halomarkLight.dir[0].vColor = parms.m_playerColor;
        m_halomarkLight.dir[0].vDir = CAFTargetHalomark::kCARHalomarkLightDir;
        m_halomarkLight.amb.vColor = parms.m_playerColor * parms.m_ambScale;
    }
    const DovVokRenderer* const renderer = GetVokRenderer(m_currentCharSlot);
    const DovVokState* const state = GetVokState(m_currentCharSlot);
    // GetVokRenderer may wrap an out-of-range slot to some other member, so the state is tested
    // too. Without a state and a description no marker is drawn and its last position stays.
    if (!renderer || !state || !state->GetVokDescription()) return;
    const Character::eSpecies species = state->GetVokDescription()->GetSpecies();
    const bool human = species == Character::kVokMale || species == Character::kVokFemale;
    renderer->GetBonePos(human ? kHumanMarkerBone : 0u, m_pSelector->m_position);
    rc->Lights(&m_halomarkLight);
    m_pSelector->Draw(rc);
}

void CAFTarget::Draw(ERC* rc)
{
    if (!rc) return;
    switch (m_CAFMode) {
        case CAF_SELECTOR_MODE:
            DrawStage(rc, -1);
            DrawSelector(rc);
            break;
        case CAF_DOV_MODE:
            // While it is up the editor draws itself, through its own entry
            // of the interface's draw table, once it is ready.
            if (m_TargetState.transState == CAF_IN_TARGET_STATE) break;
            // While an existing character is being edited, its slot is left out of the stage. In
            // any other target mode -1 leaves out nobody.
            DrawStage(rc, m_TargetState.targetMode == ENTER_TARGET_EDIT_CHARACTER ? m_TargetState.charSlot : -1);
            DrawSelector(rc);
            break;
        default:
            DrawStage(rc, -1);
            // A clear fade covers nothing.
            if (m_pScene && m_pScene->IsClosingSequenceStarted() && m_pScene->GetSceneFade() > 0.0f) {
                // The rectangle from 0 to 1 is black with the scene's fade as its opacity: a fade
                // of 0.25 lays a quarter-opaque black over the stage. It is drawn after the stage,
                // since otherwise the members would stand in front of it.
                if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
                rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
                         EVec4(0.0f, 0.0f, 0.0f, m_pScene->GetSceneFade()), 0.0f);
            }
            break;
    }
}

// ---- Saving

void CAFTarget::SaveCharToFamilySlot(int32_t slot)
{
    EFamilyConstructData* const family = CAFFamilyData();
    if (!family || !SlotInFamily(slot) || !m_pCharState[slot]) return;
    const DovVokDescription* const member = m_pCharState[slot]->GetVokDescription();
    if (!member) return;
    ENeighborhoodCustomChar& data = family->m_vokCustomData[slot];
    data.SetVokInSlot(true);
    // The slot gets a copy of its own, because the member's state is deleted with the screen while
    // the family data lives on. When memory runs out the copy is null and the slot receives that;
    // readers such as AddFamilyMember test for it.
    auto* const copy = new (std::nothrow) DovVokDescription(true);
    if (copy) copy->CopyFrom(*member);
    data.SetCustomVokDescription(copy);
    WriteNewPersonData(data, *member);
    m_mediator.SetVokState(m_pCharState[slot]);
    if (DovVokRenderer* const renderer = m_pVokRenderer[slot]) {
        // If no picture can be made, the slot keeps the thumbnail it had; the save itself does not
        // depend on it.
        if (ETexture* const portrait =
                renderer->CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, kPortraitSide, kPortraitSide, kPortraitDepth, 0))
            data.SetThumbnailTexturePtr(portrait);
    }
}

// Prefers the member the selector stands on, then the lowest filled slot. With the selector on
// empty slot 2 and members in 1 and 3, the answer is 1; an empty family gives -1.
int32_t CAFTarget::PrimarySlot() const
{
    if (SlotInFamily(m_currentCharSlot) && HasCharacterInSlot(m_currentCharSlot)) return m_currentCharSlot;
    for (int32_t i = 0; i < m_nNumSlots; ++i)
        if (HasCharacterInSlot(i)) return i;
    return -1;
}

bool CAFTarget::SaveDOVDataToNeighborhood()
{
    // When the neighbourhood is to be kept, nothing is written and the call still counts as a
    // success, so GotoGame goes on.
    if (UIDB::UIDBGetInt("MEM_source") == kMemSourceKeepNeighborhood) return true;
    EFamilyConstructData* const family = CAFFamilyData();
    if (!family) return false;
    int32_t lowest = -1;
    // Runs over all the slots of the family data, not just the m_nNumSlots of the stage, so that
    // slots without a member are marked empty and no former member is stored along.
    for (int32_t i = 0; i < EFamilyConstructData::kNumSlots; ++i) {
        if (!SlotInFamily(i) || !HasCharacterInSlot(i)) {
            family->m_vokCustomData[i].SetVokInSlot(false);
            continue;
        }
        SaveCharToFamilySlot(i);
        if (lowest < 0) lowest = i;
    }
    // A family without members is refused before anything is stored, and GotoGame then returns to
    // the menu.
    if (lowest < 0) return false;
    if (StackString2<256>* const name = family->m_pFamilyName) {
        // A name held by the screen wins; otherwise the family takes the last name of its lowest
        // member, read from the copy saved in the loop above.
        if (m_strFamilyName.length() > 0) {
            name->copy(m_strFamilyName.c_str());
        } else if (const DovVokDescription* const d = family->m_vokCustomData[lowest].GetCustomVokDescription()) {
            name->copy(d->GetLastName().c_str());
        }
    }
    // The primary person must be a member: the store refuses an empty
    // slot, and the selector may never have stood on one.
    if (!GetGameData()->SaveCreateAFamily(true, PrimarySlot())) return false;
    m_nFlags.setFlag(kFlagFamilySaved);
    Neighborhood* const hood = GetNeighborhood();
    // The file is written only when both the neighbourhood and its resource file are there. Their
    // absence does not turn the result into a failure, as the family is already stored in the game
    // data.
    if (hood && GetNghResFile()) hood->Save(GetNghResFile(), GetSaveFileVersion());
    return true;
}

void CAFTarget::GotoGame()
{
    // A family that could not be stored does not go to the game: the
    // player is back on the menu.
    if (!SaveDOVDataToNeighborhood()) {
        SetCAFMode(CAF_MAIN_MODE);
        RefreshFlashUIScreen();
        SetHandleInput(true);
        return;
    }
    EGlobal::SetTransitionType(Globs::kTTNewGame);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MEMORY_TARGET);
    // Off mode comes last, after the request for the next state, and leaves Update with just the
    // scene to advance until the screen is shut down.
    SetCAFMode(CAF_OFF_MODE);
}

void CAFTarget::DeleteAllClothingItemsInInventoryForAllVoks()
{
    InventoryItems* const inventory = InventoryItems::GetInitialFamilyInventory();
    const Neighborhood* const hood = GetNeighborhood();
    if (!inventory || !hood) return;
    // Goes from the last item to the first, so that removing one does not shift the items still to
    // be visited.
    for (int32_t i = inventory->CountItems() - 1; i >= 0; --i) {
        InventoryItem* const entry = inventory->GetItem(i);
        if (!entry || !entry->IsClothing()) continue;
        auto* const item = static_cast<ClothingItem*>(entry);
        if (item->GetNeighborID() == 0) continue;
        const Neighbor* const neighbour = hood->FindNeighborByID(item->GetNeighborID());
        const ObjSelector* const type = neighbour ? neighbour->GetSelector() : nullptr;
        DovVokDescription* const description = type ? type->GetNonCostumedVokDescription() : nullptr;
        if (!description) continue;
        VokBodyPart* const part = description->GetBodyPart(item->GetBodyPart());
        // Only clothing that the neighbour's description is actually wearing is taken out. An item
        // that merely belongs to the neighbour, while the body part holds another or none, stays
        // in the inventory.
        if (!part || part->GetClothingItem() != item) continue;
        // The body part drops its pointer before the item leaves the inventory, so the description
        // is never left pointing at an item that may be gone.
        part->SetClothingItem(nullptr);
        inventory->RemoveItemByInstanceID(item->GetInstanceID(), 1);
    }
}

// ---- The closing sequence

void CAFTarget::PlayClosingSequence()
{
    if (m_pScene) m_pScene->PlayClosingSequence();
}

// Without a scene the sequence counts as complete, so a caller waiting for the end does not wait
// for ever.
bool CAFTarget::IsClosingSequenceComplete() const
{
    return !m_pScene || m_pScene->IsClosingSequenceComplete();
}

void CAFTarget::PauseClosingSequence()
{
    if (m_pScene) m_pScene->PauseSequence();
}

void CAFTarget::UnpauseClosingSequence()
{
    if (m_pScene) m_pScene->UnpauseSequence();
}

// ---- Shut-down

void CAFTarget::LoadInitialScreen()
{
    if (!StartScriptFromSwitch()) LoadCAFUIScreen();
}

void CAFTarget::LoadCAFUIScreen()
{
    if (UIScreenManager* const screens = CAFScreens(); screens && !screens->IsScreenManaged(UIScreenID_CAF))
        screens->LoadUIScreen(UIScreenID_CAF);
}

// Reached from both IsShutdown and the destructor. The test for a screen already marked for
// unloading keeps the second call from asking again.
void CAFTarget::UnLoadCAFUIScreen()
{
    UIScreenManager* const screens = CAFScreens();
    if (screens && screens->IsScreenManaged(UIScreenID_CAF) && !screens->IsUIScreenMarkedForUnloading(UIScreenID_CAF))
        screens->UnloadUIScreen(UIScreenID_CAF);
}

void CAFTarget::Shutdown()
{
    // The scripted screen has no movie of its own to wait for.
    if ((!m_nFlags.testFlag(kFlagMovieLoaded) && !IsScripted()) || IsShuttingdown()) return;
    // The person editor is told first, because IsShutdown waits for it to finish before it deletes
    // it and goes on to the scene.
    if (m_pCharacterTarget) m_pCharacterTarget->Shutdown();
    m_nFlags.setFlag(kFlagShuttingDown);
    m_shutdownStage = 0;
    TargetPopFilter(m_filterId);
    LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_from_dov);
}

// Meant to be polled, and does part of the work itself. Each call returns false while the loading
// screen fades in or the editor is still closing. The call that finds both done releases the
// scene, detaches this screen from the mediator, unloads the movie and still returns false; the
// next one returns true.
bool CAFTarget::IsShutdown()
{
    // The wait is for a loading screen that is there to fade in.
    if (LoadingScreenStateMachine::GetSingleton() && !LoadingScreenStateMachine::IsFadedIn()) return false;
    if (m_shutdownStage >= 1) return true;
    if (m_pCharacterTarget) {
        if (!m_pCharacterTarget->IsShutdown()) return false;
        delete m_pCharacterTarget;
        m_pCharacterTarget = nullptr;
    }
    // Set before the clean-up so that it runs once: later calls return at the stage test above.
    m_shutdownStage = 1;
    if (m_pScene) {
        m_mediator.RemoveListener(m_pScene);
        m_mediator.SetScene(nullptr);
        m_pScene->Release();
        m_pScene = nullptr;
    }
    m_mediator.RemoveListener(this);
    m_mediator.SetCAFTarget(nullptr);
    UnLoadCAFUIScreen();
    return false;
}
