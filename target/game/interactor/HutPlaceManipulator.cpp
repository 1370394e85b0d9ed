/*
 * Runs the session in which a hut is placed on the lot: a marker object is held in hand, and a
 * preview of the hut's footprint follows it. Starting a session makes the marker and reads the
 * recipe. Each update then moves the preview under the marker, or to the nearest fitting spot
 * found towards the middle of the lot. The tile where the preview last fitted is kept in m_params,
 * and accepting builds there, not at the marker. Accept and cancel both end the session by
 * releasing the recipe and destroying the marker, which stops the following.
 */
#include "target/game/interactor/HutPlaceManipulator.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/HUTIO.h"
#include "target/game/ui/targets/HutRecipe.h"

#include <cmath>
#include <new>

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

// Time step handed to the single ray update made when the tool starts outside blueprint mode.
constexpr float kStartUpdateStep = 0.1f;
constexpr int32_t kMaxTurnsToDirection = 4;
constexpr int16_t kLightSource = 1;

int32_t MarkerDirection(const cXObject* object) { return object->GetData(kObjDataDirection); }

// The whole tile the marker stands on, at ground level.
CTilePt MarkerTile(const cXObject* object) { return CTilePt(object->GetLocation(), 1); }

// The marker and the grid under it, so that neither stands in the way of
// the footprint's test.
void LiftMarker(PlacementObject& hand)
{
    // Objects already out of the world are skipped, so calling this twice in a row is harmless.
    if (cXObject* const marker = hand.GetObjectInHand(); marker && marker->IsInWorld()) marker->Pickup();
    if (cXMTObject* const grid = hand.GetGridObject(); grid && grid->IsInWorld()) grid->Pickup();
}

}  // namespace

HutPlaceManipulator::HutPlaceManipulator() { m_szControllerFilterDebugName = "Interactor-HutPlacemode"; }

HutPlaceManipulator::~HutPlaceManipulator()
{
    // The tool owns the recipe and its reader. The recipe is already null after a finished or
    // cancelled session, which delete accepts.
    delete m_params.m_pHutRecipe;
    delete m_params.m_pHutio;
}

void HutPlaceManipulator::OnCreate() { ObjectManipulator::OnCreate(); }

void HutPlaceManipulator::OnStart(const InteractorParams* params)
{
    ObjectManipulator::OnStart(params);
    m_bMoveEnabled = true;
    if (!GetIsBlueprintModeEnabled()) {
        // The ray update runs first because the camera's look-at point, when there is a camera,
        // then replaces m_pos. The clamp comes last so that the start position lies on the lot
        // either way.
        RayManipulator::Update(kStartUpdateStep);
        if (m_pCamera) m_pos = m_pCamera->GetTarget().m_vLookAt;
        ClampPosToLot(m_pos);
    }
    SetBaseCursorState(kCursorState_Place);
    // Parameters of another type cast to null, and StartPlacement then leaves the current session
    // as it was.
    StartPlacement(dynamic_cast<const HutPlaceManipulatorParams*>(params));
}

void HutPlaceManipulator::StartPlacement(const HutPlaceManipulatorParams* params)
{
    if (!params) return;
    // Both pointers are saved before the assignment below overwrites them; otherwise the earlier
    // session's reader and recipe could no longer be deleted.
    HUTIO* const previous = m_params.m_pHutio;
    HutRecipe* const unbuilt = m_params.m_pHutRecipe;
    m_params = *params;
    // A session still open leaves its preview on the lot: it goes with the
    // reader that made it.
    if (previous) previous->DeleteHutPlacementObject();
    delete previous;
    delete unbuilt;
    // The copy also took the caller's pointers. Clearing them means the tool deletes only what it
    // allocates itself, even if an allocation below fails.
    m_params.m_pHutio = nullptr;
    m_params.m_pHutRecipe = nullptr;

    if (m_PlacementObject.CreateNewPlacementObjectFromGuid(m_params.m_ObjectGUID, m_params.m_ColorIndex)) {
        if (m_params.m_bSetDirection) {
            cXObject* const marker = m_PlacementObject.GetObjectInHand();
            // Turns the marker step by step until it faces the wanted direction, and gives up
            // after four turns so that a direction it never reaches cannot hang the loop.
            for (int32_t turn = 0; turn < kMaxTurnsToDirection && MarkerDirection(marker) != m_params.m_Direction; ++turn)
                m_PlacementObject.Rotate(PlacementObject::CW);
        }
        SetIsCursorModelEnabled(false);
    }
    m_params.m_pHutio = new (std::nothrow) HUTIO;
    m_params.m_pHutRecipe = new (std::nothrow) HutRecipe;
    if (m_params.m_pHutio) {
        m_params.m_pHutio->ReadHutRecipe(m_params.m_pHutRecipe, uint32_t(m_params.m_binaryGUID));
        m_params.m_pHutio->MakeHutPlacementObject(m_params.m_pHutRecipe);
    }
}

void HutPlaceManipulator::Update(float dt)
{
    ObjectManipulator::Update(dt);
    if (m_PlacementObject.ObjectIsInHand()) FollowMarkerWithFootprint();
}

void HutPlaceManipulator::FollowMarkerWithFootprint()
{
    cXObject* const marker = m_PlacementObject.GetObjectInHand();
    HutRecipe* const recipe = m_params.m_pHutRecipe;
    HUTIO* const hutio = m_params.m_pHutio;
    // The recipe is null once a session has ended, so nothing is followed until the next start.
    if (!recipe || !hutio) return;
    // Truncated halves centre an even hut with its middle tile under the
    // marker, one more tile on the high side.
    const int32_t halfX = recipe->m_sizeX / 2;
    const int32_t halfY = recipe->m_sizeY / 2;
    // The origin is the marker's tile less half the hut's size: for a size of 5 and a marker at x
    // 10, the half is 2 and the origin x is 8.
    const CTilePt origin = MarkerTile(marker) - CTilePt(halfX, halfY, 0);
    const int32_t direction = MarkerDirection(marker);
    // Nothing is redone while origin and direction are unchanged. If the footprint was walked
    // inwards, the stored tile differs from this origin, so the search runs again on each update.
    if (origin == m_params.m_cTilePtLastPlace && direction == lastPlacementDir) return;

    lastPlacementDir = int16_t(direction);
    LiftMarker(m_PlacementObject);
    if (hutio->IsHutPlacementObjectInBounds(recipe, origin, direction)) {
        hutio->SetObjectInHand(marker);
        hutio->PlaceHutPlacementObject(recipe, origin, direction);
        m_params.m_cTilePtLastPlace = origin;
    } else {
        WalkFootprintInwards(origin, halfX, halfY, direction);
    }
    PlacementData fresh;
    // The marker was lifted for the test, so it goes back into the world whether or not a spot was
    // found.
    m_PlacementObject.Place(m_OldSnapPosTile, fresh);
}

// Searches from the wanted place straight towards the middle of the lot, one tile length at a
// time, and takes the first spot in bounds. On a 64 x 64 lot with origin (60, 30) and halves of 2,
// the centre is (62, 32), 30 tiles from the middle. The first step of 29 gives (61, 32), hence
// candidate (59, 30). If nothing fits, the last place is kept.
void HutPlaceManipulator::WalkFootprintInwards(const CTilePt& origin, int32_t halfX, int32_t halfY, int32_t direction)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    const EVec2 middle(float(world->GetXSize()) / 2.0f, float(world->GetYSize()) / 2.0f);
    const EVec2 centre(float(origin.GetX() + halfX), float(origin.GetY() + halfY));
    const EVec2 away = centre - middle;
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // A centre exactly on the middle has no direction to walk in, and the division below would be
    // by zero.
    if (length <= 0.0f) return;
    const EVec2 unit(away.x / length, away.y / length);
    for (float step = length - 1.0f; step > 0.0f; step -= 1.0f) {
        const EVec2 q(middle.x + unit.x * step, middle.y + unit.y * step);
        // Steps are measured between centres, so the halves come off again to get an origin.
        const CTilePt candidate(FloorOf(q.x) - halfX, FloorOf(q.y) - halfY, 0);
        if (m_params.m_pHutio->IsHutPlacementObjectInBounds(m_params.m_pHutRecipe, candidate, direction)) {
            m_params.m_pHutio->PlaceHutPlacementObject(m_params.m_pHutRecipe, candidate, direction);
            m_params.m_cTilePtLastPlace = candidate;
            return;
        }
    }
}

// Moves the cursor in blueprint mode only, and puts m_bMoveEnabled back to its earlier value
// whatever the step did to it.
void HutPlaceManipulator::StepCursorOnly(InteractorCommand command)
{
    if (!GetIsBlueprintModeEnabled()) return;
    const bool moveRequested = m_bMoveEnabled;
    StepCursor(command);
    m_bMoveEnabled = moveRequested;
}

void HutPlaceManipulator::OnCommandPressed(InteractorCommand command, float)
{
    const bool holding = m_PlacementObject.ObjectIsInHand();
    switch (command) {
        case IIM::EICMD_ACCEPT_1:
            if (holding) TryPlacingCurrentObject();
            break;
        case IIM::EICMD_ACCEPT_3: m_blueprintMode = m_blueprintMode ? 0 : 1; break;
        case IIM::EICMD_CURSOR_NAV_UP:
        case IIM::EICMD_CURSOR_NAV_DOWN:
        case IIM::EICMD_CURSOR_NAV_LEFT:
        case IIM::EICMD_CURSOR_NAV_RIGHT: StepCursorOnly(command); break;
        case IIM::EICMD_CANCEL:
            if (holding) CancelSession();
            break;
        case IIM::EICMD_CURSOR_ROTATE_CW:
        case IIM::EICMD_CURSOR_ROTATE_CCW:
            m_bMoveEnabled = true;
            // The pad's clockwise button turns the marker the other way.
            TurnObjectInHand(command == IIM::EICMD_CURSOR_ROTATE_CW ? PlacementObject::CCW : PlacementObject::CW);
            break;
        case IIM::EICMD_SHOW_CATALOG: {
            CallbackData data;
            Notify(CNS_SHOW_CATALOG, data);
            break;
        }
        case IIM::EICMD_EXIT_TOOL:
            // Leaving is refused with the error sound while a marker is in hand; the session must
            // be accepted or cancelled first. A real exit also clears the undo record.
            if (holding) {
                UISimulatorSupport::play_sound(PlacementObject::kErrorSound);
            } else {
                m_UndoRedoCommand.Erase();
                CallbackData data;
                Notify(CNS_EXIT_TOOL, data);
            }
            break;
        default: break;
    }
}

void HutPlaceManipulator::OnCommandRepeated(InteractorCommand command, float)
{
    switch (command) {
        case IIM::EICMD_CURSOR_NAV_UP:
        case IIM::EICMD_CURSOR_NAV_DOWN:
        case IIM::EICMD_CURSOR_NAV_LEFT:
        case IIM::EICMD_CURSOR_NAV_RIGHT: StepCursorOnly(command); break;
        default: break;
    }
}

void HutPlaceManipulator::TryPlacingCurrentObject()
{
    cXObject* const marker = m_PlacementObject.GetObjectInHand();
    if (!marker) return;
    const IVokInstance* const drawable = GetObjectInstance(marker);
    // Taken before the marker is lifted and later destroyed, since the arrow is to reappear where
    // the marker was. Without a drawable, m_pos stands in.
    const EVec2 arrow = CalculateArrowPos(drawable ? drawable->GetObCenter() : m_pos);
    LiftMarker(m_PlacementObject);
    // The last fitting tile is used because the walk inwards may have put the preview away from
    // the marker.
    const CTilePt origin = m_params.m_cTilePtLastPlace;
    const int32_t direction = MarkerDirection(marker);
    HUTIO* const hutio = m_params.m_pHutio;
    HutRecipe* const recipe = m_params.m_pHutRecipe;
    // A refusal returns before anything is deleted or reported, so the recipe and the marker stay
    // for another attempt.
    if (!hutio || !hutio->IsHutPlacementObjectInBounds(recipe, origin, direction) ||
        !hutio->PlaceHutPlacementObject(recipe, origin, direction))
        return;
    // The preview goes before the real hut is built on the same tiles. The recipe is released only
    // after PlaceHut has read it.
    hutio->DeleteHutPlacementObject();
    hutio->PlaceHut(recipe, origin, direction);
    ReleaseRecipe();
    CallbackData data;
    data.m_ObjSelectorGUID = int32_t(m_params.m_ObjectGUID);
    Notify(CNS_OPERATION_STATE_SUCCESS, data);
    RestoreCursor(arrow, "HutPlaceManipulator::TryPlacingCurrentObject");
    // The marker is the tool's own new object, never one the player owns: it
    // goes whatever its type's delete flag says, not left behind on the lot.
    m_PlacementObject.Destroy(true);
    if (GetIsBlueprintModeEnabled()) m_blueprintMode = 0;
}

void HutPlaceManipulator::CancelSession()
{
    CallbackData data;
    Notify(CNS_SESSION_CANCEL, data);
    bool relight = false;
    if (cXObject* const marker = m_PlacementObject.GetObjectInHand()) {
        // Read while the marker still exists; the lighting is recomputed further down, once it is
        // gone.
        relight = marker->GetObjectLightSource() == kLightSource || marker->IsWindow();
        const IVokInstance* const drawable = GetObjectInstance(marker);
        RestoreCursor(drawable ? CalculateArrowPos(drawable->GetObCenter()) : EVec2(0.0f, 0.0f),
                      "HutPlaceManipulator::CancelSession");
    }
    m_PlacementObject.Destroy(true);
    // The reader itself is kept after its preview is deleted; the next start or the destructor
    // frees it.
    if (m_params.m_pHutio) m_params.m_pHutio->DeleteHutPlacementObject();
    ReleaseRecipe();
    if (relight) RecomputeLightingGrid(nullptr);
    SetIsCursorModelEnabled(true);
    if (GetIsBlueprintModeEnabled()) m_blueprintMode = 0;
}

void HutPlaceManipulator::RestoreCursor(const EVec2& arrow, const char* tag)
{
    SetIsCursorModelEnabled(true);
    SetNewArrowPosition(arrow);
    if (CURTarget* const cursor = CURTarget::Instance()) cursor->AddVisibilityRef(m_CURRefID, tag);
}

void HutPlaceManipulator::ReleaseRecipe()
{
    delete m_params.m_pHutRecipe;
    // Null marks the session as ended for FollowMarkerWithFootprint and prevents a second delete.
    m_params.m_pHutRecipe = nullptr;
}

}  // namespace InteractorModule
