// Sub-models read from model entries the model writer builds: the command
// stream and each strip's arrays, indexed strips' lists, the records a
// model must refuse, and the display list each shader records.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EDL.h"
#include "common/engine/graphics/EQuadTree.h"
#include "common/engine/resource/ERModel.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/DemoDisc.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Lets go of the model through SafeDelete. This also happens when a test assigns a newly loaded
// model over an old one.
struct SmModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};
using SmModelPtr = std::unique_ptr<ERModel, SmModelDeleter>;

// A model of one sub-model on node 2 with the given shaders; null when the
// model refuses the entry. read gets the bytes the model took.
SmModelPtr SmLoad(const std::vector<SubModelShaderFields>& shaders, uint32_t version = 69, int32_t* read = nullptr,
                  std::vector<SubModelTreeFields> trees = {})
{
    ModelFields f;
    SubModelFields sub;
    sub.node = 2;
    sub.shaders = shaders;
    sub.trees = std::move(trees);
    f.subModels = {sub};
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildModelEntry("", version, f, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    SmModelPtr model(new ERModel);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    const bool ok = model->LoadFromFile(file, uint32_t(entry.size()));
    if (read) *read = file.Tell() == int32_t(entry.size()) ? 1 : 0;
    // A refused model stays in the local pointer and is released here, so callers see only null.
    return ok ? std::move(model) : nullptr;
}

// A strip of n vertices along x (x = 10 i), normals (0, 0, 127, w).
SubModelStripFields SmStrip(int n, bool normals = false)
{
    SubModelStripFields s;
    for (int i = 0; i < n; ++i) {
        s.positions.push_back({float(10 * i), float(i % 2), 0.0f, 1.0f});
        if (normals) s.normals.push_back({0, 0, 127, int8_t(i)});
    }
    return s;
}

SubModelShaderFields SmShader(uint32_t flags, std::vector<SubModelStripFields> strips)
{
    SubModelShaderFields f;
    f.flags = flags;
    f.strips = std::move(strips);
    return f;
}

const ESubModelShader& SmFirstShader(const ERModel& model) { return model.m_subModels[0].m_subModelShaders[0]; }

uint16_t SmListIndex(const ESMSStrip& strip, uint32_t vert, uint32_t slot)
{
    // List entries are big-endian 16-bit values, indexStride of them per vertex. With a stride of
    // 3, vertex 4's slot 2 is value 14 and starts at byte 28.
    return LoadBE16(strip.vertIndices + 2 * (vert * strip.indexStride + slot));
}

constexpr uint32_t kSmInt = ESubModelShader::kIntVerts;
constexpr uint32_t kSmIndexed = ESubModelShader::kIndexed;
constexpr uint32_t kSmNormals = ESubModelShader::kNormals;

class ESubModelTest : public GraphicsKindsWorld {
protected:
    void TearDown() override
    {
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }
};

// Two shaders, the first with two strips of different lengths, must each keep their own fields,
// arrays and display list, and reading must end exactly at the end of the entry.
TEST_F(ESubModelTest, AModelReadsItsSubModelsWholeAndRecordsOneListPerShader)
{
    SubModelShaderFields shader = SmShader(ESubModelShader::kTexcoords, {SmStrip(4), SmStrip(3)});
    shader.textureDensity = 0.5f;
    shader.quadrant = 2;
    shader.offset = {3, 4};
    shader.strips[0].texcoords = {0, 0, 1, 0, 0, 1, 1, 1};
    shader.strips[1].texcoords = {0, 0, 1, 0, 0, 1};
    int32_t whole = 0;
    auto model = SmLoad({shader, SmShader(0, {SmStrip(3)})}, 69, &whole);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(whole, 1) << "every byte of the entry read";
    ASSERT_EQ(model->m_subModels.GetSize(), 1);
    const ESubModel& sub = model->m_subModels[0];
    EXPECT_EQ(sub.GetNode(), 2);
    ASSERT_EQ(sub.GetShaderCount(), 2);
    const ESubModelShader& s = sub.m_subModelShaders[0];
    EXPECT_EQ(s.m_textureDensity, 0.5f);
    EXPECT_EQ(s.m_quadrant, 2);
    EXPECT_EQ(s.m_offset, EVec2(3.0f, 4.0f));
    ASSERT_EQ(s.m_strips.GetSize(), 2);
    EXPECT_EQ(s.m_strips[0].stripLength, 4);
    EXPECT_EQ(s.GetPosition(s.m_strips[0], 3), EVec3(30.0f, 1.0f, 0.0f));
    // Two values per vertex, so index 6 is the first coordinate of vertex 3.
    EXPECT_EQ(static_cast<const float*>(s.m_strips[0].vertTcs)[6], 1.0f);
    EXPECT_EQ(s.m_flags & ESubModelShader::kSingleStrip, 0u) << "two strips";
    EXPECT_NE(s.GetDisplayList(), nullptr);
    EXPECT_NE(sub.m_subModelShaders[1].GetDisplayList(), nullptr);
    // The range starts inside out, so any vertex replaces both ends. The four-vertex strip reaches
    // x = 10 x 3 = 30, further than the three-vertex ones.
    float minX = 1e8f, maxX = -1e8f;
    sub.GetMinMaxX(&minX, &maxX);
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 30.0f);
}

// Version 57 yields 127 in every fourth normal byte checked, whatever the strip gave, while
// version 58 keeps the byte from the strip, here 2 for vertex 2. The third byte is the same in
// both.
TEST_F(ESubModelTest, NormalsAreReadAsTheVersionStoresThem)
{
    for (const uint32_t version : {57u, 58u}) {
        auto model = SmLoad({SmShader(kSmNormals, {SmStrip(3, true)})}, version);
        ASSERT_NE(model, nullptr) << version;
        const ESMSStrip& strip = SmFirstShader(*model).m_strips[0];
        EXPECT_EQ(strip.vertNormals[2], 127) << version;
        EXPECT_EQ(strip.vertNormals[4 * 2 + 3], version == 57 ? 127 : 2) << version;
    }
}

// Each list entry is written with two indices, position and normal. Because the normals also serve
// as colours, loading has to rebuild the list with a third index per entry, or drawing would read
// the entries out of step.
TEST_F(ESubModelTest, NormalsWithoutColoursBecomeTheColoursAndTheListGetsAColourIndex)
{
    SubModelStripFields strip = SmStrip(4, true);
    strip.listIndices = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1, 1}};
    auto model = SmLoad({SmShader(kSmNormals | kSmIndexed, {strip})});
    ASSERT_NE(model, nullptr);
    const ESubModelShader& s = SmFirstShader(*model);
    EXPECT_EQ(s.m_flags & (ESubModelShader::kColors | ESubModelShader::kColorsFromNormals), 0x204u);
    const ESMSStrip& read = s.m_strips[0];
    ASSERT_NE(read.vertColors, nullptr);
    // Four vertices of four bytes each: the colours are the normals' bytes unchanged.
    EXPECT_EQ(std::memcmp(read.vertColors, read.vertNormals, 16), 0);
    ASSERT_EQ(read.indexStride, 3u);
    EXPECT_EQ(read.pOther[0], 0x98 | 7);
    // The vertex count follows the command byte. It is 5, the length of the list, not the number
    // of stored vertices, which is 4.
    EXPECT_EQ(LoadBE16(read.pOther + 1), 5);
    // The rebuilt list is filled up to a multiple of 32 bytes, so dlsize may be larger than what
    // its entries need.
    EXPECT_EQ(read.dlsize % 32, 0u);
    for (uint32_t v = 0; v < 5; ++v) {
        // The fifth entry names vertex 1 again, so a list rebuilt by simply counting up would fail
        // here. The new colour index has to repeat the normal's index.
        for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(SmListIndex(read, v, a), v == 4 ? 1 : v) << v << a;
    }
}

// The matrix slots of a strip come either from explicit commands or, when there are none, from the
// weights that are not zero. Here the vertices use slot 0, slots 0 and 2, and slot 2, so the strip
// ends up with the two slots 0 and 2.
TEST_F(ESubModelTest, WeightsWithoutMatrixCommandsNameTheSlotsTheyUse)
{
    SubModelStripFields strip = SmStrip(3);
    strip.weights = {{255, 0, 0, 0}, {128, 0, 127, 0}, {0, 0, 255, 0}};
    SubModelShaderFields shader = SmShader(0, {strip});
    // Command 0 draws the strip and 6 ends the stream. Command 2 in front of them leaves the strip
    // marked as weighted.
    shader.commands = {{2}, {0}, {6}};
    auto model = SmLoad({shader});
    ASSERT_NE(model, nullptr);
    const ESMSStrip& read = SmFirstShader(*model).m_strips[0];
    EXPECT_EQ(read.cMatrices, 2);
    EXPECT_EQ(read.mIndices[0], 0);
    EXPECT_EQ(read.mIndices[1], 2);
    EXPECT_EQ(read.weighted, 1);
    // False because the slots were worked out from the weights; it becomes true below, where a
    // command names the slot.
    EXPECT_FALSE(read.matricesDL);
    EXPECT_EQ(SmFirstShader(*model).m_flags & ESubModelShader::kSingleStrip, 0u) << "a mode change";

    // Explicit slots win, and the weights do not add to them.
    shader.commands = {{1, 0x105, 3}, {4}, {0}, {6}};
    // The assignment releases the first model, so the reference read above must not be used from
    // here on.
    model = SmLoad({shader});
    ASSERT_NE(model, nullptr);
    const ESMSStrip& explicitSlots = SmFirstShader(*model).m_strips[0];
    // cMatrices counts the slots that were set. It is 1 although the slot sits at position 3, so
    // it cannot serve as the highest position in use.
    EXPECT_EQ(explicitSlots.cMatrices, 1);
    EXPECT_EQ(explicitSlots.mIndices[3], 5);
    EXPECT_TRUE(explicitSlots.matricesDL);
    EXPECT_EQ(explicitSlots.weighted, 0) << "command 4 leaves the marks";
}

// The mark is only valid when drawing the strip needs nothing else from the command stream.
// Commands 4, 5 and 9 leave it in place; command 3, a matrix slot or a second strip removes it.
TEST_F(ESubModelTest, OnlyALoneStripWithoutMatricesOrModesIsMarkedSingle)
{
    struct Case {
        const char* what;
        std::vector<SubModelCommand> commands;
        int strips;
        bool single;
    } const cases[] = {
        {"plain", {}, 1, true},
        {"command 9 skipped", {{9}, {0}, {9}, {6}}, 1, true},
        {"weights on and off only", {{4}, {5}, {0}, {6}}, 1, true},
        {"command 3", {{3}, {0}, {6}}, 1, false},
        {"a matrix slot", {{1, 0, 0}, {0}, {6}}, 1, false},
        {"two strips", {}, 2, false},
    };
    for (const Case& c : cases) {
        // With no commands given, the writer supplies a stream that draws the strips and ends, so
        // the plain cases still load. A stream written out by hand has to contain its own end
        // command.
        SubModelShaderFields shader = SmShader(0, std::vector<SubModelStripFields>(size_t(c.strips), SmStrip(3)));
        shader.commands = c.commands;
        auto model = SmLoad({shader});
        ASSERT_NE(model, nullptr) << c.what;
        EXPECT_EQ((SmFirstShader(*model).m_flags & ESubModelShader::kSingleStrip) != 0, c.single) << c.what;
        EXPECT_EQ(SmFirstShader(*model).m_strips[0].nVerts, 3u) << c.what;
    }
}

// Equal positions, normals and texture coordinates are each stored once, and the list is
// renumbered to match. Six positions become (0, 0), (8, 0), (0, 8) and (8, 8), and six normals
// become two. The check reads through the list, so it holds whatever order the shortened arrays
// take.
TEST_F(ESubModelTest, RepeatedEntriesOfA16BitStripCollapseAndTheListStillNamesTheSamePoints)
{
    SubModelStripFields strip;
    strip.positions = {{0, 0, 0, 1}, {8, 0, 0, 1}, {0, 8, 0, 1}, {8, 0, 0, 1}, {0, 8, 0, 1}, {8, 8, 0, 1}};
    for (int i = 0; i < 6; ++i) strip.normals.push_back({0, 0, int8_t(i < 3 ? 127 : -127), 0});
    strip.texcoords = {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f};
    for (uint16_t v = 0; v < 6; ++v) strip.listIndices.push_back({v, v, v});
    const uint32_t flags = kSmInt | kSmIndexed | kSmNormals | ESubModelShader::kTexcoords | ESubModelShader::kColors;
    strip.colors.assign(6, {1, 2, 3, 0});
    // Replaces the three-index entries above: with colours present every entry needs four, in the
    // order position, normal, colour, texture coordinate.
    for (uint16_t v = 0; v < 6; ++v) strip.listIndices[v] = {v, v, v, v};
    auto model = SmLoad({SmShader(flags, {strip})});
    ASSERT_NE(model, nullptr);
    const ESubModelShader& s = SmFirstShader(*model);
    const ESMSStrip& read = s.m_strips[0];
    // nVerts no longer says how many positions are stored. Code that walks the positions must stop
    // at nPositions, or it runs into entries left over from before the collapse.
    EXPECT_EQ(read.nVerts, 6u) << "the file's count stays";
    EXPECT_EQ(read.nPositions, 4u);
    EXPECT_EQ(read.nTcs, 4u);
    EXPECT_EQ(read.nNormals, 2u);
    // Index 4 x 5 + 3 = 23 is the last vertex's alpha. It was written as 0, and having a sixth
    // colour at all shows that colours keep one entry per vertex.
    EXPECT_EQ(read.vertColors[4 * 5 + 3], 255) << "colours are not collapsed; alpha forced";
    const auto* const tcs = static_cast<const int16_t*>(read.vertTcs);
    for (uint32_t v = 0; v < 6; ++v) {
        const auto& p = strip.positions[v];
        // GetPosition returns the raw 16-bit values here, so an 8 written comes back as 8, not as
        // 8/4096.
        EXPECT_EQ(s.GetPosition(read, SmListIndex(read, v, 0)), EVec3(p[0], p[1], p[2])) << v;
        EXPECT_EQ(read.vertNormals[4 * SmListIndex(read, v, 1) + 2], strip.normals[v][2]) << v;
        EXPECT_EQ(SmListIndex(read, v, 2), v) << "colour index untouched";
        // Texture coordinates, unlike positions, are given in whole units and stored in 4096ths:
        // 0.5 becomes 2048.
        EXPECT_EQ(tcs[2 * SmListIndex(read, v, 3)], int16_t(4096 * strip.texcoords[2 * v])) << v;
    }
    float minX = 1e8f, maxX = -1e8f;
    s.GetMinMaxX(&minX, &maxX);
    EXPECT_EQ(maxX, 8.0f);
}

TEST_F(ESubModelTest, WeldingWalksOnlyTheCollapsedPositions)
{
    // Six list vertices over four distinct positions and two normals: the
    // weld may touch four positions and nothing past them.
    SubModelStripFields strip;
    strip.positions = {{0, 0, 0, 1}, {8, 0, 0, 1}, {0, 8, 0, 1}, {8, 0, 0, 1}, {0, 8, 0, 1}, {8, 8, 0, 1}};
    for (int i = 0; i < 6; ++i) strip.normals.push_back({0, 0, int8_t(i < 3 ? 127 : -127), 0});
    for (uint16_t v = 0; v < 6; ++v) strip.listIndices.push_back({v, v});
    SmModelPtr models[2];
    // Two equal models, so each position starts with an exact counterpart in the other model.
    for (SmModelPtr& m : models) {
        m = SmLoad({SmShader(kSmInt | kSmIndexed | kSmNormals, {strip})});
        ASSERT_NE(m, nullptr);
        // These fields are set by hand because the entry built here does not describe them. The
        // two large equal boxes overlap, so the models count as neighbours.
        m->m_mdfData.weldable = true;
        m->m_mdfData.intVerts = true;
        m->m_boundBox = EBound3(EVec3(-100.0f), EVec3(100.0f));
    }
    ESubModelShader& second = models[1]->m_subModels[0].m_subModelShaders[0];
    // After the collapse, index 3 is the fourth distinct point, (8, 8). Moved to (9, 9) it lies
    // about 1.41 from its counterpart, within the reach of 2.
    second.SetPosition(second.m_strips[0], 3, EVec3(9.0f, 9.0f, 0.0f));
    models[0]->WeldSharedVerts(models[1].get(), 2.0f);
    const ESMSStrip& welded = SmFirstShader(*models[0]).m_strips[0];
    // The weld must leave the count alone: it moves positions and adds or removes none.
    ASSERT_EQ(welded.nPositions, 4u);
    EXPECT_EQ(SmFirstShader(*models[0]).GetPosition(welded, 3), EVec3(9.0f, 9.0f, 0.0f)) << "(8, 8) met (9, 9)";
    EXPECT_EQ(SmFirstShader(*models[0]).GetPosition(welded, 0), EVec3(0.0f)) << "no partner within reach";
}

// The call carries two transforms, each a scale and an offset. The second one is used when the
// given id is the shader's own, the first one otherwise. An identity returns early, without
// touching the coordinates or recording the list again.
TEST_F(ESubModelTest, AnIdentityTextureTransformChangesNothingAndOthersScaleEveryCoordinate)
{
    SubModelStripFields strip = SmStrip(3);
    strip.texcoords = {0.25f, 0.5f, 1, 1, 0, 0};
    auto model = SmLoad({SmShader(kSmInt | ESubModelShader::kTexcoords, {strip})});
    ASSERT_NE(model, nullptr);
    ESubModelShader& s = model->m_subModels[0].m_subModelShaders[0];
    const EDL* const list = s.GetDisplayList();
    // Taken once and read after every call, which works because the coordinates are changed in
    // place.
    const auto* const tcs = static_cast<const int16_t*>(s.m_strips[0].vertTcs);
    const EVec2 one(1.0f, 1.0f), zero(0.0f, 0.0f), two(2.0f, 2.0f), shift(0.25f, 0.0f);
    // 99 is not this shader's id, so the first pair, the identity, applies and the doubling in the
    // second pair must not.
    s.TransformModelUV(one, zero, 99, two, shift, false, true);
    EXPECT_EQ(s.GetDisplayList(), list) << "not recorded again";
    EXPECT_EQ(tcs[0], 1024);
    s.TransformModelUV(two, shift, 99, one, zero, false, true);
    // The calls build on each other: this one starts at 1024 and gives 0.75 x 4096 = 3072, the
    // next doubles that to 6144.
    EXPECT_EQ(tcs[0], 3072) << "0.25 + 2 x 0.25, in 16-bit";
    EXPECT_EQ(tcs[1], 4096);
    s.TransformModelUV(two, shift, 99, one, zero, false, false);
    EXPECT_EQ(tcs[0], 6144) << "scaled only";
    // Now the id matches and the second pair applies. It is the identity, so the value stays,
    // although the first pair would have scaled it.
    s.TransformModelUV(two, shift, s.m_shaderId, one, zero, false, true);
    EXPECT_EQ(tcs[0], 6144) << "the alternative's identity";
}

// Three shaders: two of shader id 0 in quadrants 1 and 2 of the tree over
// [0, 8] x [0, 8], and one of an id without a tree.
std::vector<SubModelShaderFields> SmTreeShaders()
{
    std::vector<SubModelShaderFields> shaders(3, SmShader(0, {SmStrip(3)}));
    shaders[0].treeBox = {4, 4, 0, 8, 8, 0};
    shaders[0].quadrant = 1;
    shaders[1].treeBox = {4, 0, 0, 8, 4, 0};
    shaders[1].quadrant = 2;
    shaders[2].shaderId = 77;
    for (SubModelShaderFields& s : shaders) {
        s.depth = 1;
        s.xscale = s.yscale = 1.0f;
    }
    return shaders;
}

// From version 67 on, an entry carries trees and each shader's place in them. Loading hangs the
// shaders into the tree of their id and then numbers all of them, including the one whose id has
// no tree.
TEST_F(ESubModelTest, TreesFromVersion67IndexTheShadersOfTheirIdAndNumberEveryShader)
{
    const std::vector<SubModelTreeFields> trees = {{0, {0, 0, 0, 8, 8, 0}}};
    for (const uint32_t version : {66u, 67u}) {
        int32_t whole = 0;
        auto model = SmLoad(SmTreeShaders(), version, &whole, trees);
        ASSERT_NE(model, nullptr) << version;
        // Holds for both versions, as the writer leaves the tree records out at 66 and the reader
        // does not look for them.
        EXPECT_EQ(whole, 1) << version;
        const ESubModel& sub = model->m_subModels[0];
        if (version == 66) {
            EXPECT_EQ(sub.m_quadTreeMap.Head(), nullptr) << "no tree records";
            EXPECT_EQ(sub.m_subModelShaders[0].m_subModelShaderId, -1) << "nothing placed or numbered";
            continue;
        }
        EQuadTree* tree = nullptr;
        ASSERT_TRUE(sub.m_quadTreeMap.Find(0, &tree));
        ASSERT_NE(tree->m_childQuadArr[1], nullptr);
        ASSERT_NE(tree->m_childQuadArr[2], nullptr);
        EXPECT_EQ(tree->m_childQuadArr[1]->m_pSMS, &sub.m_subModelShaders[0]);
        EXPECT_EQ(tree->m_childQuadArr[2]->m_pSMS, &sub.m_subModelShaders[1]);
        // The two boxes together span x 4 to 8 and y 0 to 8, so the low corner is (4, 0). The
        // height comes from a fixed constant, not from the shaders.
        EXPECT_EQ(tree->m_ActualAABBox.vMin, EVec3(4.0f, 0.0f, -EQuadTree::kActualBBZHeight)) << "the union";
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(sub.m_subModelShaders[i].m_subModelShaderId, i);

        const ESubModel copy(sub);
        EQuadTree* copied = nullptr;
        ASSERT_TRUE(copy.m_quadTreeMap.Find(0, &copied));
        ASSERT_NE(copied->m_childQuadArr[2], nullptr);
        // The tree nodes hold plain pointers to shaders. A copy has to aim them at its own array;
        // pointers carried over would reach into the original and dangle once it is gone.
        EXPECT_EQ(copied->m_childQuadArr[2]->m_pSMS, &copy.m_subModelShaders[1]) << "the copy's own shader";
    }

    // A first shader without a quadrant says the file placed nothing.
    std::vector<SubModelShaderFields> unplaced = SmTreeShaders();
    // The first shader's -1 switches off placement for the whole sub-model. That is why the 9 in
    // the second shader is never checked and the model still loads; the tree exists but stays
    // empty.
    unplaced[0].quadrant = -1;
    unplaced[1].quadrant = 9;
    auto model = SmLoad(unplaced, 69, nullptr, trees);
    ASSERT_NE(model, nullptr);
    EQuadTree* tree = nullptr;
    ASSERT_TRUE(model->m_subModels[0].m_quadTreeMap.Find(0, &tree));
    EXPECT_EQ(tree->m_childQuadArr[1], nullptr);
    EXPECT_EQ(model->m_subModels[0].m_subModelShaders[1].m_subModelShaderId, -1);
}

// Each case spoils one value of a record that is first shown to load, so the refusal can only come
// from that value.
TEST_F(ESubModelTest, TreeRecordsAndPlacementsThatNameNoCellAreRefused)
{
    struct Case {
        const char* what;
        void (*spoil)(std::vector<SubModelTreeFields>&, std::vector<SubModelShaderFields>&);
    } const cases[] = {
        {"a cell of no width", [](auto& t, auto&) { t[0].box[3] = -1.0f; }},
        {"a cell that is no number", [](auto& t, auto&) { t[0].box[1] = NAN; }},
        {"two trees of one id", [](auto& t, auto&) { t.push_back(t[0]); }},
        {"a quadrant past the four", [](auto&, auto& s) { s[1].quadrant = 4; }},
        {"a depth no tree reaches", [](auto&, auto& s) { s[1].depth = 1000000; }},
    };
    for (const Case& c : cases) {
        std::vector<SubModelTreeFields> trees = {{0, {0, 0, 0, 8, 8, 0}}};
        std::vector<SubModelShaderFields> shaders = SmTreeShaders();
        shaders[2].quadrant = 4;  // no tree of its id: never placed
        ASSERT_NE(SmLoad(shaders, 69, nullptr, trees), nullptr) << c.what << ": the unspoilt record loads";
        c.spoil(trees, shaders);
        EXPECT_EQ(SmLoad(shaders, 69, nullptr, trees), nullptr) << c.what;
    }
}

// Taking the shaders' references is all or nothing. Only bark exists, so index 2 fails after
// indices 0 and 1 have each taken one, and those two must be given back.
TEST_F(ESubModelTest, ARevivalFailingOnTheThirdShaderReleasesTheFirstTwo)
{
    StartKinds({KindEntry("shaders", "bark", ShaderEntry(OnePass(0)))});
    _modelman.Init("models");
    ERShader* const bark = _shaderman.AddRef("bark");
    ASSERT_NE(bark, nullptr);
    // Counted after the test's own reference was taken, so the final count must match this one
    // exactly.
    const int16_t refs = bark->GetNumRefs();
    ESubModel sub;
    sub.m_subModelShaders.SetSize(5, 0);
    for (int32_t i = 0; i < 5; ++i) {
        sub.m_subModelShaders[i].m_shaderId = EResourceManager::CalcId(i == 2 ? "moss" : "bark");
    }
    EXPECT_FALSE(sub.TryIncrementSubResources());
    EXPECT_EQ(bark->GetNumRefs(), refs);
    // The pointers must be cleared as well as released, or a later release would give the same
    // reference back twice.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(sub.m_subModelShaders[i].m_pRShader, nullptr) << i;
    // Gives back the reference the test itself took above.
    bark->DelRef();
}

// Each case changes one field of a small shader record that is known to load. Counts, offsets and
// indices in an entry must be checked against the space they refer to before they are used.
TEST_F(ESubModelTest, RecordsThatDoNotFitTheirLayoutAreRefused)
{
    struct Case {
        const char* what;
        uint32_t flags;
        void (*spoil)(SubModelShaderFields&);
    } const cases[] = {
        {"a matrix slot at buffer position 4", 0, [](SubModelShaderFields& f) { f.commands = {{1, 0, 4}, {0}, {6}}; }},
        {"a fifth matrix slot", 0,
         [](SubModelShaderFields& f) { f.commands = {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 0}, {0}, {6}}; }},
        {"a strip command with no strips", 0,
         [](SubModelShaderFields& f) {
             f.stripCount = 0;
             f.commands = {{0}, {6}};
         }},
        {"a matrix command with no strips", 0,
         [](SubModelShaderFields& f) {
             f.strips.clear();
             f.commands = {{1, 0, 0}, {6}};
         }},
        {"no end command", 0, [](SubModelShaderFields& f) { f.commands = {{0}}; }},
        {"a vertex count past the entry", 0, [](SubModelShaderFields& f) { f.strips[0].vertCount = 60000; }},
        {"a strip of no vertices", 0, [](SubModelShaderFields& f) { f.strips[0].vertCount = 0; }},
        {"colours declared, none supplied", ESubModelShader::kColors,
         [](SubModelShaderFields& f) { f.strips[0].colors.clear(); }},
        // The writer pads one byte per stored strip: 4,096 strips' worth of padding
        // is still far short of their five bytes each, and keeps the entry small.
        {"a strip count past the entry", 0, [](SubModelShaderFields& f) { f.stripCount = 0x1000; }},
        {"an index stride other than the flags give", kSmIndexed,
         [](SubModelShaderFields& f) { f.strips[0].indexStride = 2; }},
        {"a list count other than the strip length", kSmIndexed,
         [](SubModelShaderFields& f) { f.strips[0].listCount = 2; }},
        {"a strip length the list cannot hold", kSmIndexed,
         [](SubModelShaderFields& f) { f.strips[0].stripLength = 40; }},
        {"an index past its array", kSmIndexed, [](SubModelShaderFields& f) { f.strips[0].listIndices[1] = {3}; }},
        {"an index offset inside the list", kSmIndexed, [](SubModelShaderFields& f) { f.strips[0].indexOffset = 5; }},
    };
    for (const Case& c : cases) {
        SubModelStripFields strip = SmStrip(3);
        // One index per entry, as these cases carry positions but no normals, colours or texture
        // coordinates in the list.
        if (c.flags & kSmIndexed) strip.listIndices = {{0}, {1}, {2}};
        if (c.flags & ESubModelShader::kColors) strip.colors.assign(3, {9, 9, 9, 9});
        SubModelShaderFields shader = SmShader(c.flags, {strip});
        // Without this check a base record that failed for some other reason would make every case
        // pass.
        ASSERT_NE(SmLoad({shader}), nullptr) << c.what << ": the unspoilt record loads";
        c.spoil(shader);
        EXPECT_EQ(SmLoad({shader}), nullptr) << c.what;
    }
}

}  // namespace

namespace {

// Ties the demo disc's rock to the demo's own shader and texture by loading all three from the
// same set of entries.
TEST_F(ESubModelTest, TheDemoRockIsABarkQuadUnderTheTrunkShader)
{
    std::vector<ResourceEntry> demo;
    ASSERT_TRUE(BuildDemoDiscEntries(demo).Ok());
    std::vector<ResourceEntry> kinds;
    const ResourceEntry* rock = nullptr;
    for (const ResourceEntry& e : demo) {
        // Only these two entries are started, so the model must find everything it needs in them.
        if ((e.kind == "shaders" && e.name == "trunk") || (e.kind == "textures" && e.name == "bark")) kinds.push_back(e);
        // Points into demo, which must not be changed or go out of scope while rock is in use.
        if (e.kind == "models" && e.name == "rock") rock = &e;
    }
    ASSERT_EQ(kinds.size(), 2u);
    ASSERT_NE(rock, nullptr);
    // The shader has to be available before the model loads, because the model looks it up by id
    // and takes hold of it while loading.
    StartKinds(kinds);
    _modelman.Init("models");
    SmModelPtr model(new ERModel);
    EMemoryFile file(rock->payload.data(), uint32_t(rock->payload.size()));
    ASSERT_TRUE(model->LoadFromFile(file, uint32_t(rock->payload.size())));
    ASSERT_EQ(model->m_subModels.GetSize(), 1);
    const ESubModelShader& bark = SmFirstShader(*model);
    ASSERT_NE(bark.m_pRShader, nullptr) << "the trunk shader is held";
    EXPECT_EQ(bark.m_shaderId, EResourceManager::CalcId("trunk"));
    EXPECT_NE(bark.GetDisplayList(), nullptr);
    EXPECT_EQ(bark.m_strips[0].indexStride, 4u) << "position, normal, colour from the normal, texture";
}

}  // namespace
