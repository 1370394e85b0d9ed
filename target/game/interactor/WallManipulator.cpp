/*
 * Lets the player draw, price, build, sell and undo runs of wall or fence between tile corners.
 * Button handlers mostly set bits in m_StateFlags; Update moves the cursor, validates the
 * selection and only then acts on the confirm, swap and cancel bits, in that order. A line or room
 * side becomes a run of tiles plus one wall segment, and the same tile walk serves the validity
 * check, the segment count, the building and the deleting. Edits are bracketed by the world's undo
 * buffer: it is prepared first, the room code previews the result, and the change is then
 * committed or rolled back. The client learns of each result as a change in the number of
 * segments, with lists of what was sold.
 */
#include "target/game/hub/GameData.h"
#include "target/game/interactor/WallManipulator.h"

#include "common/base/core/Numeric.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorPlacement.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <cmath>
#include <iterator>

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

}  // namespace

// Helpers with their own namespace: sources are compiled several to a unit.
namespace wall_tool {

// Doubles as a marker for a pad press: Navigate stores exactly this value in the stick, and Update
// recognises it by exact comparison and divides it down to 1 before the cursor moves.
constexpr float kPadStep = 20.0f;
constexpr int32_t kMaxIndoorRooms = ERoom::kMaxRooms;
// Object data words and their meaning to a wall.
constexpr int32_t kObjDataWallPlacement = 13;
// Nonzero makes TileClearForWall skip the object altogether, before it even asks whether it is a
// person.
constexpr int32_t kObjDataIgnoredByWalls = 34;
// Above zero on an object, or on any part of a multi-tile object, refuses the wall.
constexpr int32_t kObjDataBlocksWalls = 62;
constexpr int16_t kTypePortal = 8;
constexpr int16_t kTypeDiagonalFriendly = 9;
// Looked for on the four neighbours of a tile that a diagonal would cross.
constexpr uint8_t kTileFlagBlocked = 0x10;

void PlaySound(uint32_t id) { UIAUDIO::Instance()->PlaySound(id); }

// Null while there is no house. Callers then skip the room preview and treat the change as
// accepted.
ERoom* RoomDrawing()
{
    const EHouse* const house = EGlobal::GetHouse();
    return house ? house->GetWallMan() : nullptr;
}

bool IsDiagonal(int32_t seg) { return seg == kHorizDiag || seg == kVertDiag; }

// The segment as the object sees it: turned back by its facing.
int32_t InObjectFrame(const cXObject* object, int32_t seg)
{
    // Data word 1 is halved to get quarter turns: a value of 4 gives 2, so the segment is turned
    // back by two and becomes the opposite edge.
    return TileWalls::RotateSegment(seg, -(object->GetData(1) / 2));
}

// Picks the bit that belongs to an edge. A diagonal gets 0, so the tests built on this never match
// one.
uint16_t SideBit(int32_t seg, uint16_t topLeft, uint16_t bottomLeft, uint16_t topRight, uint16_t bottomRight)
{
    switch (seg) {
    case kTopLeft: return topLeft;
    case kBottomLeft: return bottomLeft;
    case kTopRight: return topRight;
    case kBottomRight: return bottomRight;
    default: return 0;
    }
}

// The placement word holds two sets of edge bits: 0x100 to 0x800 forbid a wall, and 0x1 to 0x8 in
// NeedsWall demand one. For an unturned object the top-left edge tests 0x800 here and 0x8 there.
bool ForbidsWall(const cXObject* object, int32_t seg)
{
    const int32_t local = InObjectFrame(object, seg);
    return (uint16_t(object->GetData(kObjDataWallPlacement)) & SideBit(local, 0x800, 0x400, 0x100, 0x200)) != 0;
}

bool NeedsWall(const cXObject* object, int32_t seg)
{
    const int32_t local = InObjectFrame(object, seg);
    return (uint16_t(object->GetData(kObjDataWallPlacement)) & SideBit(local, 0x8, 0x4, 0x1, 0x2)) != 0;
}

// fn returns false to stop early. Nothing is returned from here, so callers carry their verdict
// out in a captured variable, which keeps its starting value on a tile with no objects.
template <class Fn>
void ForEachObjectOn(const CTilePt& tile, Fn&& fn)
{
    for (ObjectIterator it(tile); !it.finished(); ++it)
        if (!fn(*it)) return;
}

bool BlocksWalls(cXObject* object)
{
    if (object->GetData(kObjDataBlocksWalls) > 0) return true;
    // A multi-tile object counts as a whole: one marked part makes each of its tiles refuse walls,
    // so the parts are searched from the first one.
    if (!object->IsMultiTile() || !object->GetMTObject()) return false;
    bool marked = false;
    ForEachPart(object->GetMTObject()->GetFirstMultiTileObject(),
                [&](cXMTObject* part) { marked = marked || part->GetData(kObjDataBlocksWalls) > 0; });
    return marked;
}

// No person stands there (a person found has its route dropped) and
// nothing that refuses a wall.
bool TileClearForWall(const CTilePt& tile)
{
    bool clear = true;
    ForEachObjectOn(tile, [&](cXObject* object) {
        if (object->GetData(kObjDataIgnoredByWalls) != 0) return true;
        if (object->IsPerson()) {
            // This happens on a plain validity check too, not just when a wall is built, so
            // hovering a line over a person already drops the route.
            if (XRoute* const route = static_cast<cXPerson*>(object)->GetCurrentRoute()) route->SetValid(false);
            clear = false;
        } else if (BlocksWalls(object)) {
            clear = false;
        }
        // The first blocker ends the scan; objects after it on the tile are not looked at.
        return clear;
    });
    return clear;
}

// The neighbour across a top edge.
CTilePt AcrossTopEdge(const CTilePt& tile, int32_t seg)
{
    // Meant for the two top edges only: anything but top-left is taken as top-right, so callers
    // filter the segment first.
    return tile + CTilePt::sDirections[seg == kTopLeft ? CTilePt::kNW : CTilePt::kNE];
}

// The grid is tested first so that MayEditTile is not asked about a tile outside it. LegalWallTile
// tests against the building area instead.
bool Editable(const cFixedWorld& world, const CTilePt& tile)
{
    return !world.OutOfGrid(tile) && world.MayEditTile(tile);
}

// A line's end tiles and direction from its corners.
struct LineTiles {
    CTilePt from, to;
    CTilePt::eCTilePtDir dir = CTilePt::kNone;
};

// A direction of kNone tells callers that the two corners give no line to walk.
LineTiles TilesOf(const EVec3& a, const EVec3& b)
{
    LineTiles line;
    ConvertVertsToTiles(a, b, line.from, line.to);
    line.dir = CTilePt::GetTileDirection(line.from, line.to);
    return line;
}

// Walks the line's tiles from its first inside the building area, never
// more than the world's largest side; fn answers whether to go on.
template <class Fn>
void WalkLine(const cFixedWorld& world, const CTilePt& from, const CTilePt& to, CTilePt::eCTilePtDir dir, Fn&& fn)
{
    if (dir == CTilePt::kNone) return;
    const CTilePt step = CTilePt::sDirections[dir];
    CTilePt tile = from;
    // The end tile is not visited, so the number of calls equals the number of segments: from x =
    // 5 to x = 8 along one row, fn sees 5, 6 and 7. A start outside the building area gives no
    // call, and the count limit ends a walk whose steps never land on the end tile.
    for (int32_t n = 0; n < cFixedWorld::GetMaxSize() && !world.OutOfBuildingBounds(tile) && tile != to; ++n) {
        if (!fn(tile)) return;
        tile += step;
    }
}

// Zero when no data is set, which also makes a recorded undo price zero.
uint32_t KindCost(const WallData& data) { return data.fenceData ? data.fenceData.cost() : 0u; }

bool FreeItems() { return GetULMGlobals()->Cheats.m_cheatEnableFreeItems; }

}  // namespace wall_tool

WallManipulator::WallManipulator() { m_interestFade = PyramidFade::InterestFadeType(2); }

WallManipulator::~WallManipulator()
{
    if (cFixedWorld* const world = GetFixedWorld()) {
        // Passing null stands for the world's own undo buffer, so both it and the tool's separate
        // copy are released.
        world->DestroyWallUndoBuffer(m_pWallArray);
        world->DestroyWallUndoBuffer(nullptr);
    }
    m_pWallArray = nullptr;
}

void WallManipulator::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
    m_extents = EVec2(0.5f, 3.0f);
}

void WallManipulator::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

// How many segments the funds can pay for: 1000 at a unit price of 50 gives 20. The answer -1
// means no limit, and code that compares or adjusts the count has to test for it first. A zero
// price also gives -1, which avoids dividing by it.
int32_t WallManipulator::CalculateAvailableItemCount(int32_t unitPrice)
{
    if (wall_tool::FreeItems() || unitPrice == 0) return -1;
    return SafeDiv(GetSimulatorFunds(), unitPrice);
}

// Fails when there is no visualizer or it holds no resource set for this tool; OnStart uses that
// answer to stop early.
bool WallManipulator::SetFenceShader(bool on)
{
    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    InteractorResourceSet* const set = visualizer ? visualizer->GetInteractorResourceSet(this) : nullptr;
    if (!set) return false;
    if (on)
        set->AddShader(kFenceShaderId);
    else
        set->RemoveShader(kFenceShaderId);
    return true;
}

void WallManipulator::OnStart(const InteractorParams* params)
{
    m_UndoRedoCommand.Erase();
    m_StateFlags = 0;
    // With null parameters the previous player and settings stay in force; parameters of another
    // type change only the player.
    if (params) m_playerId = params->iPlayerID;
    if (const auto* const own = dynamic_cast<const WallManipulatorParams*>(params)) m_params = *own;

    if (m_params.m_inFenceMode) {
        m_StateFlags |= kFenceMode;
        m_style = m_params.m_fenceData.fenceData ? m_params.m_fenceData.fenceData.Get<FenceDataLayout::type>() : 0;
        // A refusal ends the start here, before the camera mode, the input session and the cursor
        // reference are taken.
        if (!SetFenceShader(true)) return;
        m_fenceData = m_params.m_fenceData;
    } else {
        m_StateFlags &= ~uint32_t(kFenceMode);
        m_style = kNormalStyle;
    }
    if (m_params.m_inSellMode) {
        // Selling overrides fence mode. HandleDeleteLine asks about fence mode before destruct
        // mode, so the fence bit has to go for a sale to handle walls as well as fences.
        m_StateFlags |= kAffectsWalls | kDeleteMode;
        m_StateFlags &= ~uint32_t(kFenceMode);
    }
    m_selectionLength = 0;
    m_segmentsThatCanBeBuilt = m_params.m_segmentsThatCanBeBuilt;

    if (EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera()) {
        // The cursor begins where the camera is looking, put on the ground and pulled inside the
        // lot.
        m_pos = camera->GetTarget().m_vLookAt;
        m_pos.z = 0.0f;
        ClampPosToLot(m_pos);
        camera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
    }
    m_StickInputValueRead[0] = m_StickInputValueRead[1] = EVec2(0.0f, 0.0f);
    // Update does nothing while this is null.
    m_pCamera = nullptr;

    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(SessionTables::kWallButtons)),
                           SessionTables::kWallButtons, int32_t(std::size(SessionTables::kCursorSticks)),
                           SessionTables::kCursorSticks, "WallManipulator", SessionTables::kToolPriority);
    SetCameraFilter(m_playerId);
    // An id of 0 means no reference is held, so a second start without a stop does not take
    // another one.
    if (m_CURRefID == 0)
        if (CURTarget* const cursor = CURTarget::Instance())
            cursor->AddVisibilityRef(m_CURRefID, "WallManipulator::OnStart");
    SetBaseCursorState(IsSellMode() ? kCursorState_Demolish : kCursorState_Wall);

    m_blueprintMode = 1;
    CheckAndReapplyBlueprintMode();

    SendBuildItemCountChangeEvent(0);
    if (H2DTarget* const hub = GetGameData()->m_pH2DTarget)
        hub->TryCreateTutorialDialog(GoalUnlock::kTutorial_BuildBuyWalls, "intro_tool_walls_title", "intro_tool_walls",
                                     true, true, nullptr);
}

void WallManipulator::OnStop()
{
    if (GetIsBlueprintModeEnabled()) SetBlueprintModeInteractorChanging();
    ClearCameraFilter(m_playerId);
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    if (IsFenceMode()) SetFenceShader(false);
    if (m_CURRefID != 0)
        if (CURTarget* const cursor = CURTarget::Instance())
            cursor->DelVisibilityRef(m_CURRefID, "WallManipulator::OnStop");
    // Walls forced out of fading by the last preview are released, or they would keep that state
    // after the tool is gone.
    ClearWallFadeOffList();
    // The saved layout goes with the tool, so an edit cannot be undone after it stops.
    if (cFixedWorld* const world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
}

void WallManipulator::OnCommandUpdate(InteractorCommand command, float value)
{
    // StickCommandValue gives null for a command that is not a stick axis, and such a command is
    // ignored.
    if (float* const stored = StickCommandValue(command)) *stored = value;
}

void WallManipulator::OnCommandReleased(InteractorCommand command)
{
    if (float* const stored = StickCommandValue(command)) *stored = 0.0f;
}

void WallManipulator::OnCommandPressed(InteractorCommand command, float)
{
    // Busy means a line has been started or a room is being laid out. Accept then confirms instead
    // of starting, while catalog, exit and clone are refused or ignored.
    const bool busy = IsAnchored() || IsRoomPreview();
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        if (busy) {
            // The request is only noted. Update acts on it after validating the selection for that
            // frame, so the confirm never uses a stale verdict.
            m_StateFlags |= kConfirmRequested;
        } else if (IsDestructMode() || (m_params.m_pFireMarshall && m_params.m_pFireMarshall->AllowPlacement())) {
            // The anchor point itself is set by the next MoveCursor, which clears kJustAnchored
            // again. Building needs a fire marshall that allows placement, so with none the press
            // is refused; selling does not ask.
            m_StateFlags |= kAnchored | kJustAnchored;
            wall_tool::PlaySound(kSoundAnchor);
        } else {
            wall_tool::PlaySound(kSoundError);
        }
        break;
    case IIM::EICMD_ACCEPT_2:
        if (IsDestructMode()) {
            m_StateFlags &= ~uint32_t(kAnchored);
            m_StateFlags |= kSwapRequested;
        }
        break;
    case IIM::EICMD_ACCEPT_3:
        // Only the wish is stored here. Update compares it with m_lastBlueprintMode and does the
        // switch.
        m_blueprintMode = m_blueprintMode ? 0 : 1;
        wall_tool::PlaySound(kSoundBlueprint);
        break;
    case IIM::EICMD_ACCEPT_4:
        // The anchor follows the cursor while the tool is idle, so the corner it had when this bit
        // was set becomes the fixed corner of the room.
        if (!IsAnchored()) m_StateFlags |= kRoomPreview;
        break;
    case IIM::EICMD_CANCEL: m_StateFlags |= kCancelRequested; break;
    case IIM::EICMD_CURSOR_NAV_UP:
    case IIM::EICMD_CURSOR_NAV_DOWN:
    case IIM::EICMD_CURSOR_NAV_LEFT:
    case IIM::EICMD_CURSOR_NAV_RIGHT:
        if (AllowCursorNavigate()) Navigate(command);
        break;
    case IIM::EICMD_SHOW_CATALOG:
        if (busy || IsSellMode()) {
            wall_tool::PlaySound(kSoundError);
        } else {
            CallbackData data;
            NotifyClient(CNS_SHOW_CATALOG, data, m_params);
        }
        break;
    case IIM::EICMD_EXIT_TOOL:
        if (busy) {
            wall_tool::PlaySound(kSoundError);
        } else {
            CallbackData data;
            NotifyClient(CNS_EXIT_TOOL, data, m_params);
        }
        break;
    case IIM::EICMD_UNDO: OnUndoButton(); break;
    case IIM::EICMD_CLONE:
        if (!busy) PickWallUnderPointer();
        break;
    default: break;
    }
}

void WallManipulator::OnCommandRepeated(InteractorCommand command, float)
{
    // Holding a pad direction repeats steps in blueprint mode only. Commands other than the four
    // directions fall through Navigate without effect.
    if (GetIsBlueprintModeEnabled()) Navigate(command);
}

// Writes one axis and leaves the other alone, so up followed by right gives a diagonal push.
void WallManipulator::Navigate(InteractorCommand command)
{
    EVec2& stick = m_StickInputValueRead[0];
    switch (command) {
    case IIM::EICMD_CURSOR_NAV_UP: stick.y = wall_tool::kPadStep; break;
    case IIM::EICMD_CURSOR_NAV_DOWN: stick.y = -wall_tool::kPadStep; break;
    case IIM::EICMD_CURSOR_NAV_LEFT: stick.x = -wall_tool::kPadStep; break;
    case IIM::EICMD_CURSOR_NAV_RIGHT: stick.x = wall_tool::kPadStep; break;
    default: break;
    }
}

// Works even before Update has a camera: the current one is lent to m_pCamera for the call, as the
// lookup of the wall and its visible side read that member.
void WallManipulator::PickWallUnderPointer()
{
    EVoksCam* const previous = m_pCamera;
    if (!m_pCamera) m_pCamera = CameraManager::GetSingleton()->GetCamera();
    // The destructor puts the old camera back on every way out, including the early return when no
    // wall is found.
    struct Restore {
        EVoksCam*& slot;
        EVoksCam* value;
        ~Restore() { slot = value; }
    } restore{m_pCamera, previous};

    EVec3 hit = m_pos;
    EIWallPart* const wall = GetFixedWorld() ? FindClosestWall(hit, true) : nullptr;
    if (!wall) return;
    EVec2 p0, p1;
    wall->GetPoints(p0, p1);
    EyedropWallBetween(EVec3(p0.x, p0.y, 0.0f), EVec3(p1.x, p1.y, 0.0f));
}

// Makes the tool continue with the kind of wall found between two corners: it switches between
// wall and fence, leaves sell mode and tells the client.
void WallManipulator::EyedropWallBetween(EVec3 a, EVec3 b)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    SnapPositionToTile(a, a, IM_SNAP_CORNER);
    SnapPositionToTile(b, b, IM_SNAP_CORNER);
    const int32_t side = GetVisibleSideOfWall(m_pCamera, a, b, nullptr);
    CTilePt t0, t1;
    ConvertVertsToTiles(a, b, t0, t1);
    // The two tiles are put in order first, so the direction and the segment do not depend on
    // which end of the wall came first.
    ForcePointDir(t0, t1);
    const CTilePt::eCTilePtDir dir = CTilePt::GetTileDirection(t0, t1);
    if (dir == CTilePt::kNone) return;
    TileWallsSegment seg = TileWallsSegment(TileWalls::DirToWallSeg(dir));
    DiagonalSideSelector diagonalSide = kNotSpecified;
    // The wall is read only after this call, from the tile and segment it leaves, which is why the
    // grid check also follows it.
    UlmGetAdjacentTile(seg, side, diagonalSide, t0, t1);
    if (world->OutOfGrid(t0)) return;
    const TileWalls walls = world->GetWall(t0);
    const bool isFence = walls.HasFenceNotWall(seg);
    const int32_t style = walls.GetStyle(seg);

    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    // Checked before any setting changes, so without resources the tool keeps its present kind
    // untouched.
    if (!visualizer || !visualizer->GetInteractorResourceSet(this)) return;
    if (IsFenceMode()) SetFenceShader(false);
    m_params.m_inFenceMode = isFence;
    m_params.m_inSellMode = false;
    // A fence keeps its own style as its id; whatever else is found, doors and windows included,
    // is taken as a normal wall.
    m_params.m_fenceData.id = isFence ? style : int32_t(kNormalStyle);
    m_params.m_fenceData.fenceData = UISimulatorSupport::GetFenceDataFromWallStyle(m_params.m_fenceData.id);
    const FenceData& data = m_params.m_fenceData.fenceData;
    if (!data) return;
    // The new kind may have another price, so the number of affordable segments is worked out
    // again from the funds.
    m_params.m_segmentsThatCanBeBuilt = CalculateAvailableItemCount(int32_t(data.cost()));
    m_style = data.Get<FenceDataLayout::type>();
    if (isFence) {
        SetFenceShader(true);
        m_StateFlags |= kFenceMode;
    } else {
        m_StateFlags &= ~uint32_t(kFenceMode);
    }
    m_fenceData = m_params.m_fenceData;
    m_StateFlags &= ~uint32_t(kDeleteMode | kAffectsWalls);
    CallbackData notice;
    notice.m_pWallData = &m_params.m_fenceData;
    NotifyClient(CNS_EVENT_EYEDROPPER_ACTIVATED, notice, m_params);
}

// Turns the stick value into an edge signal. On the first deflected frame both bits are set, on
// the second only kStickDeflected stays, and at rest both go. MoveCursor uses the first frame for
// a step of exactly one tile.
void WallManipulator::UpdateStickState()
{
    const EVec2& stick = m_StickInputValueRead[0];
    if (stick.x != 0.0f || stick.y != 0.0f) {
        if (m_StateFlags & kStickDeflected)
            m_StateFlags &= ~uint32_t(kStickDeflectedThisFrame);
        else
            m_StateFlags |= kStickDeflected | kStickDeflectedThisFrame;
    } else {
        m_StateFlags &= ~uint32_t(kStickDeflected | kStickDeflectedThisFrame);
    }
}

// Reverses ForceVisible. The list is rebuilt by each validation, so it is emptied at the start of
// every Update that has a camera.
void WallManipulator::ClearWallFadeOffList()
{
    for (EIWallPart* const wall : m_WallFadeOffList)
        if (wall) wall->SetForceFadeOff(false);
    m_WallFadeOffList.clear();
}

void WallManipulator::AdjustCursorPosition() { SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CORNER); }

void WallManipulator::Update(float dt)
{
    if (!m_pCamera) return;
    ClearWallFadeOffList();
    // Validation counts the crossed styles afresh each frame; without this the counts would add up
    // from frame to frame.
    m_fenceSellList.clear();

    const bool busy = IsAnchored() || IsRoomPreview();
    // Blueprint mode moves the cursor later, in MoveCursor. Otherwise RayManipulator::Update does
    // it, except while a selection is open and stick 1 is deflected: the camera is then aimed at
    // the cursor, which stays where it is.
    if (GetIsBlueprintModeEnabled()) {
        SetCameraRotationPoint(m_pos);
        Interactor::Update(dt);
        m_IsDrawingEnabled = true;
    } else if (busy) {
        m_IsDrawingEnabled = true;
        ParseControls();
        if (!m_bStickCentered[1]) {
            m_pCamera->SetTarget(m_pos);
            SetNewArrowPosition(CalculateArrowPos(m_pos));
        } else {
            RayManipulator::Update(dt);
        }
    } else {
        RayManipulator::Update(dt);
        m_IsDrawingEnabled = CurrentHitPointisValid();
    }

    if (CURTarget* const cursor = CURTarget::Instance())
        cursor->SetCursorHighlight(!busy || (m_StateFlags & kJustAnchored) ? true : IsValidWallSegment());

    UpdateStickState();
    EVec2& stick = m_StickInputValueRead[0];
    // Exact comparison works because Navigate stored this very constant: 20 becomes 1 and -20
    // becomes -1. The next Update finds 1 and leaves it alone.
    if (std::fabs(stick.x) == wall_tool::kPadStep) stick.x /= wall_tool::kPadStep;
    if (std::fabs(stick.y) == wall_tool::kPadStep) stick.y /= wall_tool::kPadStep;

    // The cursor and a new anchor must be settled before TrackSelection measures from one to the
    // other.
    MoveCursor();
    TrackSelection();

    if (m_blueprintMode != m_lastBlueprintMode) {
        if (m_blueprintMode)
            EnterBlueprintMode(false);
        else
            ExitBlueprintMode();
        m_lastBlueprintMode = m_blueprintMode;
    }

    // These run after TrackSelection so that they act on what was just validated. A swap clears
    // every flag, so a cancel from the same frame is lost with it. Leaving comes last, after the
    // item count has been sent.
    if (m_StateFlags & kConfirmRequested) HandleFinalizeRequest();
    if (m_StateFlags & kSwapRequested) HandleSwapRequest();
    SendBuildItemCountChangeEvent(m_selectionLength);
    if (m_StateFlags & kCancelRequested) HandleExitRequest();
}

void WallManipulator::MoveCursor()
{
    EVec2& stick = m_StickInputValueRead[0];
    if (m_StateFlags & kJustAnchored) {
        SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CORNER);
        m_anchorPoint = m_anchorPointDrawPos = m_snapPos;
        // With the stick at rest the push is (0, 1), so the first segment still gets a direction
        // relative to the camera.
        if (GetIsBlueprintModeEnabled()) {
            // The line starts one segment long.
            EVec2 push = m_bStickCentered[0] || (stick.x == 0.0f && stick.y == 0.0f) ? EVec2(0.0f, 1.0f) : stick;
            MoveCursorOneTileAlongCameraTargetVector(m_pos, push, m_pCamera, IM_SNAP_CORNER);
        }
        m_StateFlags &= ~uint32_t(kJustAnchored);
    } else if (GetIsBlueprintModeEnabled()) {
        // The first frame of a push steps one tile and holding it glides at the camera's cursor
        // speed, so a short tap moves exactly one corner.
        if (m_StateFlags & kStickDeflectedThisFrame)
            MoveCursorOneTileAlongCameraTargetVector(m_pos, stick, m_pCamera, IM_SNAP_CORNER);
        else
            MoveCursorAlongCameraTargetVector(m_pos, stick, m_pCamera, m_pCamera ? m_pCamera->GetCursorSpeed() : 0.0f);
    }
    ClampPosToLot(m_pos);
}

void WallManipulator::TrackSelection()
{
    // While idle, the anchor is carried along with the snapped cursor, so a line or room always
    // begins at the corner last shown.
    if (!IsAnchored() && !IsRoomPreview()) {
        m_selectionLength = 0;
        SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CORNER);
        m_anchorPoint = m_anchorPointDrawPos = m_snapPos;
        return;
    }
    EVec3 end = m_pos;
    const float dx = m_pos.x - m_anchorPoint.x;
    const float dy = m_pos.y - m_anchorPoint.y;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (!IsRoomPreview() && r > 1.0f) {
        // The free end moves on the compass lines at the cursor's distance.
        float best = -1.0f;
        // Tries the eight directions 45 degrees apart and keeps the nearest point; a negative best
        // means none tried yet. With the anchor at (10, 10) and the cursor at (14, 11), r is about
        // 4.12. The candidate (14.12, 10) misses by about 1.0 and the diagonal (12.92, 12.92) by
        // far more, so the line runs along x.
        for (int32_t k = 0; k < 8; ++k) {
            const float angle = float(k) * 0.785398163f;
            const EVec3 candidate(m_anchorPoint.x + r * std::cos(angle), m_anchorPoint.y + r * std::sin(angle), m_pos.z);
            const float ex = candidate.x - m_pos.x;
            const float ey = candidate.y - m_pos.y;
            const float d2 = ex * ex + ey * ey;
            if (best < 0.0f || d2 < best) {
                best = d2;
                end = candidate;
            }
        }
    }
    AdjustCursorPosition();
    // This snap decides the end of the line. m_pos itself is not pulled onto the compass line, so
    // the cursor keeps moving freely.
    SnapPositionToTile(end, m_snapPos, IM_SNAP_CORNER);
    ValidateWallSegment();
}

void WallManipulator::ValidateWallSegment()
{
    m_selectionLength = 0;
    m_affectedWalls = 0;
    m_vOff = EVec3(0.0f);
    bool valid = false;
    if (IsRoomPreview()) {
        // A room needs at least one new segment, yet its whole outline must fit the limit. A 3 by
        // 4 room has 14 segments: with 5 already standing it is valid only if 14 can be afforded,
        // although 9 would be new, and with 14 standing there is nothing to build. A sale just
        // needs one wall on the outline.
        m_affectedWalls = CountWallsInRoomSelection();
        if (m_selectionLength == 0)
            valid = false;
        else if (IsSellMode())
            valid = m_affectedWalls > 0;
        else
            valid = m_selectionLength > m_affectedWalls &&
                    (m_segmentsThatCanBeBuilt == -1 || m_selectionLength <= m_segmentsThatCanBeBuilt);
    } else {
        EVec3 d = m_snapPos - m_anchorPoint;
        d.z = 0.0f;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > 0.0f) d = d * (1.0f / length);
        // After scaling to length 1, only lines along an axis or at 45 degrees pass. An offset of
        // (3, 3) gives 0.707 twice and passes; (3, 1) gives 0.949 and 0.316 and leaves the
        // selection invalid.
        if (d.x == 0.0f || d.y == 0.0f || std::fabs(std::fabs(d.x) - std::fabs(d.y)) < 0.001f) {
            // The offset towards the visible side is kept in m_vOff because SubmitLine adds it
            // again; the tiles checked here are then the tiles changed later.
            GetVisibleSideOfWall(m_pCamera, m_anchorPoint, m_snapPos, &m_vOff);
            const EVec3 a = m_anchorPoint + m_vOff;
            const EVec3 b = m_snapPos + m_vOff;
            m_selectionLength = 0;
            m_affectedWalls = CheckForAffectedWalls(a, b);
            // Crossing nothing is fine for building and useless for selling. Crossing walls is
            // valid for both, as building skips the standing ones. The answer -1, for an illegal
            // or unaffordable line, matches neither branch and stays invalid.
            if (m_affectedWalls == 0) {
                valid = !IsDestructMode();
                if (valid) {
                    m_StateFlags |= kCrossesNothing;
                    m_StateFlags &= ~uint32_t(kAffectsWalls);
                }
            } else if (m_affectedWalls > 0) {
                valid = true;
                if (!IsDestructMode()) {
                    m_StateFlags |= kAffectsWalls;
                    m_StateFlags &= ~uint32_t(kCrossesNothing);
                }
            }
        }
    }
    if (valid)
        m_StateFlags |= kValidSelection;
    else
        m_StateFlags &= ~uint32_t(kValidSelection);
}

void WallManipulator::IncrementSellCountForStyle(int32_t style)
{
    for (FenceSellCount& entry : m_fenceSellList) {
        if (entry.fenceStyle == style) {
            ++entry.sellCount;
            return;
        }
    }
    m_fenceSellList.push_back({style, 1});
}

// Returns how many segments of the line already have a wall, or -1 if it cannot be used. It also
// adds to m_selectionLength, counts the crossed styles and forces crossed walls visible, so
// callers reset the length first and the room check can sum four sides.
int32_t WallManipulator::CheckForAffectedWalls(const EVec3& a, const EVec3& b)
{
    const wall_tool::LineTiles line = wall_tool::TilesOf(a, b);
    if (line.dir == CTilePt::kNone) return 0;
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || world->OutOfBuildingBounds(line.from)) return -1;
    const int32_t seg = TileWalls::DirToWallSeg(line.dir);
    ERoom* const rooms = wall_tool::RoomDrawing();
    int32_t count = 0;
    bool illegal = false;
    wall_tool::WalkLine(*world, line.from, line.to, line.dir, [&](const CTilePt& tile) {
        if (wall_tool::IsDiagonal(seg)) {
            // A diagonal is also refused when one of the first four neighbours lies outside the
            // building area or is flagged as blocked.
            for (int32_t d = 0; d < 4 && !illegal; ++d) {
                const CTilePt n = tile + CTilePt::sDirections[d];
                illegal = world->OutOfBuildingBounds(n) || (world->GetFlags(n) & wall_tool::kTileFlagBlocked) != 0;
            }
        }
        illegal = illegal || !LegalWallTile(tile, TileWallsSegment(seg)) ||
                  !DoesNotConflictWithExistingArchitecture(tile, TileWallsSegment(seg));
        if (illegal) return false;
        ++m_selectionLength;
        const TileWalls walls = world->GetWall(tile);
        if (walls.HasWall(seg)) {
            IncrementSellCountForStyle(walls.GetStyle(seg));
            if (rooms) ForceVisible(*rooms, tile, seg);
            ++count;
        }
        return true;
    });
    // One bad tile voids the selection, including the length counted for earlier sides of a room.
    if (illegal) {
        m_selectionLength = 0;
        return -1;
    }
    // The limit is applied here only to a line that crosses no wall. With walls on the way fewer
    // segments are needed, and FinalizePlacement compares the exact number.
    if (count == 0 && m_selectionLength > 0 && m_segmentsThatCanBeBuilt != -1 &&
        m_segmentsThatCanBeBuilt < m_selectionLength)
        return -1;
    return count;
}

void WallManipulator::ForceVisible(ERoom& rooms, const CTilePt& tile, int32_t seg)
{
    // A straight wall is drawn from both tiles it separates, so the piece on each side is looked
    // up and forced visible. Either may be missing.
    CTilePt here = tile;
    CTilePt there = tile;
    TileWalls::GetAdjacentTile(seg, &there);
    EIWallPart* const pieces[] = {
        rooms.GetWallFromTileAndSegment(TileWallsSegment(seg), here),
        rooms.GetWallFromTileAndSegment(TileWallsSegment(TileWalls::GetOppositeSegment(seg)), there),
    };
    for (EIWallPart* const piece : pieces) {
        if (!piece) continue;
        piece->SetForceFadeOff(true);
        m_WallFadeOffList.push_back(piece);
    }
}

bool WallManipulator::LegalWallTile(const CTilePt& tile, TileWallsSegment seg)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    // Without a segment only the tile itself matters, and what stands on it is not examined.
    if (seg == kNoWalls) return !world->OutOfBuildingBounds(tile) && world->MayEditTile(tile);
    CTilePt other = tile;
    TileWalls::GetAdjacentTile(seg, &other);
    for (const CTilePt& t : {tile, other})
        if (world->OutOfBuildingBounds(t) || !world->MayEditTile(t)) return false;
    if (!wall_tool::TileClearForWall(tile)) return false;
    // A segment that has no tile on its other side leaves the two equal, and the same tile need
    // not be scanned twice.
    return other == tile || wall_tool::TileClearForWall(other);
}

bool WallManipulator::DoesNotConflictWithExistingArchitecture(const CTilePt& tile, TileWallsSegment seg)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || !wall_tool::Editable(*world, tile) || !world->GetWall(tile).CanAdd(seg)) return false;
    bool ok = true;
    if (wall_tool::IsDiagonal(seg)) {
        // The assignment is also the answer to the loop, so ok keeps the first failure. An empty
        // tile passes, and otherwise each object must be of the one type that tolerates diagonals.
        wall_tool::ForEachObjectOn(tile, [&](cXObject* object) { return ok = object->GetType() == wall_tool::kTypeDiagonalFriendly; });
        return ok;
    }
    // Object rules are checked for the two top edges only; other straight edges pass once CanAdd
    // has agreed.
    if (seg != kTopLeft && seg != kTopRight) return true;
    wall_tool::ForEachObjectOn(tile, [&](cXObject* object) { return ok = object->IsPerson() || !wall_tool::ForbidsWall(object, seg); });
    if (!ok) return false;
    const CTilePt across = wall_tool::AcrossTopEdge(tile, seg);
    if (!wall_tool::Editable(*world, across)) return false;
    // The neighbour sees the shared edge from its other side, two quarter turns away, so its
    // objects are asked about the opposite segment.
    const int32_t opposite = TileWalls::RotateSegment(seg, 2);
    wall_tool::ForEachObjectOn(across,
                    [&](cXObject* object) { return ok = object->IsPerson() || !wall_tool::ForbidsWall(object, opposite); });
    return ok;
}

// A segment that already has a wall answers false, so it is neither counted nor built again.
bool WallManipulator::CanChangeTileAdd(const CTilePt& tile, TileWallsSegment seg)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || world->OutOfGrid(tile) || world->GetWall(tile).HasWall(seg)) return false;
    return LegalWallTile(tile, seg) && DoesNotConflictWithExistingArchitecture(tile, seg);
}

bool WallManipulator::CanChangeTileDelete(const CTilePt& tile, TileWallsSegment seg)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || world->OutOfGrid(tile)) return false;
    const TileWalls walls = world->GetWall(tile);
    if (!walls.HasWall(seg)) return false;
    // Fence mode may take only fences and plain building mode only walls, while destruct mode
    // takes both.
    if (IsFenceMode() && !IsFenceStyle(walls.GetStyle(seg))) return false;
    if (!IsFenceMode() && !IsDestructMode() && !walls.HasWallNotFence(seg)) return false;
    if (!world->MayEditTile(tile)) return false;
    if (seg != kTopLeft && seg != kTopRight) return true;

    const int32_t style = walls.GetStyle(seg);
    const bool portalStyle = IsDoorlikeStyle(style) || IsWindowStyle(style);
    bool portalSeen = false;
    bool ok = true;
    wall_tool::ForEachObjectOn(tile, [&](cXObject* object) {
        if (object->IsPerson()) return true;
        if (object->GetType() == wall_tool::kTypePortal) {
            // Only the first portal on the tile can hold the wall, and only when the wall has a
            // door or window style. Further portals here, and those across the edge, do not stop
            // the removal.
            if (!portalSeen && portalStyle) ok = !wall_tool::NeedsWall(object, seg);
            portalSeen = true;
            return ok;
        }
        return ok = !wall_tool::NeedsWall(object, seg);
    });
    if (!ok) return false;
    const CTilePt across = wall_tool::AcrossTopEdge(tile, seg);
    if (!wall_tool::Editable(*world, across)) return false;
    const int32_t opposite = TileWalls::RotateSegment(seg, 2);
    wall_tool::ForEachObjectOn(across, [&](cXObject* object) {
        if (object->IsPerson() || object->GetType() == wall_tool::kTypePortal) return true;
        return ok = !wall_tool::NeedsWall(object, opposite);
    });
    return ok;
}

// The result is a number of segments, not money: plus one for each that can be added, or minus one
// for each that can be deleted. A line of 5 with 2 walls already standing gives 3. any tells a
// line with nothing to do from the rest.
int32_t WallManipulator::GetWallLineCost(const EVec3& a, const EVec3& b, bool& any, bool deleteMode)
{
    any = false;
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return 0;
    const wall_tool::LineTiles line = wall_tool::TilesOf(a, b);
    if (line.dir == CTilePt::kNone) return 0;
    const TileWallsSegment seg = TileWallsSegment(TileWalls::DirToWallSeg(line.dir));
    int32_t cost = 0;
    wall_tool::WalkLine(*world, line.from, line.to, line.dir, [&](const CTilePt& tile) {
        if (deleteMode ? CanChangeTileDelete(tile, seg) : CanChangeTileAdd(tile, seg)) {
            any = true;
            cost += deleteMode ? -1 : 1;
        }
        return true;
    });
    return cost;
}

bool WallManipulator::AddWallAtTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment seg)
{
    if (!CanChangeTileAdd(tile, seg)) return false;
    if (walls.HasWall(seg) && walls.GetStyle(seg) == m_style) return true;
    cFixedWorld* const world = GetFixedWorld();
    walls.AddWall(seg);
    walls.SetStyle(m_style, seg);
    walls.SetPattern(kSheetRockPattern, seg, kNotSpecified);
    world->SetWall(tile, walls);
    // Both faces of a diagonal belong to this tile, so no neighbour has to be updated.
    if (wall_tool::IsDiagonal(seg)) return true;
    CTilePt there = tile;
    TileWalls::GetAdjacentTile(seg, &there);
    if (world->OutOfGrid(there)) return true;
    // The far face of a straight wall is stored as the opposite segment of the neighbouring tile,
    // so it gets its plain pattern there.
    TileWalls neighbour = world->GetWall(there);
    neighbour.SetPattern(kSheetRockPattern, TileWalls::GetOppositeSegment(seg), kNotSpecified);
    world->SetWall(there, neighbour);
    return true;
}

// Returns the number of tiles walked, or -1 if one could not take the segment. Tiles that already
// have the wall are passed over by AddWallAtTile but still counted, so the price must come from
// GetWallLineCost.
int32_t WallManipulator::HandleAddLine(const CTilePt& from, const CTilePt& to, const CTilePt::eCTilePtDir& dir,
                                       int32_t)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (dir == CTilePt::kNone || !world) return -1;
    const TileWallsSegment seg = TileWallsSegment(TileWalls::DirToWallSeg(dir));
    int32_t walked = 0;
    bool failed = false;
    wall_tool::WalkLine(*world, from, to, dir, [&](const CTilePt& tile) {
        TileWalls walls = world->GetWall(tile);
        if (walls.CanAdd(seg))
            AddWallAtTile(tile, walls, seg);
        else
            failed = true;
        ++walked;
        return true;
    });
    if (!failed) return walked;
    const CTilePt step = CTilePt::sDirections[dir];
    CTilePt tile = from;
    // Moves to the last tile walked, then deletes backwards to the first: 4 tiles need 3 steps
    // forward and 4 deletions. Walls that stood there before can go too; the callers restore them
    // with UndoWallChanges.
    for (int32_t n = 1; n < walked; ++n) tile += step;
    for (int32_t n = 0; n < walked; ++n, tile -= step) {
        if (!CanChangeTileDelete(tile, seg)) continue;
        TileWalls walls = world->GetWall(tile);
        ERoom::DeleteWallAtTile(tile, walls, seg);
    }
    return -1;
}

// Notes the covering on both faces so that CommitTransaction can report it as sold. A diagonal
// keeps both in its own tile, while a straight wall keeps the far one in the neighbour. Pattern 0
// is not counted, nor is a face off the grid.
void WallManipulator::CollectPatterns(const CTilePt& tile, const TileWalls& walls, int32_t seg)
{
    const cFixedWorld* const world = GetFixedWorld();
    int32_t faces[2] = {0, 0};
    if (wall_tool::IsDiagonal(seg)) {
        faces[0] = walls.GetPattern(seg, seg == kHorizDiag ? kTop : kLeft);
        faces[1] = walls.GetPattern(seg, seg == kHorizDiag ? kBottom : kRight);
    } else {
        faces[0] = walls.GetPattern(seg);
        CTilePt there = tile;
        TileWalls::GetAdjacentTile(seg, &there);
        if (world && !world->OutOfGrid(there))
            faces[1] = world->GetWall(there).GetPattern(TileWalls::GetOppositeSegment(seg));
    }
    for (const int32_t pattern : faces)
        if (pattern != 0) IncrementSellCountForPattern(pattern, m_paperSellList);
}

// Returns -1 if nothing was deleted, 0 if only listed items went, and otherwise the number of
// segments to hand back. In destruct mode, 2 walls and 1 fence give 2 with the fence in the sell
// list, and a lone fence gives 0, which still counts as success in SubmitLine.
int32_t WallManipulator::HandleDeleteLine(const CTilePt& from, const CTilePt& to, const CTilePt::eCTilePtDir& dir,
                                          int32_t)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (dir == CTilePt::kNone || !world) return -1;
    const TileWallsSegment seg = TileWallsSegment(TileWalls::DirToWallSeg(dir));
    int32_t count = -1;
    const auto takeOne = [&count] { count = count < 0 ? 1 : count + 1; };
    const auto sellOnly = [&count] { count = count < 0 ? 0 : count; };
    wall_tool::WalkLine(*world, from, to, dir, [&](const CTilePt& tile) {
        TileWalls walls = world->GetWall(tile);
        const bool present = IsDestructMode() ? walls.HasWall(seg)
                             : IsFenceMode()  ? walls.HasFenceNotWall(seg)
                                              : walls.HasWallNotFence(seg);
        if (!present || !CanChangeTileDelete(tile, seg)) return true;
        const int32_t style = walls.GetStyle(seg);
        if (IsFenceMode()) {
            // A fence of the style now in use is credited as a segment, since the limit is counted
            // in that style. Other styles cost something else and go through the sell list.
            if (style == m_style) {
                takeOne();
            } else {
                IncrementSellCountForStyle(style);
                sellOnly();
            }
        } else if (IsDestructMode()) {
            if (IsFenceStyle(style)) {
                IncrementSellCountForStyle(style);
                sellOnly();
            } else {
                IncrementSellCountForStyle(kNormalStyle);
                // The patterns must be read before the deletion below.
                CollectPatterns(tile, walls, seg);
                takeOne();
            }
        } else {
            CollectPatterns(tile, walls, seg);
            takeOne();
        }
        ERoom::DeleteWallAtTile(tile, walls, seg);
        return true;
    });
    return count;
}

bool WallManipulator::SubmitLine(const EVec3& a, const EVec3& b, int32_t& count, bool, bool deleteMode)
{
    // In a room preview the offset is zero, because ValidateWallSegment clears it and sets it only
    // for a line.
    const wall_tool::LineTiles line = wall_tool::TilesOf(a + m_vOff, b + m_vOff);
    if (deleteMode)
        count = HandleDeleteLine(line.from, line.to, line.dir, GetVisibleSideOfWall(m_pCamera, a, b, nullptr));
    else
        count = HandleAddLine(line.from, line.to, line.dir, 0);
    return count != -1;
}

// Goes round the rectangle, so each corner and the next one form a side, whichever way the room
// was dragged. Anchor (8, 3) and end (5, 7) give (5, 3), (8, 3), (8, 7) and (5, 7).
bool WallManipulator::FillRoomEndpointsArray(EVec3 corners[4]) const
{
    const float x0 = std::fmin(m_anchorPoint.x, m_snapPos.x);
    const float x1 = std::fmax(m_anchorPoint.x, m_snapPos.x);
    const float y0 = std::fmin(m_anchorPoint.y, m_snapPos.y);
    const float y1 = std::fmax(m_anchorPoint.y, m_snapPos.y);
    corners[0] = EVec3(x0, y0, 0.0f);
    corners[1] = EVec3(x1, y0, 0.0f);
    corners[2] = EVec3(x1, y1, 0.0f);
    corners[3] = EVec3(x0, y1, 0.0f);
    return true;
}

int32_t WallManipulator::CountWallsInRoomSelection()
{
    m_selectionLength = 0;
    EVec3 corners[4];
    FillRoomEndpointsArray(corners);
    int32_t sum = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t n = CheckForAffectedWalls(corners[i], corners[(i + 1) % 4]);
        if (n == -1) return -1;
        sum += n;
    }
    return sum;
}

// Recomputes the rooms as well as counting them, and FinalizeWallDel calls it for that alone.
// Reaching the limit already answers false.
bool WallManipulator::PreviewNRooms()
{
    cFixedWorld* const world = GetFixedWorld();
    if (world) world->ComputeRooms(0);
    int32_t used = 0;
    if (const RoomManager* const manager = GetRoomManager())
        for (const auto& [id, room] : manager->GetRoomCollection())
            if (room && room->Used() && !room->IsOutside()) ++used;
    return used < wall_tool::kMaxIndoorRooms;
}

// Keeps the total price in money, for example 4 segments at 70 make 280, which OnUndoButton later
// pays or takes back.
void WallManipulator::RecordUndo(int32_t commandId, int32_t segments)
{
    m_UndoRedoCommand.Erase();
    m_UndoRedoCommand.m_CommandID = commandId;
    m_UndoRedoCommand.m_Price = segments * int32_t(wall_tool::KindCost(m_fenceData));
}

// Expects the undo buffer to be prepared and the walls already placed. Any refusal by the room
// code puts the old layout back; too many rooms also ends the room preview and shows a warning.
bool WallManipulator::CheckLimitsAndCommit(int32_t cost, bool free)
{
    cFixedWorld* const world = GetFixedWorld();
    ERoom* const rooms = wall_tool::RoomDrawing();
    const ERoomWallBuildReturnCode code = rooms ? rooms->PreviewWallBuild(IsFenceMode()) : kERoomWallBuild_Success;
    if (code == kERoomWallBuild_Success) {
        // Skipped when building is free, which keeps the -1 for no limit intact.
        if (!free) m_segmentsThatCanBeBuilt -= cost;
        RecordUndo(kUndoWallBuilt, cost);
        world->CommitWallChanges();
        return true;
    }
    if (code == kERoomWallBuild_TooManyRooms) {
        m_StateFlags &= ~uint32_t(kRoomPreview);
        m_HelpDialog.m_useWarningIcon = true;
        m_HelpDialog.SpawnHelpDialog("warning", "bb_room_limit", nullptr, true, "ok");
    }
    world->UndoWallChanges();
    return false;
}

bool WallManipulator::FinalizePlacement()
{
    m_UndoRedoCommand.Erase();
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    bool any = false;
    // Counted before building, because a segment just placed no longer counts as addable. A line
    // of 6 over 2 standing walls costs 4, so 4 remaining segments are enough.
    const int32_t cost = GetWallLineCost(m_anchorPoint, m_snapPos, any, false);
    if (!any) return false;
    const bool free = wall_tool::FreeItems() || m_segmentsThatCanBeBuilt == -1;
    if (!free && cost > m_segmentsThatCanBeBuilt) return false;
    world->PrepareWallUndoBuffer(nullptr);
    int32_t n = 0;
    if (!SubmitLine(m_anchorPoint, m_snapPos, n, true, false)) {
        world->UndoWallChanges();
        return false;
    }
    return CheckLimitsAndCommit(cost, free);
}

bool WallManipulator::FinalizeRoom()
{
    m_UndoRedoCommand.Erase();
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    EVec3 c[4];
    FillRoomEndpointsArray(c);
    if (IsSellMode()) {
        // Each side prepares the world's undo buffer again, which would leave only the layout from
        // before the fourth side. This separate copy holds the layout from before the first and is
        // handed to the world at the end, so one undo restores the whole room.
        m_pWallArray = world->CreateWallUndoBuffer();
        if (!m_pWallArray) return false;
        int32_t removed = 0;
        for (int32_t i = 0; i < 4; ++i) {
            int32_t n = 0;
            // A refused side reports 0 and the others are still removed.
            FinalizeWallDel(c[i], c[(i + 1) % 4], n);
            removed += n;
        }
        world->PrepareWallUndoBuffer(m_pWallArray);
        world->DestroyWallUndoBuffer(m_pWallArray);
        m_pWallArray = nullptr;
        RecordUndo(kUndoWallRemoved, removed);
        return true;
    }
    int32_t cost = 0;
    bool adds[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t n = GetWallLineCost(c[i], c[(i + 1) % 4], adds[i], false);
        if (adds[i]) cost += n;
    }
    const bool free = wall_tool::FreeItems() || m_segmentsThatCanBeBuilt == -1;
    // The four sides are added up before anything is built, so a room is never started that cannot
    // be paid for in full.
    if (!free && cost > m_segmentsThatCanBeBuilt) return false;
    // One buffer covers the four sides, so a failure on a later side also takes back the earlier
    // ones.
    world->PrepareWallUndoBuffer(nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        int32_t n = 0;
        if (adds[i] && !SubmitLine(c[i], c[(i + 1) % 4], n, true, false)) {
            world->UndoWallChanges();
            return false;
        }
    }
    return CheckLimitsAndCommit(cost, free);
}

bool WallManipulator::FinalizeWallDel(const EVec3& a, const EVec3& b, int32_t& count)
{
    count = 0;
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    world->PrepareWallUndoBuffer(nullptr);
    int32_t n = 0;
    // Also fails when the line held nothing that could be deleted.
    if (!SubmitLine(a, b, n, true, true)) {
        world->UndoWallChanges();
        return false;
    }
    PreviewNRooms();
    ERoom* const rooms = wall_tool::RoomDrawing();
    if (rooms && rooms->PreviewWallBuild(IsFenceMode()) != kERoomWallBuild_Success) {
        // Taking out part of a wall may leave more runs than taking all of
        // it: try the whole wall.
        world->UndoWallChanges();
        world->PrepareWallUndoBuffer(nullptr);
        wall_tool::LineTiles line = wall_tool::TilesOf(a + m_vOff, b + m_vOff);
        // Uses the same offset tiles as SubmitLine, so the wall extended here is the one that was
        // just tried. If this is refused too, the layout goes back to what it was.
        rooms->DeleteERoomWallContainingSegment(TileWallsSegment(TileWalls::DirToWallSeg(line.dir)), line.from,
                                                line.to);
        if (rooms->PreviewWallBuild(IsFenceMode()) != kERoomWallBuild_Success) {
            world->UndoWallChanges();
            return false;
        }
    }
    // Removed segments can be built again, unless there is no limit to raise.
    if (m_segmentsThatCanBeBuilt != -1 && n != -1) m_segmentsThatCanBeBuilt += n;
    count = n == -1 ? 0 : n;
    world->CommitWallChanges();
    return true;
}

void WallManipulator::HandleFinalizeRequest()
{
    // Validation has already counted these styles in the same frame for display; the deletion
    // counts them again, so the list must start empty or they would be sold twice.
    m_fenceSellList.clear();
    bool ok = false;
    if (IsValidWallSegment()) {
        if (IsRoomPreview()) {
            ok = FinalizeRoom();
            // A room preview ends whether or not it worked, whereas a failed line keeps its anchor
            // so the player can adjust it.
            m_StateFlags &= ~uint32_t(kRoomPreview);
        } else if (IsDestructMode()) {
            m_UndoRedoCommand.Erase();
            // The list holds plain pointers to wall pieces, so it is emptied before the removal
            // can do away with them.
            ClearWallFadeOffList();
            int32_t n = 0;
            ok = FinalizeWallDel(m_anchorPoint, m_snapPos, n);
            // A refused removal restored the walls; its layout stays in the
            // world's undo buffer, so there must be nothing to undo.
            if (ok) RecordUndo(kUndoWallRemoved, n);
        } else {
            ok = FinalizePlacement();
        }
    }
    if (m_params.m_pFireMarshall) m_params.m_pFireMarshall->UpdateFireCode();
    m_StateFlags &= ~uint32_t(kConfirmRequested);
    if (!ok) {
        wall_tool::PlaySound(kSoundError);
        return;
    }
    // Routes worked out before the change may now cross a new wall or ignore a new opening.
    if (ObjectModule* const objects = GetObjectModule()) objects->InvalidateAllRoutes();
    m_anchorPoint = m_pos;
    m_StateFlags &= ~uint32_t(kAnchored | kCrossesNothing | kRoomPreview);
    // In destruct mode this bit stays set, as OnStart left it.
    if (!IsDestructMode()) m_StateFlags &= ~uint32_t(kAffectsWalls);
    CommitTransaction(CNS_OPERATION_STATE_SUCCESS);
}

// Reports the change since the last transaction: a limit that went from 20 to 17 gives -3, and
// selling 2 gives 2. Without a limit it reports 0.
void WallManipulator::CommitTransaction(ClientNotificationState state)
{
    CallbackData data;
    data.m_pWallData = &m_params.m_fenceData;
    data.m_numChangeInNumSegments =
        m_segmentsThatCanBeBuilt == -1 ? 0 : m_segmentsThatCanBeBuilt - m_params.m_segmentsThatCanBeBuilt;
    data.m_returnedFenceSellList = std::move(m_fenceSellList);
    data.m_returnedPaperSellList = std::move(m_paperSellList);
    data.m_returnedDoorWindowSellList = std::move(m_doorWindowSellList);
    // A moved-from vector has no guaranteed content, so the lists are cleared explicitly for the
    // next edit.
    m_fenceSellList.clear();
    m_paperSellList.clear();
    m_doorWindowSellList.clear();
    NotifyClient(state, data, m_params);
    m_selectionLength = 0;
    // The new limit becomes the baseline only after the client was told, so the next transaction
    // reports just its own change.
    m_params.m_segmentsThatCanBeBuilt = m_segmentsThatCanBeBuilt;
    GlobalDispatch(kDispatchComputeRooms, 0);
    GlobalDispatch(kDispatchWallAdjacencies, 0);
    GlobalDispatch(kDispatchObjectRooms, 1);
}

void WallManipulator::SendBuildItemCountChangeEvent(int32_t count)
{
    CallbackData data;
    data.m_pWallData = &m_params.m_fenceData;
    data.m_numChangeInNumSegments = count;
    // Copied and then cleared, unlike in CommitTransaction. Update calls this each frame, so the
    // client gets a running count for the preview.
    data.m_returnedFenceSellList = m_fenceSellList;
    data.m_IsArmed = IsAnchored() || IsRoomPreview();
    NotifyClient(CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED, data, m_params);
    m_fenceSellList.clear();
}

void WallManipulator::HandleSwapRequest()
{
    m_StateFlags = 0;
    wall_tool::PlaySound(kSoundSwap);
    CommitTransaction(CNS_SESSION_SWAP_TOOLS);
}

void WallManipulator::HandleExitRequest()
{
    // The first cancel drops the open line or room and keeps the tool; a cancel with nothing open
    // leaves it.
    if (IsAnchored() || IsRoomPreview()) {
        wall_tool::PlaySound(kSoundDrop);
        m_StateFlags &= ~uint32_t(kAnchored | kCrossesNothing | kRoomPreview | kCancelRequested);
        if (!IsDestructMode()) m_StateFlags &= ~uint32_t(kAffectsWalls);
        return;
    }
    m_StateFlags &= ~uint32_t(kCancelRequested);
    // Takes the same path as the exit button. Nothing is open at this point, so the client is
    // notified instead of the error sound being played.
    OnCommandPressed(IIM::EICMD_EXIT_TOOL, 1.0f);
}

bool WallManipulator::OnUndoButton()
{
    if (m_UndoRedoCommand.m_CommandID == kUndoNothing) return false;
    // Copied before the erase, as both the kind and the price are still needed.
    const UndoRedoCommand done = m_UndoRedoCommand;
    m_UndoRedoCommand.Erase();
    cFixedWorld* const world = GetFixedWorld();
    if (done.m_CommandID == kUndoWallRemoved) {
        // The opposite command is recorded at the same price, so a second press works as a redo:
        // it calls UndoWallChanges again and moves the money the other way.
        m_UndoRedoCommand.m_CommandID = kUndoWallBuilt;
        m_UndoRedoCommand.m_Price = done.m_Price;
        if (world) world->UndoWallChanges();
        // The removal had brought in money, so undoing it charges the amount: 3 segments at 70
        // take 210. Undoing a build pays it back.
        SetSimulatorFunds(GetSimulatorFunds() - done.m_Price);
        wall_tool::PlaySound(kSoundUndoRemoval);
    } else if (done.m_CommandID == kUndoWallBuilt) {
        m_UndoRedoCommand.m_CommandID = kUndoWallRemoved;
        m_UndoRedoCommand.m_Price = done.m_Price;
        if (world) world->UndoWallChanges();
        SetSimulatorFunds(GetSimulatorFunds() + done.m_Price);
        wall_tool::PlaySound(kSoundUndoBuild);
    } else {
        return false;
    }
    CallbackData data;
    data.m_pWallData = &m_params.m_fenceData;
    NotifyClient(CNS_EVENT_UNDO, data, m_params);
    wall_tool::PlaySound(kSoundDrop);
    return true;
}

void WallManipulator::PreDraw(InteractorVisualizer& visualizer) { visualizer.PreDraw(*this); }

void WallManipulator::Draw(InteractorVisualizer& visualizer) { visualizer.Draw(*this); }

}  // namespace InteractorModule
