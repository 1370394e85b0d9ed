// The wall tool's drawings through a recording context: the posts (which
// model, where, in which colour), the band of a line or the four sides of
// a room and the shader each takes, and the marking of the pieces a line
// would take away, over the tool's models and shaders on a disc built at
// test time and walls set in a 16 x 16 world.
#include "target/game/interactor/InteractorVisualizer.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/app/Player.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/WallManipulator.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tests/target/game/interactor/ShownWallTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace wall_previews_test {

using InteractorModule::InteractorVisualizer;
using InteractorModule::WallManipulator;

// These ids are spelled out, not taken from the tool, so a change in its shader table shows up as
// a failure. They sit first, fifth and third in the ten-id load list that the first test expects.
constexpr uint32_t kNewWall = 0x899BA3EB;
constexpr uint32_t kInvalid = 0x7604C163;
constexpr uint32_t kRemoval = 0x84853612;
constexpr uint32_t kFence = WallManipulator::kFenceShaderId;

// Bits that the cases join with | and hand to Show. The tests vary them one at a time, so that a
// band's shader, a post's colour or a mark can be traced to a single flag.
constexpr uint32_t kAnchored = WallManipulator::kAnchored;
constexpr uint32_t kValid = WallManipulator::kValidSelection;
constexpr uint32_t kRoom = WallManipulator::kRoomPreview;
constexpr uint32_t kFenceMode = WallManipulator::kFenceMode;
constexpr uint32_t kSell = WallManipulator::kAffectsWalls;
constexpr uint32_t kDelete = WallManipulator::kDeleteMode;

// Posts are told apart by their models' scalers.
constexpr float kAnchorScale = 2.0f;
// The three scales must stay different: a post is recognised by nothing but the scale read back
// from its matrix.
constexpr float kCursorScale = 4.0f;
constexpr float kEndScale = 8.0f;

// What reached the context, in order: a post (its matrix and the colour it
// was lit in), a band (the vertical strip of a line) or a mark (a quad on
// a wall to be removed), with the shader selected at the time.
struct Drawn {
    enum Kind { kPost, kBand, kMark } kind;
    EMat4 matrix;
    EVec3 colour;
    // The shader last set when the call arrived, held as a bare pointer and compared by address
    // with what the fixture's Shader() returns.
    const EShader* shader;
    std::vector<EVec3> points;

    // Length of the x axis row within the ground plane, which a turn about z leaves alone: an end
    // post of scale 8 gives (8, 0) unturned and (0, 8) after a quarter turn, and both read back as
    // 8.
    float Scale() const { return std::sqrt(matrix[0][0] * matrix[0][0] + matrix[0][1] * matrix[0][1]); }
    // The translation is in the matrix's fourth row.
    EVec3 Where() const { return EVec3(matrix[3][0], matrix[3][1], matrix[3][2]); }
};

// Stands in for a real context and tells the kinds apart purely by which call arrives: a model
// matrix is a post, a TriStrip a mark, a TriStripRef a band. If the visualizer drew one of them
// through another call, it would be filed under the wrong kind here. The using lines keep the
// base's other overloads visible, which the overrides would otherwise hide.
class WallPreviewRC : public ERC {
public:
    using ERC::TriStrip;
    using ERC::TriStripRef;
    // Copied, because the colour is wanted later, when the post's matrix arrives. A null leaves
    // the previous lights in force.
    void Lights(const ELights* l) override
    {
        if (l) m_lights = *l;
    }
    // Completes a post from two calls: the lights must have been set before the matrix, or the
    // post is recorded in the colour of the one before it. The count is ignored and just the first
    // matrix is kept.
    void ModelMatrices(const EMat4* m, int) override
    {
        drawn.push_back({Drawn::kPost, *m, m_lights.dir[0].vColor, EShader::m_gLastShaderSet, {}});
    }
    void TriStrip(const EGEVert* verts, int n) override
    {
        Drawn d{Drawn::kMark, EMat4(), EVec3(0.0f), EShader::m_gLastShaderSet, {}};
        for (int i = 0; i < n; ++i) d.points.emplace_back(verts[i].vModel.x, verts[i].vModel.y, verts[i].vModel.z);
        drawn.push_back(d);
    }
    void TriStripRef(int n, const float* positions, const float*, const uint8_t*, const int8_t*, const uint8_t*,
                     short**, bool) override
    {
        Drawn d{Drawn::kBand, EMat4(), EVec3(0.0f), EShader::m_gLastShaderSet, {}};
        // Positions come four floats to a vertex with the fourth skipped, so vertex 2 is read from
        // indices 8, 9 and 10.
        for (int i = 0; i < n; ++i) d.points.emplace_back(positions[4 * i], positions[4 * i + 1], positions[4 * i + 2]);
        drawn.push_back(d);
    }

    // Copies the matching records in the order they were drawn, so the tests can take index 0 as
    // the anchor's post and index 1 as the cursor's, and the result outlives the next clearing of
    // drawn.
    std::vector<Drawn> Of(Drawn::Kind kind) const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.kind == kind) out.push_back(d);
        return out;
    }

    std::vector<Drawn> drawn;

private:
    ELights m_lights;
};

class WallPreviewsTest : public GraphicsKindsWorld {
protected:
    // The order matters: the shader entries are complete before the kinds start on them, and the
    // models are registered before CreateResources builds the tool's resource set. The recording
    // context goes in last, through a static pointer to a member of this fixture.
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        std::vector<ResourceEntry> entries;
        int32_t n = 0;
        for (const uint32_t id : InteractorVisualizer::kWallToolShaderIds)
            entries.push_back({"shaders", "wall_tool_" + std::to_string(n++), ShaderEntry(OnePass(0)), id});
        // Registered apart from the table's ids so that it can be found on the disc, while the
        // band test decides for itself whether the tool's set holds it.
        entries.push_back({"shaders", "wall_tool_fence", ShaderEntry(OnePass(0)), kFence});
        StartKinds(entries);
        _modelman.Init("models");
        AddModel(InteractorVisualizer::kWallAnchorModelId, kAnchorScale);
        AddModel(InteractorVisualizer::kWallCursorModelId, kCursorScale);
        AddModel(InteractorVisualizer::kWallEndModelId, kEndScale);
        InteractorModule::BlueprintInteractor::ResetStaticsForTest();
        cFixedWorld::CreateTheWorld();
        ASSERT_TRUE(GetFixedWorld()->SetSize(16, 16, false));
        m_tool = std::make_unique<ShownWallTool>();
        ASSERT_TRUE(m_visualizer.CreateResources(*m_tool));
        m_rc.Init(RC_IMMEDIATE);
        InteractorVisualizer::s_pERC = &m_rc;
    }
    // DestroyResources needs the tool, so it runs before the tool is released, and the model
    // manager shuts down after both.
    void TearDown() override
    {
        m_rc.Terminate();
        m_visualizer.DestroyResources(*m_tool);
        m_tool.reset();
        InteractorVisualizer::ResetForTest();
        cFixedWorld::ResetForTest();
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }

    // Makes a model with nothing filled in but its scaler, which is all these tests read of it.
    // The manager receives the pointer and no copy is kept here.
    static void AddModel(uint32_t id, float scaler)
    {
        auto* const model = new ERModel;
        model->m_scaler = scaler;
        EXPECT_TRUE(_modelman.AddResource(model, id));
    }

    // Looks in the tool's own resource set and not in the shader manager, so an id that the set
    // does not hold gives nullptr even if the disc has it.
    const EShader* Shader(uint32_t id)
    {
        ERShader* const shader = m_visualizer.GetInteractorResourceSet(m_tool.get())->GetShader(id);
        return shader ? shader->GetShader() : nullptr;
    }

    // Clears first, so that what the recorder holds afterwards is one drawing and counts do not
    // add up over the cases of a loop.
    void Draw()
    {
        m_rc.drawn.clear();
        m_visualizer.Draw(*m_tool);
    }

    // A piece of that style on the tile's side a line along world x at
    // world y 5 runs on: tiles (5, y) for the corners (y, 5) - (y + 1, 5).
    static void PutPiece(int32_t tileY, int32_t style)
    {
        // Tile y grows along this direction, as world x does along the line. It is the same for
        // each piece, so tileY moves a piece without changing its side.
        const int32_t seg = TileWalls::DirToWallSeg(CTilePt::GetTileDirection(CTilePt(5, 5, 0), CTilePt(5, 9, 0)));
        const CTilePt tile(5, tileY, 1);
        // Works on a copy of the tile's walls and writes it back, which keeps other pieces on the
        // tile; without SetWall the world would not change.
        TileWalls walls = GetFixedWorld()->GetWall(tile);
        walls.AddWall(seg);
        walls.SetStyle(style, seg);
        GetFixedWorld()->SetWall(tile, walls);
    }

    WallPreviewRC m_rc;
    InteractorVisualizer m_visualizer;
    std::unique_ptr<ShownWallTool> m_tool;
};

// Positions pass through float arithmetic, so they are compared within 1e-4 per axis. Failures do
// not stop the test, and the text names the case.
void ExpectNear(const EVec3& seen, const EVec3& want, const std::string& what)
{
    EXPECT_NEAR(seen.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(seen.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(seen.z, want.z, 1e-4f) << what;
}

TEST_F(WallPreviewsTest, TheToolHoldsItsPostsAndShadersInOrderAndDrawsFromThePlayersEntryAtItsAnchor)
{
    const InteractorResourceSet& set = *m_visualizer.GetInteractorResourceSet(m_tool.get());
    EXPECT_EQ(set.m_ModelLoadRequestSet,
              (std::vector<uint32_t>{InteractorVisualizer::kWallAnchorModelId, InteractorVisualizer::kWallCursorModelId,
                                     InteractorVisualizer::kWallEndModelId}));
    EXPECT_EQ(set.m_ShaderLoadRequestSet,
              (std::vector<uint32_t>{0x899BA3EB, 0x3B494D6C, 0x84853612, 0x71BA2E9A, 0x7604C163, 0xD6D29D8A, 0x0260A272,
                                     0x9B7019A9, 0x728C8C40, 0x3CDD7E46}));
    ASSERT_EQ(set.m_DrawOrderTableDataSet.size(), 1u);
    const EOrderTableData& own = set.m_DrawOrderTableDataSet[0];
    EXPECT_EQ(own.sortMode, 0x2000u);
    ASSERT_NE(own.pvPos, nullptr);
    EXPECT_EQ(*own.pvPos, EVec3(-1000.0f, -1000.0f, -1000.0f)) << "kept off the lot";
    EXPECT_EQ(own.callbackParam2, 1u);

    // The draw goes through the player's default entry, at the anchor's
    // drawing position.
    EHouse house;
    GetULMGlobals()->_pCurHouse = &house;
    m_visualizer.Initialize();
    m_tool->Show(kAnchored, EVec3(5.0f, 5.0f, 0.0f), EVec3(9.0f, 5.0f, 0.0f));
    m_visualizer.PreDraw(*m_tool);
    const EOrderTableData* const queued = house.GetRLevel()->m_houseObjectList;
    // Cleared before the assertion below, which leaves the test at once on failure and would
    // otherwise keep the global pointing at a house that is gone.
    GetULMGlobals()->_pCurHouse = nullptr;
    ASSERT_EQ(queued, m_visualizer.GetDefaultDrawOrderTableData(0));
    // Addresses are compared, not values: the entry must point at the tool's own position so that
    // it follows the anchor when that moves.
    EXPECT_EQ(queued->pvPos, &m_tool->GetAnchorDrawPos());
    EXPECT_EQ(queued->pfnCallback, &InteractorVisualizer::InteractorOrderTableCallback);
}

// Validity is settled before the mode: an invalid fence takes the invalid shader even with the
// fence shader at hand. A valid fence without its shader draws no band and does not fall back on
// the wall's.
TEST_F(WallPreviewsTest, TheLinesBandTakesTheShaderOfItsStateAndRunsFromAnchorToCursor)
{
    const EVec3 anchor(5.0f, 5.0f, 0.0f);
    const EVec3 cursor(9.0f, 5.0f, 0.0f);
    const struct {
        const char* what;
        uint32_t flags;
        bool fenceShaderInSet;
        uint32_t shader;  // 0: no band
    } cases[] = {
        {"valid wall", kAnchored | kValid, false, kNewWall},
        {"valid fence", kAnchored | kValid | kFenceMode, true, kFence},
        {"invalid wall", kAnchored, false, kInvalid},
        {"invalid fence", kAnchored | kFenceMode, true, kInvalid},
        {"valid fence, shader not in the set", kAnchored | kValid | kFenceMode, false, 0},
    };
    for (const auto& c : cases) {
        // The set lives on from case to case, so each one puts the fence shader in or takes it out
        // explicitly.
        InteractorResourceSet* const set = m_visualizer.GetInteractorResourceSet(m_tool.get());
        if (c.fenceShaderInSet)
            set->AddShader(kFence);
        else
            set->RemoveShader(kFence);
        m_tool->Show(c.flags, anchor, cursor);
        Draw();
        const std::vector<Drawn> bands = m_rc.Of(Drawn::kBand);
        if (c.shader == 0) {
            EXPECT_TRUE(bands.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(bands.size(), 1u) << c.what;
        ASSERT_NE(Shader(c.shader), nullptr) << c.what;
        EXPECT_EQ(bands[0].shader, Shader(c.shader)) << c.what;
        // From x 5 to x 9 there are five stations, 5, 6, 7, 8 and 9, with a foot and a top each.
        // The strip therefore starts at the anchor's foot (5, 5, 0) and ends at the cursor's top
        // (9, 5, 3).
        ASSERT_EQ(bands[0].points.size(), 10u) << c.what << ": four tiles, two vertices a station";
        ExpectNear(bands[0].points.front(), anchor, c.what);
        ExpectNear(bands[0].points.back(), cursor + EVec3(0.0f, 0.0f, 3.0f), c.what);
    }
}

TEST_F(WallPreviewsTest, PostsShowTheAnchorInThePlayerColourTheFreeCursorAndTheEndByValidity)
{
    const EVec3 anchor(5.0f, 5.0f, 0.0f);
    const EVec3 cursor(5.0f, 9.0f, 0.0f);
    const EVec3& player = *Player::GetInteractorColor();
    const struct {
        const char* what;
        uint32_t flags;
        float cursorScale;  // the model at the cursor
        EVec3 cursorColour;
        bool turned;  // the posts face along the line
    } cases[] = {
        {"free", 0, kCursorScale, player, false},
        {"anchored, valid", kAnchored | kValid, kEndScale, InteractorVisualizer::green, true},
        {"anchored, invalid", kAnchored, kEndScale, InteractorVisualizer::red, true},
        {"room, valid", kRoom | kValid, kEndScale, InteractorVisualizer::green, true},
    };
    for (const auto& c : cases) {
        m_tool->Show(c.flags, anchor, cursor);
        Draw();
        const std::vector<Drawn> posts = m_rc.Of(Drawn::kPost);
        ASSERT_EQ(posts.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(posts[0].Scale(), kAnchorScale) << c.what;
        EXPECT_EQ(posts[0].colour, player) << c.what;
        ExpectNear(posts[0].Where(), m_tool->GetAnchorDrawPos(), c.what);
        EXPECT_FLOAT_EQ(posts[1].Scale(), c.cursorScale) << c.what;
        EXPECT_EQ(posts[1].colour, c.cursorColour) << c.what;
        ExpectNear(posts[1].Where(), cursor, c.what);
        // The line runs along +y: turned, the posts' x axis points there.
        for (const Drawn& post : posts) {
            // With the end post's scale of 8 the turned row starts (0, 8). In the free case the
            // rows start (2, 0) for the anchor and (4, 0) for the cursor.
            EXPECT_NEAR(post.matrix[0][0], c.turned ? 0.0f : post.Scale(), 1e-4f) << c.what;
            EXPECT_NEAR(post.matrix[0][1], c.turned ? post.Scale() : 0.0f, 1e-4f) << c.what;
        }
    }

    // The same flags drew two posts in the loop above, so an empty recording can be put down to
    // the switch alone.
    m_tool->Show(kAnchored | kValid, anchor, cursor);
    m_tool->SetDrawingEnabled(false);
    Draw();
    EXPECT_TRUE(m_rc.drawn.empty()) << "drawing disabled";
}

TEST_F(WallPreviewsTest, ARoomPreviewDrawsItsFourSidesAndAPointRoomNone)
{
    const EVec3 anchor(8.0f, 7.0f, 0.0f);
    const EVec3 cursor(4.0f, 4.0f, 0.0f);
    // The sides are expected to start at the lowest corner, which is the cursor here and not the
    // anchor, and to go round by way of (8, 4).
    const EVec3 corners[4] = {{4.0f, 4.0f, 0.0f}, {8.0f, 4.0f, 0.0f}, {8.0f, 7.0f, 0.0f}, {4.0f, 7.0f, 0.0f}};
    for (const bool valid : {true, false}) {
        m_tool->Show(kRoom | (valid ? kValid : 0), anchor, cursor);
        Draw();
        const std::vector<Drawn> bands = m_rc.Of(Drawn::kBand);
        ASSERT_EQ(bands.size(), 4u) << valid;
        for (int32_t i = 0; i < 4; ++i) {
            const std::string side = std::string(valid ? "valid" : "invalid") + " side " + std::to_string(i);
            EXPECT_EQ(bands[i].shader, Shader(valid ? kNewWall : kInvalid)) << side;
            ExpectNear(bands[i].points.front(), corners[i], side);
            // The modulo closes the loop: side 3 runs from (4, 7) back to corner 0 and ends at (4,
            // 4, 3).
            ExpectNear(bands[i].points.back(), corners[(i + 1) % 4] + EVec3(0.0f, 0.0f, 3.0f), side);
        }
        EXPECT_TRUE(m_rc.Of(Drawn::kMark).empty()) << "not selling";
    }

    // A room of no size loses its sides but keeps both posts.
    m_tool->Show(kRoom | kValid, anchor, anchor);
    Draw();
    EXPECT_TRUE(m_rc.Of(Drawn::kBand).empty()) << "the cursor on the anchor";
    EXPECT_EQ(m_rc.Of(Drawn::kPost).size(), 2u);
}

// The line from x 5 to x 9 covers tiles 5 to 8, so delete mode finds the pieces on 5, 6 and 7.
// With its end at 40 it also meets the one on tile 9 and stops where the 16-tile world does,
// making 4.
TEST_F(WallPreviewsTest, TheMarkingCountsThePiecesTheModeWouldTakeUpToTheLinesEndOrTheBorder)
{
    // Along the line's four tiles: a wall, a fence, a wall, nothing; past
    // its end another wall.
    PutPiece(5, kNormalStyle);
    PutPiece(6, kFenceStyle1);
    PutPiece(7, kNormalStyle);
    PutPiece(9, kNormalStyle);
    const EVec3 a(5.0f, 5.0f, 0.0f);
    const struct {
        const char* what;
        uint32_t flags;
        EVec3 b;
        int32_t count;
    } cases[] = {
        {"delete mode: any piece", kSell | kDelete, EVec3(9.0f, 5.0f, 0.0f), 3},
        {"fence mode: fences only", kSell | kFenceMode, EVec3(9.0f, 5.0f, 0.0f), 1},
        {"wall mode: walls only", kSell, EVec3(9.0f, 5.0f, 0.0f), 2},
        {"past the border", kSell | kDelete, EVec3(40.0f, 5.0f, 0.0f), 4},
        {"ends on one tile", kSell | kDelete, EVec3(5.0f, 5.0f, 0.0f), 0},
    };
    for (const auto& c : cases) {
        m_tool->Show(c.flags, a, c.b);
        m_rc.drawn.clear();
        // Called directly and not through Draw, hence the clearing by hand. The returned count
        // must agree with the quads recorded.
        EXPECT_EQ(m_visualizer.DrawPreviewOnAffectedWalls(*m_tool, a, c.b), c.count) << c.what;
        const std::vector<Drawn> marks = m_rc.Of(Drawn::kMark);
        ASSERT_EQ(marks.size(), size_t(c.count)) << c.what;
        for (const Drawn& mark : marks) {
            EXPECT_EQ(mark.shader, Shader(kRemoval)) << c.what;
            ASSERT_EQ(mark.points.size(), 4u);
            EXPECT_FLOAT_EQ(mark.points[0].z, 3.0f) << c.what;
            EXPECT_FLOAT_EQ(mark.points[3].z, 0.05f) << c.what;
            EXPECT_FLOAT_EQ(std::fabs(mark.points[1].x - mark.points[0].x), 1.0f) << c.what << ": one tile wide";
        }
    }
    // The first mark stands on the first tile's piece, a quarter tile
    // toward the side seen.
    m_tool->Show(kSell | kDelete, a, EVec3(9.0f, 5.0f, 0.0f));
    m_rc.drawn.clear();
    m_visualizer.DrawPreviewOnAffectedWalls(*m_tool, a, EVec3(9.0f, 5.0f, 0.0f));
    const std::vector<Drawn> marks = m_rc.Of(Drawn::kMark);
    ASSERT_FALSE(marks.empty());
    EXPECT_FLOAT_EQ(marks[0].points[0].x, 5.0f);
    EXPECT_FLOAT_EQ(marks[0].points[1].x, 6.0f);
    // The absolute value accepts y 4.75 as well as 5.25, so the test fixes the distance from the
    // wall and not the side.
    EXPECT_FLOAT_EQ(std::fabs(marks[0].points[0].y - 5.0f), 0.25f);

    // A valid selling line marks as it draws; a room does it per side.
    m_tool->Show(kAnchored | kValid | kSell | kDelete, a, EVec3(9.0f, 5.0f, 0.0f));
    Draw();
    EXPECT_EQ(m_rc.Of(Drawn::kMark).size(), 3u) << "the line";
    // Of this room's four sides just the one along y 5, from x 5 to 9, has pieces on it, so the
    // total is again 3.
    m_tool->Show(kRoom | kValid | kSell | kDelete, EVec3(5.0f, 4.0f, 0.0f), EVec3(9.0f, 5.0f, 0.0f));
    Draw();
    EXPECT_EQ(m_rc.Of(Drawn::kMark).size(), 3u) << "the room's side along the pieces";
    // The direct calls above marked pieces without the valid flag, so it is the drawing path that
    // holds the marking back on an invalid line.
    m_tool->Show(kAnchored | kSell | kDelete, a, EVec3(9.0f, 5.0f, 0.0f));
    Draw();
    EXPECT_TRUE(m_rc.Of(Drawn::kMark).empty()) << "invalid: no marking";
}

}  // namespace wall_previews_test
