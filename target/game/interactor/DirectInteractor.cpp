/*
 * Lets the player steer the selected person with the stick and offers a menu for the objects
 * within reach. The command handlers mostly record stick values, flags and countdowns, which
 * Update turns into action once a frame: free will and person switching first, then movement
 * through the animator, then the menu. UpdateObjectHighlights marks what can be reached and counts
 * it in m_actionProximity, and the menu steps read both the marks and the count. m_pPlayer follows
 * the global selection, and m_pos, taken from the animator, is the centre of the reach tests.
 */
#include "target/game/interactor/DirectInteractor.h"

#include "common/base/core/NodeList.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/utility/GeometryHelpers.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/interactor/ToolHub.h"
#include "target/game/level/CollisionMap.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace InteractorModule {

using IIM = InteractorInputManager;

namespace {

// This is 20 degrees in radians, passed as the angle of the reach test in ShouldHighlightObject.
constexpr float kSelectionConeAngle = 0.34906585f;
constexpr float kHalfPi = 1.5707964f;
// Simulator global that, at 0, keeps the selected person's idle time at 0.
constexpr int32_t kIdleResetGlobal = 30;
constexpr int32_t kIdleStateInMenuBlocked = 3;

// The session's own row beyond the table of the tools: the stick tool hands
// over to the pointer with button 1, as the pointer hands back.
constexpr IIM::ButtonSemantic kDirectButtons[] = {
    SessionTables::kDirectButtons[0],
    SessionTables::kDirectButtons[1],
    SessionTables::kDirectButtons[2],
    {ECTRL_CMD_CHANGE_CONTROL_MODE, IIM::EICMD_CHANGE_CONTROL_MODE},
};

bool HubMenuUp()
{
    const ActionMenu* const menu = HubMenu();
    return menu && menu->IsMenuActive();
}

bool HudMenuAvailable()
{
    const HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    return hud && hud->IsMenuAvailable();
}

void CloseHudMenu(bool animate)
{
    if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->CloseMenu(animate);
}

void ResetPieMenu()
{
    if (FlashPiMenu* const menu = GameData::GetPlayerPiMenu()) menu->ResetDirectControlData();
}

bool ExpandedMenuLocked()
{
    const FlashPiMenu* const menu = GameData::GetPlayerPiMenu();
    return menu && menu->IsExpandedMenuLocked();
}

// A missing simulator counts as paused, so movement, highlights and menu openings all wait for
// one.
bool SimulatorPaused()
{
    const cSimulator* const sim = GetSimulator();
    return !sim || sim->GetSpeedMultiplier() == 0.0f;
}

// The selected person cannot be driven: a pet while pets are not selectable.
bool SelectedPetLocked()
{
    return UISimulatorSupport::SelectedVokIsPet() && !PetsSelectable();
}

bool HasQueuedActions(const cXPerson* person)
{
    return person && person->CountActions(true) > 0;
}

IVokInstance* DrawableOf(cXObject* obj)
{
    return obj ? obj->TreeZad::GetIVokInstance() : nullptr;
}

cXObject* ObjectById(int16_t id)
{
    const ObjectModule* const module = GetObjectModule();
    return id != 0 && module ? module->GetObjectFromID(id) : nullptr;
}

// Id 0 stands for no object, and ObjectById turns it back into null.
int16_t IdOf(const IVokInstance* drawable)
{
    const cXObject* const obj = drawable ? drawable->GetXOb() : nullptr;
    return obj ? obj->GetID() : int16_t(0);
}

// The drawable the selected person holds in slot 0, when it holds one.
IVokInstance* CarriedDrawable(cXPerson* person)
{
    ObjectSlot* const slot = person ? person->GetObjectSlot(0) : nullptr;
    return slot && slot->GetObjectID() != 0 ? DrawableOf(ObjectById(slot->GetObjectID())) : nullptr;
}

// The person's animator drives a free-move state when it has one.
SAnimator2* AnimatorOf(cXPerson* person)
{
    return person ? person->GetSAnimator() : nullptr;
}

EVec3 WorldPosOf(const FTilePt& lot)
{
    return lot.ToWorldSpace3();
}

float DistanceSquared(const EVec3& a, const EVec3& b)
{
    const EVec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

const EVec3 DirectInteractor::s_invalidPos{-1000.0f, -1000.0f, -1000.0f};

DirectInteractor::DirectInteractor() : m_normalConeRadians(kSelectionConeAngle)
{
    m_interestFade = PyramidFade::kInterestFade_AllObjects;
    if (FlashPiMenu* const menu = GameData::GetPlayerPiMenu()) menu->InitDirectControlData();
}

// The switcher is taken down only if this tool opened it, so a panel raised elsewhere stays up.
DirectInteractor::~DirectInteractor()
{
    if (m_vokSwitcherMode)
        if (H2DTarget* const hub = SwitcherHub()) hub->DeactivateVokSwitcher();
    ResetPieMenu();
}

// A null object leaves the earlier request in the slot instead of clearing it.
void DirectInteractor::StoreRequest(int16_t& slot, const cXObject* obj)
{
    if (obj) slot = obj->GetID();
}

// ---------------------------------------------------------------- lifecycle

void DirectInteractor::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
}

void DirectInteractor::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

// Opens the input session that OnStop closes, points the camera at the person and forgets the last
// position. The person is read before the neutral input is sent, so that an old stick direction
// does not carry on into the new session.
void DirectInteractor::OnStart(const InteractorParams* params)
{
    if (params) m_playerId = params->iPlayerID;
    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(kDirectButtons)), kDirectButtons,
                           int32_t(std::size(SessionTables::kDirectSticks)), SessionTables::kDirectSticks,
                           "DirectInteractor", SessionTables::kLivePlayPriority);
    SetupCamera();
    // Until InitPlayerPos succeeds, Update stops before movement and menus, so nothing works from
    // the invalid position.
    m_posInited = false;
    m_pos = s_invalidPos;
    m_pPlayer = EGlobal::GetSelectedPerson();
    ResetInputState();
    m_pHalomark = Halomark::GetHalomark();
    if (m_pHalomark) {
        m_pHalomark->SetBobbing(true);
        m_pHalomark->SetRotating(true);
    }
    ResetIdleTime();
    m_swapControlModes = false;
    ClearCancelTimer();
    if (m_pPlayer) SendNeutralFreeMoveInput();
}

void DirectInteractor::OnStop()
{
    // The player number indexes a global array, and the range check keeps an unset or too large
    // number from writing outside it.
    if (m_playerId >= 0 && m_playerId < int32_t(std::size(GetULMGlobals()->_playerInteractorType)))
        GetULMGlobals()->_playerInteractorType[m_playerId] = 0;
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    m_pHalomark = Halomark::GetHalomark();
    if (m_pHalomark) m_pHalomark->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
}

void DirectInteractor::SetupCamera()
{
    m_pCamera = CameraManager::GetSingleton()->GetCamera();
    if (m_pCamera) m_pCamera->SetMode(EVoksCam::CAM_MODE_TRACK_VOK);
}

void DirectInteractor::GetInteractorInfo(InteractorInfo& info)
{
    if (m_pHalomark) {
        const EVec3& at = m_pHalomark->PhysicsGetPos();
        info.m_floorPos = EVec2(at.x, at.y);
    }
    info.m_extents = m_extents;
}

// ---------------------------------------------------------------- the menu's callbacks

void DirectInteractor::StopInObjectMenu()
{
    m_usingOrvelMenu = false;
    CloseHudMenu(false);
}

bool DirectInteractor::ChooseAction(Interaction* ia)
{
    m_usingOrvelMenu = false;
    return QueuePickOnPerson(ia);
}

// Queues the chosen interaction on the person it belongs to and returns whether the person took
// it. An interaction without a person is refused before anything is copied.
bool QueuePickOnPerson(Interaction* ia)
{
    cXPerson* const person = ia ? ia->GetPerson() : nullptr;
    if (!person) return false;
    // The queue keeps its own copy and stamps it; the menu's entry stays as built.
    Interaction copy(*ia);
    const bool taken = person->AddAction(&copy);
    const cXObject* const obj = ia->GetIconObject();
    TracePickQueued(person->GetID(), obj ? obj->GetID() : 0, ia->GetTreeTabEntryIndex(), ia->GetName(), taken);
    return taken;
}

// While autonomy is on, Update neither counts idle time towards free will nor opens an object
// menu; ResetIdleTime turns it off again.
void DirectInteractor::SetAutonomous(bool on)
{
    m_bAutonomy = on;
    CloseHudMenu(false);
}

void DirectInteractor::ClearUsingOrvelMenu()
{
    m_usingOrvelMenu = false;
    ResetPieMenu();
}

void DirectInteractor::ExecuteObjectActionMenu(cXObject* obj)
{
    if (!m_bAutonomy && HudMenuAvailable()) {
        TNodeList<IVokInstance*> list(false);
        list.AddTail(DrawableOf(obj));
        FlashPiMenu* const menu = GameData::GetPlayerPiMenu();
        // The flag is set only if a menu was really built. While it is set UpdateReach returns
        // early, which keeps the automatic opening and closing away from a menu opened on purpose.
        if (menu && menu->CreateObjectMenuFromObjList(list)) m_usingOrvelMenu = true;
    }
    ResetInputState();
}

// ---------------------------------------------------------------- input state

void DirectInteractor::ResetInputState()
{
    Interactor::ResetInputState();
    m_bAction = false;
}

// Takes control back from free will: besides the timer it ends autonomy, and it brings the person
// out of the impatient idle pose if that is playing. A pet that may not be selected is left as it
// is.
void DirectInteractor::ResetIdleTime()
{
    if (SelectedPetLocked()) return;
    m_idleTime = 0.0f;
    m_bAutonomy = false;
    SAnimator2* const animator = AnimatorOf(EGlobal::GetSelectedPerson());
    if (animator && animator->GetAnimState() == SAnimator2::kAnimStateFMImpatientIdle)
        animator->SetDesiredAnimState(SAnimator2::kAnimStateFMIdle);
}

float DirectInteractor::FreeWillDelaySeconds() const
{
    // Without the options nothing hands the person to free will.
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    // The option is in minutes, so 2 becomes 120 seconds. Infinity makes the comparisons in Update
    // and UpdateFreeWill keep the person under control for good.
    return options ? float(options->m_nDelayInitiateFreeWill) * 60.0f : std::numeric_limits<float>::infinity();
}

void DirectInteractor::StartCancelTimer()
{
    m_bCancelTimerActive = true;
    m_fCancelTimer = 0.0f;
}

void DirectInteractor::ClearCancelTimer()
{
    m_bCancelTimerActive = false;
    m_fCancelTimer = 0.0f;
}

// Adds the frame time while the timer runs and reports true once the limit is passed. It does not
// stop the timer itself, so the caller clears it before acting.
bool DirectInteractor::CheckCancelTimer()
{
    if (!m_bCancelTimerActive) return false;
    m_fCancelTimer += _dt;
    return m_fCancelTimer > kCancelTimerLimit;
}

void DirectInteractor::CancelQueuedActions()
{
    if (!m_pPlayer) return;
    // A person who is still walking to an action drops the whole queue; otherwise the last action
    // is kept.
    const SAnimator2* const animator = AnimatorOf(m_pPlayer);
    if (animator && animator->IsRouting()) {
        m_pPlayer->CancelAllActions();
        m_usingOrvelMenu = false;
    } else {
        m_pPlayer->CancelAllButLastActions();
    }
}

// ---------------------------------------------------------------- movement

int32_t DirectInteractor::GetDesiredAnimState(bool centred, const EVec2& stick)
{
    // The centred flag wins over the raw values, so a small leftover reading does not start a
    // walk. A length of exactly kWalkStickLength still walks, and anything above it runs.
    if (centred) return SAnimator2::kAnimStateFMIdle;
    const float m = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (m <= 0.0f) return SAnimator2::kAnimStateFMIdle;
    return m <= kWalkStickLength ? SAnimator2::kAnimStateFMWalking : SAnimator2::kAnimStateFMRunning;
}

void DirectInteractor::InterpretFreeMoveInput()
{
    SAnimator2* const animator = AnimatorOf(m_pPlayer);
    if (!animator) return;
    const int32_t state = GetDesiredAnimState(m_bStickCentered[0], m_StickInputValueRead[0]);
    // The facing is worked out relative to the camera, so pushing up means away from the viewer
    // whichever way the camera is turned. An idle state sends kNoFacing, as there is no direction
    // to take from a centred stick.
    const float facing = state == SAnimator2::kAnimStateFMIdle
                             ? kNoFacing
                             : GetCameraRelativeStickAngle(m_StickInputValueRead[0], m_pCamera, nullptr);
    animator->SetDesiredFacing(facing);
    animator->SetDesiredAnimState(SAnimator2::eAnimState(state));
}

void DirectInteractor::SendNeutralFreeMoveInput()
{
    if (SAnimator2* const animator = AnimatorOf(m_pPlayer)) {
        animator->SetDesiredFacing(kNoFacing);
        animator->SetDesiredAnimState(SAnimator2::kAnimStateFMIdle);
    }
}

void DirectInteractor::SetVelocityModifiers()
{
    SAnimator2* const animator = AnimatorOf(m_pPlayer);
    if (animator && m_pCamera) animator->SetCameraZoomRatio(m_pCamera->GetCurZoomRatio());
}

void DirectInteractor::UpdateInteractorPos()
{
    if (const SAnimator2* const animator = AnimatorOf(m_pPlayer)) m_pos = animator->GetEngineFormatPos();
}

bool DirectInteractor::CameraDirectorPermitsDirectControl() const
{
    return m_pCamera && !IsCameraDirectorInControl();
}

// The checks run in order of priority: the camera director blocks everything, then a waiting snap
// is served, then the animator may refuse direct control. Free movement is what remains, including
// when there is no person or no animator.
void DirectInteractor::UpdateControlStatus()
{
    m_controlStatus = kDCStatusFreeMove;
    const SAnimator2* const animator = AnimatorOf(m_pPlayer);
    if (!CameraDirectorPermitsDirectControl())
        m_controlStatus = kDCStatusCameraDirectorInControl;
    else if (m_bSnapTo)
        m_controlStatus = kDCStatusSnapTo;
    else if (m_pPlayer && animator && !animator->IsDirectControlEnabled())
        m_controlStatus = kDCStatusNoFreeMove;
}

// Takes the starting position from the person's location and returns false while that lies outside
// the world, in which case Update tries again next frame.
bool DirectInteractor::InitPlayerPos()
{
    if (!m_pPlayer) return false;
    const FTilePt& lot = m_pPlayer->GetLocation();
    const EVec3 p = WorldPosOf(lot);
    if (!m_bHalomarkParticlesInitialized) {
        const CTilePt tile(lot.x.Integer(), lot.y.Integer(), 0);
        const cFixedWorld* const world = GetFixedWorld();
        if (world && !world->OutOfBounds(tile) && m_pHalomark) {
            m_bHalomarkParticlesInitialized = true;
            // Before the person has a usable place, the position is at least set once, at floor
            // level, so that it no longer holds the invalid marker.
            if (m_pos == s_invalidPos) m_pos = EVec3(p.x, p.y, 0.0f);
        }
    }
    if (IsPosOutsideWorld(p)) return false;
    m_posInited = true;
    m_pos = p;
    m_bSnapTo = false;
    return true;
}

void DirectInteractor::UpdateHalomark()
{
    EVec3 p(0.0f);
    GetPersonPosition(&p, m_pPlayer, false, true);
    if (const SAnimator2* const animator = AnimatorOf(m_pPlayer)) {
        // Only x and y come from the head bone, so the marker follows the head's sway while its
        // height stays that of the person's position. The bone query starts from that same
        // position.
        EVec3 head(p);
        animator->GetBonePos(SAnimator::kHeadBoneID, head);
        p.x = head.x;
        p.y = head.y;
    }
    m_pHalomark->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
    m_pHalomark->SetTargetPos(&p);
    m_pHalomark->Update(m_playerId);
    m_pHalomark->GetExtents(m_extents);
}

// ---------------------------------------------------------------- the frame

void DirectInteractor::Update(float dt)
{
    EGlobal* const hub = GetULMGlobals();
    // Fast forward is held off in a frame where the stick has moved. The flag is set by
    // OnCommandUpdate and cleared at the end of this method, so the early returns below leave it
    // set for the next frame.
    hub->SetFastForwardEnable(!m_stickMovementOccured);

    const cSimulator* const sim = GetSimulator();
    if (sim && sim->IsStalled()) {
        const G2DTarget* const dialogs = hub->m_pG2DTarget;
        // A stalled simulator skips the rest of the frame, so the switcher must be closed here
        // when a dialog is up or on its way; its countdown does not run meanwhile.
        if (m_vokSwitcherMode && Hub() && dialogs && (dialogs->HasPendingTransition() || dialogs->IsG2DSpawned()))
            CloseSwitcher();
        return;
    }

    UpdateStickCentering();
    Interactor::Update(dt);

    if (!EGlobal::GetSelectedPerson()) {
        ResetIdleTime();
        return;
    }
    // The selection may have changed since the last frame, so the person is read afresh before the
    // steps below use it.
    m_pPlayer = EGlobal::GetSelectedPerson();
    if (sim && sim->GetGlobal(kIdleResetGlobal) == 0) ResetIdleTime();

    UpdateFreeWill();
    UpdateSwitcherSelection();
    UpdateSwitcherPanel();

    if (!m_posInited && !InitPlayerPos()) return;
    if (m_pHalomark) m_pHalomark->ClearFrameUpdateCount();

    if (!SimulatorPaused()) {
        // The timer does not advance while the person acts on free will or the simulator is
        // paused. It is cleared before the queue is cut, so one expiry cancels once.
        if (!m_bAutonomy && CheckCancelTimer()) {
            ClearCancelTimer();
            CancelQueuedActions();
        }
        // Past the free-will delay the stick no longer reaches the animator, which leaves the
        // impatient idle set by UpdateFreeWill in place.
        if (!m_swapControlModes && m_idleTime <= FreeWillDelaySeconds()) UpdateMovement();
    }

    // A pending page request takes the whole menu step, so that the automatic opening cannot
    // replace the page just asked for.
    if (!ServeMenuRequests()) UpdateReach();

    if (m_pHalomark && m_pPlayer) UpdateHalomark();
    if (m_pCamera && m_pCamera->GetMode() == EVoksCam::CAM_MODE_RAY_INTERACTOR)
        m_pCamera->SetMode(EVoksCam::CAM_MODE_TRACK_VOK);
    m_stickMovementOccured = false;
}

void DirectInteractor::UpdateFreeWill()
{
    if (m_bAutonomy) return;
    if (m_pPlayer->IsPet() && !PetsSelectable()) {
        m_pPlayer->SetIdlePlayerVokAutonomous();
        return;
    }
    if (m_idleTime <= FreeWillDelaySeconds()) return;
    // Queued actions mean that the person is busy and not idle, so the wait starts again from
    // zero.
    if (HasQueuedActions(m_pPlayer)) {
        ResetIdleTime();
        return;
    }
    if (SAnimator2* const animator = AnimatorOf(m_pPlayer))
        animator->SetDesiredAnimState(SAnimator2::kAnimStateFMImpatientIdle);
    // Update skips UpdateMovement once the delay has passed, so this status is not recomputed
    // there and stands until control returns.
    m_controlStatus = kDCStatusNoFreeMove;
}

void DirectInteractor::UpdateSwitcherSelection()
{
    H2DTarget* const hub = Hub();
    if (!hub || !hub->IsVokSwitcherActive()) return;
    cXPerson* const chosen = hub->GetVokSwitcherPlayer();
    if (!chosen || chosen == m_pPlayer) return;
    cXPerson* const before = EGlobal::GetSelectedPerson();
    EGlobal::SetSelectedPerson(chosen);
    // The selection is read back because it may not have taken the new person. In that case
    // nothing below runs, and the old person stays under control.
    if (EGlobal::GetSelectedPerson() == before) return;
    // This must happen while m_pPlayer still names the old person, since SendNeutralFreeMoveInput
    // acts on that member. A person already driven by the simulator is not interrupted.
    if (SAnimator2* const old = AnimatorOf(m_pPlayer); old && !old->IsSimulatorControlled()) {
        old->StartDefaultIdle();
        SendNeutralFreeMoveInput();
    }
    CloseHudMenu(false);
    ResetPieMenu();
    m_pPlayer = chosen;
    // The snap replaces the old person's position on the next movement step. The timer then gives
    // the player a moment before the new person's queued actions are cancelled.
    SnapToPos(WorldPosOf(chosen->GetLocation()));
    StartCancelTimer();
}

void DirectInteractor::UpdateSwitcherPanel()
{
    if (!m_vokSwitcherMode) return;
    if (!EGlobal::GetSelectedPerson() || GetGameData()->m_VokSwitcherLockout) {
        CloseSwitcher();
        return;
    }
    // Zero means that no countdown is running. Otherwise it drops by one each frame, and the step
    // from 1 to 0 closes the panel; OnCommandRepeated tops it up while the button is held.
    if (m_vokSwitcherCountDown > 0 && --m_vokSwitcherCountDown == 0) CloseSwitcher();
}

void DirectInteractor::CloseSwitcher()
{
    m_vokSwitcherCountDown = 0;
    m_vokSwitcherMode = false;
    if (H2DTarget* const hub = Hub()) hub->DeactivateVokSwitcher();
}

void DirectInteractor::UpdateMovement()
{
    UpdateControlStatus();
    switch (m_controlStatus) {
    case kDCStatusSnapTo:
        // The flag is spent in one frame: this frame takes the snap position with neutral input,
        // and the next can move freely again.
        m_bSnapTo = false;
        m_pos = m_snapPos;
        SendNeutralFreeMoveInput();
        break;
    case kDCStatusFreeMove:
        UpdateInteractorPos();
        InterpretFreeMoveInput();
        SetVelocityModifiers();
        break;
    case kDCStatusNoFreeMove:
        UpdateInteractorPos();
        SendNeutralFreeMoveInput();
        break;
    // While the camera director is in charge neither the position nor the animator is touched.
    case kDCStatusCameraDirectorInControl:
        break;
    }
}

// ---------------------------------------------------------------- the menu

bool DirectInteractor::ServeMenuRequests()
{
    // Right beats left, and left beats expand. Paging needs at least two objects in reach, while
    // expanding needs none.
    const bool right = m_advanceRightId != 0 && m_actionProximity >= 2;
    const bool left = !right && m_advanceLeftId != 0 && m_actionProximity >= 2;
    const bool expand = !right && !left && m_expandMenuId != 0;
    if (!right && !left && !expand) return false;
    const H2DTarget* const hub = Hub();
    // The menu is not ready yet, so the request keeps its id for a later frame. Returning true
    // still holds back UpdateReach.
    if (!hub || !hub->IsActionMenuFlashReady() || !GetGameData()->m_pHUDTarget) return true;
    if (right)
        ServePageRequest(m_advanceRightId, 1, false);
    else if (left)
        ServePageRequest(m_advanceLeftId, -1, false);
    else
        ServePageRequest(m_expandMenuId, 0, true);
    return true;
}

// Finds the requested object among those of the last opening and opens the menu for its neighbour
// or, with step 0, for the object itself. With three live objects and a request for the second, a
// step of 1 picks index 2, which leaves the left arrow on and the right arrow off.
void DirectInteractor::ServePageRequest(int16_t& request, int32_t step, bool expanded)
{
    if (!HudMenuAvailable()) {
        // A menu still on screen is closed first and the request is kept, so that it can be served
        // once the menu has become available again.
        if (HubMenuUp()) CloseHudMenu(false);
        return;
    }
    // The objects of the last opening that still have a drawable, in order.
    std::vector<IVokInstance*> live;
    for (const int16_t id : m_lastObjIds)
        if (IVokInstance* const drawable = DrawableOf(ObjectById(id))) live.push_back(drawable);
    const IVokInstance* const wanted = DrawableOf(ObjectById(request));
    // The list's size stands for not found. From there a step right picks the last object, while a
    // step left or an expansion picks the first.
    size_t at = live.size();
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i] == wanted) at = i;
    // Cleared before the test for an empty list, so a request whose objects have all gone is
    // dropped instead of being retried.
    request = 0;
    if (live.empty()) return;
    size_t pick;
    if (step > 0)
        pick = at + 1 < live.size() ? at + 1 : live.size() - 1;
    else if (step < 0)
        pick = at < live.size() && at > 0 ? at - 1 : 0;
    else
        pick = at < live.size() ? at : 0;
    SetLeftArrow(pick != 0);
    SetRightArrow(pick + 1 != live.size());
    TNodeList<IVokInstance*> one(false);
    one.AddTail(live[pick]);
    if (FlashPiMenu* const menu = GameData::GetPlayerPiMenu())
        menu->DirectControlCreateObjectMenuFromObjList(one, !expanded, m_playerMoveOccured, !expanded);
}

void DirectInteractor::SetLeftArrow(bool on) const
{
    if (ActionMenu* const menu = HubMenu()) menu->SetLeftArrowEnable(on);
}

void DirectInteractor::SetRightArrow(bool on) const
{
    if (ActionMenu* const menu = HubMenu()) menu->SetRightArrowEnable(on);
}

void DirectInteractor::GetInteractionMenuObjectList(TNodeList<IVokInstance*>& list) const
{
    list.RemoveAll();
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    if (house && house->m_pObjectMan)
        house->m_pObjectMan->GetObjectsWithCursorHighlight(IVokInstance::kDirectHighlight, list);
    cXPerson* const person = EGlobal::GetSelectedPerson();
    // A carried object with interactions goes to the head, and it is taken out first so that it is
    // not listed twice. One without interactions is left out even if it is highlighted.
    if (IVokInstance* const carried = CarriedDrawable(person)) {
        if (const auto it = list.Search(carried)) list.Remove(it);
        if (carried->HasInteractions()) list.AddHead(carried);
    }
}

// The order counts too: the same ids in another order are a difference. Ids are compared instead
// of pointers, so the remembered list stays usable after an object has gone.
bool DirectInteractor::ListDiffersFromLast(const TNodeList<IVokInstance*>& list) const
{
    if (list.GetCount() != int32_t(m_lastObjIds.size())) return true;
    size_t i = 0;
    for (ENodeList::Iterator it = list.Head(); it; it = ENodeList::Next(it), ++i)
        if (IdOf(TNodeList<IVokInstance*>::GetData(it)) != m_lastObjIds[i]) return true;
    return false;
}

void DirectInteractor::RememberObjects(const TNodeList<IVokInstance*>& list)
{
    m_lastObjIds.clear();
    for (ENodeList::Iterator it = list.Head(); it; it = ENodeList::Next(it))
        m_lastObjIds.push_back(IdOf(TNodeList<IVokInstance*>::GetData(it)));
}

void DirectInteractor::UpdateReach()
{
    m_playerMoveOccured = false;
    // Held stick input against a wall does not count as a move: the position must also differ from
    // the last one noted.
    if (m_stickMovementOccured && m_pos != s_lastPos) {
        m_playerMoveOccured = true;
        s_lastPos = m_pos;
    }
    cXPerson* const person = m_pPlayer;
    IVokInstance* carried = nullptr;
    if (person && (person->IsCarrying() || person->IsCarryingDCObject())) carried = CarriedDrawable(person);
    const bool carryRule = carried && carried->HasInteractions();

    const H2DTarget* const hub = Hub();
    if (SimulatorPaused() || !hub || !hub->IsActionMenuFlashReady() || !HubMenu() || !GetGameData()->m_pHUDTarget ||
        m_usingOrvelMenu || !GameData::GetPlayerPiMenu())
        return;
    TNodeList<IVokInstance*> list(false);
    GetInteractionMenuObjectList(list);
    const bool locked = ExpandedMenuLocked();
    // Three cases follow: something in reach opens the menu or refreshes it, an object in the
    // hands alone can still open it, and otherwise an open menu is closed. A locked expanded menu
    // falls through to the last case.
    if (m_actionProximity != 0 && !list.IsEmpty() && !locked) {
        SetLeftArrow(false);
        SetRightArrow(list.GetCount() > 1);
        if (HudMenuAvailable()) {
            m_bAction = true;
        } else if (HubMenuUp() && ListDiffersFromLast(list)) {
            // The old menu is closed with its animation, and the flag is carried over to the next
            // opening in ExecuteActionMenu, which passes it on and clears it.
            m_dcObjectChange = true;
            CloseHudMenu(true);
        }
    } else if (carryRule && !locked) {
        if (HudMenuAvailable()) m_bAction = true;
    } else if ((HubMenuUp() || HubMenu()->IsGhostDisplay() || locked) && !m_usingOrvelMenu) {
        // A locked expanded menu stays up while the person stands still and closes as soon as the
        // person has moved.
        if (!(locked && !m_playerMoveOccured)) {
            ResetPieMenu();
            CloseHudMenu(false);
        }
    }
    if (m_bAction) {
        // The ids are stored before the menu opens, because paging and the change test in later
        // frames work from this list.
        RememberObjects(list);
        if (HudMenuAvailable()) ExecuteActionMenu();
    }
}

// Gathers the highlighted objects and the carried one, orders them by distance and opens the menu
// on them. It ends by resetting the input state, so one press does not open the menu again in the
// next frame.
void DirectInteractor::ExecuteActionMenu()
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!HudMenuAvailable() || (person && person->GetIdleState() == kIdleStateInMenuBlocked)) {
        m_bAction = false;
        return;
    }
    if (HasQueuedActions(person)) m_bAction = false;

    TNodeList<IVokInstance*> list(false);
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    if (house && house->m_pObjectMan)
        house->m_pObjectMan->GetObjectsWithCursorHighlight(IVokInstance::kDirectHighlight, list);
    if (IVokInstance* const carried = CarriedDrawable(person); carried && carried->HasInteractions()) {
        if (const auto it = list.Search(carried)) list.Remove(it);
        list.AddHead(carried);
    }

    if (list.GetCount() >= 2) {
        std::vector<IVokInstance*> order;
        for (ENodeList::Iterator it = list.Head(); it; it = ENodeList::Next(it))
            order.push_back(TNodeList<IVokInstance*>::GetData(it));
        EVec3 from(0.0f);
        // The distance is measured from the person's drawable; without one it is measured from the
        // world origin.
        if (IVokInstance* const own = DrawableOf(person)) own->GetPos(from);
        SortNearestFirst(order, from);
        list.RemoveAll();
        for (IVokInstance* const d : order) list.AddTail(d);
    }

    FlashPiMenu* const menu = GameData::GetPlayerPiMenu();
    if (!list.IsEmpty() && menu) {
        menu->DirectControlCreateObjectMenuFromObjList(list, true, m_playerMoveOccured, m_dcObjectChange);
        m_dcObjectChange = false;
    }
    ResetInputState();
}

void DirectInteractor::SortNearestFirst(std::vector<IVokInstance*>& drawables, const EVec3& from)
{
    const auto dist = [&from](IVokInstance* d) {
        EVec3 at(0.0f);
        d->GetPos(at);
        return DistanceSquared(at, from);
    };
    // Passes over neighbouring pairs until one moves nothing; a pair swaps
    // only when the second is strictly nearer.
    for (bool moved = true; moved;) {
        // Squared distances 9, 4, 4 become 4, 4, 9, with the two equal ones in their old order.
        // Swapping equal neighbours as well would make the passes go on for ever.
        moved = false;
        for (size_t i = 0; i + 1 < drawables.size(); ++i)
            if (dist(drawables[i + 1]) < dist(drawables[i])) {
                std::swap(drawables[i], drawables[i + 1]);
                moved = true;
            }
    }
}

// ---------------------------------------------------------------- highlights

bool DirectInteractor::ShouldHighlightObject(cXObject* obj, float radius) const
{
    cXPerson* const selected = EGlobal::GetSelectedPerson();
    IVokInstance* const drawable = DrawableOf(obj);
    if (!selected || !drawable) return false;
    const bool pet = obj->IsPerson() && obj->GetPerson() && obj->GetPerson()->IsPet();
    // Pets get twice the reach, so they are easier to catch while they move about.
    if (pet) radius *= 2.0f;
    const EVec3 c = WorldPosOf(obj->GetAverageLocation());
    const float dx = c.x - m_pos.x, dy = c.y - m_pos.y, dz = c.z - m_pos.z;
    // Lengths are compared squared, which saves a root. With a radius of 2, an offset of (1, 1, 1)
    // gives 3 against 4 and passes, while a distance of exactly 2 fails.
    if (dx * dx + dy * dy + dz * dz >= radius * radius) return false;

    // This is a copy, so the pet's box below does not alter the drawable's own bounds. A pet is
    // tested as a cube of side 1 around its position.
    EBound3 box = *drawable->GetBounds();
    if (pet) {
        EVec3 at(0.0f);
        drawable->GetPos(at);
        box = EBound3(at - EVec3(0.5f), at + EVec3(0.5f));
    }
    const SAnimator2* const animator = AnimatorOf(selected);
    // The quarter turn makes direction 0 point along positive y, since the cosine and sine of 90
    // degrees are 0 and 1.
    const float a = (animator ? animator->GetRealDir() : 0.0f) + kHalfPi;
    const EVec2 direction(std::cos(a), std::sin(a));
    // The facing test uses the floor plane alone. Touching any part of the box is enough, so a
    // wide object can be reached without facing its centre.
    if (!IsRectTouchingArc(EVec2(m_pos.x, m_pos.y), direction, m_normalConeRadians, EVec2(box.vMin.x, box.vMin.y),
                           EVec2(box.vMax.x, box.vMax.y)))
        return false;
    return drawable->HasInteractions();
}

// Clears the highlights, then marks and counts what the selected person can reach, first in the
// influence map's cell under m_pos and then among all the people.
void DirectInteractor::UpdateObjectHighlights(EIObjectMan* objects)
{
    if (objects) {
        objects->TurnOffAllHighlights(0);
        objects->TurnOffAllHighlights(1);
    }
    // Counted afresh each pass: the menu opens by itself only while
    // something is in reach now.
    m_actionProximity = 0;
    cXPerson* const selected = EGlobal::GetSelectedPerson();
    if (!selected) return;
    m_pPlayer = selected;
    // With the count already at 0 and the highlights off, returning here makes a busy person or a
    // paused game look as if nothing were in reach.
    if (HasQueuedActions(selected) || SimulatorPaused()) return;

    cFixedWorld* const world = GetFixedWorld();
    InfluenceMap* const map = world ? world->GetInfluenceMap() : nullptr;
    // The map is indexed by tile, whose x runs along world y, so the coordinates are passed
    // swapped.
    const IObjectList* const cell = map ? map->GetObjectList(int32_t(m_pos.y), int32_t(m_pos.x)) : nullptr;
    if (!cell) return;

    const ActionMenu* const menu = HubMenu();
    if (cXObject* const menuObject = menu ? menu->GetSelectedObject() : nullptr) {
        // Counts apart from m_actionProximity: it only tells whether the menu's object is held
        // with nothing else in reach, in which case it gets no cursor highlight.
        int32_t lit = 0;
        for (cXObject* const obj : cell->GetItems()) {
            IVokInstance* const drawable = DrawableOf(obj);
            if (!drawable) continue;
            if (ShouldHighlightObject(obj, kObjectReach)) {
                drawable->SetHighlight(IVokInstance::kDirectHighlight, true);
                ++lit;
            }
            drawable->PropigateFlagsToSubModels();
        }
        IVokInstance* const menuDrawable = DrawableOf(menuObject);
        const bool heldAlone = menuDrawable == CarriedDrawable(selected) && lit == 0;
        if (menuDrawable && !heldAlone && menuDrawable->HasInteractions())
            menuDrawable->SetHighlight(IVokInstance::kCursorHighlight, true);
    }

    for (cXObject* const obj : cell->GetItems()) {
        if (!ShouldHighlightObject(obj, kObjectReach)) continue;
        IVokInstance* const drawable = DrawableOf(obj);
        drawable->SetHighlight(IVokInstance::kDirectHighlight, true);
        // The pass above set highlights without touching this count, so the objects are tested
        // again here to be counted.
        ++m_actionProximity;
        drawable->PropigateFlagsToSubModels();
    }

    const ObjectModule* const module = GetObjectModule();
    const int32_t people = module ? module->GetNumPeople() : 0;
    const EVec2 from(WorldPosOf(selected->GetLocation()).x, WorldPosOf(selected->GetLocation()).y);
    for (int32_t i = 0; i < people; ++i) {
        cXPerson* const other = module->GetPeople(i);
        IVokInstance* const drawable = DrawableOf(other);
        if (!drawable) continue;
        // A person may have been marked through the cell above, so the mark is taken off and must
        // be earned again under kPersonReach and the path test.
        drawable->SetHighlight(IVokInstance::kDirectHighlight, false);
        if (!ShouldHighlightObject(other, kPersonReach)) continue;
        const EVec3 to3 = WorldPosOf(other->GetLocation());
        EVec2 result(0.0f, 0.0f);
        // A person behind a wall or another obstacle is not offered, even when near enough and in
        // front.
        if (CollisionMap::DoesCollideEnvironment(from, EVec2(to3.x, to3.y), kPersonPathRadius, false, false, false,
                                                 result, nullptr))
            continue;
        drawable->SetHighlight(IVokInstance::kDirectHighlight, true);
        ++m_actionProximity;
        drawable->PropigateFlagsToSubModels();
    }
}

// ---------------------------------------------------------------- commands

bool DirectInteractor::CancelTimerAppliesToPerson() const
{
    return m_bCancelTimerActive && !SelectedPetLocked();
}

void DirectInteractor::HandOverToRayTool()
{
    CloseHudMenu(false);
    Interactor::InteractorParams params;
    params.type = RAY_INTERACTOR;
    params.iPlayerID = m_playerId;
    // The new tool is started for the same player. Nothing here uses the members after this call,
    // since it replaces the active tool.
    InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
}

void DirectInteractor::OnCommandPressed(InteractorCommand command, float)
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    // Presses are ignored without a selected person or while a change of game flow is pending, and
    // the other three handlers start with the same test.
    if (!person || StateMachineFlow::IsFlowRequestPending()) return;
    if (command == IIM::EICMD_ACCEPT_1 && person->IsInSocialMode()) return;
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        if (!(person->IsPet() && !PetsSelectable())) m_bAction = true;
        break;
    case IIM::EICMD_SHOW_CATALOG:
        if (H2DTarget* const hub = Hub()) hub->ToggleHutObjectTransparency();
        break;
    case IIM::EICMD_SWITCH_VOK_PREV: {
        // The switcher needs the camera back from the director; if it is not given up, the press
        // has no effect.
        if (!ReleaseCameraDirector()) return;
        H2DTarget* const hub = SwitcherHub();
        if (!GetGameData()->m_VokSwitcherLockout && hub && !m_vokSwitcherMode) {
            m_vokSwitcherMode = true;
            m_vokSwitcherCountDown = kSwitcherPressFrames;
            hub->ActivateVokSwitcher();
        }
        // Leaving here skips the timer test below, so opening the switcher does not cut short the
        // wait before the queue is cancelled.
        return;
    }
    case IIM::EICMD_CANCEL:
        person->CancelAllActions();
        m_usingOrvelMenu = false;
        break;
    case IIM::EICMD_CHANGE_CONTROL_MODE:
        HandOverToRayTool();
        break;
    default:
        break;
    }
    // Any other press during the wait after a switch counts as taking control, so the queue is cut
    // at once instead of when the timer runs out.
    if (CancelTimerAppliesToPerson()) {
        ClearCancelTimer();
        CancelQueuedActions();
    }
}

void DirectInteractor::OnCommandRepeated(InteractorCommand command, float)
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person || StateMachineFlow::IsFlowRequestPending()) return;
    // A repeat never shortens the countdown: it acts only when fewer frames are left than it would
    // set. Holding the button thus keeps the panel from timing out.
    if (command != IIM::EICMD_SWITCH_VOK_PREV || m_vokSwitcherCountDown >= kSwitcherRepeatFrames) return;
    m_vokSwitcherCountDown = kSwitcherRepeatFrames;
    if (!ReleaseCameraDirector()) return;
    H2DTarget* const hub = SwitcherHub();
    if (!m_vokSwitcherMode && !GetGameData()->m_VokSwitcherLockout && hub) {
        hub->ActivateVokSwitcher();
        m_vokSwitcherMode = true;
    }
}

void DirectInteractor::OnCommandReleased(InteractorCommand command)
{
    if (!EGlobal::GetSelectedPerson() || StateMachineFlow::IsFlowRequestPending()) return;
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        // Letting go before the menu could open withdraws the wish, as UpdateReach opens it only
        // while this flag is set.
        m_bAction = false;
        break;
    case IIM::EICMD_PLAYER_MOVE_X:
        // Each axis is zeroed by its own release, so letting go of one leaves the other steering.
        m_StickInputValueRead[0].x = 0.0f;
        break;
    case IIM::EICMD_PLAYER_MOVE_Y:
        m_StickInputValueRead[0].y = 0.0f;
        break;
    case IIM::EICMD_CAMERA_TRANSLATE_X:
        m_StickInputValueRead[1].x = 0.0f;
        break;
    case IIM::EICMD_CAMERA_TRANSLATE_Y:
        m_StickInputValueRead[1].y = 0.0f;
        break;
    case IIM::EICMD_SWITCH_VOK_PREV:
        if (m_vokSwitcherMode && SwitcherHub()) CloseSwitcher();
        break;
    default:
        break;
    }
}

void DirectInteractor::OnCommandUpdate(InteractorCommand command, float value)
{
    if (!EGlobal::GetSelectedPerson() || StateMachineFlow::IsFlowRequestPending()) return;
    switch (command) {
    case IIM::EICMD_PLAYER_MOVE_X:
    case IIM::EICMD_PLAYER_MOVE_Y:
        // A locked pet ignores the stick, and the movement flag stays unset as well, so fast
        // forward is not held off on its account.
        if (SelectedPetLocked()) break;
        (command == IIM::EICMD_PLAYER_MOVE_X ? m_StickInputValueRead[0].x : m_StickInputValueRead[0].y) = value;
        m_stickMovementOccured = true;
        break;
    case IIM::EICMD_CAMERA_TRANSLATE_X:
        m_StickInputValueRead[1].x = value;
        break;
    case IIM::EICMD_CAMERA_TRANSLATE_Y:
        m_StickInputValueRead[1].y = value;
        break;
    default:
        break;
    }
}

DirectInteractor* GetPlayerDirectInteractor(int32_t player)
{
    // The cast gives null when the player has no such tool or the tool is of another type, so
    // callers must test the result.
    return dynamic_cast<DirectInteractor*>(
        InteractorManager::GetSingleton()->GetPlayerInteractor(player, DIRECT_INTERACTOR));
}

}  // namespace InteractorModule
