/*
 * Turns the player's commands into a placing session: a new object comes into hand, is turned,
 * dropped on the lot, and the client hears the outcome. OnStart settles the cursor position and
 * passes the parameters to StartPlacement, which keeps them in m_params, where later notifications
 * and repeat placements read them. A successful drop either leaves the hand empty or leads
 * straight back into StartPlacement for the next copy. The undo record is shared with the other
 * object tools, so it is erased before each attempt and on leaving.
 */
#include "target/game/interactor/PlaceManipulator.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/targets/CURTarget.h"

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

constexpr float kStartRayStep = 0.1f;
// Rotate steps an even facing through 0, 2, 4 and 6, so four turns make a full circle. The cap
// ends the loop when the wanted direction is never met, such as an odd one.
constexpr int32_t kMaxRestartTurns = 4;

}  // namespace

PlaceManipulator::PlaceManipulator()
{
    m_interestFade = PyramidFade::kInterestFade_AllObjects;
}

void PlaceManipulator::OnCreate()
{
    ObjectManipulator::OnCreate();
    m_szControllerFilterDebugName = "Interactor-Placemode";
}

void PlaceManipulator::OnStart(const InteractorParams* params)
{
    ObjectManipulator::OnStart(params);
    if (!GetIsBlueprintModeEnabled()) {
        RayManipulator::Update(kStartRayStep);
        // Written after the ray update, so the camera's target replaces whatever position that
        // step left. Without a camera that position stays, and the clamp applies either way.
        if (const EVoksCam* const camera = GameData::GetPlayerCamera()) m_pos = camera->GetTarget().m_vLookAt;
        ClampPosToLot(m_pos);
    }
    SetBaseCursorState(kCursorState_Place);
    PlaceManipulatorParams own;
    // The cast also gives null for a null pointer. A record of another type hands over only its
    // common part, so the GUID stays 0, no direction is forced and cancelling is allowed.
    if (const auto* const given = dynamic_cast<const PlaceManipulatorParams*>(params))
        own = *given;
    else if (params)
        static_cast<InteractorParams&>(own) = *params;
    StartPlacement(&own);
}

bool PlaceManipulator::StartPlacement(const PlaceManipulatorParams* params)
{
    if (!params) return false;
    m_params = *params;
    if (!m_PlacementObject.CreateNewPlacementObjectFromGuid(uint32_t(m_params.m_ObjectGUID), m_params.m_ColorIndex))
        return false;
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    // Goes through Rotate so that the grid turns with the object. From facing 0 to a wanted 6 it
    // passes 2 and 4, three turns in all.
    if (m_params.m_bSetDirection)
        for (int32_t n = 0; n < kMaxRestartTurns && object->GetData(kObjDataDirection) != m_params.m_Direction; ++n)
            m_PlacementObject.Rotate(PlacementObject::CW);
    SetIsCursorModelEnabled(false);
    m_bMoveEnabled = true;
    return true;
}

void PlaceManipulator::OnCommandPressed(InteractorCommand command, float)
{
    const bool holding = m_PlacementObject.ObjectIsInHand();
    switch (command) {
        case IIM::EICMD_ACCEPT_1:
            if (holding) TryPlacingCurrentObject();
            return;
        case IIM::EICMD_ACCEPT_3:
            m_blueprintMode = !m_blueprintMode;
            return;
        case IIM::EICMD_CURSOR_NAV_UP:
        case IIM::EICMD_CURSOR_NAV_DOWN:
        case IIM::EICMD_CURSOR_NAV_LEFT:
        case IIM::EICMD_CURSOR_NAV_RIGHT:
            if (GetIsBlueprintModeEnabled()) StepCursor(command);
            return;
        case IIM::EICMD_CANCEL:
            if (holding && m_params.m_AllowCancel) CancelSession();
            return;
        case IIM::EICMD_CURSOR_ROTATE_CW:
            m_bMoveEnabled = true;
            TurnObjectInHand(PlacementObject::CCW);
            return;
        case IIM::EICMD_ACCEPT_4:
        case IIM::EICMD_CURSOR_ROTATE_CCW:
            m_bMoveEnabled = true;
            TurnObjectInHand(PlacementObject::CW);
            return;
        case IIM::EICMD_SHOW_CATALOG: {
            CallbackData data;
            NotifyClient(CNS_SHOW_CATALOG, data, m_params);
            return;
        }
        case IIM::EICMD_EXIT_TOOL:
            if (holding) {
                UISimulatorSupport::play_sound(PlacementObject::kErrorSound);
            } else {
                m_UndoRedoCommand.Erase();
                CallbackData data;
                NotifyClient(CNS_EXIT_TOOL, data, m_params);
            }
            return;
        default:
            return;
    }
}

void PlaceManipulator::OnCommandRepeated(InteractorCommand command, float)
{
    if (GetIsBlueprintModeEnabled()) StepCursor(command);
}

void PlaceManipulator::TryPlacingCurrentObject()
{
    m_UndoRedoCommand.Erase();
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    if (!object) return;
    // Tile and facing are read while the object is still in hand. After a refused drop the object
    // goes back to this tile, with the container slot the attempt may have left in data.
    FTilePt tile = object->GetLocation();
    const int16_t direction = object->GetData(kObjDataDirection);
    PlacementData data;
    if (!m_PlacementObject.Drop(&data)) {
        m_PlacementObject.Place(tile, data);
        return;
    }
    UndoRedoCommand& record = m_UndoRedoCommand;
    record.m_CommandID = m_IsInventoryMode ? kUndoObjectFromInventory : kUndoObjectBought;
    record.m_ObjectID = object->GetID();
    record.m_ObjectDir = direction;
    record.m_ObjectPos = object->GetLocation();
    record.m_Price = UISimulatorSupport::get_price(object->GetSelector());
    object->SetWasPlacedByPlayer(true);

    CallbackData placed;
    placed.m_ObjSelectorGUID = m_params.m_ObjectGUID;
    placed.m_PlacedObject = object;
    NotifyClient(CNS_OPERATION_STATE_SUCCESS, placed, m_params);
    // The client answers by setting this flag inside the notification just made. The facing saved
    // before the drop goes into m_params, so the next copy starts turned the same way.
    if (placed.m_RestartPlacement) {
        m_params.m_Direction = direction;
        m_params.m_bSetDirection = true;
        const PlaceManipulatorParams again = m_params;
        StartPlacement(&again);
        return;
    }
    SetIsCursorModelEnabled(true);
    PointArrowAt(object, "PlaceManipulator::TryPlacingCurrentObject");
}

void PlaceManipulator::PointArrowAt(cXObject* object, const char* tag)
{
    const IVokInstance* const drawable = GetObjectInstance(object);
    SetNewArrowPosition(drawable ? CalculateArrowPos(drawable->GetObCenter()) : EVec2(0.0f, 0.0f));
    if (m_CURRefID != 0)
        if (CURTarget* const cursor = CURTarget::Instance()) cursor->AddVisibilityRef(m_CURRefID, tag);
}

void PlaceManipulator::CancelSession()
{
    CallbackData cancelled;
    NotifyClient(CNS_SESSION_CANCEL, cancelled, m_params);
    // Whether the light must be redone is asked before Destroy, because the object cannot be
    // queried afterwards. The recomputation itself waits until the object is gone, so that it no
    // longer counts.
    bool relight = false;
    if (cXObject* const object = m_PlacementObject.GetObjectInHand()) {
        relight = object->GetObjectLightSource() == 1 || object->IsWindow();
        PointArrowAt(object, "PlaceManipulator::CancelSession");
    }
    m_PlacementObject.Destroy();
    if (relight) RecomputeLightingGrid(nullptr);
    SetIsCursorModelEnabled(true);
    if (GetIsBlueprintModeEnabled()) ExitBlueprintMode();
}

}  // namespace InteractorModule
