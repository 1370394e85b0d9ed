// The wall tool's drawings in the house's drawing: its posts, the band of
// the line being drawn or the room being outlined, and the marking of the
// walls it would take away. What each state means is the tool's; these read
// it through its accessors.
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/app/Player.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/WallManipulator.h"
#include "target/game/simulator/object/cFixedWorld.h"

namespace InteractorModule {

namespace {

// Wall and removal drawing picks from these ids by state. The fence shader is not among them;
// DrawWallRectPreview takes it from WallManipulator::kFenceShaderId.
constexpr uint32_t kNewWallShader = InteractorVisualizer::kWallToolShaderIds[0];
constexpr uint32_t kNotBuyingShader = InteractorVisualizer::kWallToolShaderIds[1];
constexpr uint32_t kRemovalShader = InteractorVisualizer::kWallToolShaderIds[2];
constexpr uint32_t kInvalidShader = InteractorVisualizer::kWallToolShaderIds[4];

// The order-table entry in the wall tool's set is never queued (the tool
// draws from the player's default entry), so it waits far off the lot.
const EVec3 kWallEntryPosition(-1000.0f, -1000.0f, -1000.0f);

// Looks in the tool's own resource set, so it yields null until CreateResources has made one.
// Callers treat null as nothing to draw.
ERShader* WallToolShader(InteractorVisualizer& visualizer, WallManipulator& tool, uint32_t id)
{
    InteractorResourceSet* const set = visualizer.GetInteractorResourceSet(&tool);
    return set ? set->GetShader(id) : nullptr;
}

// Whether the tool's mode would take the piece on this segment: any piece
// when deleting, fences when building fences, else walls.
bool MarksSegment(const WallManipulator& tool, const TileWalls& walls, int32_t seg)
{
    // Delete mode is tested first and so outranks fence mode: a tool reporting both marks any
    // piece, not just fences.
    if (tool.IsDestructMode()) return walls.HasWall(seg);
    if (tool.IsFenceMode()) return walls.HasFenceNotWall(seg);
    return walls.HasWallNotFence(seg);
}

}  // namespace

// Fills the set that WallToolShader later searches. If the set cannot be made it returns false
// before anything is added.
bool InteractorVisualizer::CreateResources(WallManipulator& tool)
{
    InteractorResourceSet* const set = CreateResourceSet(tool);
    if (!set) return false;
    for (const uint32_t id : {kWallAnchorModelId, kWallCursorModelId, kWallEndModelId}) set->AddModel(id);
    for (const uint32_t id : kWallToolShaderIds) set->AddShader(id);
    // The position is passed by address, so it has to be the namespace constant and not a local
    // that would end with this call.
    AddOwnEntry(*set, tool, 0x2000, &kWallEntryPosition);
    return true;
}

bool InteractorVisualizer::DestroyResources(WallManipulator& tool)
{
    return DestroyResourceSet(tool);
}

void InteractorVisualizer::PreDraw(WallManipulator& tool)
{
    PreDrawDefaultEntry(tool, tool.GetAnchorDrawPos());
}

// Draws the anchor post first, then either the idle cursor alone or the end post with its band.
// The validity flag picks the end post's colour, and the mode flags decide whether removal marks
// are added.
void InteractorVisualizer::Draw(WallManipulator& tool)
{
    if (!tool.GetIsDrawingEnabled()) return;
    if (BlueprintInteractor::GetIsBlueprintModeEnabled()) DrawBPVisuals(s_pERC, tool);

    const EVec3& anchorDraw = tool.GetAnchorDrawPos();
    const EVec3& cursor = tool.GetSnappedPos();
    const EVec3& playerColour = *Player::GetInteractorColor();
    const bool drawing = tool.IsAnchored() || tool.IsRoomPreview();
    // Turns both posts along the line. With the anchor drawn at (2, 2) and the cursor at (2, 5)
    // this is MathAtan2(3, 0), a quarter turn or about 1.5708. An idle tool keeps its posts
    // unrotated.
    const float angle = drawing ? MathAtan2(cursor.y - anchorDraw.y, cursor.x - anchorDraw.x) : 0.0f;

    EMat4 post;
    post.Id();
    post.PostTranslate(anchorDraw);
    if (angle != 0.0f) post.PreRotateZ(angle);
    DrawResource(tool, kWallAnchorModelId, playerColour, &post);

    // The matrix is reused, so it must be reset here or the cursor post would inherit the anchor's
    // translation and rotation.
    post.Id();
    post.PostTranslate(cursor);
    if (!drawing) {
        DrawResource(tool, kWallCursorModelId, playerColour, &post);
        return;
    }
    if (angle != 0.0f) post.PreRotateZ(angle);
    if (tool.IsValidWallSegment()) {
        DrawResource(tool, kWallEndModelId, green, &post);
        // A room is left out because its anchor and cursor do not span a single wall;
        // DrawRoomPreview marks its four sides one by one.
        if (tool.IsSellMode() && !tool.IsRoomPreview()) DrawPreviewOnAffectedWalls(tool, tool.GetAnchorPos(), cursor);
    } else {
        DrawResource(tool, kWallEndModelId, red, &post);
    }
    // With no length there is no band to draw, and DrawWallRectPreview would have no direction to
    // normalize.
    if (cursor == tool.GetAnchorPos()) return;
    if (tool.IsRoomPreview())
        DrawRoomPreview(tool);
    else
        DrawWallRectPreview(tool);
}

void InteractorVisualizer::DrawWallRectPreview(WallManipulator& tool)
{
    // Validity outranks mode: an invalid line gets this shader whatever the tool is doing. For a
    // valid one, not buying is tested before fence mode.
    uint32_t id = kInvalidShader;
    if (tool.IsValidWallSegment())
        id = !tool.IsBuyMode()    ? kNotBuyingShader
             : tool.IsFenceMode() ? WallManipulator::kFenceShaderId
                                  : kNewWallShader;
    ERShader* const shader = WallToolShader(*this, tool, id);
    if (!shader) return;
    const EVec3& anchor = tool.GetAnchorPos();
    const EVec3& cursor = tool.GetSnappedPos();
    DrawVerticalRect(shader, anchor, cursor, tool.GetWallHeight(), tool.GetTexGenMode(), 1.0f);
    if (!BlueprintInteractor::GetIsBlueprintModeEnabled()) return;
    EVec2 a(anchor.x, anchor.y);
    EVec2 b(cursor.x, cursor.y);
    // Builds the cap's sideways offset: the unit direction, scaled to 0.05 and turned a quarter
    // turn. From (2, 2) to (6, 2), n goes from (4, 0) to (0.05, 0) and the offset is (0, 0.05).
    EVec2 n = b - a;
    n.Normalize();
    n *= 0.05f;
    EVec2 offset(-n.y, n.x);
    DrawWallCapQuad(shader, a, b, offset, tool.GetWallHeight());
}

void InteractorVisualizer::DrawRoomPreview(WallManipulator& tool)
{
    // The corners must come in order around the room, since each is joined to the next. The modulo
    // closes the loop: 0-1, 1-2, 2-3, 3-0.
    EVec3 corners[4];
    tool.FillRoomEndpointsArray(corners);
    const bool valid = tool.IsValidWallSegment();
    ERShader* const shader = WallToolShader(*this, tool, valid ? kNewWallShader : kInvalidShader);
    if (!shader) return;
    if (valid && tool.IsSellMode())
        for (int32_t i = 0; i < 4; ++i) DrawPreviewOnAffectedWalls(tool, corners[i], corners[(i + 1) % 4]);
    for (int32_t i = 0; i < 4; ++i)
        DrawVerticalRect(shader, corners[i], corners[(i + 1) % 4], tool.GetWallHeight(), tool.GetTexGenMode(), 1.0f);
}

// Walks the tiles from a to b and queues one quad over each segment the mode would take. Returns
// the number queued, 0 if a resource or a direction is lacking. The ends are taken by value
// because they are shifted below.
int32_t InteractorVisualizer::DrawPreviewOnAffectedWalls(WallManipulator& tool, EVec3 a, EVec3 b)
{
    ERShader* const shader = WallToolShader(*this, tool, kRemovalShader);
    const cFixedWorld* const world = GetFixedWorld();
    if (!shader || !world || !s_pERC) return 0;
    shader->Select(s_pERC, 0);
    SetDefaultLights();
    EVec3 side(0.0f);
    GetVisibleSideOfWall(CameraManager::GetSingleton()->GetCamera(), a, b, &side);
    // Both ends move by the same offset, which puts the marks on the side the camera sees and
    // keeps the line's direction.
    a += side;
    b += side;
    CTilePt first;
    CTilePt last;
    ConvertVertsToTiles(a, b, first, last);
    const CTilePt::eCTilePtDir dir = CTilePt::GetTileDirection(first, last);
    // Must come before the direction is used to index sDirections.
    if (dir == CTilePt::kNone) return 0;

    const int32_t seg = TileWalls::DirToWallSeg(dir);
    const CTilePt& step = CTilePt::sDirections[dir];
    const float top = tool.GetAffectedWallHeight();
    // p and q are the two ends of the current segment, q one tile ahead. They advance in step with
    // cur, which is the tile whose walls are tested.
    EVec3 p = a;
    EVec3 q = p;
    GetAdjacentTileCoordinates(dir, 1, q);
    CTilePt cur = first;
    int32_t count = 0;
    // The border stops every straight walk; the step cap keeps a bad
    // direction from walking on.
    for (int32_t steps = 0; steps < cFixedWorld::GetMaxSize() && !world->OutOfBounds(cur) && !(cur == last); ++steps) {
        // Unmarked segments are skipped without ending the walk, so a line with gaps is marked on
        // both sides of them. The last tile is not tested: going from x = 2 to x = 5 checks 2, 3
        // and 4.
        if (MarksSegment(tool, world->GetWall(cur), seg)) {
            auto* const quad = static_cast<EGEVert*>(s_pERC->Alloc(int32_t(sizeof(EGEVert) * 4), 32));
            // Quads already queued stay queued, and the count returned covers just those.
            if (!quad) return count;
            // Strip order: top p, top q, bottom p, bottom q. The two triangles share the edge from
            // top q to bottom p; swapping corners would fold the quad.
            const EVec4 corners[4] = {
                {p.x, p.y, top, 1.0f}, {q.x, q.y, top, 1.0f}, {p.x, p.y, 0.05f, 1.0f}, {q.x, q.y, 0.05f, 1.0f}};
            // The first coordinate runs from 1 at the top to 0 at the bottom, the second from 1 at
            // p to 0 at q, so each segment shows the whole texture once.
            const EVec4 uvs[4] = {
                {1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
            for (int32_t i = 0; i < 4; ++i) {
                // Clears the vertex first, so that fields not set below do not keep whatever the
                // allocated memory held.
                quad[i] = EGEVert{};
                quad[i].vModel = corners[i];
                quad[i].tc = uvs[i];
                quad[i].normal[1] = 127;
                for (uint32_t& c : quad[i].color) c = 128;
            }
            s_pERC->ZTest(true, 2, 0, 0);
            // The corners are already world positions, so a model matrix left from an earlier draw
            // would displace them.
            s_pERC->ModelMatrixId();
            s_pERC->TriStrip(quad, 4);
            ++count;
        }
        cur = CTilePt(cur.GetX() + step.GetX(), cur.GetY() + step.GetY(), 1);
        // The old far end becomes the new near end, so neighbouring quads meet exactly.
        p = q;
        GetAdjacentTileCoordinates(dir, 1, q);
    }
    return count;
}

}  // namespace InteractorModule
