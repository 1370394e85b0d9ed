// The build tools' previews: the blueprint view's ground and wall caps, the
// upright bands of wall lines, and what a floor or wallpaper confirm would
// change. Everything here is drawn in world coordinates into s_pERC.
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/BluePrintGrid.h"
#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/level/ERoomWall.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <algorithm>
#include <cmath>

namespace InteractorModule {

namespace {

// The caps and the door sides look these ids up through ToolShader for the tool being drawn. When
// the lookup gives null, the piece that needed the shader is left out and the rest of the preview
// goes on, except for the ground, whose absence ends DrawBPGrid.
constexpr uint32_t kGroundShader = 0xD6D29D8A;
constexpr uint32_t kWallCapShader = 0x0260A272;
constexpr uint32_t kDoorCapShader = 0x9B7019A9;
constexpr uint32_t kWindowCapShader = 0x728C8C40;
constexpr uint32_t kDoorSideShader = 0x3CDD7E46;

// Floor previews lie just above the floor so they win its depth test.
constexpr float kFloorPreviewHeight = 0.05f;
// The caps sit a little above the walls' own top.
constexpr float kWallCapHeight = 3.025f;
// Door sides go through the same flat-quad routine as the caps, so this is the level they lie at,
// close to the floor, and not the height of an upright face.
constexpr float kDoorSideHeight = 0.1f;

// The wall lists the caps are drawn from: the four straight kinds' first
// list each and the two diagonal kinds' first face, so a wall is capped
// once.
constexpr int32_t kCappedWallLists[] = {0, 1, 5, 6};

// Value initialisation zeroes whatever the function does not set. The one grey level fills the
// three colour channels, while alpha stays separate so a preview can be see-through.
EGEVert Vertex(float x, float y, float z, float u, float v, const int32_t (&normal)[4], uint32_t grey, uint32_t alpha)
{
    EGEVert vert{};
    vert.vModel = EVec4(x, y, z, 1.0f);
    for (int32_t i = 0; i < 4; ++i) vert.normal[i] = normal[i];
    vert.tc = EVec4(u, v, 0.0f, 0.0f);
    vert.color[0] = vert.color[1] = vert.color[2] = grey;
    vert.color[3] = alpha;
    return vert;
}

constexpr int32_t kUpNormal[4] = {0, 0, 127, 255};

// A flat rectangle at height z, its texture repeated w by h times, drawn
// through the context with no model matrix.
void FlatRect(ERC& rc, float x0, float y0, float x1, float y1, float z, float w, float h, uint32_t grey,
              uint32_t alpha)
{
    // The strip order gives two triangles that share the edge from (x0, y0) to (x1, y1). Swapping
    // the corners would fold the rectangle or turn its facing, and the texture coordinates have to
    // move with their corners.
    const EGEVert quad[4] = {Vertex(x1, y0, z, w, 0.0f, kUpNormal, grey, alpha),
                             Vertex(x0, y0, z, 0.0f, 0.0f, kUpNormal, grey, alpha),
                             Vertex(x1, y1, z, w, h, kUpNormal, grey, alpha),
                             Vertex(x0, y1, z, 0.0f, h, kUpNormal, grey, alpha)};
    rc.TriStrip(quad, 4);
}

EVec2 HouseOffset()
{
    // With no house loaded the offset is zero, so the callers need no check of their own.
    const EHouse* const house = EGlobal::GetHouse();
    return house ? house->GetHouseOff() : EVec2(0.0f, 0.0f);
}

ERShader* ToolShader(InteractorVisualizer& visualizer, Interactor& tool, uint32_t id)
{
    InteractorResourceSet* const set = visualizer.GetInteractorResourceSet(&tool);
    return set ? set->GetShader(id) : nullptr;
}

}  // namespace

void InteractorVisualizer::DrawBPVisuals(ERC* rc, Interactor& tool)
{
    DrawBPGrid(rc, tool);
    DrawBPWallCaps(rc, tool);
}

void InteractorVisualizer::DrawBPGrid(ERC* rc, Interactor& tool)
{
    if (!rc) return;
    rc->ModelMatrixId();
    SetDefaultLights();
    rc->EnableGeometryModes(8);
    ERShader* const ground = ToolShader(*this, tool, kGroundShader);
    // Without the ground shader the method ends here, so the grid lines further down are not drawn
    // either.
    if (!ground) return;
    ground->Select(rc, 0);
    const cFixedWorld* const world = GetFixedWorld();
    const EHouse* const house = EGlobal::GetHouse();
    if (world) {
        // World x runs along the grid's y: the lot's outer ring stays bare.
        const int32_t sizeX = world->GetXSize();
        // The far edges stop one tile short of the size. For sizes X 64 and Y 40 the rectangle
        // runs from x 1 to 39 and from y 1 to 63, and the texture repeats 38 by 62 times, once per
        // tile. At size 2 both edges of that axis fall on 1, and the repeat count is still held at
        // 1 or more.
        const int32_t sizeY = world->GetYSize();
        const float x0 = float(std::min(1, sizeY - 1));
        const float x1 = sizeY - 1 >= 2 ? float(sizeY - 1) : 1.0f;
        const float y0 = float(std::min(1, sizeX - 1));
        const float y1 = sizeX - 1 >= 2 ? float(sizeX - 1) : 1.0f;
        const float z = house ? GetGridDrawOffset(house->GetLotNum()) : 0.0f;
        FlatRect(*rc, x0, y0, x1, y1, z, std::max(x1 - x0, 1.0f), std::max(y1 - y0, 1.0f), 255, 128);
    }
    // The grid needs neither the world nor the house, so it is drawn even when the ground
    // rectangle was skipped.
    if (BluePrintGrid* const grid = Interactor::GetBluePrintGrid()) grid->Draw(rc);
}

// Walks the wall pieces of each capped list, checks each against the tile grid, and chooses the
// cap by the wall style stored there. Geometry comes from the piece and style from the world, so
// both must describe the same segment.
void InteractorVisualizer::DrawBPWallCaps(ERC* rc, Interactor& tool)
{
    const EHouse* const house = EGlobal::GetHouse();
    const ERoom* const rooms = house ? house->GetWallMan() : nullptr;
    const cFixedWorld* const world = GetFixedWorld();
    if (!rc || !rooms || !world) return;
    for (const int32_t index : kCappedWallLists) {
        const TNodeList<ERoomWall*>* const runs = rooms->GetWallListByDirection(index);
        if (!runs) continue;
        for (auto run = runs->Head(); run; run = runs->Next(run)) {
            const TNodeList<EIWallPart*>& pieces = runs->GetData(run)->m_wallInstances;
            for (auto it = pieces.Head(); it; it = pieces.Next(it)) {
                const EIWallPart& piece = *pieces.GetData(it);
                CTilePt ta, tb;
                piece.GetPoints(ta, tb, false);
                // The bounds test comes before GetWall, which is then asked only about tiles of
                // the lot.
                if (world->OutOfBounds(ta)) continue;
                const TileWalls walls = world->GetWall(ta);
                const int32_t seg = TileWalls::GetWallBetween(CTilePt::GetTileDirection(ta, tb));
                // A piece is skipped when its tile holds no wall on that segment, so a cap is
                // drawn only where the grid agrees that a wall stands.
                if (!walls.HasWall() || !walls.HasWall(seg)) continue;
                const int32_t style = walls.GetStyle(seg);
                const bool door = IsDoorlikeStyle(style);
                // The door test comes first, so a style that passed both tests would get the door
                // cap.
                const uint32_t capId = door                  ? kDoorCapShader
                                       : IsWindowStyle(style) ? kWindowCapShader
                                                              : kWallCapShader;
                EVec2 p0, p1, n;
                piece.GetPoints(p0, p1);
                piece.GetNormal(n);
                // DrawWallCapQuad adds the offset on one side and subtracts it on the other, so
                // the strip is twice the offset wide: 0.1 of the normal's length here, and 0.07
                // for a diagonal.
                EVec2 c0 = p0, c1 = p1, offset = n * 0.05f;
                if (piece.IsDiagonal()) {
                    // A diagonal's ends reach a little past its tiles' corners
                    // to meet its neighbours' caps, and its top leans to its
                    // face.
                    c0 = p0 + (p0 - p1) * 0.035f + n * 0.015f;
                    // For ends (0, 0) and (1, 1) the extension moves them to (-0.035, -0.035) and
                    // (1.035, 1.035) before the shift along the normal is added.
                    c1 = p1 + (p1 - p0) * 0.035f + n * 0.015f;
                    offset = n * 0.035f;
                }
                DrawWallCapQuad(ToolShader(*this, tool, capId), c0, c1, offset, kWallCapHeight);
                if (!door) continue;
                ERShader* const side = ToolShader(*this, tool, kDoorSideShader);
                // The centre line and the half width are the same vector, so each quad runs from
                // the wall line out to one full normal length, one on either side of the door. The
                // piece's own ends are used, not the stretched ones of a diagonal.
                for (const EVec2 o : {n * 0.5f, n * -0.5f}) DrawWallCapQuad(side, p0 + o, p1 + o, o, kDoorSideHeight);
            }
        }
    }
}

// Draws one flat quad along the line from a to b, widened by the offset to both sides. It draws
// through s_pERC and sets all the state it needs on each call, so callers may switch shaders
// between quads freely.
void InteractorVisualizer::DrawWallCapQuad(ERShader* shader, const EVec2& a, const EVec2& b, const EVec2& offset,
                                           float height)
{
    ERC* const rc = s_pERC;
    if (!shader || !rc) return;
    shader->Select(rc, 0);
    rc->ZTest(true, 2, 1, 0);
    SetDefaultLights();
    rc->EnableGeometryModes(8);
    rc->ModelMatrixId();
    // The buffers hold four vertices: four floats each for positions, two for texture coordinates
    // and four bytes for normals. Changing the corner count means changing all three sizes and the
    // count given to TriStripRef.
    auto* const positions = static_cast<float*>(rc->Alloc(int32_t(sizeof(float) * 16), 32));
    auto* const texcoords = static_cast<float*>(rc->Alloc(int32_t(sizeof(float) * 8), 32));
    auto* const normals = static_cast<int8_t*>(rc->Alloc(16, 32));
    if (!positions || !texcoords || !normals) return;
    // The corners alternate between the two ends, as a strip needs. In the texture u runs from a
    // to b, and v falls from 1 on the offset side to 0 on the other.
    const EVec2 corners[4] = {a + offset, b + offset, a - offset, b - offset};
    const float uv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    for (int32_t i = 0; i < 4; ++i) {
        const float p[4] = {corners[i].x, corners[i].y, height, 0.0f};
        std::copy(p, p + 4, positions + 4 * i);
        texcoords[2 * i] = uv[i][0];
        texcoords[2 * i + 1] = uv[i][1];
        const int8_t nrm[4] = {0, 127, 0, 127};
        std::copy(nrm, nrm + 4, normals + 4 * i);
    }
    rc->TriStripRef(4, positions, texcoords, nullptr, normals, nullptr, nullptr, false);
}

// Draws an upright band from the floor to the given height along the line from a to b, cut into
// steps of about one tile so that the texture can advance with each step.
void InteractorVisualizer::DrawVerticalRect(ERShader* shader, const EVec2& a, const EVec2& b, float height,
                                            int32_t texGen, float texScale)
{
    ERC* const rc = s_pERC;
    if (!shader || !rc) return;
    shader->Select(rc, 0);
    rc->ZTest(true, 2, 1, 0);
    SetDefaultLights();
    rc->EnableGeometryModes(8);
    rc->ModelMatrixId();
    // The longer axis, rounded to the nearest whole number, sets the number of steps. From (0, 0)
    // to (3, 2) that is 3 steps of (1, 0.667) and 8 vertices. When both axes are shorter than half
    // a tile the count is 0 and nothing is drawn, which also keeps the division below from
    // dividing by zero.
    const int32_t n = std::max(int32_t(std::fabs(b.x - a.x) + 0.5f), int32_t(std::fabs(b.y - a.y) + 0.5f));
    if (n <= 0) return;
    const int32_t count = 2 * (n + 1);
    auto* const positions = static_cast<float*>(rc->Alloc(int32_t(sizeof(float)) * 4 * count, 32));
    auto* const texcoords = static_cast<float*>(rc->Alloc(int32_t(sizeof(float)) * 2 * count, 32));
    auto* const normals = static_cast<int8_t*>(rc->Alloc(4 * count, 32));
    if (!positions || !texcoords || !normals) return;
    const EVec2 step = (b - a) / float(n);
    // The integer half of -n, rounded toward zero, centres the texture's
    // run along the band.
    const float start = float(-n / 2);
    // There is one more station than there are steps, so the last one lands on b. Each station
    // writes a bottom and a top vertex, hence the strides of 8 position floats, 4 texture floats
    // and 8 normal bytes.
    for (int32_t k = 0; k <= n; ++k) {
        const EVec2 at = a + step * float(k);
        float* const bottom = positions + 8 * k;
        const float station[8] = {at.x, at.y, 0.0f, 0.0f, at.x, at.y, height, 0.0f};
        std::copy(station, station + 8, bottom);
        float* const uv = texcoords + 4 * k;
        const float along = start + float(k) * texScale;
        // Mode 2 lays u up the height and v along the band, mode 1 swaps the two, and other values
        // pin every vertex to the texture's centre, giving one flat sample.
        if (texGen == 2) {
            const float t[4] = {0.0f, along, 1.0f, along};
            std::copy(t, t + 4, uv);
        } else if (texGen == 1) {
            const float t[4] = {along, 0.0f, along, 1.0f};
            std::copy(t, t + 4, uv);
        } else {
            std::fill(uv, uv + 4, 0.5f);
        }
        const int8_t nrm[8] = {0, 127, 0, 127, 0, 127, 0, 127};
        std::copy(nrm, nrm + 8, normals + 8 * k);
    }
    rc->TriStripRef(count, positions, texcoords, nullptr, normals, nullptr, nullptr, false);
}

void InteractorVisualizer::DrawFloorRectPreview(ERC* rc, const EVec3& anchor, const EVec3& cursor)
{
    if (!rc) return;
    const EVec2 o = HouseOffset();
    const int32_t ax = int32_t(anchor.x - o.x);
    const int32_t ay = int32_t(anchor.y - o.y);
    const int32_t cx = int32_t(cursor.x);
    const int32_t cy = int32_t(cursor.y);
    const float x0 = float(std::min(ax, cx)) - 0.5f + o.x;
    const float x1 = float(std::max(ax, cx)) + 0.5f + o.x;
    const float y0 = float(std::min(ay, cy)) - 0.5f + o.y;
    const float y1 = float(std::max(ay, cy)) + 0.5f + o.y;
    rc->ModelMatrixId();
    // The half-tile margins make the rectangle cover whole tiles, so a span of one tile is still
    // one wide. With no house offset, an anchor at (3, 5) and a cursor at (6, 5) cover x 2.5 to
    // 6.5 and y 4.5 to 5.5, with the texture repeated 4 by 1.
    FlatRect(*rc, x0, y0, x1, y1, kFloorPreviewHeight, std::max(x1 - x0, 1.0f), std::max(y1 - y0, 1.0f), 128, 128);
}

void InteractorVisualizer::DrawFloorRoomPreview(ERC* rc, const EVec3& pos)
{
    const RoomManager* const rooms = GetRoomManager();
    if (!rc || !rooms) return;
    // World x runs along the grid's y.
    CTilePt tile(int32_t(pos.y), int32_t(pos.x), 1);
    const int32_t id = GetRoomIdFromPoint(tile);
    // Room id 0 means that no room was found, so it is not looked up.
    const Room* const room = id != 0 ? rooms->GetRoom(uint16_t(id)) : nullptr;
    if (!room || room->GetTileList().empty()) return;
    const EVec2 o = HouseOffset();
    rc->SetMipMap(0.2f, 0);
    rc->ModelMatrixId();
    for (const CTilePt& t : room->GetTileList()) {
        // The axes are swapped back for drawing: tile x 4, y 7 is drawn around world (7, 4) plus
        // the house offset, half a tile to each side.
        const float x = float(t.GetY()) + o.x;
        const float y = float(t.GetX()) + o.y;
        FlatRect(*rc, x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f, kFloorPreviewHeight, 1.0f, 1.0f, 128, 128);
    }
}

// Walks the tiles from a towards b, draws one upright quad for each that carries a papered kind of
// wall, and returns how many were drawn. The quads use whatever shader is already selected on the
// context, since none is selected here.
int32_t InteractorVisualizer::DrawWallpaperRectPreview(ERShader*, const EVec3& a, const EVec3& b, float height)
{
    const cFixedWorld* const world = GetFixedWorld();
    ERC* const rc = s_pERC;
    if (!world || !rc) return 0;
    CTilePt from, to;
    ConvertVertsToTiles(a, b, from, to);
    const CTilePt::eCTilePtDir dir = CTilePt::GetTileDirection(from, to);
    // Without a direction between the two tiles there is no step to walk by, so the count is 0.
    if (dir == CTilePt::kNone) return 0;
    const int32_t seg = TileWalls::DirToWallSeg(dir);
    const CTilePt step = CTilePt::sDirections[dir];
    EVec3 p = a;
    EVec3 q = p;
    GetAdjacentTileCoordinates(dir, 1, q);
    CTilePt cur = from;
    CTilePt next = from + step;
    SetDefaultLights();
    constexpr int32_t kSideNormal[4] = {0, 127, 0, 255};
    int32_t count = 0;
    // The end tile is not drawn: a run whose end lies three steps from its start looks at three
    // tiles. The bounds test also stops a walk that would miss the end tile, and it guards GetWall
    // below.
    while (!world->OutOfBounds(cur) && !(cur == to)) {
        // A tile with a fence or with no wall is passed over without ending the walk, so one drag
        // can span gaps and the count leaves them out.
        if (world->GetWall(cur).HasWallNotFence(seg)) {
            auto* const quad = static_cast<EGEVert*>(rc->Alloc(int32_t(sizeof(EGEVert) * 4), 32));
            // When the buffer runs out, the quads already drawn still count.
            if (!quad) return count;
            quad[0] = Vertex(p.x, p.y, height, 1.0f, 1.0f, kSideNormal, 128, 128);
            quad[1] = Vertex(q.x, q.y, height, 1.0f, 0.0f, kSideNormal, 128, 128);
            quad[2] = Vertex(p.x, p.y, kFloorPreviewHeight, 0.0f, 1.0f, kSideNormal, 128, 128);
            quad[3] = Vertex(q.x, q.y, kFloorPreviewHeight, 0.0f, 0.0f, kSideNormal, 128, 128);
            rc->ZTest(true, 2, 0, 0);
            rc->ModelMatrixId();
            rc->TriStrip(quad, 4);
            ++count;
        }
        // The tile and the world edge from p to q advance together. If one moved without the
        // other, the wall test would speak of a different segment from the one drawn.
        cur = next;
        next = CTilePt(next.GetX() + step.GetX(), next.GetY() + step.GetY(), 1);
        p = q;
        GetAdjacentTileCoordinates(dir, 1, q);
    }
    return count;
}

}  // namespace InteractorModule
