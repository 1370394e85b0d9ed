/*
 * Papers wall faces, or sets them back to kSheetRockPattern in remove mode, along a line between
 * two corners or around one room. The command handlers mostly set bits in m_StateFlags; Update
 * then places the cursor, validates the selection and acts on the requests. ValidateWallSegment
 * leaves the number of faces to change in m_affectedWalls, and the finalize methods charge it
 * against m_segmentsThatRemainToBeBuilt, write the patterns, record one undo step and rebuild the
 * house. CommitTransaction then reports to the client and makes the remaining count the new base.
 */
#include "target/game/hub/GameData.h"
#include "target/game/interactor/WallPainter.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <algorithm>
#include <cmath>

namespace InteractorModule {

namespace {

using IIM = InteractorInputManager;

void PlaySound(uint32_t id) { UISimulatorSupport::play_sound(id); }

bool FreeItemsCheatOn()
{
    const EGlobal* const hub = GetULMGlobals();
    return hub && hub->Cheats.m_cheatEnableFreeItems;
}

// The wall set's entry for a pattern; a null view past the set or where
// the set has no entry.
WallTile WallSetEntry(int32_t pattern)
{
    const EGlobal* const hub = GetULMGlobals();
    if (!hub || pattern < 0) return WallTile();
    const VECTOR<TStoredPointer<WallTile>> entries = hub->GetWallSet().entries();
    if (uint32_t(pattern) >= entries.size()) return WallTile();
    return entries[uint32_t(pattern)];
}

// The tile under a world point: the axes are exchanged.
CTilePt TileUnder(const EVec3& p)
{
    // World (4.7, 2.3) gives CTilePt(2, 4, 0): y becomes the first coordinate and x the second.
    // Floor, unlike a plain cast, puts -0.5 in tile -1 and not in tile 0, so points just off the
    // lot are not taken for its first row.
    return CTilePt(ConsoleFloatToS32(std::floor(double(p.y))), ConsoleFloatToS32(std::floor(double(p.x))), 0);
}

// Corners compare on the ground: the cursor carries the grid's height.
bool SameCorner(const EVec3& a, const EVec3& b) { return a.x == b.x && a.y == b.y; }

// A wall line between two corners as the tool works on it: the tiles that
// carry the chosen side, the step between them and the segment and face.
struct PaperLine {
    // The line is half open: WalkPaperLine visits from but stops on reaching to, so equal ends
    // visit nothing.
    CTilePt from;
    CTilePt to;
    CTilePt::eCTilePtDir dir = CTilePt::kNone;
    TileWallsSegment segment = kNoWalls;
    DiagonalSideSelector selector = kNotSpecified;
};

// False for corners that do not lie on one line of tiles.
bool ResolvePaperLine(const EVec3& a, const EVec3& b, int32_t whichSide, PaperLine& line)
{
    // The order matters: the direction is taken from the forced end points, the segment from the
    // direction, and UlmGetAdjacentTile needs the segment to settle the tiles and the diagonal
    // face for the chosen side. When this returns false the line is only partly filled and must
    // not be walked.
    ConvertVertsToTiles(a, b, line.from, line.to);
    ForcePointDir(line.from, line.to);
    line.dir = CTilePt::GetTileDirection(line.from, line.to);
    if (line.dir == CTilePt::kNone) return false;
    line.segment = TileWallsSegment(TileWalls::DirToWallSeg(line.dir));
    line.selector = kNotSpecified;
    UlmGetAdjacentTile(line.segment, whichSide, line.selector, line.from, line.to);
    return true;
}

// Visits the line's tiles from its first up to its last, stopping where the
// walk leaves the lot; at most the largest world's side, whatever the ends.
template <class Visit>
void WalkPaperLine(const cFixedWorld& world, const PaperLine& line, Visit&& visit)
{
    CTilePt t = line.from;
    // The step count bounds the walk even if the direction never lands exactly on the end tile.
    // With ends three steps apart the visitor runs three times, for the first tile and the two
    // after it.
    for (int32_t n = 0; n < cFixedWorld::GetMaxSize(); ++n) {
        if (world.OutOfBounds(t) || t == line.to) return;
        // A visitor returns false to end the walk early and true to go on, also for tiles it
        // merely skips.
        if (!visit(t)) return;
        t += CTilePt::sDirections[line.dir];
    }
}

// The side of a line from a to b that the tool papers: the one the camera
// is on.
int32_t PaintedSide(EVoksCam* camera, const EVec3& a, const EVec3& b)
{
    // Side 0 stands for a non-zero answer of GetVisibleSideOfWall and side 1 for zero. Validation,
    // painting and the eyedropper all choose the side through here, so they agree on the face as
    // long as the camera and the corners are the same.
    return GetVisibleSideOfWall(camera, a, b, nullptr) ? 0 : 1;
}

// Turns the side ResolveDiagonal reports for a room into the face of the diagonal to paper. Left
// and right are exchanged while above and below keep their sense; any other side gives
// kNotSpecified, which RoomWallSides drops.
DiagonalSideSelector SelectorOfRoomSide(Room::Sides side)
{
    switch (side) {
    case Room::kRoomRight: return kLeft;
    case Room::kRoomLeft: return kRight;
    case Room::kRoomAbove: return kTop;
    case Room::kRoomBelow: return kBottom;
    default: return kNotSpecified;
    }
}

}  // namespace

WallPainter::WallPainter() { m_interestFade = PyramidFade::kInterestFade_AllObjects; }

WallPainter::~WallPainter()
{
    // The world may already be gone when the tool is destroyed, hence the test.
    if (cFixedWorld* const world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
}

void WallPainter::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
    m_extents = EVec2(0.5f, 3.0f);
}

void WallPainter::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

void WallPainter::PreDraw(InteractorVisualizer& visualizer)
{
    visualizer.PreDraw(*this);
}

void WallPainter::Draw(InteractorVisualizer& visualizer)
{
    visualizer.Draw(*this);
}

uint32_t WallPainter::GetShaderID() const { return m_paperTileType ? m_paperTileType.shaderID() : 0u; }

// The pattern the tool writes. Remove mode, or having no paper, gives kSheetRockPattern, so the
// room code can compare and write the same way when painting and when removing.
int32_t WallPainter::GetPaperIndex() const
{
    if (IsSellMode() || !m_paperTileType) return kSheetRockPattern;
    return EGlobal::GetWallIndex(m_paperTileType);
}

// A remaining count of -1 means no limit and is never charged. The 0x7FFFFFFF from
// CalculateAvailableItemCount is different: it is compared and charged like any other number.
bool WallPainter::IsFree() const { return FreeItemsCheatOn() || m_segmentsThatRemainToBeBuilt == -1; }

int32_t WallPainter::CalculateAvailableItemCount(int32_t unitPrice)
{
    // A price of 0 is answered here, before the division. Otherwise the count is what the funds
    // can buy: funds of 100 at a price of 5 give 20.
    if (FreeItemsCheatOn() || unitPrice == 0) return 0x7FFFFFFF;
    return SafeDiv(GetSimulatorFunds(), unitPrice);
}

void WallPainter::OnStart(const InteractorParams* params)
{
    if (params) m_playerId = params->iPlayerID;
    if (InteractorInputManager* const input = InteractorManager::GetInputManager())
        input->OpenSession(m_playerId, this, int32_t(std::size(SessionTables::kWallpaperButtons)),
                           SessionTables::kWallpaperButtons, int32_t(std::size(SessionTables::kCursorSticks)),
                           SessionTables::kCursorSticks, "WallPainter", SessionTables::kToolPriority);
    SetCameraFilter(m_playerId);
    // All flags of an earlier session go here; the mode bit is added once the parameters are
    // known.
    m_StateFlags = 0;

    if (EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera()) {
        // The cursor starts on the ground at the point the camera looks at, clamped to the lot.
        m_pos = camera->GetTarget().m_vLookAt;
        m_pos.z = 0.0f;
        ClampPosToLot(m_pos);
        camera->SetMode(EVoksCam::CAM_MODE_RAY_INTERACTOR);
    }
    m_StickInputValueRead[0] = m_StickInputValueRead[1] = EVec2(0.0f, 0.0f);
    m_pCamera = nullptr;
    m_cursorRotationAdjustment = 0.0f;

    // The cast gives null both for null params and for params of another type; the tool then
    // starts with default parameters.
    const auto* const own = dynamic_cast<const WallPainterParams*>(params);
    m_params = own ? *own : WallPainterParams();
    m_paperTileType = m_params.m_paperData.wallTile;
    m_segmentsThatRemainToBeBuilt = m_params.m_segmentsThatCanBeBuilt;
    m_affectedWalls = 0;
    m_StateFlags |= m_params.m_inRemoveMode ? kRemoveMode : kPaintMode;

    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    InteractorResourceSet* const set = visualizer ? visualizer->GetInteractorResourceSet(this) : nullptr;
    // Without a resource set the start ends here: the session, the camera mode and the parameters
    // are in place, but the shader, the cursor request and the tutorial dialog are skipped.
    if (!set) return;
    // GetShaderID reads m_paperTileType, so the paper has to be set before this. An id of 0 means
    // there is no paper and nothing to add.
    if (GetShaderID() != 0) set->AddShader(GetShaderID());
    if (GetIsBlueprintModeEnabled()) {
        ExitBlueprintMode();
        ResetCursor();
    }
    // The cursor is shown while papering; the request goes again at stop.
    if (m_CURRefID == 0) CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "WallPainter::OnStart");
    SetBaseCursorState(kCursorState_Wallpaper);
    if (H2DTarget* const hub = GetGameData()->m_pH2DTarget)
        hub->TryCreateTutorialDialog(GoalUnlock::kTutorial_BuildBuyWallpaper, "intro_tool_wallpaper_title",
                                     "intro_tool_wallpaper", true, true, nullptr);
}

void WallPainter::OnStop()
{
    if (GetIsBlueprintModeEnabled()) ExitBlueprintMode();
    ClearCameraFilter(m_playerId);
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
    // The request is only withdrawn if one is held, since OnStart can return before it makes one.
    if (m_CURRefID != 0) CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "WallPainter::OnStop");
    if (cFixedWorld* const world = GetFixedWorld()) world->DestroyWallUndoBuffer(nullptr);
}

void WallPainter::OnCommandUpdate(InteractorCommand command, float value)
{
    // StickCommandValue gives null for commands that are not part of a stick, and those are
    // ignored here.
    if (float* const stored = StickCommandValue(command)) *stored = value;
}

void WallPainter::OnCommandReleased(InteractorCommand command)
{
    if (float* const stored = StickCommandValue(command)) *stored = 0.0f;
    // The room preview lasts only while the button is held; a confirm has to come during the hold.
    if (command == IIM::EICMD_ACCEPT_3) m_StateFlags &= ~uint32_t(kRoomPreview);
}

void WallPainter::OnCommandPressed(InteractorCommand command, float)
{
    // While a line is anchored or a room is previewed the same accept button confirms instead of
    // anchoring, and the catalogue, the exit and the eyedropper are refused.
    const bool busy = IsAnchored() || IsRoomPreview();
    switch (command) {
    case IIM::EICMD_ACCEPT_1:
        if (busy) {
            // Only a request is noted. Update carries it out after it has validated the selection
            // again, so the change rests on that frame's cursor and counts.
            m_StateFlags |= kConfirmRequested;
        } else if (m_IsValidAnchorPoint) {
            // kAnchoredThisFrame makes the next Update fix the anchor at the snapped cursor;
            // kAnchored stays on until a successful build, a cancel or a swap.
            m_StateFlags |= kAnchored | kAnchoredThisFrame;
            PlaySound(kAnchorSound);
        } else {
            PlaySound(kErrorSound);
        }
        break;
    case IIM::EICMD_ACCEPT_2:
        if (IsSellMode()) {
            m_StateFlags &= ~uint32_t(kAnchored);
            m_StateFlags |= kSwapRequested;
        }
        break;
    case IIM::EICMD_ACCEPT_3:
        if (!busy) m_StateFlags |= kRoomPreview;
        break;
    case IIM::EICMD_CANCEL: m_StateFlags |= kCancelRequested; break;
    // Both rotate buttons together are undo: each only acts while the
    // other one is down.
    case IIM::EICMD_CURSOR_ROTATE_CW:
        if (IsCmdDown(ECTRL_CMD_CURSOR_ROTATE_RIGHT)) OnUndoButton();
        break;
    case IIM::EICMD_CURSOR_ROTATE_CCW:
        if (IsCmdDown(ECTRL_CMD_CURSOR_ROTATE_LEFT)) OnUndoButton();
        break;
    case IIM::EICMD_SHOW_CATALOG:
        if (busy || IsSellMode()) {
            PlaySound(kErrorSound);
        } else {
            CallbackData data;
            NotifyClient(CNS_SHOW_CATALOG, data, m_params);
        }
        break;
    case IIM::EICMD_EXIT_TOOL:
        if (busy) {
            PlaySound(kErrorSound);
        } else {
            CallbackData data;
            NotifyClient(CNS_EXIT_TOOL, data, m_params);
        }
        break;
    case IIM::EICMD_UNDO: OnUndoButton(); break;
    case IIM::EICMD_CLONE:
        if (!busy && !(m_StateFlags & kAnchoredThisFrame)) Eyedropper();
        break;
    default: break;
    }
}

// Takes over the paper on the visible face of the nearest wall and switches the tool to painting.
// Nothing in the tool changes until a wall, a face and an entry of the wall set have been found,
// so every early return leaves the current paper and mode as they were.
void WallPainter::Eyedropper()
{
    cFixedWorld* const world = GetFixedWorld();
    // The search gets a copy, so the tool's own cursor position stays put.
    EVec3 hit = m_pos;
    EIWallPart* const wall = FindClosestWall(hit, false);
    if (!world || !wall) return;
    EVec2 a2(0.0f, 0.0f);
    EVec2 b2(0.0f, 0.0f);
    wall->GetPoints(a2, b2);
    EVec3 a(a2.x, a2.y, 0.0f);
    EVec3 b(b2.x, b2.y, 0.0f);
    SnapPositionToTile(a, a, IM_SNAP_CORNER);
    SnapPositionToTile(b, b, IM_SNAP_CORNER);
    PaperLine line;
    if (!ResolvePaperLine(a, b, PaintedSide(m_pCamera, a, b), line)) return;
    if (world->OutOfGrid(line.from)) return;
    // Only the first tile of the wall piece is read; its pattern stands for the piece.
    const TileWalls walls = world->GetWall(line.from);
    if (!walls.HasWall(line.segment)) return;
    const int32_t pattern = walls.GetPattern(line.segment, line.selector);
    const WallTile entry = WallSetEntry(pattern);
    if (!entry) return;

    m_params.m_inRemoveMode = false;
    m_params.m_paperData.id = pattern;
    m_params.m_paperData.wallTile = entry;
    // The limit is worked out anew from the current funds and the picked paper's cost, and both
    // counts start equal, so no use carries over from the previous paper.
    m_params.m_segmentsThatCanBeBuilt = CalculateAvailableItemCount(int32_t(entry.cost()));
    m_segmentsThatRemainToBeBuilt = m_params.m_segmentsThatCanBeBuilt;
    m_StateFlags &= ~uint32_t(kRemoveMode);
    m_StateFlags |= kPaintMode;
    InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer();
    if (InteractorResourceSet* const set = visualizer ? visualizer->GetInteractorResourceSet(this) : nullptr) {
        // The old shader must be removed before m_paperTileType changes, because GetShaderID
        // derives its id from that field.
        if (GetShaderID() != 0) set->RemoveShader(GetShaderID());
        set->AddShader(entry.shaderID());
    }
    m_paperTileType = entry;
    CallbackData data;
    // The client gets a pointer into m_params, not a copy; a later pick overwrites the data it
    // points to.
    data.m_pWallPaperData = &m_params.m_paperData;
    NotifyClient(CNS_EVENT_EYEDROPPER_ACTIVATED, data, m_params);
    PlaySound(kEyedropperSound);
}

// kStickDeflectedThisFrame is set only on the first update of a deflection. The next update with
// the stick still out clears it, and a return to exactly zero on both axes clears both bits.
void WallPainter::UpdateStickState()
{
    const EVec2& stick = m_StickInputValueRead[0];
    if (stick.x != 0.0f || stick.y != 0.0f) {
        if (m_StateFlags & kStickDeflected) m_StateFlags &= ~uint32_t(kStickDeflectedThisFrame);
        else m_StateFlags |= kStickDeflected | kStickDeflectedThisFrame;
    } else {
        m_StateFlags &= ~uint32_t(kStickDeflected | kStickDeflectedThisFrame);
    }
}

// The order of the steps matters: the cursor is placed first, then the anchor, then the selection
// is validated, and only then are requests carried out. A confirm therefore uses the count and
// validity of the same frame.
void WallPainter::Update(float dt)
{
    m_patternSellList.clear();
    RayManipulator::Update(dt);
    UpdateStickState();
    m_cursorRotationAdjustment = 0.0f;

    EVec3 hit = m_pos;
    EIWallPart* const wall = FindClosestWall(hit, false);
    m_IsValidAnchorPoint = wall != nullptr;
    // The cursor jumps to a corner of the closest wall. With no wall in reach m_IsValidAnchorPoint
    // is false and a press to anchor only plays the error sound.
    if (wall) m_pos = GetWallCorner(wall, m_pos);

    SetBaseCursorStateAndHighlight(m_BaseCursorState,
                                   IsRoomPreview() || (IsAnchored() && IsValidWallSegment()) || wall != nullptr);

    if (IsAnchored()) {
        // The free end runs on the compass lines, to points whose tile
        // carries a wall.
        const EVec3 flat(m_anchorPoint.x - m_pos.x, m_anchorPoint.y - m_pos.y, 0.0f);
        // Only the length is used, so it does not matter that the vector points from the cursor to
        // the anchor.
        const float r = flat.Mag();
        EVec3 e = m_pos;
        if (r > 1.0f) {
            const cFixedWorld* const world = GetFixedWorld();
            float best = 0.0f;
            bool found = false;
            // Tries eight points at the cursor's distance, 45 degrees apart, and keeps the nearest
            // one whose tile has walls. For an offset of (3, 1) the distance is about 3.16; the
            // point at 0 degrees lies about 1.01 away and the one at 45 degrees about 1.45, so the
            // first wins if its tile has walls. If no point qualifies, the cursor itself is
            // snapped.
            for (int32_t k = 0; k < 8 && world; ++k) {
                const float angle = float(k) * 0.785398163f;
                const EVec3 p(m_anchorPoint.x + r * MathCos(angle), m_anchorPoint.y + r * MathSin(angle), 0.0f);
                const CTilePt t = TileUnder(p);
                if (world->OutOfGrid(t) || !world->HasWalls(t)) continue;
                const float d = EVec3(p.x - m_pos.x, p.y - m_pos.y, 0.0f).Mag();
                if (!found || d < best) {
                    best = d;
                    e = p;
                    found = true;
                }
            }
        }
        SnapPositionToTile(e, m_pos, IM_SNAP_CORNER);
    }

    m_IsAnchorDrawingOn =
        wall != nullptr || IsRoomPreview() || (m_StateFlags & kAnchoredThisFrame) != 0 || IsAnchored();

    if (IsRoomPreview()) {
        // A room is chosen by a tile, not a corner. The centre keeps the anchor clear of tile
        // edges, so GetAnchorRoom's floor finds the tile under the cursor.
        SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CENTER);
        m_anchorPoint = m_anchorPointDrawPos = m_snapPos;
        ValidateWallSegment();
    } else {
        if (m_StateFlags & kAnchoredThisFrame) {
            SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CORNER);
            m_anchorPoint = m_anchorPointDrawPos = m_snapPos;
            m_StateFlags &= ~uint32_t(kAnchoredThisFrame);
        }
        ClampPosToLot(m_pos);
        if (IsAnchored()) {
            AdjustCursorPosition();
            ValidateWallSegment();
        } else {
            SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CORNER);
            // Until a line is started the anchor travels with the cursor.
            m_anchorPoint = m_anchorPointDrawPos = m_snapPos;
            m_affectedWalls = 0;
        }
    }

    if (m_StateFlags & kConfirmRequested) HandleFinalizeRequest();
    if (m_StateFlags & kSwapRequested) HandleSwapRequest();
    // In remove mode the client hears the remaining count plus the faces that would be freed; when
    // painting, just the number of faces that would change. This goes out on every update, changed
    // or not.
    SendBuildItemCountChangeEvent(IsSellMode() ? m_segmentsThatRemainToBeBuilt + m_affectedWalls : m_affectedWalls);
    if (m_StateFlags & kCancelRequested) HandleExitRequest();
}

// Turns the cursor to one side or the other depending on the line's direction and on which of its
// sides is seen. From (2, 2) to (5, 2) the line counts as up-screen because y is equal and x
// grows. For a zero-length line the rotation stays at the 0 that Update has set.
void WallPainter::AdjustCursorPosition()
{
    SnapPositionToTile(m_pos, m_snapPos, IM_SNAP_CORNER);
    if (SameCorner(m_snapPos, m_anchorPoint)) return;
    const bool upScreen =
        m_snapPos.y > m_anchorPoint.y || (m_snapPos.y == m_anchorPoint.y && m_snapPos.x > m_anchorPoint.x);
    const bool seen = GetVisibleSideOfWall(m_pCamera, m_anchorPoint, m_snapPos, nullptr) != 0;
    m_cursorRotationAdjustment = upScreen == seen ? kCursorBaseAdditionalRotation : -kCursorBaseAdditionalRotation;
}

// Works out m_affectedWalls, the sell list and kValidSelection afresh. The finalize methods rely
// on all this being current, since HandleFinalizeRequest tests the flag and the charge uses the
// count.
void WallPainter::ValidateWallSegment()
{
    m_patternSellList.clear();
    m_affectedWalls = 0;
    bool valid = false;
    if (IsRoomPreview()) {
        CountWallsInRoomSelection();
        valid = m_affectedWalls > 0 &&
                (IsSellMode() || m_segmentsThatRemainToBeBuilt == -1 ||
                 m_affectedWalls <= m_segmentsThatRemainToBeBuilt);
    } else {
        valid = true;
        EVec3 d(m_snapPos.x - m_anchorPoint.x, m_snapPos.y - m_anchorPoint.y, 0.0f);
        d.Normalize();
        // A line must run along an axis or an exact diagonal. An offset of (4, 4) normalises to
        // equal parts and passes; (3, 1) gives about 0.95 and 0.32 and is refused. The tolerance
        // absorbs rounding in the diagonal case.
        const bool straight = d.x == 0.0f || d.y == 0.0f || std::fabs(std::fabs(d.x) - std::fabs(d.y)) < 0.001f;
        const cFixedWorld* const world = GetFixedWorld();
        PaperLine line;
        if (!straight || SameCorner(m_snapPos, m_anchorPoint) || !world ||
            !ResolvePaperLine(m_anchorPoint, m_snapPos, PaintedSide(m_pCamera, m_anchorPoint, m_snapPos), line)) {
            valid = false;
        } else {
            const int32_t paper = GetPaperIndex();
            WalkPaperLine(*world, line, [&](const CTilePt& t) {
                const TileWalls walls = world->GetWall(t);
                // Tiles with no wall on this segment, or with only a fence, are stepped over
                // without ending the walk.
                if (!walls.HasWallNotFence(line.segment)) return true;
                const int32_t pattern = walls.GetPattern(line.segment, line.selector);
                if (IsSellMode()) {
                    if (pattern != kSheetRockPattern) {
                        ++m_affectedWalls;
                        IncrementSellCountForPattern(pattern, m_patternSellList);
                    }
                } else if (pattern != paper) {
                    ++m_affectedWalls;
                    // With three segments left and five faces to change, the walk stops at the
                    // fourth, so the count then tells only that the limit was passed, not the full
                    // length.
                    if (m_segmentsThatRemainToBeBuilt != -1 && m_affectedWalls > m_segmentsThatRemainToBeBuilt) {
                        valid = false;
                        return false;
                    }
                }
                return true;
            });
            // A line whose faces already carry the chosen paper has nothing to change and is
            // refused, so it costs nothing.
            if (m_affectedWalls == 0) valid = false;
        }
    }
    if (valid) m_StateFlags |= kValidSelection;
    else m_StateFlags &= ~uint32_t(kValidSelection);
}

Room* WallPainter::GetAnchorRoom() const
{
    RoomManager* const rooms = GetRoomManager();
    if (!rooms) return nullptr;
    CTilePt tile = TileUnder(m_anchorPoint);
    const int32_t id = GetRoomIdFromPoint(tile);
    // Room id 0 means the tile belongs to no room, and gives null like a missing room manager
    // does.
    return id != 0 ? rooms->GetRoom(uint16_t(id)) : nullptr;
}

// Lists the wall faces that look into the room, one entry per face. Straight segments need no
// selector; a diagonal gives one entry for each of its faces that belongs to the room, which can
// be both. Without a world or a room manager the list is empty.
std::vector<WallPainter::WallSide> WallPainter::RoomWallSides(const Room& room) const
{
    std::vector<WallSide> sides;
    const cFixedWorld* const world = GetFixedWorld();
    const RoomManager* const rooms = GetRoomManager();
    if (!world || !rooms) return sides;
    std::vector<CTilePt> diagonalsDone;
    for (const CTilePt& tile : room.GetTileList()) {
        if (world->OutOfGrid(tile)) continue;
        const TileWalls walls = world->GetWall(tile);
        if (!walls.HasWall()) continue;
        for (int32_t segment = walls.First(); segment != 0; segment = walls.Next(segment)) {
            if (segment != kHorizDiag && segment != kVertDiag) {
                sides.push_back({tile, segment, kNotSpecified});
                continue;
            }
            // A tile yields its diagonal once, even if the room's tile list names it again;
            // otherwise its faces would be counted twice.
            if (std::find(diagonalsDone.begin(), diagonalsDone.end(), tile) != diagonalsDone.end()) continue;
            diagonalsDone.push_back(tile);
            uint16_t id1 = 0;
            uint16_t id2 = 0;
            Room::Sides side1 = Room::kRoomNone;
            Room::Sides side2 = Room::kRoomNone;
            DiagonalSideSelector faces[2] = {kNotSpecified, kNotSpecified};
            // When the diagonal resolves, only faces whose room id matches are kept: two different
            // rooms share the wall and only this room's side may change. If it does not resolve,
            // both faces are taken.
            if (rooms->ResolveDiagonal(tile, &id1, &id2, &side1, &side2)) {
                if (id1 == room.GetRoomID()) faces[0] = SelectorOfRoomSide(side1);
                if (id2 == room.GetRoomID()) faces[1] = SelectorOfRoomSide(side2);
            } else if (segment == kHorizDiag) {
                faces[0] = kTop;
                faces[1] = kBottom;
            } else {
                faces[0] = kRight;
                faces[1] = kLeft;
            }
            for (const DiagonalSideSelector face : faces)
                if (face != kNotSpecified) sides.push_back({tile, segment, TileWalls::RotateDiagonal(face, 0)});
        }
    }
    return sides;
}

void WallPainter::CountWallsInRoomSelection()
{
    m_affectedWalls = 0;
    const Room* const room = GetAnchorRoom();
    if (!room) return;
    const EHouse* const house = GetULMGlobals() ? GetULMGlobals()->_pCurHouse : nullptr;
    const ERoom* const wallMan = house ? house->GetWallMan() : nullptr;
    // Starts from the room's wall count and takes off each face that already has the target
    // pattern: 12 walls with 4 done leave 8. Without a wall count the result is 0 or below, which
    // ValidateWallSegment refuses.
    m_affectedWalls = wallMan ? wallMan->GetNumWalls(room->GetRoomID()) : 0;
    const cFixedWorld* const world = GetFixedWorld();
    const int32_t paper = GetPaperIndex();
    // The world pointer needs no test of its own, as RoomWallSides returns no entries without a
    // world.
    for (const WallSide& side : RoomWallSides(*room)) {
        const TileWalls walls = world->GetWall(side.tile);
        const int32_t pattern = walls.GetPattern(side.segment, side.selector);
        if (pattern == paper) --m_affectedWalls;
        else if (!IsSellMode() || walls.HasWallNotFence(side.segment))
            IncrementSellCountForPattern(pattern, m_patternSellList);
    }
}

// Writes one pattern along the line, charging the limit first when painting. It returns false
// before any wall is touched if the corners give no line or too few segments remain.
bool WallPainter::SubmitPaperLine(const EVec2& a, const EVec2& b, WallPattern pattern, int32_t side)
{
    cFixedWorld* const world = GetFixedWorld();
    PaperLine line;
    if (!world || !ResolvePaperLine(EVec3(a.x, a.y, 0.0f), EVec3(b.x, b.y, 0.0f), side, line)) return false;
    if (!IsSellMode() && m_segmentsThatRemainToBeBuilt != -1) {
        if (m_segmentsThatRemainToBeBuilt < m_affectedWalls && !FreeItemsCheatOn()) return false;
        // The charge is the count left by ValidateWallSegment, so that must have run for this same
        // line. With 20 left and 6 faces to change, 14 remain.
        m_segmentsThatRemainToBeBuilt -= m_affectedWalls;
    }
    WalkPaperLine(*world, line, [&](const CTilePt& t) {
        TileWalls walls = world->GetWall(t);
        if (!walls.HasWall(line.segment) || !world->MayEditTile(t)) return true;
        // The face being covered is the one sold.
        const int32_t old = walls.GetPattern(line.segment, line.selector);
        // Faces with kSheetRockPattern have no paper to sell, and repainting a face with its own
        // pattern sells nothing.
        if (old != kSheetRockPattern && (IsSellMode() || old != pattern))
            IncrementSellCountForPattern(old, m_patternSellList);
        walls.SetPattern(pattern, line.segment, line.selector);
        world->SetWall(t, walls);
        return true;
    });
    House::ComputeAndStoreLotData();
    return true;
}

void WallPainter::RecordUndo(int32_t id, int32_t price)
{
    m_UndoRedoCommand.Erase();
    m_UndoRedoCommand.m_CommandID = id;
    m_UndoRedoCommand.m_Price = price;
}

// Adds up cost times count over the sell list: three pieces at 4 and two at 10 make 32. Patterns
// the wall set does not know add nothing.
int32_t WallPainter::SoldPaperValue() const
{
    int32_t value = 0;
    for (const PatternSellCount& sold : m_patternSellList) {
        const WallTile entry = WallSetEntry(sold.pattern);
        if (entry) value += int32_t(entry.cost()) * sold.sellCount;
    }
    return value;
}

int32_t WallPainter::PaintPrice() const
{
    // The segments used since the last commit: 20 at the base and 14 left give 6, which at a cost
    // of 5 makes 30. It has to be read after the charge and before CommitTransaction levels the
    // two counts. An unlimited session has -1 on both sides and so a price of 0.
    const int32_t used = m_segmentsThatRemainToBeBuilt - m_params.m_segmentsThatCanBeBuilt;
    return (used < 0 ? -used : used) * int32_t(m_paperTileType ? m_paperTileType.cost() : 0u);
}

void WallPainter::RebuildHouseAfterChange(bool recomputeRoomManager)
{
    if (recomputeRoomManager)
        if (RoomManager* const rooms = GetRoomManager()) rooms->ComputeRooms();
    if (cFixedWorld* const world = GetFixedWorld()) world->ComputeRooms(0);
    EGlobal::RecalcHouse();
    House::ComputeAndStoreLotData();
}

bool WallPainter::FinalizePaperForLine()
{
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    // The undo buffer must be ready before the first wall is written, because OnUndoButton
    // restores the walls through it.
    world->PrepareWallUndoBuffer(nullptr);
    const int32_t side = PaintedSide(m_pCamera, m_anchorPoint, m_snapPos);
    if (!SubmitPaperLine(EVec2(m_anchorPoint.x, m_anchorPoint.y), EVec2(m_snapPos.x, m_snapPos.y), GetPaperIndex(),
                         side))
        return false;
    RecordUndo(kUndoWallpaperApplied, PaintPrice());
    RebuildHouseAfterChange(true);
    return true;
}

bool WallPainter::FinalizeSellPaperForLine()
{
    cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    world->PrepareWallUndoBuffer(nullptr);
    const int32_t side = PaintedSide(m_pCamera, m_anchorPoint, m_snapPos);
    if (!SubmitPaperLine(EVec2(m_anchorPoint.x, m_anchorPoint.y), EVec2(m_snapPos.x, m_snapPos.y),
                         kSheetRockPattern, side))
        return false;
    // The catalogue credits the sold paper; undoing the removal takes that back.
    RecordUndo(kUndoWallpaperRemoved, SoldPaperValue());
    RebuildHouseAfterChange(true);
    return true;
}

bool WallPainter::FinalizePaperForRoom()
{
    cFixedWorld* const world = GetFixedWorld();
    const Room* const room = GetAnchorRoom();
    if (!world || !room) return false;
    const bool free = IsFree();
    // Checked before any wall is written, so a refusal leaves both the room and the remaining
    // count unchanged.
    if (!free && !IsSellMode() && m_affectedWalls > m_segmentsThatRemainToBeBuilt) return false;
    if (!free) {
        if (IsSellMode()) m_segmentsThatRemainToBeBuilt = 0;
        else m_segmentsThatRemainToBeBuilt -= m_affectedWalls;
    }
    world->PrepareWallUndoBuffer(nullptr);
    m_UndoRedoCommand.Erase();
    const int32_t paper = GetPaperIndex();
    for (const WallSide& side : RoomWallSides(*room)) {
        TileWalls walls = world->GetWall(side.tile);
        const int32_t old = walls.GetPattern(side.segment, side.selector);
        // Faces that already match were taken off the count too, so they are neither rewritten nor
        // sold.
        if (old == paper) continue;
        walls.SetPattern(paper, side.segment, side.selector);
        world->SetWall(side.tile, walls);
        if (old != kSheetRockPattern && walls.HasWallNotFence(side.segment))
            IncrementSellCountForPattern(old, m_patternSellList);
    }
    if (IsSellMode()) RecordUndo(kUndoWallpaperRemoved, SoldPaperValue());
    else RecordUndo(kUndoWallpaperApplied, PaintPrice());
    RebuildHouseAfterChange(false);
    return true;
}

void WallPainter::HandleFinalizeRequest()
{
    // Validation has filled the list as a preview; it is emptied so that the finalize methods
    // count the paper actually replaced and nothing twice.
    m_patternSellList.clear();
    bool done = false;
    if (IsValidWallSegment()) {
        if (IsRoomPreview()) done = FinalizePaperForRoom();
        else if (IsSellMode()) done = FinalizeSellPaperForLine();
        else done = FinalizePaperForLine();
    }
    // The room preview and the request end whatever the outcome, but a failed line keeps its
    // anchor so that the player can move the free end and try again.
    m_StateFlags &= ~uint32_t(kRoomPreview | kConfirmRequested);
    if (done) {
        m_anchorPoint = m_pos;
        m_StateFlags &= ~uint32_t(kAnchored);
        CommitTransaction(CNS_OPERATION_STATE_SUCCESS);
    } else {
        PlaySound(kErrorSound);
    }
}

void WallPainter::CommitTransaction(ClientNotificationState state)
{
    CallbackData data;
    data.m_itemID = uint32_t(m_params.m_paperData.id);
    // Negative when segments were used: 14 left of 20 reports -6. An unlimited session reports 0.
    data.m_numChangeInNumSegments =
        m_segmentsThatRemainToBeBuilt == -1 ? 0 : m_segmentsThatRemainToBeBuilt - m_params.m_segmentsThatCanBeBuilt;
    data.m_returnedSellList = m_patternSellList;
    m_patternSellList.clear();
    NotifyClient(state, data, m_params);
    m_affectedWalls = 0;
    // The base moves only after the client has been notified, so the next commit reports just its
    // own use.
    m_params.m_segmentsThatCanBeBuilt = m_segmentsThatRemainToBeBuilt;
}

void WallPainter::SendBuildItemCountChangeEvent(int32_t count)
{
    CallbackData data;
    data.m_numChangeInNumSegments = count;
    data.m_returnedSellList = m_patternSellList;
    data.m_IsArmed = IsAnchored() || IsRoomPreview();
    NotifyClient(CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED, data, m_params);
}

void WallPainter::HandleSwapRequest()
{
    // Clears every flag, including the mode and any pending cancel, so the later steps of the same
    // Update see no leftover request.
    m_StateFlags = 0;
    PlaySound(kSwapSound);
    CommitTransaction(CNS_SESSION_SWAP_TOOLS);
}

void WallPainter::HandleExitRequest()
{
    // The first cancel only drops the anchored line; another one is needed to leave the tool.
    // Leaving goes through the exit command, which still refuses while a room is previewed.
    if (IsAnchored()) {
        PlaySound(kDropSound);
        m_StateFlags &= ~uint32_t(kAnchored | kCancelRequested);
        return;
    }
    m_StateFlags &= ~uint32_t(kCancelRequested);
    OnCommandPressed(IIM::EICMD_EXIT_TOOL, 0.0f);
}

void WallPainter::SaveInHoldPos(const EVec3& pos)
{
    // The first saved position is kept until it is restored; further saves in between are ignored.
    if (m_holdPosIsSet) return;
    m_holdPos = pos;
    m_holdPosIsSet = true;
}

void WallPainter::RestoreFromHoldPos(EVec3& pos)
{
    // Restoring without a saved position gives the origin. The slot is free again afterwards.
    pos = m_holdPosIsSet ? m_holdPos : EVec3(0.0f);
    m_holdPosIsSet = false;
}

// Undoes the last change, or redoes it on the next press: each pass records the opposite command
// with the same price and calls UndoWallChanges again. For paint bought at 30, the first press
// returns 30 to the funds and the second takes it off again.
bool WallPainter::OnUndoButton()
{
    if (m_UndoRedoCommand.m_CommandID == kUndoNothing) return false;
    // The record is copied first because Erase and RecordUndo overwrite it while its price is
    // still needed.
    const UndoRedoCommand last = m_UndoRedoCommand;
    m_UndoRedoCommand.Erase();
    cFixedWorld* const world = GetFixedWorld();
    if (last.m_CommandID == kUndoWallpaperRemoved) {
        PlaySound(kUndoRemovalSound);
        RecordUndo(kUndoWallpaperApplied, last.m_Price);
        if (world) world->UndoWallChanges();
        SetSimulatorFunds(GetSimulatorFunds() - last.m_Price);
    } else if (last.m_CommandID == kUndoWallpaperApplied) {
        PlaySound(kUndoPaintSound);
        RecordUndo(kUndoWallpaperRemoved, last.m_Price);
        if (world) world->UndoWallChanges();
        SetSimulatorFunds(GetSimulatorFunds() + last.m_Price);
    } else {
        return false;
    }
    PlaySound(kDropSound);
    CallbackData data;
    NotifyClient(CNS_EVENT_UNDO, data, m_params);
    return true;
}

}  // namespace InteractorModule
