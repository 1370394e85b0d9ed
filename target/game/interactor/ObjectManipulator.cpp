/*
 * Runs the cursor of the object tools and carries the object in hand with it. Input callbacks only
 * store stick values and raise the move flag; Update spends both, moving the cursor by tiles or
 * stick in blueprint mode and by the pointing ray otherwise, then holds the object inside the lot
 * and places it on the tile below. The highlight pass picks the object under an empty cursor and
 * leaves a gravity well, the height towards which the next Update eases the cursor. World and tile
 * coordinates have exchanged axes throughout, so world y goes with tile x.
 */
#include "target/game/hub/GameData.h"
#include "target/game/interactor/ObjectManipulator.h"

#include "common/base/core/EBound.h"
#include "common/base/core/Numeric.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTileRect.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"

#include <cmath>

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

constexpr int32_t kObjDataNotPickable = 34;
constexpr int16_t kUserFlagNoClone = 0x20;
constexpr float kCursorBoxHeight = 10.0f;
// Both of these factors apply once per call and are not scaled by dt. Ten calls at 0.9 leave about
// 35% of an offset, and four calls at 0.75 leave about 32% of the way from the camera's target to
// a resting object.
constexpr float kGrabOffsetDecay = 0.9f;
constexpr float kCameraKeeps = 0.75f;

// The tile under a world position: the axes are exchanged.
FTilePt TileUnder(const EVec3& pos)
{
    return FTilePt(ObjectManipulator::FloorOf(pos.y), ObjectManipulator::FloorOf(pos.x));
}

// The centre of the object's drawable on the ground; the tile's position
// for an object without one.
EVec3 GroundCentreOf(cXObject* object)
{
    const IVokInstance* const drawable = GetObjectInstance(object);
    EVec3 centre = drawable ? drawable->GetObCenter() : ObjectManipulator::WorldPosOf(object->GetLocation());
    centre.z = 0.0f;
    return centre;
}

CURTarget* Cursor() { return CURTarget::Instance(); }

cXObject* MenuSelectedObject()
{
    const H2DTarget* const hub = GetGameData()->m_pH2DTarget;
    const ActionMenu* const menu = hub ? hub->m_pActionMenu : nullptr;
    return menu ? menu->GetSelectedObject() : nullptr;
}

// A pad step keeps its sign and moves one tile; the marker is spent by the
// move, so the cursor does not run on with what is left of it.
bool TakePadStep(float& value)
{
    // The exact comparison works because StepCursor stores kPadStep itself, not a computed value.
    // Anything else is an analogue deflection and stays as it is.
    if (std::fabs(value) != ObjectManipulator::kPadStep) return false;
    value /= ObjectManipulator::kPadStep;
    return true;
}

}  // namespace

// Rounds down before converting, so a position just off the lot's low edge gets a negative tile:
// -0.5 gives -1, where truncation would give 0 and pass for a tile on the lot.
int32_t ObjectManipulator::FloorOf(float v) { return ConsoleFloatToS32(std::floor(double(v))); }

bool is_object_cloneable(cXObject* object)
{
    // Null counts as not cloneable, so callers need no check of their own.
    return object && (object->GetData(kObjDataUserFlags) & kUserFlagNoClone) == 0;
}

ObjectManipulator::ObjectManipulator() { m_UndoRedoCommand.Erase(); }

EVec3 ObjectManipulator::WorldPosOf(const FTilePt& tile)
{
    // Tile coordinates count sixteenths of a tile: a whole of 40 becomes 2.5. The division is done
    // in float so that half tiles survive.
    return EVec3(float(tile.y.whole) / 16.0f, float(tile.x.whole) / 16.0f, 0.0f);
}

void ObjectManipulator::ResetStaticsForTest() { m_UndoRedoCommand.Erase(); }

bool ObjectManipulator::StepCursor(InteractorCommand command)
{
    // The pad writes into the same slot as the analogue stick. Update tells the two apart by the
    // value alone, so the step must stay exactly kPadStep until then.
    EVec2& stick = m_StickInputValueRead[0];
    switch (command) {
        case IIM::EICMD_CURSOR_NAV_UP: stick.y = kPadStep; break;
        case IIM::EICMD_CURSOR_NAV_DOWN: stick.y = -kPadStep; break;
        case IIM::EICMD_CURSOR_NAV_LEFT: stick.x = -kPadStep; break;
        case IIM::EICMD_CURSOR_NAV_RIGHT: stick.x = kPadStep; break;
        default: return false;
    }
    m_bMoveEnabled = true;
    return true;
}

void ObjectManipulator::TurnObjectInHand(PlacementObject::RotateDirection direction)
{
    UISimulatorSupport::play_sound(kTurnSound);
    m_PlacementObject.Rotate(direction);
    // Makes the remembered tile differ from the current one, so the next update with move input
    // checks and places the turned object again even if the cursor has not left its tile. The
    // clamp keeps a single-tile object off tile 0, 0.
    m_OldSnapPosTile.Set(0, 0);
}

void ObjectManipulator::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
}

void ObjectManipulator::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

void ObjectManipulator::OnStart(const InteractorParams* params)
{
    if (params) m_playerId = params->iPlayerID;
    const auto* const own = dynamic_cast<const ObjectManipulatorParams*>(params);
    // Plain InteractorParams, or none, fail the cast and leave inventory mode off. This is decided
    // afresh at each start, while the player id is kept when there are no params.
    m_IsInventoryMode = own && own->m_IsInventoryMode;
    // No tile on the lot matches -1, -1, so the first move input places the object wherever the
    // cursor is.
    m_OldSnapPosTile.Set(-1, -1);

    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(SessionTables::kObjectToolButtons)),
                           SessionTables::kObjectToolButtons, int32_t(std::size(SessionTables::kCursorSticks)),
                           SessionTables::kCursorSticks, m_szControllerFilterDebugName, SessionTables::kToolPriority);
    SetCameraFilter(m_playerId);
    m_extents = EVec2(1.0f, 1.0f);
    if (m_CURRefID == 0)
        if (CURTarget* const cursor = Cursor()) cursor->AddVisibilityRef(m_CURRefID, "ObjectManipulator::OnStart");
    if (GetIsBlueprintModeEnabled()) CheckAndReapplyBlueprintMode();
    if (H2DTarget* const hub = GetGameData()->m_pH2DTarget)
        hub->TryCreateTutorialDialog(GoalUnlock::kTutorial_BuildBuy, "intro_buildbuy_title", "intro_buildbuy", true,
                                     true, nullptr);
}

void ObjectManipulator::OnStop()
{
    // Blueprint mode outlives the tool unless it was started from the inventory; OnStart then
    // takes the mode up again. The change of tool is announced before any exit.
    if (GetIsBlueprintModeEnabled()) {
        SetBlueprintModeInteractorChanging();
        if (m_IsInventoryMode) ExitBlueprintMode();
    }
    ClearCameraFilter(m_playerId);
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    if (m_CURRefID != 0)
        if (CURTarget* const cursor = Cursor()) cursor->DelVisibilityRef(m_CURRefID, "ObjectManipulator::OnStop");
}

void ObjectManipulator::OnCommandUpdate(InteractorCommand command, float value)
{
    float* const stored = StickCommandValue(command);
    // Commands without a stick slot end here and do not raise the move flag.
    if (!stored) return;
    *stored = value;
    // The camera stick pans; only the cursor's own input moves the object.
    if (command != IIM::EICMD_CAMERA_TRANSLATE_X && command != IIM::EICMD_CAMERA_TRANSLATE_Y) m_bMoveEnabled = true;
}

void ObjectManipulator::OnCommandReleased(InteractorCommand command)
{
    if (float* const stored = StickCommandValue(command)) *stored = 0.0f;
}

void ObjectManipulator::Update(float dt)
{
    // The flag is taken and cleared before anything else runs, so each request serves one update
    // and a request raised later in this one is kept for the next.
    const bool moveRequested = m_bMoveEnabled;
    m_bMoveEnabled = false;

    // The mode is switched here, when the wanted state differs from the last one applied, so
    // several toggles between two updates cost one change or none. Leaving blueprint mode rebuilds
    // the cursor and the grab offset, which the blueprint branch below does not use.
    if (m_blueprintMode != m_lastBlueprintMode) {
        if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->CloseMenu(false);
        if (m_blueprintMode) {
            EnterBlueprintMode(false);
        } else {
            ExitBlueprintMode();
            ResetCursor();
            ResetGrab();
        }
        m_lastBlueprintMode = m_blueprintMode;
    }

    if (GetIsBlueprintModeEnabled()) {
        Interactor::Update(dt);
        EVec2& stick = m_StickInputValueRead[0];
        const bool stepX = TakePadStep(stick.x);
        const bool stepY = TakePadStep(stick.y);
        if (stepX || stepY) {
            // Both axes go into the tile move, but only a stepped one is cleared, so an analogue
            // value on the other axis remains for the next update.
            MoveCursorOneTileAlongCameraTargetVector(m_pos, stick, m_pCamera, IM_SNAP_CENTER);
            if (stepX) stick.x = 0.0f;
            if (stepY) stick.y = 0.0f;
        } else {
            MoveCursorAlongCameraTargetVector(m_pos, stick, m_pCamera, m_pCamera ? m_pCamera->GetCursorSpeed() : 0.0f);
        }
        SetCameraRotationPoint(m_pos);
        ClampPosToWorld(m_pos);
        // The snapped position must come after the clamp, or it could name a tile outside the
        // world.
        SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CENTER);
    } else {
        if (m_pCamera) m_pCamera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
        ParseControls();
        // Runs before the ray update so that the offset added below is already the reduced one.
        if (m_PlacementObject.ObjectIsInHand() && !m_bStickCentered[1]) GradualCenterToObject();
        RayManipulator::Update(dt);
        // The ray gives the point where the object is held; the offset turns it into the object's
        // own position. With the centre at 6, 5.5 and the location at 5, 5, the offset is -1,
        // -0.5.
        m_pos += m_GrabOffset;
        m_bJustPickedUpObject = false;
    }

    if (m_PlacementObject.ObjectIsInHand()) {
        // The clamp has to come first: the tile the object is placed on is read from the clamped
        // position.
        ClampHeldObjectToLot();
        FollowCursorWithObject(moveRequested);
    }
    // Only the height is eased, by a fixed share of the remaining gap per update; the well never
    // pulls the cursor sideways.
    if (m_IsCursorModelEnabled)
        m_pos.z += (m_gravityWell.z - m_pos.z) * EVoksCam::s_newControlParms.m_gravityWellZFactor;
}

void ObjectManipulator::ClampHeldObjectToLot()
{
    const cFixedWorld* const world = GetFixedWorld();
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    if (!world || !object) return;
    const float xSize = float(world->GetXSize());
    const float ySize = float(world->GetYSize());
    cXMTObject* const mt = object->IsMultiTile() ? object->GetMTObject() : nullptr;
    if (!mt) {
        if (m_pos.y < 1.0f) m_pos.y = 1.0f;
        // With a size of 64, position 63.2 becomes 62, so a single tile stays within tiles 1 to 62
        // and off the outer ring.
        if (m_pos.y >= xSize - 1.0f) m_pos.y = xSize - 2.0f;
        if (m_pos.x < 1.0f) m_pos.x = 1.0f;
        if (m_pos.x >= ySize - 1.0f) m_pos.x = ySize - 2.0f;
        return;
    }
    cXMTObject* const lead = mt->GetFirstMultiTileObject();
    int32_t nx = 1, ny = 1;
    lead->GetNumTiles(nx, ny);
    const ObjDefinition def = lead->GetDef();
    const uint16_t anchor = def ? uint16_t(def.Get<ObjDefinitionLayout::subIndex>()) : 0;
    // The sub-index packs the anchor's place within the object, x in the high byte and y in the
    // low one, each read as signed.
    const int32_t ax = int8_t(anchor >> 8);
    const int32_t ay = int8_t(anchor & 0xFF);
    FTileRect footprint;
    footprint.Set(-ax, -ay, nx - ax, ny - ay);
    // Turned about the anchor tile's centre, not its corner.
    FTilePt half;
    // Eight sixteenths are half a tile. A 2 by 1 object anchored at 0, 0 spans x 0 to 2 and
    // becomes -0.5 to 1.5; after a quarter turn and the shift back it spans x 0 to 1, still
    // covering the anchor's tile. Turned about the corner, it could land one tile away.
    half.x.whole = -8;
    half.y.whole = -8;
    footprint += half;
    footprint.Rotate(lead->GetData(kObjDataDirection));
    half.x.whole = 8;
    half.y.whole = 8;
    footprint += half;

    const int32_t tx = FloorOf(m_pos.y);
    const int32_t ty = FloorOf(m_pos.x);
    const int32_t minX = tx + footprint.left.Integer();
    const int32_t maxX = tx + footprint.right.Integer();
    const int32_t minY = ty + footprint.top.Integer();
    const int32_t maxY = ty + footprint.bottom.Integer();
    // The right and bottom edges are exclusive. With a size of 64, an anchor on tile 62 and a
    // right edge of 2, maxX is 64, one over the limit of 63, so the position moves back one tile
    // and the object covers 61 and 62. Moving by whole tiles keeps the cursor's place within its
    // tile.
    if (minX < 1) m_pos.y += float(1 - minX);
    if (maxX > world->GetXSize() - 1) m_pos.y -= float(maxX - (world->GetXSize() - 1));
    if (minY < 1) m_pos.x += float(1 - minY);
    if (maxY > world->GetYSize() - 1) m_pos.x -= float(maxY - (world->GetYSize() - 1));
}

void ObjectManipulator::FollowCursorWithObject(bool moveRequested)
{
    FTilePt tile = TileUnder(m_pos);
    // The old tile is updated only past this test, so a tile change without move input is not
    // lost: the next input still finds the tiles different.
    if (tile == m_OldSnapPosTile || !moveRequested) return;
    m_OldSnapPosTile = tile;
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    const cFixedWorld* const world = GetFixedWorld();
    bool valid = false;
    if (world && !world->OutOfBounds(CTilePt(tile.x.Integer(), tile.y.Integer(), 0))) {
        PlacementData data;
        data.m_bOrientToContainer = !object->IsContained();
        // Legality is asked before the object is put down, and the same data then goes to Place.
        // An illegal spot still takes the object; only the shader and the cursor show that it
        // cannot stay.
        valid = m_PlacementObject.IsLegalToPlaceAtLocation(tile, data);
        m_PlacementObject.Place(tile, data);
    } else {
        m_PlacementObject.Pickup();
        PlacementData fresh;
        m_PlacementObject.Place(tile, fresh);
    }
    m_PlacementObject.SetShaderToValidState(valid);
    if (CURTarget* const cursor = Cursor()) cursor->SetCursorHighlight(valid);
}

void ObjectManipulator::UpdateObjectHighlights(EIObjectMan* objects)
{
    if (m_PlacementObject.ObjectIsInHand()) return;
    if (!GetIsBlueprintModeEnabled()) {
        RaySceneObjectsIntersectTest(objects);
        return;
    }
    // Puts the well back on the floor under the cursor before the search below, which only ever
    // lowers the stored distance. It also comes before the early returns, so the cursor sinks when
    // nothing is under it.
    UpdateOverlapIntersection(nullptr);
    if (!objects) return;
    // While the action menu has an object selected, that one alone stays highlighted, wherever the
    // cursor is.
    if (cXObject* const chosen = MenuSelectedObject()) {
        objects->TurnOffAllHighlights(uint32_t(m_playerId));
        if (IVokInstance* const drawable = GetObjectInstance(chosen))
            drawable->SetHighlight(IVokInstance::kCursorHighlight, true);
        return;
    }
    const EBound3 cursorBox(EVec3(m_pos.x - 0.5f, m_pos.y - 0.5f, 0.0f),
                            EVec3(m_pos.x + 0.5f, m_pos.y + 0.5f, kCursorBoxHeight));
    TNodeList<IVokInstance*> drawables(false);
    objects->GetObjects(drawables);
    for (auto it = drawables.Head(); it; it = drawables.Next(it)) {
        IVokInstance* const drawable = drawables.GetData(it);
        if (!drawable) continue;
        const EBound3* const bounds = drawable->GetBounds();
        cXObject* const object = drawable->GetXOb();
        const bool candidate = bounds && object && bounds->Overlap(cursorBox) &&
                               object->GetData(kObjDataNotPickable) == 0 && object->UserCanPickup();
        if (candidate) {
            OverlapData data{bounds, object};
            UpdateOverlapIntersection(&data);
        }
        // Set for candidates and others alike, so an object the cursor has left loses its
        // highlight in the same pass.
        drawable->SetHighlight(IVokInstance::kCursorHighlight, candidate);
    }
}

void ObjectManipulator::UpdateOverlapIntersection(OverlapData* data)
{
    if (!m_IsCursorModelEnabled) return;
    if (!data || !data->m_pBound) {
        m_gravityWell = EVec3(m_pos.x, m_pos.y, 0.0f);
        m_gravityWellDist2 = kNoWell;
        return;
    }
    EVec3 top = data->m_pBound->Center();
    top.z = data->m_pBound->vMax.z;
    const float dx = top.x - m_pos.x;
    const float dy = top.y - m_pos.y;
    const float dist2 = dx * dx + dy * dy;
    // The object whose centre is nearest on the ground wins, and the first one found keeps a tie.
    // Squared distances order the same way as real ones: 0.3 and 0.5 compare as 0.09 and 0.25.
    if (dist2 < m_gravityWellDist2) {
        m_gravityWell = top;
        m_gravityWellDist2 = dist2;
    }
}

void ObjectManipulator::UpdateObjectGrabOffset(const EVec3& offset)
{
    m_GrabOffset = offset;
    m_GrabOffset.z = 0.0f;
}

bool ObjectManipulator::ResetGrab()
{
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    if (!object) return false;
    const EVec3 centre = GroundCentreOf(object);
    // The offset runs from the drawn centre to the object's location. The arrow and camera are set
    // on the centre, and adding the offset afterwards brings the position back to the location, so
    // the object does not jump.
    UpdateObjectGrabOffset(ObjectManipulator::WorldPosOf(object->GetLocation()) - centre);
    m_pos = centre;
    if (m_pCamera) m_pCamera->SetTarget(m_pos);
    SetNewArrowPosition(CalculateArrowPos(m_pos));
    m_pos += m_GrabOffset;
    UpdateFloorOffset(0.0f);
    return true;
}

bool ObjectManipulator::GradualCenterToObject()
{
    cXObject* const object = m_PlacementObject.GetObjectInHand();
    if (!object) return false;
    UpdateObjectGrabOffset(m_GrabOffset * kGrabOffsetDecay);
    m_FloorOffset *= kGrabOffsetDecay;
    LockCursorToObject();
    if (m_pCamera) {
        EVec3 centre = GroundCentreOf(object);
        centre.z = GridHeight();
        const EVec3 target = m_pCamera->GetTarget().m_vLookAt;
        m_pCamera->SetTarget(target * kCameraKeeps + centre * (1.0f - kCameraKeeps));
    }
    return true;
}

bool ObjectManipulator::LockCursorToObject()
{
    if (!m_PlacementObject.ObjectIsInHand()) return false;
    // Takes the offset off again, since Update adds it after the ray. As the offset shrinks from
    // -1 to -0.9, a position of 5 moves the arrow's point from 6 to 5.9 while the object keeps its
    // place.
    SetNewArrowPosition(CalculateArrowPos(m_pos - m_GrabOffset));
    return true;
}

void ObjectManipulator::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void ObjectManipulator::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

}  // namespace InteractorModule
