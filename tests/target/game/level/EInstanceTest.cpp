// The level instance base: opacity, the side and hidden functions, the
// stream layouts by read version, the light set and the planar shadow
// direction taken from the level's grid, and the digest's shader flags.
#include "target/game/level/EInstance.h"

#include "common/base/core/EMemoryStreams.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EShader.h"
#include "target/game/level/EILight.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/InstanceData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Values are limited to 0..1 when they are stored, so 1.7 reads back as 1 and -0.2 as 0, while
// 0.25 passes through unchanged.
TEST(EInstanceTest, AlphaIsClampedAndALevelInstanceStartsOpaque)
{
    EInstance inst;
    EXPECT_EQ(inst.GetInstAlpha(), 1.0f);
    const struct {
        float in, stored;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        inst.SetInstAlpha(c.in);
        EXPECT_EQ(inst.GetInstAlpha(), c.stored) << c.in;
    }
}

// Log of the calls to RecordingSide. It is global because the side functions are plain function
// pointers and can carry no state beyond their data word.
std::vector<int> g_instSideCalls;
// Logs the registered data word, negated for a reset, so the data must not be 0 or the two could
// not be told apart. Room and group get different values, data and data + 1, which would expose a
// swap.
void RecordingSide(uintptr_t data, bool reset, int16_t& roomId, int16_t& group)
{
    g_instSideCalls.push_back(int(data) * (reset ? -1 : 1));
    roomId = int16_t(data);
    group = int16_t(data + 1);
}
bool HiddenWhenOdd(uintptr_t data) { return data % 2 != 0; }

TEST(EInstanceTest, SidesDefaultToOutsideAndNowhereAndResetCallsBothThisSideFirst)
{
    EInstance inst;
    // Filled with 9 so that the defaults are seen to be written, not just left over.
    int16_t room = 9, group = 9;
    inst.GetLocationId(room, group);
    EXPECT_EQ(room, 0);
    EXPECT_EQ(group, 0);
    inst.GetOtherSide(room, group);
    EXPECT_EQ(room, -1);
    EXPECT_EQ(group, -1);
    EXPECT_FALSE(inst.IsHidden());
    inst.ResetLocation();  // nothing to call

    // The log outlives a single run of the test, so it is emptied before anything is recorded.
    g_instSideCalls.clear();
    inst.RegisterThisSideFn(4, RecordingSide);
    inst.RegisterOtherSideFn(7, RecordingSide);
    inst.RegisterHiddenFn(3, HiddenWhenOdd);
    inst.GetLocationId(room, group);
    EXPECT_EQ(room, 4);
    EXPECT_EQ(group, 5);
    inst.GetOtherSide(room, group);
    EXPECT_EQ(room, 7);
    inst.ResetLocation();
    // The two queries log 4 and 7, then the reset logs -4 and -7: this side first, then the other.
    EXPECT_EQ(g_instSideCalls, (std::vector<int>{4, 7, -4, -7}));
    // The registered data word 3 is odd, so a true answer shows that it reached the function.
    EXPECT_TRUE(inst.IsHidden());
}

// Sets EInstance's read version for one read and puts it back.
struct InstanceReadVersion {
    // The version sits in EInstance's static type info and so applies to each instance read while
    // this object lives.
    explicit InstanceReadVersion(uint16_t v) { EInstance::m_typeInfo.SetReadVersion(v); }
    // Goes back to "no version" and not to the value found before, so these objects must not be
    // nested. Being a destructor, it also runs when an assertion leaves the test early.
    ~InstanceReadVersion() { EInstance::m_typeInfo.SetReadVersion(ETypeInfo::kNoReadVersion); }
};

// Version 0 takes eight bytes more than version 1, and versions 2 and 7 take nothing and leave the
// constructor's values, among them flags of 0xF. The same bytes serve all four reads.
TEST(EInstanceTest, TheReadVersionDecidesWhatAnInstanceConsumes)
{
    EInstance written;
    written.m_instanceId = 0x1234;
    written.m_instanceFlags = 0x82000F;
    written.m_bPos = EBound3(EVec3(1.0f, 2.0f, 3.0f), EVec3(4.0f, 5.0f, 6.5f));
    EMemoryWriteStream out;
    written.Write(out);
    ASSERT_FALSE(out.HasError());
    // 4 for the id, 4 for each null reference, 4 for the flags and 24 for the floats make 40.
    ASSERT_EQ(out.GetLength(), 40u) << "id, two null references, flags, six floats";
    // Twelve spare bytes let version 0 read its 48 without running off the end. The filler is not
    // zero, so a field taken from it by mistake would show.
    std::vector<uint8_t> bytes(out.GetLength() + 12, 0xAB);
    ASSERT_TRUE(out.CopyOut(bytes.data(), 0, out.GetLength()));

    const struct {
        uint16_t version;
        int consumed;
        bool fields;
    } cases[] = {{0, 48, true}, {1, 40, true}, {2, 0, false}, {7, 0, false}};
    for (const auto& c : cases) {
        // Has to stand before the read; it ends with the pass, so the next case starts without a
        // version.
        InstanceReadVersion v(c.version);
        EMemoryReadStream in(bytes.data(), uint32_t(bytes.size()));
        EInstance read;
        read.Read(in);
        EXPECT_FALSE(in.HasError()) << c.version;
        EXPECT_EQ(in.GetPos(), c.consumed) << c.version;
        EXPECT_EQ(read.m_instanceId, c.fields ? 0x1234u : 0u) << c.version;
        EXPECT_EQ(read.m_instanceFlags, c.fields ? 0x82000Fu : 0xFu) << c.version;
        EXPECT_EQ(read.m_bPos.vMax.z, c.fields ? 6.5f : 0.0f) << c.version;
        EXPECT_EQ(read.GetLevel(), nullptr);
    }
}

// Lowering z by 1 comes first: 0.8 becomes -0.2, and 2.8 becomes 1.8, which is then cut to 1. An x
// of 3 comes back as 1 while z stays at -0.2, so the vector is not scaled as a whole.
TEST(EInstanceTest, TruncateLightDirectionLowersNormalisesAndNeverLeavesZ0)
{
    const struct {
        EVec3 in, out;
    } cases[] = {
        {EVec3(0.0f, 0.0f, 0.8f), EVec3(0.0f, 0.0f, -0.2f)},
        {EVec3(3.0f, 0.0f, 0.8f), EVec3(1.0f, 0.0f, -0.2f)},
        {EVec3(0.0f, 0.0f, 2.8f), EVec3(0.0f, 0.0f, 1.0f)},
        {EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, -1.0f)},
    };
    for (const auto& c : cases) {
        // A copy, because the function changes its argument in place.
        EVec3 d = c.in;
        EInstance::TruncateLightDirection(d);
        EXPECT_EQ(d, c.out) << c.in.x << " " << c.in.z;
    }
}

// A level whose grid holds a few point lights, filed at one vertex for
// room 0, and an instance in it.
class InstanceLightsTest : public ::testing::Test {
protected:
    // The lights are written straight into the grid's arrays without an Update, so they have no
    // source light. The ids on a vertex are indices into m_lights, and each entry holds position,
    // radius, colour and source.
    void SetUp() override
    {
        m_level = std::make_unique<ERLevel>();
        m_level->InsertInstance(&m_inst);
        ELightGrid& grid = m_level->m_lightGrid;
        grid.m_lights[256] = {EVec3(2.0f, 3.0f, -0.5f), 4.0f, EVec3(1.0f), nullptr};  // below the ground
        grid.m_lights[257] = {EVec3(2.0f, 3.0f, 0.0f), 4.0f, EVec3(1.0f), nullptr};   // exactly at p
        grid.m_lights[258] = {EVec3(0.0f, 3.0f, 0.0f), 2.0f, EVec3(1.0f, 0.0f, 0.0f), nullptr};
        int16_t* ids = grid.m_vertices[2][3].m_lightIds[0];
        ids[0] = 256;
        ids[1] = 257;
        ids[2] = 258;
    }
    // Takes the instance out while the level still exists.
    void TearDown() override { m_inst.RemoveFromLevel(); }

    std::unique_ptr<ERLevel> m_level;
    EInstance m_inst;
};

TEST_F(InstanceLightsTest, OnlyALightAboveGroundAndAwayFromThePointAddsToTheShadowDirection)
{
    // Starts at 9 so that a result which was added to, or not written, would show.
    EVec3 dir(9.0f);
    // Light 257 sits at the point itself, where |d|^2 is 0 and the division would fail, so it is
    // passed over. What is left is light 258: 0.3 * 2 / 4 = 0.15, times d.x = 2, gives 0.3.
    m_inst.ShadowDirAtPoint(EVec3(2.0f, 3.0f, 0.0f), dir, 0);
    // d = (2, 0, 0), |d|^2 = 4, intensity 0.3, radius 2
    EXPECT_EQ(dir, EVec3(2.0f * (0.3f * 1.0f * 2.0f / 4.0f), 0.0f, 0.0f));

    dir = EVec3(9.0f);
    m_inst.ShadowDirAtPoint(EVec3(2.0f, 3.0f, 0.0f), dir, 1);
    EXPECT_EQ(dir, EVec3(0.0f)) << "the vertex serves no room 1";
}

TEST_F(InstanceLightsTest, WeightedDirectionsMergeTheTriangleCornersLights)
{
    // (2.25, 3.5) lies in the lower triangle: [2][3] weight 0.25, [3][3]
    // 0.25, [2][4] 0.5; light 258 at [2][3] and [2][4] weighs 0.75, light
    // 257 0.25, light 256 is below the ground.
    m_level->m_lightGrid.m_vertices[2][4].m_lightIds[0][0] = 258;
    // The fractions in cell [2][3] are 0.25 and 0.5. They are the weights of [3][3] and [2][4],
    // and 1 - 0.25 - 0.5 = 0.25 is left for [2][3]. A light found at two corners is counted once
    // with the sum.
    const EVec3 p(2.25f, 3.5f, 0.0f);
    EVec3 dir;
    m_inst.ShadowDirAtPointWeighted(p, dir, 0);
    // The point has moved off light 257, so that one counts now: |d|^2 is 0.0625 + 0.25 = 0.3125
    // and the factor 0.25 * 4 / 0.3125 = 3.2. The product of two vectors here is their dot
    // product.
    const EVec3 d257 = p - EVec3(2.0f, 3.0f, 0.0f);
    const EVec3 d258 = p - EVec3(0.0f, 3.0f, 0.0f);
    const EVec3 expected =
        d257 * (1.0f * 0.25f * 4.0f / (d257 * d257)) + d258 * (0.3f * 0.75f * 2.0f / (d258 * d258));
    EXPECT_EQ(dir, expected);

    // The last whole triangle reaches the last column; past it nothing.
    m_level->m_lightGrid.m_vertices[62][3].m_lightIds[0][0] = 258;
    // In cell 61 with a fraction of 0.5, so corner [62][3] weighs 0.5.
    const EVec3 edge(61.5f, 3.0f, 0.0f);
    m_inst.ShadowDirAtPointWeighted(edge, dir, 0);
    const EVec3 dEdge = edge - EVec3(0.0f, 3.0f, 0.0f);
    EXPECT_EQ(dir, dEdge * (0.3f * 0.5f * 2.0f / (dEdge * dEdge)));
    for (const float x : {62.5f, -0.5f}) {
        m_inst.ShadowDirAtPointWeighted(EVec3(x, 3.0f, 0.0f), dir, 0);
        EXPECT_EQ(dir, EVec3(0.0f)) << x;
    }
}

TEST_F(InstanceLightsTest, TheShadowLightPrefersTheStrongestDirectionalLightAndSkipsNegativeGroups)
{
    m_inst.m_bPos = EBound3(EVec3(1.0f, 2.0f, 5.0f), EVec3(3.0f, 4.0f, 7.0f));  // centre (2, 3)
    EVec3 dir(0.5f, 0.5f, 0.5f);
    // A negative group returns without touching the direction, so the caller's value stays.
    m_inst.CalcShadowLight(dir, -1);
    EXPECT_EQ(dir, EVec3(0.5f, 0.5f, 0.5f));

    EVec3 expected;
    // The box has its centre at height 6, yet the expected direction is taken at z 0: the centre
    // gives x and y alone.
    m_inst.ShadowDirAtPoint(EVec3(2.0f, 3.0f, 0.0f), expected, 0);
    EInstance::TruncateLightDirection(expected);
    m_inst.CalcShadowLight(dir, 0);
    EXPECT_EQ(dir, expected) << "no directional light: the point lights at the centre";

    EIDirLight weak, strong;
    weak.SetIntensity(0.5f);
    strong.SetIntensity(2.0f);
    ELightGrid::RoomData& room = *m_level->m_lightGrid.GetRoomData(0);
    room.m_directional[0] = {EVec3(1.0f, 0.0f, 0.0f), 0.0f, EVec3(1.0f), &weak};
    room.m_directional[1] = {EVec3(0.0f, 0.6f, 0.0f), 0.0f, EVec3(1.0f), &strong};
    // An entry without a source light is inside the counted range, so the search for the strongest
    // has to step over it.
    room.m_directional[2] = {EVec3(0.0f, 0.0f, 1.0f), 0.0f, EVec3(1.0f), nullptr};
    room.m_nNumDirectional = 3;
    EXPECT_EQ(room.GetStrongestDirectionalLightIndex(), 1);
    // Direction times intensity, 0.6 * 2 = 1.2, before truncation. The point lights are still at
    // the vertex but no longer take part.
    expected = EVec3(0.0f, 1.2f, 0.0f);
    EInstance::TruncateLightDirection(expected);
    m_inst.CalcShadowLight(dir, 0);
    EXPECT_EQ(dir, expected);
}

TEST_F(InstanceLightsTest, TheLightSetIsTheOutsidesAmbientDirectionalsAndTheGridsPointLights)
{
    ELights out;
    out.numPoint = 3;
    // (2.2, 2.9) rounds to vertex [2][3]. All three of its lights are handed over, including the
    // one below the ground that the shadow direction leaves out.
    m_inst.CalcLights(EVec3(2.2f, 2.9f, 1.0f), out, false, false);
    EXPECT_EQ(out.amb.vColor, EVec3(0.0f)) << "no ambient source";
    EXPECT_EQ(out.numDir, 0);
    ASSERT_EQ(out.numPoint, 3);
    EXPECT_EQ(out.point[2].vPos, EVec3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(out.point[2].radius, 2.0f);

    EIAmbLight sky;
    ELightGrid::RoomData& outside = *m_level->m_lightGrid.GetRoomData(0);
    // The ambient colour counts because the entry has a source; the directional light below is
    // copied even without one.
    outside.m_ambient = {EVec3(0.0f), 0.0f, EVec3(0.1f, 0.2f, 0.3f), &sky};
    outside.m_directional[0] = {EVec3(0.0f, 0.0f, -1.0f), 0.0f, EVec3(0.9f), nullptr};
    outside.m_nNumDirectional = 1;
    // The count in out is still 3 from the first call and has to come down to 0.
    m_inst.CalcLights(EVec3(40.0f, 40.0f, 0.0f), out, false, false);
    EXPECT_EQ(out.amb.vColor, EVec3(0.1f, 0.2f, 0.3f));
    ASSERT_EQ(out.numDir, 1);
    EXPECT_EQ(out.dir[0].vDir, EVec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(out.numPoint, 0) << "a vertex without lights";
}

// An alpha shader gains the bit 0x10000, so 0x2200 becomes 0x12200, unless 0x1000 is already set.
// Opaque shaders and a null shader gain nothing.
TEST(DigestGeomShaderPtrTest, AnAlphaShaderDrawsThroughTheOrderTableUnlessItKeepsItsPlace)
{
    EXPECT_EQ(DigestGeomShaderPtr::FlagsOf(nullptr), 0u);
    const struct {
        bool alpha;
        uint32_t flags, expected;
    } cases[] = {
        {true, 0x2200u, 0x12200u},
        {true, 0x1000u, 0x1000u},
        {false, 0x2200u, 0x2200u},
    };
    for (const auto& c : cases) {
        EShaderDef def;
        def.shaderFlags = c.flags;
        if (c.alpha) {
            // The blend mode goes with a blend setting that reads the frame buffer; the assertion
            // below makes sure that the shader really counts as an alpha shader.
            def.rp[0].rasterModes |= EShaderRenderPassDef::kRasterBlend;
            def.rp[0].blendSettings = 0x01;  // operand A reads the frame buffer
        }
        EShader shader;
        ASSERT_TRUE(shader.Create(def));
        ASSERT_EQ(shader.IsAlphaShader(), c.alpha);
        EXPECT_EQ(DigestGeomShaderPtr::FlagsOf(&shader), c.expected) << std::hex << c.flags;
    }
    DigestGeomShaderPtr entry;
    bool unused = false;
    // A leftover value, to show that the update replaces the flags and does not merge into them.
    entry.m_nShaderFlags = 0x77;
    entry.UpdateShaderFlags(unused);
    EXPECT_EQ(entry.m_nShaderFlags, 0u) << "no shader";
}

}  // namespace
