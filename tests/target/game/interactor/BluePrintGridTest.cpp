// The build view's grid: its segments from the lot's crossed axes, the red
// tiles each kind of object in hand may not take (read back from the
// textures), its draw, and its shaders and textures in their managers.
#include "target/game/interactor/BluePrintGrid.h"

#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "tests/target/game/interactor/BlueprintTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace InteractorModule;
using DL = ObjDefinitionLayout;

// Texels are compared as LoadBE32 gives them, so a constant's top byte is the first byte in
// memory, whatever the host's byte order.
constexpr uint32_t kClearTexel = 0x00000000u;
constexpr uint32_t kRedTexel = 0xFF00003Fu;

// Keeps the strips drawn through it.
class StripRecorder : public ERC {
public:
    // The vertices are copied, so they can still be checked after the draw has returned, and
    // strips stay in drawing order. A recorder is never emptied, so a test that must see one draw
    // alone uses a new one.
    void TriStrip(const EGEVert* verts, int n) override { m_strips.emplace_back(verts, verts + n); }
    std::vector<std::vector<EGEVert>> m_strips;
};

// An object type of its own and one object of it, outside any module.
struct HeldObject {
    HeldObject(int16_t type, int16_t masterID)
    {
        auto* const definition = new ObjDefinitionRecord;
        definition->Set<DL::type>(type);
        definition->Set<DL::masterID>(masterID);
        m_type.GetDefinitionHolder().SetOwnDefinition(definition);
        m_object = std::make_unique<cXObject>(&m_type, nullptr);
    }
    // Declared before m_object, which is built on a pointer to it: members are destroyed in
    // reverse order, so the object goes before its type.
    ObjSelector m_type;
    std::unique_ptr<cXObject> m_object;
};

class BluePrintGridTest : public BlueprintTestWorld {
protected:
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so the grid has to be dropped by hand here,
        // while the managers holding its shader and texture are still up.
        m_grid.reset();
        BlueprintTestWorld::TearDown();
    }

    // The texel of the segment's texture at column, row.
    static uint32_t Texel(const GridSegment& segment, int32_t column, int32_t row)
    {
        ETexture* const texture = segment.GetERShader()->GetRTextureForRenderPass(0)->GetTexture();
        // The returned flag must reach PostUpdateEnd below, so that the texture goes back to the
        // layout it had before the read.
        const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(texture);
        texture->UpdateBegin(E_TEXUPDATE_READONLY);
        int pitchX = 0;
        int pitchY = 0;
        const uint8_t* const pixels = texture->UpdateMipLevel(0, pitchX, pitchY);
        // A row is at least 256 bytes, 64 texels of 4 bytes, and a smaller reported pitch is
        // replaced by that. With a pitch of 256, column 19 of row 4 is read at byte 4 * 256 + 19 *
        // 4 = 1100.
        const uint32_t pitch = pitchX >= 256 ? uint32_t(pitchX) : 256u;
        // Without pixels the result is a value equal to neither expected texel, so the comparison
        // fails instead of passing by chance.
        const uint32_t texel = pixels ? LoadBE32(pixels + size_t(row) * pitch + size_t(column) * 4) : 0xDEADu;
        texture->UpdateEnd();
        TextureUtils::PostUpdateEnd(texture, wasSwizzled);
        return texel;
    }
    // The texel standing for the lot's tile (x, y): the grid's x is the
    // tile's y.
    uint32_t TileTexel(int32_t tileX, int32_t tileY) const
    {
        const GridSegment& segment = *m_grid->GetSegment(0);
        // The texture starts at the segment's first tile, not at the lot's. With both starts at 1,
        // tile (5, 20) is column 19, row 4.
        return Texel(segment, tileY - segment.m_x0, tileX - segment.m_y0);
    }

    std::unique_ptr<BluePrintGrid> m_grid;
};

TEST_F(BluePrintGridTest, ALotUpToSixtyFourTilesASideIsOneSegmentFromTileOneToItsSizeLessOne)
{
    // The ends are inclusive and the axes crossed: a lot of 64 x 40 runs from 1 to 39 along world
    // x and from 1 to 63 along world y.
    const struct {
        int32_t xSize, ySize;
        int32_t x1, y1;  // along world x (the lot's y) and world y
    } cases[] = {{48, 48, 47, 47}, {64, 40, 39, 63}, {8, 64, 63, 7}};
    for (const auto& c : cases) {
        // The lot is sized before the grid is made, as the segments are expected to fit the lot
        // found at construction.
        UseLot(c.xSize, c.ySize);
        BluePrintGrid grid;
        const std::string lot = std::to_string(c.xSize) + " x " + std::to_string(c.ySize);
        ASSERT_EQ(grid.GetSegmentCount(), 1) << lot;
        const GridSegment& s = *grid.GetSegment(0);
        EXPECT_EQ(s.m_x0, 1) << lot;
        EXPECT_EQ(s.m_x1, c.x1) << lot;
        EXPECT_EQ(s.m_y0, 1) << lot;
        EXPECT_EQ(s.m_y1, c.y1) << lot;
        EXPECT_EQ(grid.GetSegment(1), nullptr);
    }
    cFixedWorld::ResetForTest();
    EXPECT_EQ(BluePrintGrid().GetSegmentCount(), 0) << "no lot";
}

TEST_F(BluePrintGridTest, TheSegmentsShaderAndTextureAreManagedUnderTheNameAndTheTextureCountsItsBytes)
{
    m_grid = std::make_unique<BluePrintGrid>();
    // One id serves both the shader and its texture, each looked up in its own kind.
    const uint32_t id = EResourceManager::CalcId("*blueprintgrid_0*", true);
    ERShader* const shader = m_grid->GetSegment(0)->GetERShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(_shaderman.GetRef(id), shader);
    EXPECT_EQ(shader->GetResSize(), 116u);
    const ERTexture* const texture = shader->GetRTextureForRenderPass(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetResId(), id);
    EXPECT_EQ(texture->GetResSize(), 16384u) << "64 x 64 pixels of 4 bytes";
    EXPECT_EQ(texture->GetTexture()->GetXSize(), 64);
    EXPECT_EQ(texture->GetTexture()->GetBitsPerImagePixel(), 32);
    EXPECT_EQ(DefOf(shader).rp[0].passFlags & EShaderRenderPassDef::kPassDepthTest, 0) << "no depth test";

    // The next entry's grid takes the name again: the old shader went
    // without being cached.
    m_grid.reset();
    // This is checked while no grid exists. Comparing pointers afterwards could not prove it,
    // since the new shader may be allocated at the old one's address.
    EXPECT_FALSE(_shaderman.IsLoaded(id));
    m_grid = std::make_unique<BluePrintGrid>();
    EXPECT_EQ(_shaderman.GetRef(id), m_grid->GetSegment(0)->GetERShader());
}

TEST_F(BluePrintGridTest, TheObjectInHandTintsRedTheTilesItsRuleRefuses)
{
    // The second argument is the masterID: zero with type 1 follows the placeable rule, while a
    // non-zero one, or type 16 even with zero, follows the stricter buildable rule.
    HeldObject single(1, 0);
    HeldObject multi(1, 7);
    HeldObject typeSixteen(16, 0);
    // Tile (5, 20) is off the diagonal, so a swapped axis reads another tile.
    const struct {
        // Flag 0x01 is what buildable needs and placeable does not. Adding 0x20 or 0x80 to it
        // refuses both, and adding 0x10 refuses neither.
        uint8_t flags;
        bool placeable, buildable;
    } cases[] = {
        {0x00, true, false}, {0x01, true, true}, {0x21, false, false}, {0x81, false, false}, {0x11, true, true},
    };
    cFixedWorld* const world = GetFixedWorld();
    // Every tile starts with flags that pass both rules, so only the tile changed below can turn
    // red.
    for (int32_t x = 0; x < world->GetXSize(); ++x)
        for (int32_t y = 0; y < world->GetYSize(); ++y) world->SetFlags(CTilePt(x, y, 0), 0x01);
    m_grid = std::make_unique<BluePrintGrid>();
    for (const auto& c : cases) {
        world->SetFlags(CTilePt(5, 20, 0), c.flags);
        const struct {
            const char* what;
            cXObject* object;
            bool passes;
        } held[] = {{"single", single.m_object.get(), c.placeable},
                    {"multi-tile", multi.m_object.get(), c.buildable},
                    {"type 16", typeSixteen.m_object.get(), c.buildable}};
        for (const auto& h : held) {
            // The hand is shared by all grids, not kept in one, and is set before the draw; the
            // texels are read only after it. One grid serves all fifteen pairs of flags and
            // object, so a tint left from an earlier pair would show.
            BluePrintGrid::SetObjectInHand(h.object);
            // The strips are not looked at here; the recorder only gives Draw a context to draw
            // into.
            StripRecorder rc;
            m_grid->Draw(&rc);
            EXPECT_EQ(TileTexel(5, 20), h.passes ? kClearTexel : kRedTexel)
                << h.what << " on flags " << int(c.flags);
            EXPECT_EQ(TileTexel(20, 5), kClearTexel) << h.what << ": the mirrored tile is free";
        }
    }
}

TEST_F(BluePrintGridTest, NothingInHandDrawsNothingAndAnObjectDrawsEachSegmentAsOneStripAtTheLotsHeight)
{
    // A lot with unequal sides makes swapped axes show in the corners below.
    UseLot(64, 40);
    m_grid = std::make_unique<BluePrintGrid>();
    StripRecorder empty;
    m_grid->Draw(&empty);
    EXPECT_TRUE(empty.m_strips.empty());

    HeldObject single(1, 0);
    BluePrintGrid::SetObjectInHand(single.m_object.get());
    StripRecorder rc;
    m_grid->Draw(&rc);
    // The two size checks stop the test before the indexing that follows could run past the end.
    ASSERT_EQ(rc.m_strips.size(), 1u);
    const std::vector<EGEVert>& strip = rc.m_strips[0];
    ASSERT_EQ(strip.size(), 4u);
    // Tiles 1..39 along x and 1..63 along y; no house, so the height of no lot.
    const float want[4][4] = {
        {1.0f, 1.0f, 0.0f, 0.0f}, {40.0f, 1.0f, 39.0f / 64.0f, 0.0f},
        {1.0f, 64.0f, 0.0f, 63.0f / 64.0f}, {40.0f, 64.0f, 39.0f / 64.0f, 63.0f / 64.0f}};
    // Corners come low x first, then high x, for low y and then for high y. The last tile along x
    // is 39, so its far edge is 40, and 39 tiles of a 64-texel texture end at u = 39/64.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(strip[k].vModel.x, want[k][0]) << k;
        EXPECT_FLOAT_EQ(strip[k].vModel.y, want[k][1]) << k;
        EXPECT_FLOAT_EQ(strip[k].vModel.z, InteractorVisualizer::GetGridDrawOffset(0)) << k;
        EXPECT_FLOAT_EQ(strip[k].tc.x, want[k][2]) << k;
        EXPECT_FLOAT_EQ(strip[k].tc.y, want[k][3]) << k;
        EXPECT_EQ(strip[k].color[3], 128u) << k;
        // 127 is the largest signed byte, so the normal points straight up.
        EXPECT_EQ(strip[k].normal[2], 127) << k;
    }

    // The same grid is drawn again, so this shows that emptying the hand is enough to stop it,
    // without making a new grid.
    BluePrintGrid::SetObjectInHand(nullptr);
    StripRecorder after;
    m_grid->Draw(&after);
    EXPECT_TRUE(after.m_strips.empty()) << "put down";
}

}  // namespace
