// The floors of the house: after the shader table is emptied, the budget's
// runs of the world's floor patterns are entered in the table by pattern
// (with the floor set's shader) and, for each lighting room, one floor is
// made whose groups hold a strip per run of the rooms it covers, each with
// its vertex data and one display list per group recorded through a
// retained context. The floors go in the registry under their lighting
// room and in the house's level, which files them under that room.
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/TileSets.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// Just above the lot's ground, so the two never fight over depth.
constexpr float kFloorLift = 0.01f;
constexpr int32_t kTexcoordBytes = 8;

int32_t TexcoordOffset(int32_t numVertices) { return (EFloorTileStrip::ColourOffset(numVertices) + numVertices * 4 + 31) & ~31; }

// Vertex (row, column) lies on the corner below both of the tile centre
// (column, row) in world x and y.
bool FillStrip(EFloorTileStrip& strip, const EVec2& off)
{
    const int32_t n = strip.m_strip.CountVertices();
    const int32_t size = TexcoordOffset(n) + n * kTexcoordBytes;
    auto* const data = static_cast<uint8_t*>(_pGfx ? _pGfx->AllocVertexData(uint32_t(size)) : nullptr);
    if (!data) return false;
    std::memset(data, 0, size_t(size));
    strip.m_numVertices = n;
    strip.m_vertexData = data;
    strip.m_vertexDataSize = size;
    // Both offsets are 32-byte aligned within the block.
    strip.m_positions = new (data) float[size_t(n) * 4]{};
    strip.m_texcoords = new (data + TexcoordOffset(n)) float[size_t(n) * 2]{};
    float* position = strip.m_positions;
    float* texcoord = strip.m_texcoords;
    strip.m_strip.ForEachVertex([&](int32_t row, int32_t col) {
        position[0] = float(col) - 0.5f + off.x;
        position[1] = float(row) - 0.5f + off.y;
        position[2] = kFloorLift;
        position += 4;
        texcoord[0] = float(col);
        texcoord[1] = float(row);
        texcoord += 2;
    });
    return true;
}

void RecordGroup(EFloorTileGroup& g)
{
    ERC* const rc = _pGfx ? _pGfx->Open(RC_RETAINED) : nullptr;
    if (!rc) return;
    for (int32_t i = 0; i < g.m_numStrips; ++i) {
        const EFloorTileStrip& s = g.m_strips[i];
        rc->TriStripRef(s.m_numVertices, s.m_positions, s.m_texcoords, s.Colours(), nullptr, nullptr, nullptr, false);
    }
    g.m_dl = _pGfx->Close(rc);
}

void AddSpan(std::vector<EFloorVertexSpan>& spans, const EFloorStripInfo& s)
{
    const uint8_t c0 = s.m_col0 & EFloorStripInfo::kColumnMask;
    const uint8_t c1 = uint8_t((s.m_col1 & EFloorStripInfo::kColumnMask) + 1);
    spans.push_back({s.m_row, c0, c1});
    spans.push_back({uint8_t(s.m_row + 1), c0, c1});
}

void Grow(EBound3& b, bool& first, const EVec3& p)
{
    if (first) {
        b = EBound3(p, p);
        first = false;
        return;
    }
    b.vMin = EVec3(std::min(b.vMin.x, p.x), std::min(b.vMin.y, p.y), std::min(b.vMin.z, p.z));
    b.vMax = EVec3(std::max(b.vMax.x, p.x), std::max(b.vMax.y, p.y), std::max(b.vMax.z, p.z));
}

// The group of one pattern's strips in the rooms the floor covers; null
// when it has none or nothing can be had for it.
EFloorTileGroup* BuildGroup(EFloorShdTblNode& node, EIFloor& floor, std::vector<EFloorVertexSpan>& spans,
                            bool& firstBound, const EVec2& off)
{
    std::vector<EFloorStripInfo> mine;
    for (const EFloorStripInfo& s : node.m_stripList)
        if (GetLightRoomID(s.m_room) == (floor.m_roomID & 0xFFFF)) mine.push_back(s);
    if (mine.empty()) return nullptr;
    auto* const g = new (std::nothrow) EFloorTileGroup;
    if (!g) return nullptr;
    g->m_strips = new (std::nothrow) EFloorTileStrip[mine.size()];
    if (!g->m_strips) {
        delete g;
        return nullptr;
    }
    node.m_pShader->AddRef();
    g->m_shaderResource = node.m_pShader;
    for (const EFloorStripInfo& s : mine) {
        EFloorTileStrip& strip = g->m_strips[g->m_numStrips];
        strip.m_strip = s;
        if (!FillStrip(strip, off)) continue;
        ++g->m_numStrips;
        AddSpan(spans, s);
        const float* const p = strip.m_positions;
        for (int32_t v = 0; v < strip.m_numVertices; ++v) Grow(floor.m_boundingBox, firstBound, EVec3(p[4 * v], p[4 * v + 1], p[4 * v + 2]));
    }
    RecordGroup(*g);
    return g;
}

// The table's strips by pattern; a pattern the set does not hold, without a
// shader, or past the table is not built, nor is the world's "no floor".
void FillTable()
{
    const VECTOR<TStoredPointer<FloorTile>> set = GetULMGlobals()->GetFloorSet().entries();
    for (const EFloorRun& run : EFloorShdTblNode::FindRuns()) {
        if (run.pattern == kNoFloor || run.pattern >= EFloorShdTblNode::kMaxPatterns || run.pattern >= set.size())
            continue;
        if (run.room > 0xFF || !VALIDROOMID(run.room)) continue;
        EFloorShdTblNode& node = EFloorShdTblNode::_eFloorOrderTable[run.pattern];
        if (!node.m_pShader) {
            const FloorTile tile = set[run.pattern];
            if (!tile) continue;
            node.m_pShader = _shaderman.AddRef(tile.shaderID());
            if (!node.m_pShader) continue;
        }
        EFloorStripInfo strip;
        strip.m_room = uint8_t(run.room);
        strip.m_row = run.row;
        strip.m_col0 = run.col0;
        strip.m_col1 = run.col1;
        node.m_stripList.push_back(strip);
        if (run.room < EFloorShdTblNode::kMaxLightingLists) EFloorShdTblNode::m_stripsForLighting[run.room].push_back(strip);
    }
    EFloorShdTblNode::m_bTableInited = true;
}

EIFloor* BuildFloor(uint16_t lightRoom, const std::vector<uint16_t>& rooms, const EVec2& off)
{
    EIFloor* const floor = new (std::nothrow) EIFloor;
    if (!floor) return nullptr;
    floor->m_roomID = lightRoom;
    for (const uint16_t r : rooms)
        if (floor->m_numRoomID < EIFloor::kMaxRoomIDs) floor->m_roomIDList[floor->m_numRoomID++] = r;
    std::vector<EFloorVertexSpan> spans;
    bool firstBound = true;
    EFloorTileGroup** tail = &floor->m_tileGroups;
    for (EFloorShdTblNode& node : EFloorShdTblNode::_eFloorOrderTable) {
        if (!node.m_pShader) continue;
        if (EFloorTileGroup* const g = BuildGroup(node, *floor, spans, firstBound, off)) {
            *tail = g;
            tail = &g->m_next;
        }
    }
    floor->m_vertexSpans = new (std::nothrow) EFloorVertexSpan[spans.size()];
    if (floor->m_vertexSpans) {
        std::copy(spans.begin(), spans.end(), floor->m_vertexSpans);
        floor->m_numVertexSpans = int32_t(spans.size());
    }
    floor->RegisterThisSideFn(lightRoom, &EIWallPart::WallLocation);
    return floor;
}

}  // namespace

void EIFloor::CreateFloors(EHouse* house)
{
    EFloorShdTblNode::EmptyTable();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (!level) return;
    FillTable();
    // The rooms each lighting room's floor covers, in room order.
    std::map<uint16_t, std::vector<uint16_t>> covered;
    for (const EFloorShdTblNode& node : EFloorShdTblNode::_eFloorOrderTable) {
        for (const EFloorStripInfo& s : node.m_stripList) {
            std::vector<uint16_t>& rooms = covered[GetLightRoomID(s.m_room)];
            if (std::find(rooms.begin(), rooms.end(), s.m_room) == rooms.end()) rooms.push_back(s.m_room);
        }
    }
    if (covered.empty()) return;
    CreatePool();
    const EVec2 off = house->GetHouseOff();
    for (auto& [lightRoom, rooms] : covered) {
        std::sort(rooms.begin(), rooms.end());
        if (m_floors.Find(lightRoom)) continue;
        EIFloor* const floor = BuildFloor(lightRoom, rooms, off);
        // The pool holds as many floors as a lot has rooms.
        if (!floor) break;
        m_floors.Insert(lightRoom, floor, false);
        level->AddInstanceToLevel(floor);
        floor->DoLightingCalculation();
    }
}
