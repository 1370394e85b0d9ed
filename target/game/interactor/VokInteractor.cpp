/*
 * Drives a ground cursor that the left stick moves, with a trail of fading squares, a marker over
 * the selected person and a menu for the objects under the cursor. Command callbacks mostly store
 * flags and stick values; Update consumes them, placing the cursor first, then moving it, running
 * the state machine and finally the household switcher. The state goes from following to free
 * movement, and from there to waiting while a menu is asked for. Overlap reports supply a gravity
 * well whose height the cursor eases towards. Nearly all of the frame's work needs a selected
 * person.
 */
#include "target/game/interactor/VokInteractor.h"

#include "common/base/core/Numeric.h"
#include "common/base/core/NodeList.h"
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
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <cmath>
#include <iterator>

namespace InteractorModule {

using IIM = InteractorInputManager;

// Named, not anonymous: the library compiles its sources in batches, and the
// other tools keep helpers of the same names.
namespace vok_cursor {

// The commands a person in social mode does not take.
bool BlockedInSocialMode(IIM::InteractorCommand command)
{
    return command == IIM::EICMD_ACCEPT_1 || command == IIM::EICMD_CHANGE_CONTROL_MODE ||
           command == IIM::EICMD_SWITCH_VOK_NEXT || command == IIM::EICMD_SWITCH_VOK_PREV;
}

// This player's cursor highlight on a drawable.
uint32_t CursorHighlightOf(int32_t player)
{
    return player == 0 ? IVokInstance::kCursorHighlight : IVokInstance::kDirectHighlight;
}

// Height is ignored and no root is taken, so limits compared with the result must be squared too:
// (0, 0) and (3, 4) give 25, not 5.
float GroundDistanceSquared(const EVec3& a, const EVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The centre of the tile under a point, at the squares' height.
EVec3 TileCentre(const EVec3& at)
{
    // UpdateFreeMove detects a change of tile with the same conversion, so squares and tile
    // changes agree. A converted coordinate of 3 gives a centre of 3.5.
    return EVec3(float(ConsoleFloatToS32(at.x)) + 0.5f, float(ConsoleFloatToS32(at.y)) + 0.5f,
                 VokInteractor::kSquareHeight);
}

EIObjectMan* HouseObjects()
{
    const EHouse* const house = GetULMGlobals()->_pCurHouse;
    return house ? house->m_pObjectMan : nullptr;
}

// The drawable the person holds in slot 0, when it holds one.
IVokInstance* HeldDrawable(cXPerson* person)
{
    ObjectSlot* const slot = person ? person->GetObjectSlot(0) : nullptr;
    const ObjectModule* const module = GetObjectModule();
    // Object id 0 marks an empty slot, so it is ruled out before the lookup.
    if (!slot || slot->GetObjectID() == 0 || !module) return nullptr;
    cXObject* const held = module->GetObjectFromID(slot->GetObjectID());
    return held ? held->TreeZad::GetIVokInstance() : nullptr;
}

}  // namespace vok_cursor

// A marker for "not placed yet", compared exactly by PlaceCursor. OnStart stores it, and the first
// Update with a selected person replaces it.
const EVec3 VokInteractor::s_invalidPos{-1000.0f, -1000.0f, -1000.0f};

VokInteractor::VokInteractor() = default;

VokInteractor::~VokInteractor()
{
    // An open switcher belongs to the hub's screen and would stay active after this tool is gone.
    if (m_vokSwitcherMode) CloseSwitcher();
}

// ---------------------------------------------------------------- lifecycle

void VokInteractor::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
}

void VokInteractor::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

void VokInteractor::OnStart(const InteractorParams* params)
{
    // Null params keep the player id from before; the session opened here and the one closed in
    // OnStop both use it.
    if (params) m_playerId = params->iPlayerID;
    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(SessionTables::kVokButtons)), SessionTables::kVokButtons,
                           int32_t(std::size(SessionTables::kCursorSticks)), SessionTables::kCursorSticks,
                           "VokInteractor", SessionTables::kLivePlayPriority);
    SetupCamera();
    m_pos = s_invalidPos;
    ResetInputState();
    m_pHalomark = Halomark::GetHalomark();
    // Until a camera is set again, Update leaves stick movement and the state machine alone, and
    // an immediate cut moves just the cursor.
    m_pCamera = nullptr;
    m_bRequestedImmediateCutTo = false;
    m_bHalomarkParticlesInitialized = false;
    m_bHalomarkReturnHasStarted = false;
    m_gravityObject = nullptr;
    m_lastGravityObject = nullptr;
    m_state = FOLLOWING_VOK;
    for (FadeSquare& square : m_fadeSquare) square.StopDraw();
    m_nextFadeSquare = 0;
    m_time = 0.0f;
}

void VokInteractor::OnStop()
{
    EGlobal* const hub = GetULMGlobals();
    // The id indexes a fixed array, so one outside it skips the write.
    if (m_playerId >= 0 && m_playerId < int32_t(std::size(hub->_playerInteractorType)))
        // The pointer is what the player finds again at the next start.
        hub->_playerInteractorType[m_playerId] = RAY_INTERACTOR;
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    if (m_pHalomark) m_pHalomark->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
}

void VokInteractor::SetupCamera()
{
    if (EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera()) camera->SetMode(EVoksCam::CAM_MODE_ZOOM);
}

// ---------------------------------------------------------------- small operations

float VokInteractor::GetSelectionRadius()
{
    // While following, the radius of 0 shrinks the highlight box to a vertical line at the cursor.
    return m_state == FOLLOWING_VOK ? 0.0f : Interactor::GetSelectionRadius();
}

float VokInteractor::GetBeamScale() const
{
    // The beam grows with the time since the start: 0.01 up to about half a second, 0.5 at 1.0 and
    // full size from 1.5 on. The floor keeps the scale from reaching zero or going negative.
    const float s = m_time - 0.5f;
    return s < 0.01f ? 0.01f : (s > 1.0f ? 1.0f : s);
}

void VokInteractor::ResetSnapTimer()
{
    m_timeToSnap = EVoksCam::s_newControlParms.m_timeToSnapBack;
    m_bHalomarkReturnHasStarted = false;
}

void VokInteractor::ResetInputState()
{
    Interactor::ResetInputState();
    m_bAction = false;
    // A camera cut that is still pending is dropped along with the action, so a reset between the
    // request and the next Update cancels it.
    m_bSetupCutToVokWasRequested = false;
}

void VokInteractor::ReturnHalomarkToVok()
{
    m_state = FOLLOWING_VOK;
}

void VokInteractor::ImmediatelyCutCursorAndCameraToPos(const EVec3& pos)
{
    m_bRequestedImmediateCutTo = true;
    m_pos = pos;
    if (m_pCamera) m_pCamera->ForceTarget(pos);
}

// Works as a search for the nearest box, spread over several calls. A null call opens a round: it
// saves the previous well, puts the new one at the cursor on height 0 and resets the best
// distance. Each later call with a bound then competes on ground distance.
void VokInteractor::UpdateOverlapIntersection(OverlapData* data)
{
    if (!data) {
        m_gravityWellLast = m_gravityWell;
        m_gravityWellBound = EBound3();
        m_gravityWell = EVec3(m_pos.x, m_pos.y, 0.0f);
        m_gravityWellDist2 = kNoWellDist2;
        return;
    }
    if (!data->m_pBound) return;
    EVec3 candidate = data->m_pBound->Center();
    // The well sits on top of the box, so the cursor rises to the object's upper face and not to
    // its middle.
    candidate.z = data->m_pBound->vMax.z;
    const float d2 = vok_cursor::GroundDistanceSquared(candidate, m_pos);
    // On equal distances the bound reported first stays.
    if (d2 >= m_gravityWellDist2) return;
    m_gravityWell = candidate;
    m_gravityWellBound = *data->m_pBound;
    m_gravityWellDist2 = d2;
    m_gravityObject = data->m_pObject;
}

bool VokInteractor::ChooseAction(Interaction* ia)
{
    return QueuePickOnPerson(ia);
}

// ---------------------------------------------------------------- the frame

void VokInteractor::StartCurrentSquare(const EVec3& at, bool init)
{
    // Fading begins at once here, whereas AdvanceTrail leaves its new square at full strength
    // until the cursor moves on.
    FadeSquare& square = m_fadeSquare[m_nextFadeSquare];
    square.StartDraw(at, init);
    square.StartFade();
}

// Needs a selected person, which Update has checked before the call. The first block repeats until
// that person stands on a tile inside the world, but moves the cursor just when it is still
// unplaced.
void VokInteractor::PlaceCursor(const EVec3& personPos)
{
    if (!m_bHalomarkParticlesInitialized && m_pHalomark) {
        const cXPerson* const person = EGlobal::GetSelectedPerson();
        const FTilePt& lot = person->GetLocation();
        const cFixedWorld* const world = GetFixedWorld();
        if (world && !world->OutOfBounds(CTilePt(lot.x.Integer(), lot.y.Integer(), 0))) {
            m_bHalomarkParticlesInitialized = true;
            if (m_pos == s_invalidPos) {
                m_pos = EVec3(personPos.x, personPos.y, 0.0f);
                StartCurrentSquare(vok_cursor::TileCentre(m_pos), true);
            }
        }
    }
    // Without a marker, or with the person outside the world, the cursor starts at (1, 1). It then
    // counts as placed, so a later pass through the block above does not move it to the person.
    if (m_pos == s_invalidPos) {
        m_pos = EVec3(1.0f, 1.0f, 0.0f);
        StartCurrentSquare(vok_cursor::TileCentre(m_pos), true);
    }
}

void VokInteractor::AdvanceTrail()
{
    // The order matters. The square being left starts to fade, squares already on the new tile are
    // stopped, and then the new one is drawn; stopping them after the draw would wipe out the new
    // square as well.
    m_fadeSquare[m_nextFadeSquare].StartFade();
    const EVec3 at = vok_cursor::TileCentre(m_pos);
    // A tile whose square still shows gets it anew, not a second one.
    for (FadeSquare& square : m_fadeSquare)
        if (square.GetPos() == at) square.StopDraw();
    // The squares form a ring: after the last index comes 0, so a long trail reuses its oldest
    // square.
    m_nextFadeSquare = (m_nextFadeSquare + 1) % kNumFadeSquares;
    m_fadeSquare[m_nextFadeSquare].StartDraw(at, false);
}

void VokInteractor::MoveCursorByStick()
{
    if (m_bStickCentered[0]) return;
    EVec3 moved = m_pos;
    // The helper shapes the stick in place; the stored input stays as read.
    EVec2 stick = m_StickInputValueRead[0];
    MoveCursorAlongCameraTargetVector(moved, stick, m_pCamera, m_pCamera->GetCursorSpeed());
    // A step that would leave the world is refused whole, with no sliding along the edge. The
    // stored stick value is zeroed too, so the cursor rests until a new value arrives.
    if (IsPosOutsideWorld(moved))
        m_StickInputValueRead[0] = EVec2(0.0f, 0.0f);
    else
        m_pos = moved;
}

void VokInteractor::UpdateFreeMove(const EVec3& personPos)
{
    // Close to the person, the person's own height replaces that of the well as the cursor's goal.
    if (vok_cursor::GroundDistanceSquared(personPos, m_pos) <= kPersonHeightRange2) m_gravityWell.z = personPos.z;
    // Closes a fixed share of the gap at each update, whatever dt is. With a factor of 0.25, a gap
    // of 4 becomes 3, then 2.25.
    m_pos.z += (m_gravityWell.z - m_pos.z) * EVoksCam::s_newControlParms.m_gravityWellZFactor;
    if (m_pHalomark) {
        m_pHalomark->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
        m_pHalomark->SetTargetPos(&personPos);
    }
    if (ConsoleFloatToS32(m_pos.x) != ConsoleFloatToS32(m_lastPos.x) ||
        ConsoleFloatToS32(m_pos.y) != ConsoleFloatToS32(m_lastPos.y))
        AdvanceTrail();
    if (m_bAction) {
        // The state changes even when the menu is refused. Moving the stick or releasing the
        // accept button leads back to free movement.
        m_state = WAITING_FOR_MENU;
        ExecuteActionMenu();
        m_bAction = false;
    }
}

void VokInteractor::Update(float dt)
{
    Interactor::Update(dt);
    UpdateStickCentering();
    // The cap stops the clock from growing without end; GetBeamScale has long been at its maximum
    // by then.
    if (m_time < 1000.0f) m_time += dt;

    if (!EGlobal::GetSelectedPerson()) return;
    EVec3 p(0.0f);
    GetPersonPosition(&p, EGlobal::GetSelectedPerson(), false, true);
    PlaceCursor(p);
    if (m_pHalomark) m_pHalomark->ClearFrameUpdateCount();
    for (FadeSquare& square : m_fadeSquare) square.Update(dt);

    if (m_pCamera && !IsCameraDirectorInControl()) {
        // A pending snap takes the whole step: the stick and the state machine wait for the next
        // update, so neither shifts the cursor off the snap position.
        if (m_bSnapTo) {
            m_bSnapTo = false;
            m_pos = m_snapPos;
        } else {
            MoveCursorByStick();
            switch (m_state) {
            // Following lasts a single update once the tool has control, so an accept press made
            // during it is acted on in the next one.
            case FOLLOWING_VOK:
                m_state = FREE_MOVE;
                break;
            case FREE_MOVE:
                UpdateFreeMove(p);
                break;
            case WAITING_FOR_MENU:
                if (!m_bStickCentered[0]) m_state = FREE_MOVE;
                break;
            }
        }
        // Comes after the snap and the stick so that the cut to the person has the last word on
        // the cursor. While the camera director is in control the request stays pending.
        if (m_bSetupCutToVokWasRequested) {
            m_bSetupCutToVokWasRequested = false;
            m_timeToSnap = 0.0f;
            ImmediatelyCutCursorAndCameraToPos(p);
        }
    }
    // Repeated on each update under the director, which keeps the selection radius at 0 and makes
    // free movement start afresh afterwards.
    if (IsCameraDirectorInControl()) ReturnHalomarkToVok();
    if (m_pHalomark) {
        m_pHalomark->Update(m_playerId);
        m_pHalomark->GetExtents(m_extents);
    }
    UpdateSwitcher();
}

// ---------------------------------------------------------------- household switcher

void VokInteractor::UpdateSwitcher()
{
    H2DTarget* const hub = SwitcherHub();
    if (!m_vokSwitcherMode || !hub) return;
    cXPerson* const chosen = hub->GetVokSwitcherPlayer();
    // Acts just on a change of person, so the cursor is not pulled back on each update while the
    // switcher is open.
    if (chosen && chosen != EGlobal::GetSelectedPerson()) {
        EGlobal::SetSelectedPerson(chosen);
        const EVec3 at = chosen->GetLocation().ToWorldSpace3();
        SnapToPos(EVec3(at.x, at.y, 0.0f));
    }
    if (!EGlobal::GetSelectedPerson())
        CloseSwitcher();
    else if (m_vokSwitcherCountDown > 0 && --m_vokSwitcherCountDown == 0)
        CloseSwitcher();
}

void VokInteractor::CloseSwitcher()
{
    // The tool's own flags are cleared before the hub is looked up, so the mode ends even when the
    // switcher screen is gone.
    m_vokSwitcherMode = false;
    m_vokSwitcherCountDown = 0;
    if (H2DTarget* const hub = SwitcherHub()) hub->DeactivateVokSwitcher();
}

// ---------------------------------------------------------------- highlights and the menu

void VokInteractor::UpdateObjectHighlights(EIObjectMan* objects)
{
    if (!objects) return;
    const H2DTarget* const hub = GetGameData()->m_pH2DTarget;
    const ActionMenu* const menu = hub ? hub->m_pActionMenu : nullptr;
    // While the menu has an object, that object alone is lit, wherever the cursor is, and the
    // search by box is skipped.
    if (cXObject* const menuObject = menu ? menu->GetSelectedObject() : nullptr) {
        objects->TurnOffAllHighlights(0);
        if (IVokInstance* const drawable = menuObject->TreeZad::GetIVokInstance())
            drawable->SetHighlight(IVokInstance::kCursorHighlight, true);
        return;
    }
    const float r = GetSelectionRadius();
    // With radius 0.5 at (4, 6) the box spans x 3.5 to 4.5 and y 5.5 to 6.5. Its fixed height from
    // 0 to 10 makes the cursor's own height irrelevant.
    const EBound3 box(EVec3(m_pos.x - r, m_pos.y - r, 0.0f), EVec3(m_pos.x + r, m_pos.y + r, 10.0f));
    const uint32_t mine = vok_cursor::CursorHighlightOf(m_playerId);
    TNodeList<IVokInstance*> drawables(false);
    objects->GetObjects(drawables);
    for (ENodeList::Iterator it = drawables.Head(); it; it = ENodeList::Next(it)) {
        IVokInstance* const drawable = TNodeList<IVokInstance*>::GetData(it);
        const EBound3* const bounds = drawable ? drawable->GetBounds() : nullptr;
        if (!bounds) continue;
        // Written as true or false for each drawable with bounds, so an object the cursor has left
        // loses its highlight in the same pass. One without interactions is not lit even under the
        // cursor.
        drawable->SetHighlight(mine, bounds->Overlap(box) && drawable->HasInteractions());
    }
}

void VokInteractor::ExecuteActionMenu()
{
    const HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud || !hud->IsMenuAvailable()) {
        UISimulatorSupport::play_sound(kMenuRefusedSound);
        m_bAction = false;
        return;
    }
    TNodeList<IVokInstance*> list(false);
    // The menu's objects come from the highlights, so what UpdateObjectHighlights lit last decides
    // what is offered.
    if (const EIObjectMan* const objects = vok_cursor::HouseObjects())
        objects->GetObjectsWithCursorHighlight(IVokInstance::kCursorHighlight, list);
    if (!list.IsEmpty()) {
        IVokInstance* const held = vok_cursor::HeldDrawable(EGlobal::GetSelectedPerson());
        // A held object is moved to the front just when it is among the highlighted ones. Removing
        // it first keeps it from being listed twice.
        if (const auto it = held ? list.Search(held) : nullptr) {
            list.Remove(it);
            list.AddHead(held);
        }
    }
    FlashPiMenu* const menu = GameData::GetPlayerPiMenu();
    if (menu && menu->CreateObjectMenuFromObjList(list)) UISimulatorSupport::play_sound(kMenuOpenedSound);
    // Runs whether or not a menu was made, so the same press cannot ask again.
    ResetInputState();
}

// ---------------------------------------------------------------- commands

void VokInteractor::CancelSelectedPersonsActions() const
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person || person->IsPet()) return;
    // A sleeping person keeps the last action; anyone else loses all of them. Pets are left alone.
    if (person->IsSleeping())
        person->CancelAllButLastActions();
    else
        person->CancelAllActions();
}

void VokInteractor::OnCommandPressed(InteractorCommand command, float)
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return;
    if (person->IsInSocialMode() && vok_cursor::BlockedInSocialMode(command)) return;
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        // The press is merely noted. UpdateFreeMove opens the menu, so that happens during an
        // update and in the free state.
        if (!person->IsPet() || PetsSelectable()) m_bAction = true;
        break;
    case IIM::EICMD_CHANGE_CONTROL_MODE: {
        const H2DTarget* const hub = GetGameData()->m_pH2DTarget;
        if (hub && hub->GetPauseMenuActive()) break;
        InteractorParams params;
        params.type = DIRECT_INTERACTOR;
        params.iPlayerID = m_playerId;
        // The steps after this call use the game's globals and none of this tool's members, so
        // they do not depend on what the switch did to it.
        InteractorManager::GetSingleton()->ChangeActiveInteractor(&params);
        if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->CloseMenu(false);
        CancelSelectedPersonsActions();
        break;
    }
    case IIM::EICMD_SWITCH_VOK_PREV: {
        // The switcher needs the camera: if the director does not give it up, nothing is opened
        // and no cut is requested.
        if (!ReleaseCameraDirector()) break;
        H2DTarget* const hub = SwitcherHub();
        // The mode check keeps a second press from restarting the countdown or activating the
        // screen again.
        if (hub && !GetGameData()->m_VokSwitcherLockout && !m_vokSwitcherMode) {
            m_bSetupCutToVokWasRequested = true;
            m_vokSwitcherMode = true;
            m_vokSwitcherCountDown = kSwitcherPressFrames;
            hub->ActivateVokSwitcher();
        }
        break;
    }
    default:
        break;
    }
}

void VokInteractor::OnCommandRepeated(InteractorCommand command, float)
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (person && !person->IsPet() && person->IsInSocialMode() && vok_cursor::BlockedInSocialMode(command)) return;
    // Holding the button tops the countdown up whenever it has dropped below the repeat value, so
    // the switcher stays open. A longer count left from the press is not cut short.
    if (command != IIM::EICMD_SWITCH_VOK_PREV || m_vokSwitcherCountDown >= kSwitcherRepeatFrames) return;
    m_vokSwitcherCountDown = kSwitcherRepeatFrames;
    H2DTarget* const hub = SwitcherHub();
    // Opening by repeat asks for no camera cut, unlike opening by press.
    if (!m_vokSwitcherMode && person && hub) {
        m_vokSwitcherMode = true;
        hub->ActivateVokSwitcher();
    }
}

void VokInteractor::OnCommandReleased(InteractorCommand command)
{
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        // A press released before an update has consumed it opens no menu.
        m_bAction = false;
        if (m_state == WAITING_FOR_MENU) m_state = FREE_MOVE;
        ResetSnapTimer();
        break;
    case IIM::EICMD_SWITCH_VOK_PREV:
        if (m_vokSwitcherMode && SwitcherHub()) CloseSwitcher();
        break;
    default:
        // Commands that are no stick axis yield null and are ignored. For an axis the stored value
        // must go to zero, or the cursor would keep drifting with the last reading.
        if (float* const stored = StickCommandValue(command)) *stored = 0.0f;
        break;
    }
}

void VokInteractor::OnCommandUpdate(InteractorCommand command, float value)
{
    if (float* const stored = StickCommandValue(command)) *stored = value;
}

}  // namespace InteractorModule
