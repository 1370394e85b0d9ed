// Floors: drawing, the stencil and ceiling passes, lighting from the light
// grid, the strips' vertex order, the builder over a 16 x 16 world with a
// floor set, the pool and registry, and the ceiling shader.
#include "tests/target/game/level/WallWorld.h"

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/base/core/ResourceId.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EILight.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Each name is used twice, to file the shader and to compute the id in the floor set, so both
// places must share the same string.
constexpr const char* kBlueFloor = "floor_blue";
constexpr const char* kGreyFloor = "floor_grey";

// What a floor sends: display lists by the order they were made, alphas,
// the model matrix's height and the stencil settings.
class FloorLogRC : public ERC {
public:
    // A list is logged by its place in lists rather than by its address, so that expected logs can
    // be written out as text. A list that was never registered shows as "list -1".
    void DisplayList(EDL* list) override { log.push_back("list " + std::to_string(IndexOf(list))); }
    void Stencil(int write, int test, int value) override
    {
        // The three numbers are run together without separators: write 2, test 0 and value 1 give
        // "stencil 201".
        log.push_back("stencil " + std::to_string(write) + std::to_string(test) + std::to_string(value));
    }
    // std::to_string gives six decimals, and the first four characters keep two of them: 0.5
    // becomes "0.50".
    void SetAlpha(float alpha) override { log.push_back("alpha " + std::to_string(alpha).substr(0, 4)); }
    // Element 14 is the matrix's z translation. It is cut to a whole number, so a lift of three
    // logs as "lift 3".
    void ModelMatrices(const EMat4* m, int) override { log.push_back("lift " + std::to_string(int(m->d[14]))); }
    void ModelMatrixIndex(int, int) override { log.push_back("identity"); }
    void Texture(ETexture*, int) override { log.push_back("no texture"); }
    // This and SetMipMap are overridden to do nothing, which keeps their calls out of the expected
    // logs.
    void DisableGeometryModes(uint32_t) override {}
    void SetMipMap(float, int) override {}

    int IndexOf(const EDL* list) const
    {
        for (size_t i = 0; i < lists.size(); ++i)
            if (lists[i] == list) return int(i);
        return -1;
    }

    // Tests add lists in the order they make them, and that order gives the numbers in the log.
    // The pointers are not owned here.
    std::vector<const EDL*> lists;
    std::vector<std::string> log;
};

class EIFloorTest : public WallWorld {
protected:
    void AddKinds(std::vector<ResourceEntry>& kinds) override
    {
        kinds.push_back(KindEntry("shaders", kBlueFloor, ShaderEntry(OnePass(0))));
        kinds.push_back(KindEntry("shaders", kGreyFloor, ShaderEntry(OnePass(0))));
        // This entry is given its id outright, where the two above are filed under ids computed
        // from their names.
        kinds.push_back({"shaders", "ceiling", ShaderEntry(OnePass(0)), EIFloor::kCeilingShaderID});
    }

    void SetUp() override
    {
        WallWorld::SetUp();
        m_dd.prc = &m_rc;
        TileSetsData sets;
        // A floor pattern is an index into this list: 0 has no shader, 1 is blue and 2 is grey.
        // Reordering the entries would change what the Paint calls mean.
        sets.floors = {FloorTileEntry{10, u"None"}, FloorTileEntry{20, u"Blue", 0, CalcResourceId(kBlueFloor)},
                       FloorTileEntry{30, u"Grey", 0, CalcResourceId(kGreyFloor)}};
        m_tiles = EnterTileSets(sets);
        ASSERT_NE(m_tiles, nullptr);
    }

    void TearDown() override
    {
        // Floors go first, while the level they are entered in still exists, since a floor being
        // destroyed clears its place there. The base class takes the world down last.
        EIFloor::DestroyFloors();
        EFloorShdTblNode::EmptyTable();
        EIFloor::UnloadCeilingShader();
        WallWorld::TearDown();
    }

    // A group drawing an empty list of its own, at the end of the floor's.
    EFloorTileGroup* AddGroup(EIFloor& floor, bool ceiling)
    {
        auto* const g = new EFloorTileGroup;
        g->m_isCeiling = ceiling;
        g->m_dl = _pGfx->Close(_pGfx->Open(RC_RETAINED));
        m_rc.lists.push_back(g->m_dl);
        // Walking the address of the link, rather than the group, lets an empty list and a filled
        // one be handled alike. Appending keeps the groups in the same order as m_rc.lists, so the
        // second group added draws as "list 1".
        EFloorTileGroup** tail = &floor.m_tileGroups;
        while (*tail) tail = &(*tail)->m_next;
        *tail = g;
        return g;
    }

    // A strip of the floor's first group over tile row row, columns c0..c1,
    // lit at both of its vertex rows.
    EFloorTileStrip& AddStrip(EIFloor& floor, uint8_t row, uint8_t c0, uint8_t c1)
    {
        EFloorTileGroup* const g = floor.m_tileGroups ? floor.m_tileGroups : AddGroup(floor, false);
        // The next line overwrites m_strips, so a second call on the same floor would lose the
        // first strip.
        EXPECT_EQ(g->m_numStrips, 0) << "one strip a group here";
        g->m_strips = new EFloorTileStrip[1];
        g->m_numStrips = 1;
        EFloorTileStrip& s = g->m_strips[0];
        s.m_strip.m_row = row;
        s.m_strip.m_col0 = c0;
        s.m_strip.m_col1 = c1;
        // The count is worked out from the row and columns, so those must be filled in before it.
        s.m_numVertices = s.m_strip.CountVertices();
        // The block holds 16 bytes of position data a vertex, padded to a 32-byte boundary, then
        // four colour bytes a vertex. One whole tile has 4 vertices: the colours start at 64 and
        // the block is 80 bytes long.
        s.m_vertexDataSize = EFloorTileStrip::ColourOffset(s.m_numVertices) + 4 * s.m_numVertices;
        s.m_vertexData = static_cast<uint8_t*>(_pGfx->AllocVertexData(uint32_t(s.m_vertexDataSize)));
        // A strip touches the vertex rows on both sides of its tile row, and n tiles have n + 1
        // vertex columns. Tile 2 alone gives columns 2 to 3 on rows 3 and 4 when row is 3. The
        // columns must come without the half-tile bits, which would end up in the spans.
        floor.m_vertexSpans = new EFloorVertexSpan[2]{{row, c0, uint8_t(c1 + 1)}, {uint8_t(row + 1), c0, uint8_t(c1 + 1)}};
        floor.m_numVertexSpans = 2;
        return s;
    }

    static std::vector<std::vector<uint8_t>> ColoursOf(const EFloorTileStrip& s)
    {
        std::vector<std::vector<uint8_t>> out;
        // One entry of four bytes for each vertex, in strip order. Entry 0 is therefore the first
        // column on the strip's own row, and entry 1 the same column on the next row.
        for (int32_t v = 0; v < s.m_numVertices; ++v) out.push_back({s.Colours() + 4 * v, s.Colours() + 4 * v + 4});
        return out;
    }

    // Tiles [x0, x1) x [y0, y1) of floor pattern p.
    static void Paint(int x0, int y0, int x1, int y1, FloorPattern p)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) World().SetFloor(At(x, y), p);
    }

    // A room of its own lighting group.
    static void LitRoom(int x0, int y0, int x1, int y1, uint16_t id)
    {
        // The room id doubles as its lighting group, so the room's floor can be looked up under
        // that same id.
        SetRoom(x0, y0, x1, y1, id);
        RoomManager::GetRoomManager()->GetRoom(id)->SetLightingGroup(id);
    }

    static EIFloor* FloorOf(uint32_t room)
    {
        // Starting from null lets a room that has no floor answer null.
        EIFloor* floor = nullptr;
        EIFloor::m_floors.Find(room, &floor);
        return floor;
    }

    FloorLogRC m_rc;
    ELevelDrawData m_dd;
};

TEST_F(EIFloorTest, AFloorWithoutGroupsDrawsNothingAndItsStencilOnlySetsAndResets)
{
    EIFloor floor;
    floor.Draw(m_dd);
    floor.DrawShadow(m_dd);
    // The log is still empty at this point, so the four entries checked below come from
    // DrawStencil alone.
    EXPECT_TRUE(m_rc.log.empty());
    floor.DrawStencil(m_dd, 1);
    EXPECT_EQ(m_rc.log, (std::vector<std::string>{"identity", "no texture", "stencil 201", "stencil 000"}));
}

TEST_F(EIFloorTest, TheCeilingPassDrawsOnlyCeilingGroupsLiftedAndFadedWhileTheFloorPassDrawsAll)
{
    struct Case {
        const char* what;
        bool ceilingPass;
        float opacity;
        std::vector<std::string> log;
    };
    // In the floor pass the ceiling opacity of 0 has no effect, and the matrix is sent once for
    // both groups. In the ceiling pass only the second group appears, as "list 1". At an opacity
    // of 0.05 not even a state change is sent.
    const Case cases[] = {
        {"the floor pass draws every group at alpha 1", false, 0.0f,
         {"alpha 1.00", "lift 0", "list 0", "alpha 1.00", "list 1"}},
        {"the ceiling pass draws the ceiling group three up", true, 0.5f, {"alpha 0.50", "lift 3", "list 1"}},
        {"a ceiling opacity of 0.05 draws nothing", true, 0.05f, {}},
    };
    for (const Case& c : cases) {
        EIFloor floor;
        // Clearing the lists makes each case's groups number from 0 again.
        m_rc.lists.clear();
        AddGroup(floor, false);
        AddGroup(floor, true);
        floor.m_isCeilingDrawPass = c.ceilingPass ? 1 : 0;
        floor.m_ceilingOpacity = c.opacity;
        m_rc.log.clear();
        // The draw data is shared by all the cases. Marking its matrix as dirty makes each draw
        // send its own lift, whatever the case before it left set.
        m_dd.DirtyModelMatrix();
        floor.Draw(m_dd);
        EXPECT_EQ(m_rc.log, c.log) << c.what;
    }
}

TEST_F(EIFloorTest, AStripsVerticesRunInPairsAlongItsRowWithTheHalfTilesAtItsEnds)
{
    using V = std::pair<int32_t, int32_t>;
    struct Case {
        const char* what;
        uint8_t c0, c1;
        std::vector<V> vertices;
    };
    // Unflagged, columns c0 to c1 give 2 x (c1 - c0 + 2) vertices, and a flag at either end takes
    // one away. Bit 0x40 keeps only that end's vertex on the strip's own row, and bit 0x80 only
    // the one on the next row. So 2 to 3 has 6 vertices, or 5 with the start flagged, and a single
    // tile flagged at both ends has 4 - 2 = 2.
    const Case cases[] = {
        {"two whole tiles", 2, 3, {{7, 2}, {8, 2}, {7, 3}, {8, 3}, {7, 4}, {8, 4}}},
        {"a half tile on the next row at the start", 2 | 0x80, 3, {{8, 2}, {7, 3}, {8, 3}, {7, 4}, {8, 4}}},
        {"a half tile on this row at the end", 2, 2 | 0x40, {{7, 2}, {8, 2}, {7, 3}}},
        {"both ends flagged on one tile are its two single vertices", 5 | 0x40, 5 | 0x80, {{7, 5}, {8, 6}}},
    };
    for (const Case& c : cases) {
        EFloorStripInfo s;
        s.m_row = 7;
        s.m_col0 = c.c0;
        s.m_col1 = c.c1;
        std::vector<V> got;
        s.ForEachVertex([&got](int32_t row, int32_t col) { got.emplace_back(row, col); });
        EXPECT_EQ(got, c.vertices) << c.what;
        // The count has to agree with the walk, since vertex blocks are sized by the count.
        EXPECT_EQ(s.CountVertices(), int32_t(c.vertices.size())) << c.what;
    }
}

TEST_F(EIFloorTest, AVertexIsLitByTheRoomsAmbientAndTheGridsLightsAboveIt)
{
    EIAmbLight ambientSource;
    ELightGrid& grid = m_house->GetRLevel()->m_lightGrid;
    ELightGrid::RoomData& room = *grid.GetRoomData(0);
    room.m_ambient.m_light = &ambientSource;
    room.m_ambient.m_color = EVec3(0.3f);
    struct Case {
        const char* what;
        EVec3 position;
        float radius;
        EVec3 colour;
        std::vector<uint8_t> lit;
    };
    // The light stands 1 above the vertex, so radius 0.5 gives 0.5 x 0.5 = 0.25. Red is 128 x (0.3
    // + 4 x 0.25) = 166.4, stored as 166, and green is 128 x (0.3 + 0.25) = 70.4, stored as 70.
    // The fourth byte stays 128 throughout.
    const Case cases[] = {
        // 128 x 0.3 = 38.4; straight above at radius 0.5 a quarter of the light.
        {"no light: the ambient term, truncated", EVec3(2.0f, 3.0f, 1.0f), 0.5f, EVec3(0.0f), {38, 38, 38, 128}},
        {"a light above adds a quarter at radius 0.5", EVec3(2.0f, 3.0f, 1.0f), 0.5f, EVec3(4.0f, 1.0f, 0.0f),
         {166, 70, 38, 128}},
        {"a sum past 255 stops there", EVec3(2.0f, 3.0f, 1.0f), 2.0f, EVec3(9.0f, 0.0f, 0.0f), {255, 38, 38, 128}},
        {"a light on the vertex itself adds nothing", EVec3(2.0f, 3.0f, 0.0f), 2.0f, EVec3(9.0f), {38, 38, 38, 128}},
        {"a light below the floor adds nothing", EVec3(2.0f, 3.0f, -1.0f), 2.0f, EVec3(9.0f), {38, 38, 38, 128}},
    };
    for (const Case& c : cases) {
        EIFloor floor;
        floor.m_pLevel = m_house->GetRLevel();
        const EFloorTileStrip& strip = AddStrip(floor, 3, 2, 2);
        ELightGrid::LightData& light = grid.m_lights[ELightGrid::kFirstPointLight];
        light.m_position = c.position;
        light.m_radius = c.radius;
        light.m_color = c.colour;
        // The grid is indexed by column and then row, so [2][3] is the strip's first vertex, at
        // column 2 on row 3. The light is filed at this vertex alone, which is why the one at row
        // 4 gets only the ambient term.
        grid.m_vertices[2][3].m_roomIds[0] = 0;
        grid.m_vertices[2][3].m_lightIds[0][0] = int16_t(ELightGrid::kFirstPointLight);
        floor.DoLightingCalculation();
        const auto colours = ColoursOf(strip);
        EXPECT_EQ(colours[0], c.lit) << c.what;
        EXPECT_EQ(colours[1], (std::vector<uint8_t>{38, 38, 38, 128})) << c.what << ": the next row has no light";
        // The floor only borrowed the level and was never entered in it. The pointer is dropped
        // before the destructor runs, because a floor being destroyed takes itself out of its
        // level.
        floor.m_pLevel = nullptr;
    }
}

TEST_F(EIFloorTest, TheRoomsStrongestDirectionalLightShinesByItsDownwardSlope)
{
    EIDirLight sun;
    ELightGrid& grid = m_house->GetRLevel()->m_lightGrid;
    ELightGrid::RoomData& room = *grid.GetRoomData(0);
    room.m_directional[0].m_light = &sun;
    room.m_directional[0].m_color = EVec3(1.0f, 0.5f, 0.0f);
    // For a directional light this field holds the direction. Only the downward part counts: a z
    // of -0.5 gives a factor of 0.5, so red is 128 x 1 x 0.5 = 64 and green 128 x 0.5 x 0.5 = 32.
    // The 0.6 sideways adds nothing.
    room.m_directional[0].m_position = EVec3(0.0f, 0.6f, -0.5f);
    room.m_nNumDirectional = 1;
    EIFloor floor;
    floor.m_pLevel = m_house->GetRLevel();
    const EFloorTileStrip& strip = AddStrip(floor, 3, 2, 2);
    floor.DoLightingCalculation();
    EXPECT_EQ(ColoursOf(strip)[0], (std::vector<uint8_t>{64, 32, 0, 128}));
    floor.m_pLevel = nullptr;
}

TEST_F(EIFloorTest, EachLightingRoomGetsAFloorWhoseStripsAreTheRunsOfItsRooms)
{
    LitRoom(3, 3, 6, 7, 1);
    LitRoom(6, 3, 9, 7, 2);
    Paint(3, 3, 9, 7, 1);
    // This overpaints row 4 at columns 5 and 6 only, which splits that row into a blue run over
    // columns 3 to 4 and a grey one over 5 to 6.
    Paint(4, 5, 5, 7, 2);
    // Ids 0 to 2 make a count of 3. It is set before the floors are made, because each floor is
    // entered in the level under its room id.
    m_house->GetRLevel()->SetRoomCount(3);

    EIFloor::CreateFloors(m_house.get());

    EIFloor* const first = FloorOf(1);
    EIFloor* const second = FloorOf(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FloorOf(0), nullptr) << "the outdoors has no painted floor";
    EXPECT_EQ(EIFloor::m_nAlloced, 2);
    EXPECT_EQ(m_house->GetRLevel()->m_floorPerRoom[1], first);
    EXPECT_EQ(m_house->GetRLevel()->m_floorPerRoom[2], second);
    EXPECT_EQ(first->m_instanceFlags & EInstance::kFloor, EInstance::kFloor);

    // Room 1: tile rows 3 and 5 blue over columns 3 to 6; row 4 blue, then
    // grey. Two groups, blue first.
    const EFloorTileGroup* const blue = first->m_tileGroups;
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(blue->m_next, nullptr);
    const EFloorTileGroup* const grey = blue->m_next;
    EXPECT_EQ(blue->m_numStrips, 3);
    EXPECT_EQ(grey->m_numStrips, 1);
    EXPECT_EQ(grey->m_next, nullptr);
    // Room 2 covers rows 6 to 8 in one pattern, which gives one run a row.
    EXPECT_EQ(second->m_tileGroups->m_numStrips, 3);
    EXPECT_NE(blue->m_dl, nullptr);
    const EFloorTileStrip& s = blue->m_strips[0];
    EXPECT_EQ(s.m_strip.m_row, 3);
    EXPECT_EQ(s.m_strip.m_col0, 3);
    EXPECT_EQ(s.m_strip.m_col1, 6);
    EXPECT_EQ(s.m_numVertices, 10);
    EXPECT_EQ(s.Colours() - s.m_vertexData, 160) << "at the 32-byte boundary after 10 records of 16";
    // Tile (3, 3)'s corner before both: world (3 - 0.5, 3 - 0.5).
    ASSERT_EQ(static_cast<const void*>(s.m_positions), static_cast<const void*>(s.m_vertexData))
        << "the positions open the block";
    const float* const p = s.m_positions;
    // Records are 16 bytes, or four floats, so p[4] and p[5] belong to the second vertex.
    EXPECT_FLOAT_EQ(p[0], 2.5f);
    EXPECT_FLOAT_EQ(p[1], 2.5f);
    EXPECT_FLOAT_EQ(p[4], 2.5f);
    EXPECT_FLOAT_EQ(p[5], 3.5f) << "the pair's second vertex is on the next row";
    // World x runs along the columns and world y across the rows. Columns 3 to 6 reach from 2.5 to
    // 6.5 in x, and rows 3 to 5 end at 5.5 in y, because tiles are centred on whole numbers.
    EXPECT_FLOAT_EQ(first->m_boundingBox.vMin.x, 2.5f);
    EXPECT_FLOAT_EQ(first->m_boundingBox.vMax.x, 6.5f);
    EXPECT_FLOAT_EQ(first->m_boundingBox.vMax.y, 5.5f);
    EXPECT_TRUE(EIFloor::TestCreateFloors()) << "what was built fits the budget";

    // Both floor pointers are dead after this call, so the checks that follow read only the level
    // and the statics.
    EIFloor::DestroyFloors();
    EXPECT_EQ(EIFloor::m_nAlloced, 0);
    EXPECT_EQ(m_house->GetRLevel()->m_floorPerRoom[1], nullptr) << "a floor leaves its level";
    EXPECT_EQ(g_eIFloorAllocPool, nullptr);
    EXPECT_EQ(g_pFloorAllocPoolBuffer, nullptr);
}

TEST_F(EIFloorTest, RoomsOfOneLightingGroupShareOneFloor)
{
    LitRoom(3, 3, 6, 5, 1);
    SetRoom(3, 5, 6, 7, 2);
    // Room 2 is put into room 1's group by hand, so its tiles go to the floor filed under 1 and no
    // floor is filed under 2.
    RoomManager::GetRoomManager()->GetRoom(2)->SetLightingGroup(1);
    Paint(3, 3, 6, 7, 1);
    m_house->GetRLevel()->SetRoomCount(3);
    EIFloor::CreateFloors(m_house.get());
    ASSERT_NE(FloorOf(1), nullptr);
    EXPECT_EQ(FloorOf(2), nullptr);
    EXPECT_EQ(FloorOf(1)->GetNumRoomID(), 2u);
    // Rooms 1 and 2 split each of the three rows at column 5, so there are 3 x 2 = 6 strips even
    // though the lighting group and the pattern are the same.
    EXPECT_EQ(FloorOf(1)->m_tileGroups->m_numStrips, 6) << "one pattern in two rooms: two runs a row";
}

TEST_F(EIFloorTest, PatternsPastTheTablesEndAreNeitherTabledNorBuilt)
{
    TileSetsData sets;
    // All 80 patterns share one shader, so the pattern number is the only thing that can decide
    // whether a tile is built.
    for (int i = 0; i < 80; ++i) sets.floors.push_back(FloorTileEntry{1, u"Blue", 0, CalcResourceId(kBlueFloor)});
    // The set from SetUp is released first, because the next line overwrites the only pointer the
    // fixture keeps to it.
    ReleaseWallSet(m_tiles);
    m_tiles = EnterTileSets(sets);
    ASSERT_NE(m_tiles, nullptr);
    LitRoom(3, 3, 6, 7, 1);
    Paint(3, 3, 6, 7, 75);
    // This leaves pattern 75 on columns 3 to 5 of each row and puts 71 on column 6. The three
    // strips expected are therefore one tile long each.
    Paint(3, 6, 6, 7, 71);
    m_house->GetRLevel()->SetRoomCount(2);
    EIFloor::CreateFloors(m_house.get());
    ASSERT_NE(FloorOf(1), nullptr);
    ASSERT_NE(FloorOf(1)->m_tileGroups, nullptr);
    EXPECT_EQ(FloorOf(1)->m_tileGroups->m_numStrips, 3) << "pattern 71's, a run a row";
    EXPECT_EQ(FloorOf(1)->m_tileGroups->m_next, nullptr) << "nothing of pattern 75";
    EFloorShdTblNode::EmptyTable();
    EXPECT_TRUE(EFloorShdTblNode::_eFloorOrderTable[71].m_stripList.empty());
    EXPECT_EQ(EFloorShdTblNode::_eFloorOrderTable[71].m_pShader, nullptr);
}

TEST_F(EIFloorTest, DestroyingNoFloorsFreesNothing)
{
    // TearDown makes this same call after every test, including those that never made a floor, so
    // it has to cope with an empty registry and no pool.
    EIFloor::DestroyFloors();
    EXPECT_EQ(g_eIFloorAllocPool, nullptr);
    EXPECT_EQ(g_pFloorAllocPoolBuffer, nullptr);
    EXPECT_EQ(EIFloor::m_nAlloced, 0);
    EXPECT_EQ(EIFloor::m_floors.Head(), nullptr);
}

TEST_F(EIFloorTest, WithoutAPoolNoFloorIsMade)
{
    // Floors made with new take their memory from the pool. Without one, the nothrow form answers
    // null instead of falling back on the heap. Floors declared as locals in other tests do not go
    // through this.
    EXPECT_EQ(new (std::nothrow) EIFloor, nullptr);
    EIFloor::CreatePool();
    std::vector<EIFloor*> floors;
    while (EIFloor* const f = new (std::nothrow) EIFloor) floors.push_back(f);
    // The loop runs until the pool refuses, so the number collected is its full capacity.
    EXPECT_EQ(floors.size(), size_t(EIFloor::kPoolFloors));
    EXPECT_EQ(EIFloor::m_nAlloced, EIFloor::kPoolFloors);
    for (EIFloor* f : floors) f->SafeDelete();
    EXPECT_EQ(EIFloor::m_nAlloced, 0);
}

TEST_F(EIFloorTest, TheCeilingShaderIsHeldOnceAndLetGoOnce)
{
    EIFloor::UnloadCeilingShader();
    EXPECT_EQ(EIFloor::m_sCeilingShader, nullptr) << "nothing to let go";
    EIFloor::LoadCeilingShader();
    ERShader* const shader = EIFloor::m_sCeilingShader;
    ASSERT_NE(shader, nullptr);
    // The count is taken after the first load. A second load that added a reference would need a
    // second unload to let the shader go.
    const int16_t refs = shader->GetNumRefs();
    EIFloor::LoadCeilingShader();
    EXPECT_EQ(shader->GetNumRefs(), refs);
    EIFloor::UnloadCeilingShader();
    EXPECT_EQ(EIFloor::m_sCeilingShader, nullptr);
}

}  // namespace
