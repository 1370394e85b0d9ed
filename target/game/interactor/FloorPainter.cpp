/*
 * Lays and removes floor over a rectangle or a whole room, and can take the last change back.
 * Commands move the state flags from free to anchored or filling, and a further accept applies the
 * selection. Between commands, Update moves and snaps the cursor, judges the selection and reports
 * its size to the client. Applying writes the tiles into the world under the floor undo buffer,
 * keeps or rejects them as a whole, and reports the floor types replaced or removed through the
 * stock list. Laying and removing leave the funds alone; only undo changes them here.
 */
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FloorPainter.h"

#include "common/base/core/Numeric.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EIFloor.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

constexpr uint32_t kFloorRefusedSound = 0x6E2778B7;
constexpr uint32_t kFloorAnchorSound = 0x374BDCEA;
constexpr uint32_t kFloorCancelSound = 0x2AAFF358;
constexpr uint32_t kFloorBlueprintSound = 0x427A1515;
constexpr uint32_t kFloorSwapSound = 0x0064AC15;
constexpr uint32_t kFloorEyedropperSound = 0x89B47036;
constexpr uint32_t kFloorLaidSound = 0x80E1A9CD;
constexpr uint32_t kFloorClearedSound = 0x66DEDE72;
constexpr uint32_t kFloorUndoLaidSound = 0x590D3A50;
constexpr uint32_t kFloorUndoRemovedSound = 0xF0FF6936;

// Object data field 42: placement flags; bit 0 lets floor lie under the object.
constexpr int32_t kFloorObjDataPlacementFlags = 42;
constexpr uint8_t kFloorTileBuildable = 0x01;
constexpr uint8_t kFloorTileLocked = 0x20;
// A pad press stores this in the cursor stick in place of an analogue value. Update recognises
// that exact size and brings it back to 1, so both places must use the same constant.
constexpr float kFloorPadStep = 20.0f;

void PlayFloorSound(uint32_t id)
{
    if (UIAUDIO* const audio = UIAUDIO::Instance()) audio->PlaySound(id);
}

// Hands the table back by value, so code that loops should fetch it, or its size, once.
VECTOR<TStoredPointer<FloorTile>> FloorSetEntries() { return GetULMGlobals()->GetFloorSet().entries(); }

int32_t FloorSetSize() { return int32_t(FloorSetEntries().size()); }

// The catalogue record of a floor type; an empty view outside the set or
// without one.
FloorTile FloorRecord(int32_t floor)
{
    const VECTOR<TStoredPointer<FloorTile>> set = FloorSetEntries();
    if (floor < 0 || uint32_t(floor) >= set.size()) return FloorTile();
    return set[uint32_t(floor)];
}

// True also means that the type lies inside the floor set. Update relies on this when it uses the
// type as an index into its counts without a range test of its own.
bool FloorShownInCatalog(int32_t floor)
{
    const FloorTile tile = FloorRecord(floor);
    return tile && tile.Get<FloorTileLayout::displayInCatalog>() != 0;
}

// A type without a record costs 0, so it adds nothing to an undo price.
int32_t FloorCostOf(int32_t floor)
{
    const FloorTile tile = FloorRecord(floor);
    return tile ? int32_t(tile.cost()) : 0;
}

// A type's counter grows only for types of the floor set: a tile may hold a
// pattern past it (a saved lot's, or the split tiles' marker).
void CountFloor(int32_t floor, int32_t* counters, int32_t size)
{
    if (floor > 0 && floor < size) ++counters[floor];
}

// The halves of a split tile, in the order they are cleared and counted.
void FloorDiagonalHalves(const TileWalls& walls, DiagonalSideSelector& first, DiagonalSideSelector& second)
{
    // Meant for tiles already known to have a diagonal: anything not vertical is taken as
    // horizontal. The order is the same one the room version of SetFloorTile uses for its two
    // halves.
    const bool vertical = walls.HasWall(kVertDiag);
    first = vertical ? kRight : kBottom;
    second = vertical ? kLeft : kTop;
}

// World y gives the tile's first coordinate and world x its second, as in GetSelectedRectPoints.
// Mixing them up would address the tile mirrored across the diagonal.
CTilePt FloorTileUnder(const EVec3& pos)
{
    return CTilePt(ConsoleFloatToS32(double(pos.y)), ConsoleFloatToS32(double(pos.x)), 1);
}

CURTarget* FloorCursor() { return CURTarget::Instance(); }

}  // namespace

FloorPainter::FloorPainter()
{
    // Points the parameters at the tool's own list from the outset, so there is a stock list even
    // before OnStart has run.
    m_params.pInvStockChanges = &m_InvStockList;
    m_InvStockList.reserve(size_t(std::max(FloorSetSize(), 0)));
}

FloorPainter::~FloorPainter()
{
    if (cFixedWorld* const world = GetFixedWorld()) world->DestroyFloorUndoBuffer();
}

// Free items and a price of 0 both count as unlimited, and the early return also keeps 0 from
// being a divisor. Funds of 100 at a price of 30 allow 3.
int32_t FloorPainter::CalculateAvailableItemCount(int32_t price)
{
    if (GetULMGlobals()->Cheats.m_cheatEnableFreeItems || price == 0) return INT_MAX;
    return SafeDiv(GetSimulatorFunds(), price);
}

void FloorPainter::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
    SetExtents(EVec2(1.0f, 0.1f));
    // One counter for each type of the floor set, indexed by the type. The array's size is also
    // the bound that CountFloor checks against.
    m_removedTiles.assign(size_t(FloorSetSize()), 0);
}

void FloorPainter::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
    m_removedTiles.clear();
}

void FloorPainter::PreDraw(InteractorVisualizer& visualizer)
{
    visualizer.PreDraw(*this);
}

void FloorPainter::Draw(InteractorVisualizer& visualizer)
{
    visualizer.Draw(*this);
}

// ---------------------------------------------------------------------------
// Start and stop

namespace {

InteractorResourceSet* FloorResourcesOf(Interactor& tool)
{
    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    return visualizer ? visualizer->GetInteractorResourceSet(&tool) : nullptr;
}

}  // namespace

void FloorPainter::OnStart(const InteractorParams* params)
{
    m_UndoRedoCommand.Erase();
    // Parameters of another type, or none, fall back to the defaults instead of keeping those of
    // the previous session.
    if (const auto* const own = dynamic_cast<const FloorPainterParams*>(params)) m_params = *own;
    else m_params = FloorPainterParams();
    // The caller may leave the list out. Update and the apply steps write through this pointer, so
    // it must not stay null.
    if (!m_params.pInvStockChanges) m_params.pInvStockChanges = &m_InvStockList;
    m_playerId = m_params.iPlayerID;

    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(SessionTables::kFloorButtons)),
                           SessionTables::kFloorButtons, int32_t(std::size(SessionTables::kCursorSticks)),
                           SessionTables::kCursorSticks, "FloorPainter", SessionTables::kToolPriority);
    SetCameraFilter(m_playerId);
    EVoksCam* const camera = m_pCamera ? m_pCamera : CameraManager::GetSingleton()->GetCamera();
    if (camera) {
        // The cursor starts where the camera is looking, and is then clamped because that point
        // may lie off the world.
        m_pos = camera->GetTarget().m_vLookAt;
        camera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
    }
    ClampPosToWorld(m_pos);
    m_StickInputValueRead[0] = EVec2(0.0f, 0.0f);
    m_StickInputValueRead[1] = EVec2(0.0f, 0.0f);
    m_pCamera = nullptr;
    m_tilesAvailable = m_params.tileCount;

    InteractorResourceSet* const resources = FloorResourcesOf(*this);
    // OnStop gives up at the same point, so the shader and cursor references below are neither
    // taken nor returned without a resource set.
    if (!resources) return;
    if (m_params.floorData.floorTile) resources->AddShader(m_params.floorData.floorTile.shaderID());
    m_StateFlags = 0;
    // The ID is filled in by the cursor and doubles as the mark that a reference is held, so a
    // second start does not take another. OnStop returns it only when it is not 0.
    if (m_CURRefID == 0)
        if (CURTarget* const cursor = FloorCursor()) cursor->AddVisibilityRef(m_CURRefID, "FloorPainter::OnStart");
    if (GetIsBlueprintModeEnabled()) CheckAndReapplyBlueprintMode();
    SetBaseCursorState(kCursorState_Floor);
    if (H2DTarget* const hub = GetGameData()->m_pH2DTarget)
        hub->TryCreateTutorialDialog(GoalUnlock::kTutorial_BuildBuyFloors, "intro_tool_floors_title",
                                     "intro_tool_floors", true, true, nullptr);
}

void FloorPainter::OnStop()
{
    // The undo buffer belongs to the world, not to the tool, so it has to be dropped here. OnStart
    // erases the matching command before a new session can ask for an undo.
    if (cFixedWorld* const world = GetFixedWorld()) world->DestroyFloorUndoBuffer();
    if (GetIsBlueprintModeEnabled()) SetBlueprintModeInteractorChanging();
    ClearCameraFilter(m_playerId);
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    InteractorResourceSet* const resources = FloorResourcesOf(*this);
    if (!resources) return;
    // Must name the same shader that was added last. Eyedropper keeps this true by exchanging the
    // shader whenever it exchanges the floor type.
    if (m_params.floorData.floorTile) resources->RemoveShader(m_params.floorData.floorTile.shaderID());
    if (m_CURRefID != 0)
        if (CURTarget* const cursor = FloorCursor()) cursor->DelVisibilityRef(m_CURRefID, "FloorPainter::OnStop");
}

// ---------------------------------------------------------------------------
// Notifications

void FloorPainter::SendSuccessEvent(int32_t tiles)
{
    CallbackData data;
    data.m_IsRemoveMode = IsInRemoveMode();
    // Stated outright rather than read from the flags, because place mode sends this event before
    // it clears its state.
    data.m_IsArmed = false;
    data.m_TileCount = tiles;
    data.m_pInvStockList = m_params.pInvStockChanges;
    NotifyClient(CNS_OPERATION_STATE_SUCCESS, data, m_params);
}

void FloorPainter::SendBuildItemCountChangeEvent(int32_t tiles)
{
    CallbackData data;
    data.m_IsRemoveMode = IsInRemoveMode();
    data.m_IsArmed = IsArmed();
    data.m_TileCount = tiles;
    data.m_pInvStockList = m_params.pInvStockChanges;
    NotifyClient(CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED, data, m_params);
}

// Only tells the client, which has to make the exchange; this tool's own mode stays as it is.
void FloorPainter::SwapTools()
{
    CallbackData data;
    data.m_IsRemoveMode = IsInRemoveMode();
    data.m_pInvStockList = m_params.pInvStockChanges;
    NotifyClient(CNS_SESSION_SWAP_TOOLS, data, m_params);
    PlayFloorSound(kFloorSwapSound);
}

// ---------------------------------------------------------------------------
// Commands

void FloorPainter::OnCommandPressed(InteractorCommand command, float value)
{
    switch (command) {
        case IIM::EICMD_ACCEPT_1:
            if (IsInRemoveMode()) HandleActionCmdInRemoveMode();
            else HandleActionCmdInPlaceMode();
            break;
        case IIM::EICMD_ACCEPT_3:
            // Records the wish only. The next Update sees that it differs from the last mode and
            // makes the switch there, so two presses between updates cancel out.
            m_blueprintMode = m_blueprintMode ? 0 : 1;
            PlayFloorSound(kFloorBlueprintSound);
            break;
        case IIM::EICMD_CURSOR_NAV_UP:
        case IIM::EICMD_CURSOR_NAV_DOWN:
        case IIM::EICMD_CURSOR_NAV_LEFT:
        // The first press goes the same way as a repeat, so both store the same step in the stick.
        case IIM::EICMD_CURSOR_NAV_RIGHT: OnCommandRepeated(command, value); break;
        case IIM::EICMD_ACCEPT_4:
            // Filling lasts as long as this button is held: an accept meanwhile applies to the
            // cursor's room, and OnCommandReleased ends the state. It starts from the free state
            // only, so it cannot overwrite an anchored rectangle.
            if (!IsInFreeState()) break;
            m_StateFlags = uint8_t(kFill | (IsInPlaceMode() ? kBuild : kRemove));
            m_AnchorPos = m_snapPos;
            break;
        case IIM::EICMD_CANCEL:
            // With nothing selected, cancel leaves the tool; with an anchor set it only drops the
            // rectangle. During a fill neither branch applies, as letting go of the fill button
            // ends that.
            if (IsInFreeState()) {
                OnCommandPressed(IIM::EICMD_EXIT_TOOL, value);
            } else if (IsInAnchorState()) {
                PlayFloorSound(kFloorCancelSound);
                m_StateFlags = 0;
                StockList().clear();
            }
            break;
        case IIM::EICMD_UNDO: OnUndoButton(); break;
        case IIM::EICMD_CURSOR_ROTATE_CW:
            // The rotate command undoes only while this particular control is down, so other ways
            // of rotating the cursor do not trigger an undo.
            if (IsCmdDown(ECTRL_CMD_CURSOR_ROTATE_RIGHT)) OnUndoButton();
            break;
        case IIM::EICMD_CURSOR_ROTATE_CCW:
            if (IsCmdDown(ECTRL_CMD_CURSOR_ROTATE_LEFT)) OnUndoButton();
            break;
        case IIM::EICMD_CLONE:
            // Eyedropper changes the floor type and the mode, which must not happen under a
            // selection already begun.
            if (!IsInAnchorState() && !IsInFillState()) Eyedropper();
            break;
        case IIM::EICMD_SHOW_CATALOG: {
            if (IsArmed() || IsInRemoveMode()) {
                PlayFloorSound(kFloorRefusedSound);
                break;
            }
            CallbackData data;
            NotifyClient(CNS_SHOW_CATALOG, data, m_params);
            break;
        }
        case IIM::EICMD_EXIT_TOOL: {
            // An armed tool refuses to leave, so a selection has to be applied or cancelled first.
            if (IsArmed()) {
                PlayFloorSound(kFloorRefusedSound);
                break;
            }
            CallbackData data;
            NotifyClient(CNS_EXIT_TOOL, data, m_params);
            break;
        }
        default: break;
    }
}

void FloorPainter::OnCommandRepeated(InteractorCommand command, float)
{
    // Pad steps move the cursor in blueprint mode alone; elsewhere the ray places it.
    if (!GetIsBlueprintModeEnabled()) return;
    EVec2& stick = m_StickInputValueRead[0];
    switch (command) {
        case IIM::EICMD_CURSOR_NAV_UP: stick.y = kFloorPadStep; break;
        case IIM::EICMD_CURSOR_NAV_DOWN: stick.y = -kFloorPadStep; break;
        case IIM::EICMD_CURSOR_NAV_LEFT: stick.x = -kFloorPadStep; break;
        case IIM::EICMD_CURSOR_NAV_RIGHT: stick.x = kFloorPadStep; break;
        default: break;
    }
}

void FloorPainter::OnCommandReleased(InteractorCommand command)
{
    // Ends the fill whether or not it was applied. After an apply the state is already clear, so
    // this release falls through to the stick handling.
    if (command == IIM::EICMD_ACCEPT_4 && IsInFillState()) {
        m_StateFlags = 0;
        StockList().clear();
        return;
    }
    // A pad step holds the cursor stick until its button comes up.
    EVec2& stick = m_StickInputValueRead[0];
    switch (command) {
        case IIM::EICMD_CURSOR_NAV_UP:
        case IIM::EICMD_CURSOR_NAV_DOWN: stick.y = 0.0f; return;
        case IIM::EICMD_CURSOR_NAV_LEFT:
        case IIM::EICMD_CURSOR_NAV_RIGHT: stick.x = 0.0f; return;
        default: break;
    }
    if (float* const stored = StickCommandValue(command)) *stored = 0.0f;
}

void FloorPainter::OnCommandUpdate(InteractorCommand command, float value)
{
    if (float* const stored = StickCommandValue(command)) *stored = value;
}

// Takes the floor type under the cursor as the one to lay, and switches to place mode. Off the
// grid, or on a type without a record, it returns silently; a type hidden from the catalogue gets
// the refusal sound.
void FloorPainter::Eyedropper()
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    const CTilePt tile = FloorTileUnder(m_snapPos);
    if (world->OutOfGrid(tile)) return;
    const int32_t floor = world->GetFloor(tile);
    // A split tile has a floor for each half and a marker as its own, so there is no single type
    // to pick up.
    if (world->GetWall(tile).HasDiagonal()) {
        PlayFloorSound(kFloorRefusedSound);
        return;
    }
    const FloorTile record = FloorRecord(floor);
    if (!record) return;
    if (!FloorShownInCatalog(floor)) {
        PlayFloorSound(kFloorRefusedSound);
        return;
    }
    InteractorResourceSet* const resources = FloorResourcesOf(*this);
    // The old shader goes before the record is replaced, because its ID is read from that record.
    if (resources && m_params.floorData.floorTile) resources->RemoveShader(m_params.floorData.floorTile.shaderID());
    m_params.floorData.floorTile = record;
    m_params.floorData.id = floor;
    // The number of tiles depends on the price, so the count for the former type no longer holds.
    m_tilesAvailable = CalculateAvailableItemCount(int32_t(record.cost()));
    m_params.bIsPlaceMode = true;
    if (resources) resources->AddShader(record.shaderID());
    PlayFloorSound(kFloorEyedropperSound);
    CallbackData data;
    data.m_pFloorData = &m_params.floorData;
    NotifyClient(CNS_EVENT_EYEDROPPER_ACTIVATED, data, m_params);
}

// ---------------------------------------------------------------------------
// Applying a selection

void FloorPainter::HandleActionCmdInPlaceMode()
{
    // The first accept only sets the anchor; the second, or one during a fill, applies. Assigning
    // the flags instead of adding to them also drops a leftover invalid mark.
    if (IsInFreeState()) {
        m_StateFlags = kAnchor | kBuild;
        m_AnchorPos = m_snapPos;
        PlayFloorSound(kFloorAnchorSound);
        return;
    }
    if (!IsInFillState() && !IsInAnchorState()) return;
    // The world may have changed since the last update judged the selection.
    int32_t count = 0;
    if (CurrentSelectionIsValid(count)) m_StateFlags &= uint8_t(~kInvalid);
    else m_StateFlags |= kInvalid;
    if (IsInInvalidState()) {
        PlayFloorSound(kFloorRefusedSound);
        return;
    }
    m_StateFlags |= kApplying;
    m_removedTiles.assign(size_t(FloorSetSize()), 0);
    // Counts tiles that really changed, while the counters collect the types they replaced. It is
    // 0 when the change was taken back, in which case no success is reported but the selection
    // still ends.
    const int32_t n = IsInFillState() ? PaintRoom(m_removedTiles.data()) : PaintFloor(m_removedTiles.data());
    if (n > 0) {
        UpdateStockChanges(m_removedTiles.data(), int32_t(m_removedTiles.size()));
        SendSuccessEvent(n);
    }
    m_StateFlags = 0;
    // Only changed tiles use up the allowance: a 2 by 3 rectangle in which one tile already has
    // the floor takes 5, so 10 available become 5.
    m_tilesAvailable -= n;
}

void FloorPainter::HandleActionCmdInRemoveMode()
{
    if (IsInFreeState()) {
        m_StateFlags = kAnchor | kRemove;
        m_AnchorPos = m_snapPos;
        PlayFloorSound(kFloorAnchorSound);
        return;
    }
    const bool fill = IsInFillState();
    if (!fill && !IsInAnchorState()) return;
    if (fill) StockList().clear();
    if (IsInInvalidState()) {
        PlayFloorSound(kFloorRefusedSound);
        return;
    }
    m_StateFlags |= kApplying;
    m_removedTiles.assign(size_t(FloorSetSize()), 0);
    // Update has filled this list with its preview of the selection. Without the clear, the tiles
    // removed below would be reported on top of that preview.
    StockList().clear();
    const bool removed = fill ? RemoveRoom(m_removedTiles.data()) : RemoveFloor(m_removedTiles.data());
    if (!removed) return;
    m_StateFlags = 0;
    UpdateStockChanges(m_removedTiles.data(), int32_t(m_removedTiles.size()));
    // The tile count is 0 because nothing was laid; what was removed travels in the stock list.
    SendSuccessEvent(0);
}

// Appends one entry for each type with a positive count and does not clear first, so callers must
// start from an empty list.
void FloorPainter::UpdateStockChanges(const int32_t* counters, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (counters[i] > 0) StockList().push_back(InvStock{i, counters[i]});
}

// The cursor may be on any side of the anchor, so the corners are sorted on each axis. An anchor
// at x 5, y 2 with the cursor at x 3, y 4 gives (2, 3) to (4, 5). Both corners belong to the
// selection, nine tiles here.
void FloorPainter::GetSelectedRectPoints(CTilePt& first, CTilePt& last) const
{
    const EVec3& a = m_AnchorPos;
    const EVec3& b = m_snapPos;
    first = CTilePt(ConsoleFloatToS32(double(std::min(a.y, b.y))), ConsoleFloatToS32(double(std::min(a.x, b.x))), 1);
    last = CTilePt(ConsoleFloatToS32(double(std::max(a.y, b.y))), ConsoleFloatToS32(double(std::max(a.x, b.x))), 1);
}

// Answers null for room 0, a room that is not found and a room without tiles alike, so callers
// have one case for nothing to fill.
Room* FloorPainter::GetCursorRoom() const
{
    const cFixedWorld* const world = GetFixedWorld();
    const RoomManager* const manager = GetRoomManager();
    if (!world || !manager) return nullptr;
    const CTilePt tile = FloorTileUnder(m_snapPos);
    if (world->OutOfGrid(tile)) return nullptr;
    const uint16_t id = world->GetRoom(tile);
    if (id == 0) return nullptr;
    Room* const room = manager->GetRoom(id);
    return room && !room->GetTileList().empty() ? room : nullptr;
}

namespace {

// Calls visit(tile) for every tile of the rectangle that lies in the grid.
template <class Visit>
void ForEachFloorRectTile(const CTilePt& first, const CTilePt& last, Visit visit)
{
    // Without a world the visitor is not called at all, which is why the callers' visitors use
    // their world pointer without testing it.
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    for (int32_t x = first.mX; x <= last.mX; ++x)
        for (int32_t y = first.mY; y <= last.mY; ++y) {
            const CTilePt tile(x, y, 1);
            if (!world->OutOfGrid(tile)) visit(tile);
        }
}

// Walks the room's own tile list, so a room of any shape is covered, including tiles that a
// diagonal wall shares with another room.
template <class Visit>
void ForEachFloorRoomTile(const Room& room, Visit visit)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    for (const CTilePt& tile : room.GetTileList())
        if (!world->OutOfGrid(tile)) visit(tile);
}

}  // namespace

// The tile must be marked buildable and not locked: flags 0x01 pass, 0x21 fail. To take floor away
// that is enough. To lay it, each object on the tile must also have its placement bit set, and a
// single one without it blocks the tile.
bool FloorPainter::IsValidFloorPlacement(const CTilePt& tile, FloorPattern floor)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world || world->OutOfGrid(tile)) return false;
    const uint8_t flags = world->GetFlags(tile);
    if ((flags & kFloorTileBuildable) == 0 || (flags & kFloorTileLocked) != 0) return false;
    if (floor == kNoFloor) return true;
    for (ObjectIterator it(tile); !it.finished(); ++it)
        if (((*it)->GetData(kFloorObjDataPlacementFlags) & 0x1) == 0) return false;
    return true;
}

namespace {

// Lays the floor on the given halves of a split tile, counting each half
// that changes like a tile; the tile's own floor becomes the split marker.
bool LayOnHalves(cFixedWorld& world, const CTilePt& tile, TileWalls& walls, const DiagonalSideSelector* sides,
                 int32_t count, FloorPattern floor, int32_t* counters, int32_t size)
{
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
        // The setter returns the value it replaced, which serves both to detect a change and to
        // count the type that came off. Covering halves of types 4 and 6 adds one to each counter,
        // though the tile counts once as changed.
        const int32_t previous = walls.SetFloorValue(floor, sides[i]);
        if (previous == floor) continue;
        changed = true;
        CountFloor(previous, counters, size);
    }
    // The halves were changed in the walls record taken from the world, so it has to be written
    // back for them to take effect.
    world.SetWall(tile, walls);
    world.SetFloor(tile, kDummyFloor);
    return changed;
}

}  // namespace

// Lays floor on a whole tile, on both halves if it is split. Returns true only if something
// changed, and the callers count and price tiles by that answer.
bool FloorPainter::SetFloorTile(const CTilePt& tile, FloorPattern floor, int32_t* counters)
{
    if (!IsValidFloorPlacement(tile, floor)) return false;
    cFixedWorld* const world = GetFixedWorld();
    const int32_t size = int32_t(m_removedTiles.size());
    TileWalls walls = world->GetWall(tile);
    if (!walls.HasDiagonal()) {
        // Writes first and compares afterwards, since the call returns the former floor. Laying
        // the same type again changes nothing and is therefore not counted.
        const int32_t previous = world->SetFloor(tile, floor);
        if (previous == floor) return false;
        CountFloor(previous, counters, size);
        return true;
    }
    DiagonalSideSelector halves[2] = {kNotSpecified, kNotSpecified};
    FloorDiagonalHalves(walls, halves[0], halves[1]);
    return LayOnHalves(*world, tile, walls, halves, 2, floor, counters, size);
}

void FloorPainter::CheckDiagForRoomContainment(const Room& room, const CTilePt& tile, const TileWalls& walls,
                                               DiagonalSideSelector& a, DiagonalSideSelector& b) const
{
    // Finds the halves facing the room by asking whether its neighbours along the first coordinate
    // belong to it: the lower neighbour gives the top or left half, the higher one the bottom or
    // right. With both in the room, both halves are set.
    a = kNotSpecified;
    b = kNotSpecified;
    if (!walls.HasDiagonal()) return;
    const bool horizontal = walls.HasWall(kHorizDiag);
    if (room.IsTileInRoom(CTilePt(tile.mX - 1, tile.mY, 1))) a = horizontal ? kTop : kLeft;
    if (room.IsTileInRoom(CTilePt(tile.mX + 1, tile.mY, 1))) b = horizontal ? kBottom : kRight;
}

// The version for filling a room: on a split tile it limits the change to the half on the room's
// side, so the floor beyond the diagonal wall stays. Unsplit tiles go through the plain version.
bool FloorPainter::SetFloorTile(const CTilePt& tile, FloorPattern floor, const Room& room, int32_t* counters)
{
    if (!IsValidFloorPlacement(tile, floor)) return false;
    cFixedWorld* const world = GetFixedWorld();
    TileWalls walls = world->GetWall(tile);
    if (!walls.HasDiagonal()) return SetFloorTile(tile, floor, counters);
    DiagonalSideSelector a = kNotSpecified, b = kNotSpecified;
    CheckDiagForRoomContainment(room, tile, walls, a, b);
    // Bottom or right comes before top or left, the same order as FloorDiagonalHalves gives.
    DiagonalSideSelector sides[2] = {b, a};
    int32_t count = 2;
    if (a == kNotSpecified || b == kNotSpecified) {
        // Only the half the room reaches; B as it came when A is unset.
        sides[0] = a == kNotSpecified ? b : a;
        count = 1;
    }
    return LayOnHalves(*world, tile, walls, sides, count, floor, counters, int32_t(m_removedTiles.size()));
}

// Takes away only floor that the catalogue shows; other types stay and do not count as removed. On
// a split tile each half is judged by itself, so one may go while the other remains.
bool FloorPainter::RemoveFloorTile(const CTilePt& tile, int32_t* counters)
{
    if (!IsValidFloorPlacement(tile, kNoFloor)) return false;
    cFixedWorld* const world = GetFixedWorld();
    const int32_t size = int32_t(m_removedTiles.size());
    TileWalls walls = world->GetWall(tile);
    if (!walls.HasDiagonal()) {
        const int32_t floor = world->GetFloor(tile);
        if (!FloorShownInCatalog(floor)) return false;
        CountFloor(floor, counters, size);
        world->SetFloor(tile, kNoFloor);
        return true;
    }
    DiagonalSideSelector first = kNotSpecified, second = kNotSpecified;
    FloorDiagonalHalves(walls, first, second);
    bool changed = false;
    for (const DiagonalSideSelector side : {first, second}) {
        const int32_t floor = walls.GetFloorValue(side);
        if (!FloorShownInCatalog(floor)) continue;
        walls.SetFloorValue(kNoFloor, side);
        CountFloor(floor, counters, size);
        changed = true;
    }
    // With neither half removed, the tile is left without being written at all.
    if (!changed) return false;
    world->SetWall(tile, walls);
    world->SetFloor(tile, kDummyFloor);
    return true;
}

namespace {

// The change stays when the lot's floors still fit the drawing table;
// otherwise it is taken back with the refusal sound.
bool KeepFloorChange(cFixedWorld& world)
{
    if (!EIFloor::TestCreateFloors()) {
        world.UndoFloorChanges();
        PlayFloorSound(kFloorRefusedSound);
        return false;
    }
    return true;
}

}  // namespace

// Lays the chosen floor over the rectangle and returns how many tiles changed, or 0 if the result
// was rejected. Only one command is remembered, so the former one is erased before the undo buffer
// is prepared for these changes.
int32_t FloorPainter::PaintFloor(int32_t* counters)
{
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return 0;
    m_UndoRedoCommand.Erase();
    world->PrepareFloorUndoBuffer();
    CTilePt first, last;
    GetSelectedRectPoints(first, last);
    int32_t n = 0;
    ForEachFloorRectTile(first, last, [&](const CTilePt& tile) {
        if (SetFloorTile(tile, m_params.floorData.id, counters)) ++n;
    });
    return CommitLaying(*world, n, false);
}

int32_t FloorPainter::PaintRoom(int32_t* counters)
{
    cFixedWorld* const world = GetFixedWorld();
    const Room* const room = GetCursorRoom();
    // Leaves before the undo buffer is touched, so a fill outside any room does not disturb the
    // last change.
    if (!world || !room) return 0;
    world->PrepareFloorUndoBuffer();
    int32_t n = 0;
    ForEachFloorRoomTile(*room, [&](const CTilePt& tile) {
        if (SetFloorTile(tile, m_params.floorData.id, *room, counters)) ++n;
    });
    return CommitLaying(*world, n, true);
}

// The tiles are already in the world at this point, so a rejection undoes them all and returns 0.
// The price is kept for undo: 6 tiles at 4 each make 24. A split tile is priced as one tile even
// if both halves changed.
int32_t FloorPainter::CommitLaying(cFixedWorld& world, int32_t tiles, bool withSound)
{
    if (!KeepFloorChange(world)) return 0;
    if (withSound) PlayFloorSound(m_params.floorData.id != kNoFloor ? kFloorLaidSound : kFloorClearedSound);
    cFixedWorld::CommitFloorChanges();
    m_UndoRedoCommand.m_Price = tiles * FloorCostOf(m_params.floorData.id);
    m_UndoRedoCommand.m_CommandID = kUndoFloorLaid;
    return tiles;
}

// Returns false when there is no world or the change was rejected; the caller then sends no
// success event. Tiles that could not be cleared are passed over and do not make it fail.
bool FloorPainter::RemoveFloor(int32_t* counters)
{
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    m_UndoRedoCommand.Erase();
    world->PrepareFloorUndoBuffer();
    CTilePt first, last;
    GetSelectedRectPoints(first, last);
    ForEachFloorRectTile(first, last, [&](const CTilePt& tile) { RemoveFloorTile(tile, counters); });
    return CommitRemoval(*world, counters);
}

bool FloorPainter::RemoveRoom(int32_t* counters)
{
    cFixedWorld* const world = GetFixedWorld();
    const Room* const room = GetCursorRoom();
    // Having no room to clear counts as done, so the caller ends the selection and reports an
    // empty stock list.
    if (!world || !room) return true;
    m_UndoRedoCommand.Erase();
    world->PrepareFloorUndoBuffer();
    ForEachFloorRoomTile(*room, [&](const CTilePt& tile) { RemoveFloorTile(tile, counters); });
    return CommitRemoval(*world, counters);
}

bool FloorPainter::CommitRemoval(cFixedWorld& world, const int32_t* counters)
{
    if (!KeepFloorChange(world)) return false;
    PlayFloorSound(m_params.floorData.id != kNoFloor ? kFloorLaidSound : kFloorClearedSound);
    cFixedWorld::CommitFloorChanges();
    int32_t price = 0;
    // Removed tiles can be of many types, so each count is multiplied by its own cost: three at 5
    // and two at 4 make 23. The counters must be at least as long as m_removedTiles, whose own
    // data the callers pass in.
    for (size_t i = 0; i < m_removedTiles.size(); ++i) price += FloorCostOf(int32_t(i)) * counters[i];
    m_UndoRedoCommand.m_Price = price;
    m_UndoRedoCommand.m_CommandID = kUndoFloorRemoved;
    return true;
}

// ---------------------------------------------------------------------------
// Judging the selection

bool FloorPainter::CurrentSelectionIsValid(int32_t& count) const
{
    // Counts the tiles that would really change, leaving out blocked ones and those that already
    // have the floor. With 4 tiles available, a rectangle with 5 such tiles is refused.
    count = 0;
    const cFixedWorld* const world = GetFixedWorld();
    const FloorPattern floor = m_params.floorData.id;
    auto counts = [&](const CTilePt& tile) {
        if (IsValidFloorPlacement(tile, floor) && world->GetFloor(tile) != floor) ++count;
    };
    if (IsInAnchorState()) {
        CTilePt first, last;
        GetSelectedRectPoints(first, last);
        ForEachFloorRectTile(first, last, counts);
        // A rectangle to be laid needs at least one tile to change and no more than are available.
        // A fill below may come to 0 and still pass, so a finished room is not marked invalid
        // under the cursor.
        return IsInPlaceMode() ? count != 0 && count <= m_tilesAvailable : count > 0;
    }
    if (IsInFillState()) {
        if (const Room* const room = GetCursorRoom()) ForEachFloorRoomTile(*room, counts);
        return IsInPlaceMode() ? count <= m_tilesAvailable : count > 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Update

void FloorPainter::UpdateStickState()
{
    // Tells a fresh push from a held one. The first update with the stick off centre sets both
    // flags, the next drops the first-frame flag, and centring the stick clears both, so that the
    // next push counts as new.
    const EVec2& stick = m_StickInputValueRead[0];
    if (stick.x != 0.0f || stick.y != 0.0f) {
        m_StateFlags = uint8_t((m_StateFlags & kStickPushed) ? (m_StateFlags & ~kStickFirstFrame)
                                                             : (m_StateFlags | kStickPushed | kStickFirstFrame));
    } else {
        m_StateFlags &= uint8_t(~(kStickPushed | kStickFirstFrame));
    }
}

void FloorPainter::Update(float dt)
{
    if (GetIsBlueprintModeEnabled()) {
        // The ray's update would put the cursor under the pointer.
        Interactor::Update(dt);
        UpdateStickState();
        EVec2& stick = m_StickInputValueRead[0];
        // Brings a pad step of 20 back to 1 so that it moves like a stick pushed fully over. The
        // stored value itself is changed, so in later updates of the same press it is already 1.
        if (m_pCamera) {
            if (std::fabs(stick.x) == kFloorPadStep) stick.x /= kFloorPadStep;
            if (std::fabs(stick.y) == kFloorPadStep) stick.y /= kFloorPadStep;
        }
        // The first frame moves exactly one tile and later frames glide at the camera's cursor
        // speed, so a short tap is a precise step and holding travels.
        if (m_StateFlags & kStickFirstFrame)
            MoveCursorOneTileAlongCameraTargetVector(m_pos, stick, m_pCamera, IM_SNAP_CENTER);
        else if (m_StateFlags & kStickPushed)
            MoveCursorAlongCameraTargetVector(m_pos, stick, m_pCamera, m_pCamera ? m_pCamera->GetCursorSpeed() : 0.0f);
        SetCameraRotationPoint(m_pos);
    } else {
        // Cleared while the ray leads the cursor, so a stick already pushed on entering blueprint
        // mode begins there with a one-tile step.
        m_StateFlags &= uint8_t(~(kStickPushed | kStickFirstFrame));
        RayManipulator::Update(dt);
        m_IsAnchorDrawingOn = CurrentHitPointisValid();
    }
    // The order matters: the position is clamped before it is snapped, and both come before the
    // selection is judged, since the rectangle and the room are taken from the snapped position.
    ClampPosToWorld(m_pos);
    SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CENTER);

    if (m_blueprintMode != m_lastBlueprintMode) {
        if (m_blueprintMode) EnterBlueprintMode(false);
        else ExitBlueprintMode();
        m_lastBlueprintMode = m_blueprintMode;
    }

    // Emptied on each update, since remove mode refills it below with a fresh preview that would
    // otherwise add up.
    StockList().clear();
    // Uses the invalid mark as it stands so far; the judgement further down shows in the highlight
    // on the next update.
    if (CURTarget* const cursor = FloorCursor()) cursor->SetCursorHighlight(!IsInInvalidState());

    if (IsInRemoveMode()) {
        // One count for each type of the floor set, kept apart from m_removedTiles because this is
        // only a preview and changes nothing in the world.
        std::vector<int32_t> counts(size_t(FloorSetSize()), 0);
        const cFixedWorld* const world = GetFixedWorld();
        auto tally = [&](const CTilePt& tile) {
            const int32_t floor = world->GetFloor(tile);
            if (FloorShownInCatalog(floor)) ++counts[size_t(floor)];
        };
        if (IsInAnchorState()) {
            CTilePt first, last;
            GetSelectedRectPoints(first, last);
            ForEachFloorRectTile(first, last, tally);
        } else if (IsInFillState()) {
            if (const Room* const room = GetCursorRoom()) ForEachFloorRoomTile(*room, tally);
        }
        int32_t total = 0;
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0) {
                StockList().push_back(InvStock{int32_t(i), counts[i]});
                total += counts[i];
            }
        // Sent even when the total is 0, so the client's number falls back once nothing is
        // selected.
        SendBuildItemCountChangeEvent(total);
        return;
    }
    int32_t count = 0;
    if (CurrentSelectionIsValid(count)) m_StateFlags &= uint8_t(~kInvalid);
    else m_StateFlags |= kInvalid;
    SendBuildItemCountChangeEvent(count);
}

// ---------------------------------------------------------------------------
// Undo

bool FloorPainter::OnUndoButton()
{
    // Works as undo and redo in turn on a single remembered command; with none it returns false
    // and sends nothing.
    if (m_UndoRedoCommand.m_CommandID == kUndoNothing) return false;
    const UndoRedoCommand command = m_UndoRedoCommand;
    m_UndoRedoCommand.Erase();
    cFixedWorld* const world = GetFixedWorld();
    if (command.m_CommandID == kUndoFloorLaid || command.m_CommandID == kUndoFloorRemoved) {
        const bool laid = command.m_CommandID == kUndoFloorLaid;
        if (world) world->UndoFloorChanges();
        cFixedWorld::CommitFloorChanges();
        // Undoing a laying worth 24 gives the 24 back, and undoing a removal worth 23 takes the 23
        // away again. The price itself stays positive and the command's kind decides the sign.
        SetSimulatorFunds(GetSimulatorFunds() + (laid ? command.m_Price : -command.m_Price));
        PlayFloorSound(laid ? kFloorUndoLaidSound : kFloorUndoRemovedSound);
        // The command is put back with its kind reversed, so the next press goes the other way
        // with the same price.
        m_UndoRedoCommand = command;
        m_UndoRedoCommand.m_CommandID = laid ? kUndoFloorRemoved : kUndoFloorLaid;
    }
    PlayFloorSound(kFloorCancelSound);
    CallbackData data;
    NotifyClient(CNS_EVENT_UNDO, data, m_params);
    return true;
}

}  // namespace InteractorModule
