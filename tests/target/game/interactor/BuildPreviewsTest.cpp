// The build previews' geometry, recorded from the render context: the
// upright band of a line, the floor rectangle and room fill, the paper's
// walk along a wall line, and the blueprint ground.
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/level/EHouse.h"
#include "tests/target/game/interactor/BlueprintTestWorld.h"
#include "tests/target/game/simulator/object/LotGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using InteractorModule::InteractorVisualizer;

// Keeps every strip's corners and texture coordinates, from either form of
// strip; its list gives Alloc somewhere to take memory from.
class PreviewRC : public ERC {
public:
    PreviewRC() { m_pdl = new EDL(4096); }
    ~PreviewRC() override
    {
        delete m_pdl;
        m_pdl = nullptr;
    }
    struct Corner {
        float x, y, z, u, v;
    };
    using Strip = std::vector<Corner>;
    void TriStrip(const EGEVert* verts, int n) override
    {
        Strip& s = strips.emplace_back();
        for (int i = 0; i < n; ++i)
            s.push_back({verts[i].vModel.x, verts[i].vModel.y, verts[i].vModel.z, verts[i].tc.x, verts[i].tc.y});
    }
    void TriStripRef(int n, const float* p, const float* t, const uint8_t*, const int8_t*, const uint8_t*, short**,
                     bool) override
    {
        Strip& s = strips.emplace_back();
        for (int i = 0; i < n; ++i) s.push_back({p[4 * i], p[4 * i + 1], p[4 * i + 2], t[2 * i], t[2 * i + 1]});
    }
    std::vector<Strip> strips;
};

// A strip's extent on the ground and its largest texture coordinates.
struct Extent {
    float x0, y0, x1, y1, uMax, vMax;
};
Extent ExtentOf(const PreviewRC::Strip& s)
{
    Extent e{1e9f, 1e9f, -1e9f, -1e9f, -1e9f, -1e9f};
    for (const PreviewRC::Corner& c : s) {
        e.x0 = std::min(e.x0, c.x), e.y0 = std::min(e.y0, c.y);
        e.x1 = std::max(e.x1, c.x), e.y1 = std::max(e.y1, c.y);
        e.uMax = std::max(e.uMax, c.u), e.vMax = std::max(e.vMax, c.v);
    }
    return e;
}

void ExpectExtent(const Extent& got, const Extent& want, const char* name)
{
    EXPECT_FLOAT_EQ(got.x0, want.x0) << name;
    EXPECT_FLOAT_EQ(got.y0, want.y0) << name;
    EXPECT_FLOAT_EQ(got.x1, want.x1) << name;
    EXPECT_FLOAT_EQ(got.y1, want.y1) << name;
    EXPECT_FLOAT_EQ(got.uMax, want.uMax) << name;
    EXPECT_FLOAT_EQ(got.vMax, want.vMax) << name;
}

class BuildPreviewsTest : public LotGrid {
protected:
    void SetUp() override
    {
        LotGrid::SetUp();
        ASSERT_TRUE(World().SetSize(16, 16, false));
        GetULMGlobals()->_pCurHouse = &m_house;
        InteractorVisualizer::s_pERC = &m_rc;
    }
    void TearDown() override
    {
        InteractorVisualizer::ResetForTest();
        GetULMGlobals()->_pCurHouse = nullptr;
        LotGrid::TearDown();
    }

    // A room of the given tiles, made by hand as the room computation would.
    static void MakeRoom(uint16_t id, const std::vector<CTilePt>& tiles)
    {
        Rooms().GetNewRoom(id)->AbsorbNewRoomList(tiles);
        for (const CTilePt& t : tiles) World().SetRoom(t, id);
    }

    PreviewRC m_rc;
    EHouse m_house;
    InteractorVisualizer m_visualizer;
    ERShader m_shader;
};

TEST_F(BuildPreviewsTest, AnUprightBandTakesOneStationPerTileAndNoneUnderHalfATile)
{
    struct Case {
        const char* name;
        EVec2 a, b;
        int32_t texGen;
        float texScale;
        size_t vertices;
        // The first and last stations' bottom texture coordinates.
        float u0, v0, uN, vN;
    };
    const Case cases[] = {
        {"under half a tile both ways", {2.0f, 2.0f}, {2.4f, 2.45f}, 2, 1.0f, 0, 0, 0, 0, 0},
        {"half a tile", {2.0f, 2.0f}, {2.5f, 2.0f}, 2, 1.0f, 4, 0.0f, 0.0f, 0.0f, 1.0f},
        // Three tiles: the run starts at the integer half of -3, -1.
        {"up the band", {2.0f, 2.0f}, {2.0f, 5.0f}, 2, 1.0f, 8, 0.0f, -1.0f, 0.0f, 2.0f},
        {"along the band", {2.0f, 5.0f}, {6.0f, 5.0f}, 1, 0.5f, 10, -2.0f, 0.0f, 0.0f, 0.0f},
        {"the texture's middle", {2.0f, 2.0f}, {4.0f, 4.0f}, 0, 1.0f, 6, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        m_rc.strips.clear();
        m_visualizer.DrawVerticalRect(&m_shader, c.a, c.b, 3.0f, c.texGen, c.texScale);
        if (c.vertices == 0) {
            EXPECT_TRUE(m_rc.strips.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(m_rc.strips.size(), 1u) << c.name;
        const PreviewRC::Strip& s = m_rc.strips[0];
        ASSERT_EQ(s.size(), c.vertices) << c.name;
        // Bottom then top at each station, from a to b.
        EXPECT_FLOAT_EQ(s[0].x, c.a.x) << c.name;
        EXPECT_FLOAT_EQ(s[0].y, c.a.y) << c.name;
        EXPECT_FLOAT_EQ(s[0].z, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(s[1].z, 3.0f) << c.name;
        EXPECT_FLOAT_EQ(s[s.size() - 2].x, c.b.x) << c.name;
        EXPECT_FLOAT_EQ(s[s.size() - 2].y, c.b.y) << c.name;
        EXPECT_FLOAT_EQ(s[0].u, c.u0) << c.name;
        EXPECT_FLOAT_EQ(s[0].v, c.v0) << c.name;
        EXPECT_FLOAT_EQ(s[s.size() - 2].u, c.uN) << c.name;
        EXPECT_FLOAT_EQ(s[s.size() - 2].v, c.vN) << c.name;
    }
    m_rc.strips.clear();
    m_visualizer.DrawVerticalRect(nullptr, {2.0f, 2.0f}, {2.0f, 5.0f}, 3.0f, 2, 1.0f);
    EXPECT_TRUE(m_rc.strips.empty()) << "no shader";
}

TEST_F(BuildPreviewsTest, TheFloorRectangleTakesTheAnchorFromTheHouseAndTheCursorAsItIs)
{
    struct Case {
        const char* name;
        EVec2 offset;
        EVec3 anchor, cursor;
        Extent want;
    };
    const Case cases[] = {
        // Tiles are centred on whole positions, plus the house offset.
        {"one tile", {0.0f, 0.0f}, {4.5f, 6.5f, 0.0f}, {4.5f, 6.5f, 0.0f}, {3.5f, 5.5f, 4.5f, 6.5f, 1.0f, 1.0f}},
        {"dragged back", {0.0f, 0.0f}, {7.5f, 6.5f, 0.0f}, {4.5f, 5.5f, 0.0f}, {3.5f, 4.5f, 7.5f, 6.5f, 4.0f, 2.0f}},
        // The anchor at house tile (7, 4), the cursor at (9, 4) as given.
        {"house offset", {2.0f, 3.0f}, {9.5f, 7.5f, 0.0f}, {9.5f, 4.5f, 0.0f}, {8.5f, 6.5f, 11.5f, 7.5f, 3.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        m_house.m_vHouse_off = c.offset;
        m_rc.strips.clear();
        m_visualizer.DrawFloorRectPreview(&m_rc, c.anchor, c.cursor);
        ASSERT_EQ(m_rc.strips.size(), 1u) << c.name;
        ExpectExtent(ExtentOf(m_rc.strips[0]), c.want, c.name);
        EXPECT_FLOAT_EQ(m_rc.strips[0][0].z, 0.05f) << c.name;
    }
}

TEST_F(BuildPreviewsTest, ARoomFillOnASplitTileShowsTheTilesFirstRoom)
{
    const CTilePt split = At(5, 5);
    MakeRoom(3, {split, At(4, 5), At(3, 5)});
    MakeRoom(4, {split, At(6, 5)});
    World().SetRoom(split, kSplitTileRoomID);
    Rooms().ProcessDegenerateTile(split, 3, Room::kRoomLeft);
    Rooms().ProcessDegenerateTile(split, 4, Room::kRoomRight);
    m_house.m_vHouse_off = EVec2(0.5f, 0.25f);

    // Tile (x, y) lies at world (y, x).
    m_visualizer.DrawFloorRoomPreview(&m_rc, EVec3(5.5f, 5.5f, 0.0f));
    ASSERT_EQ(m_rc.strips.size(), 3u) << "room 3's tiles";
    std::vector<float> centresY;
    for (const PreviewRC::Strip& s : m_rc.strips) {
        const Extent e = ExtentOf(s);
        EXPECT_FLOAT_EQ((e.x0 + e.x1) / 2.0f, 5.5f);
        centresY.push_back((e.y0 + e.y1) / 2.0f);
        EXPECT_FLOAT_EQ(e.uMax, 1.0f);
    }
    std::sort(centresY.begin(), centresY.end());
    EXPECT_EQ(centresY, (std::vector<float>{3.25f, 4.25f, 5.25f}));

    m_rc.strips.clear();
    m_visualizer.DrawFloorRoomPreview(&m_rc, EVec3(9.5f, 9.5f, 0.0f));
    EXPECT_TRUE(m_rc.strips.empty()) << "outside every room";
}

TEST_F(BuildPreviewsTest, ThePaperWalksTheLinesWallsUpToTheWorldsBorder)
{
    // Walls on every straight side of the tiles along x at y = 2, the outer
    // ring included, where the walk must stop; one tile
    // is a fence, which takes no paper.
    constexpr int32_t kSides = kTopLeft | kTopRight | kBottomLeft | kBottomRight;
    for (int32_t x = 1; x <= 15; ++x) AddWalls(x, 2, kSides, x == 4 ? kFenceStyle1 : kNormalStyle);

    struct Case {
        const char* name;
        EVec3 a, b;
        int32_t quads;
    };
    const Case cases[] = {
        {"one point", {2.0f, 3.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, 0},
        {"within one tile", {2.0f, 3.0f, 0.0f}, {2.0f, 3.4f, 0.0f}, 0},
        {"three tiles past the fence", {2.0f, 3.0f, 0.0f}, {2.0f, 7.0f, 0.0f}, 3},
        {"off the lot", {2.0f, 11.0f, 0.0f}, {2.0f, 20.0f, 0.0f}, 4},
    };
    for (const Case& c : cases) {
        m_rc.strips.clear();
        EXPECT_EQ(m_visualizer.DrawWallpaperRectPreview(&m_shader, c.a, c.b, 3.0f), c.quads) << c.name;
        ASSERT_EQ(m_rc.strips.size(), size_t(c.quads)) << c.name;
        // Each quad covers one tile of the line, from the floor to the top.
        for (size_t i = 0; i < m_rc.strips.size(); ++i) {
            const Extent e = ExtentOf(m_rc.strips[i]);
            EXPECT_FLOAT_EQ(e.x0, c.a.x) << c.name;
            EXPECT_FLOAT_EQ(e.x1, c.a.x) << c.name;
            EXPECT_FLOAT_EQ(e.y1 - e.y0, 1.0f) << c.name;
            EXPECT_FLOAT_EQ(m_rc.strips[i][0].z, 3.0f) << c.name;
            EXPECT_FLOAT_EQ(m_rc.strips[i][2].z, 0.05f) << c.name;
        }
    }
}

TEST_F(BuildPreviewsTest, TheBlueprintGroundLeavesOutTheLotsOuterRing)
{
    ASSERT_TRUE(World().SetSize(16, 24, false));
    m_house.SetLotNum(3);
    BlueprintTestTool tool;
    InteractorResourceSet* const set = m_visualizer.CreateResourceSet(tool);
    m_visualizer.DrawBPGrid(&m_rc, tool);
    EXPECT_TRUE(m_rc.strips.empty()) << "without the ground shader";

    set->m_ShaderResourceMap.insert({InteractorVisualizer::kBlueprintShaderIds[0], &m_shader});
    m_visualizer.DrawBPGrid(&m_rc, tool);
    ASSERT_EQ(m_rc.strips.size(), 1u);
    // World x runs along the grid's y (24 tiles), world y along its x (16).
    ExpectExtent(ExtentOf(m_rc.strips[0]), {1.0f, 1.0f, 23.0f, 15.0f, 22.0f, 14.0f}, "ground");
    EXPECT_FLOAT_EQ(m_rc.strips[0][0].z, InteractorVisualizer::GetGridDrawOffset(3));
    set->m_ShaderResourceMap.clear();
}

}  // namespace
