// Deforming sub-model shaders read from writer-built models: morph targets
// weighted into the deformed strips, their tables, lattice membership by the
// red colour byte, a lattice moving its vertices, the display list rebuilt
// from the deformed strips, and the vertex-morph deltas' layout after load.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/BSplineVolume.h"
#include "common/engine/resource/ERModel.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Releases the model through SafeDelete instead of delete, so a failed ASSERT that leaves a test
// early still lets go of the model.
struct MorphModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};
using MorphModelPtr = std::unique_ptr<ERModel, MorphModelDeleter>;

constexpr uint32_t kMorphInt = ESubModelShader::kIntVerts;

// Builds an entry in memory and reads it back through the model's own loader. The entry's bytes
// are local and gone on return, so the tests read only what the model holds for itself. A writer
// failure is recorded without stopping; a refused entry comes back as null, which callers must
// check.
MorphModelPtr MorphLoad(const ModelFields& f, uint32_t version = 69)
{
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildModelEntry("", version, f, entry).Ok());
    MorphModelPtr model(new ERModel);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    // On refusal the smart pointer still owns the half-read model and releases it on the way out.
    if (!model->LoadFromFile(file, uint32_t(entry.size()))) return nullptr;
    return model;
}

// One shader of one strip with the given positions (raw 16-bit values with
// kIntVerts, else floats) and, when given, colours; a morph target's model
// carries the morph-target flag.
MorphModelPtr MorphShaderModel(uint32_t flags, const std::vector<std::array<float, 4>>& positions,
                               std::vector<std::array<uint8_t, 4>> colors = {}, bool target = false)
{
    SubModelShaderFields shader;
    // The colour flag follows from whether colours were passed, so the flags and the stored arrays
    // cannot disagree.
    shader.flags = flags | (colors.empty() ? 0 : ESubModelShader::kColors);
    SubModelStripFields strip;
    strip.positions = positions;
    // The colours are moved out here, which is why the flag above has to be worked out first.
    strip.colors = std::move(colors);
    shader.strips = {strip};
    ModelFields f;
    f.subModels = {SubModelFields{}};
    f.subModels[0].shaders = {shader};
    if (target) f.flags = ERModel::kMorphTarget;
    return MorphLoad(f);
}

ESubModelShader& MorphShader(ERModel& model) { return model.m_subModels[0].m_subModelShaders[0]; }

const int16_t* MorphInts(const ESMSStrip& strip) { return static_cast<const int16_t*>(strip.vertPositions); }

class ESubModelMorphTest : public GraphicsKindsWorld {
protected:
    void TearDown() override
    {
        // The model manager goes down first, while what the base class set up still stands.
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }
};

// Runs one whole pass, reset, lattices, targets, build, with no lattice and no target, once for
// float and once for 16-bit positions. The result must equal the base, so any change a pass makes
// by itself shows up here.
TEST_F(ESubModelMorphTest, APassWithNothingToApplyRebuildsTheListFromTheBasePositions)
{
    for (const uint32_t flags : {0u, kMorphInt}) {
        auto model = MorphShaderModel(flags, {{100, 200, 300, 7}, {-5, 6, -7, 8}, {1, 2, 3, 4}});
        ASSERT_NE(model, nullptr);
        ESubModelShader& sms = MorphShader(*model);
        EXPECT_FALSE(sms.BuildDisplayListStripsMorph()) << "no deformed strips yet";
        // Dropped so that the list found at the end has to come from the rebuild, not from
        // loading.
        sms.DeallocateDisplayList(true);
        // Even without lattices this call creates the deformed strips that the later steps write
        // to; before it the build had nothing to work on and returned false.
        sms.CreateLatticeParameterVerts(nullptr);
        ASSERT_EQ(sms.m_stripsMorph.GetSize(), 1);
        sms.ResetStripsMorph();
        sms.ApplyLatticesToStripsMorph();
        // Null weights are accepted when no target table was allocated, and the call still reports
        // success.
        EXPECT_TRUE(sms.ApplyMorphTargetsToStripsMorph(nullptr, nullptr));
        ASSERT_TRUE(sms.BuildDisplayListStripsMorph());
        const ESMSStrip& base = sms.m_strips[0];
        const ESMSStrip& morph = sms.m_stripsMorph[0];
        ASSERT_NE(morph.vertPositions, base.vertPositions) << "positions of its own";
        // Only the positions are duplicated. The normals are the base strip's own array, so
        // writing to them through the deformed strip would alter the base as well.
        EXPECT_EQ(morph.vertNormals, base.vertNormals);
        for (uint32_t v = 0; v < 3; ++v) EXPECT_EQ(sms.GetPosition(morph, v), sms.GetPosition(base, v)) << flags;
        if (flags) {
            // Each vertex takes four 16-bit values, so index 7 is vertex 1's fourth component,
            // given as 8 above.
            EXPECT_EQ(MorphInts(morph)[7], 8) << "the fourth component is the base's";
        }
        EXPECT_NE(sms.GetDisplayList(), nullptr) << "recorded again";
    }
}

// Target a is weighted through browse slot 0 and target b through user slot 0. Each adds weight
// times its own values to the base position, and the sum must come out right for either one alone
// and for both together.
TEST_F(ESubModelMorphTest, WeightedTargetsAddUpAndWeightZeroSkipsItsTarget)
{
    // 16-bit: a target's 4096 is one unit; base x is 1000.
    auto model = MorphShaderModel(kMorphInt, {{1000, 0, 0, 0}, {0, 0, 0, 0}});
    auto a = MorphShaderModel(kMorphInt, {{4096, 1, 0, 0}, {2048, 0, 0, 0}}, {}, true);
    auto b = MorphShaderModel(kMorphInt, {{0, 0, 8192, 0}, {0, 0, 0, 0}}, {}, true);
    ASSERT_TRUE(model && a && b);
    ESubModelShader& sms = MorphShader(*model);
    sms.AllocateMorphTargetArray(2, 1);
    ASSERT_TRUE(sms.RegisterCurrentBrowseMorphTarget(&MorphShader(*a), 0));
    ASSERT_TRUE(sms.RegisterCurrentBrowseMorphTarget(&MorphShader(*b), 1));
    // The 1 names the browse slot to promote, so target b moves into user slot 0; the -1 entry
    // names no slot.
    const int32_t promote[2] = {1, -1};
    sms.PromoteCurrentBrowseMorphTarget(promote, 0);
    ASSERT_EQ(sms.m_userSelectedMorphTargetArray[0], &MorphShader(*b));

    // Worked through for the last row: x of vertex 0 is 1000 + 0.25 x 4096 = 2024, z is 1.0 x
    // 8192, and x of vertex 1 is 0.25 x 2048 = 512. The y share, 0.25 of one step, is below the
    // 16-bit resolution and leaves 0.
    const struct {
        float browse0, user0;
        int16_t x0, y0, z0, x1;
    } cases[] = {
        {0.5f, 0.0f, 1000 + 2048, 0, 0, 1024},       // y: 0.5 of 1/4096 is lost
        {0.0f, 0.25f, 1000, 0, 2048, 0},             // the browse target skipped
        {0.25f, 1.0f, 1000 + 1024, 0, 8192, 512},
    };
    for (const auto& c : cases) {
        // The second browse weight stays 0 throughout, so b can count only through its user slot.
        const float browse[2] = {c.browse0, 0.0f};
        const float user[2] = {c.user0, 0.0f};
        // Targets add to what the deformed strips hold, so each case has to start again from the
        // base. Without this the second case would begin at the first one's x of 3048 instead of
        // 1000.
        sms.ResetStripsMorph();
        sms.ApplyMorphTargetsToStripsMorph(browse, user);
        ASSERT_TRUE(sms.BuildDisplayListStripsMorph());
        const int16_t* const p = MorphInts(sms.m_stripsMorph[0]);
        EXPECT_EQ(p[0], c.x0) << c.browse0 << " " << c.user0;
        EXPECT_EQ(p[1], c.y0) << c.browse0 << " " << c.user0;
        EXPECT_EQ(p[2], c.z0) << c.browse0 << " " << c.user0;
        // Index 4 is x of vertex 1, as each vertex fills four values.
        EXPECT_EQ(p[4], c.x1) << c.browse0 << " " << c.user0;
    }

    // Only skipping keeps a weight of 0 from multiplying what it must not.
    auto floats = MorphShaderModel(0, {{1, 2, 3, 1}});
    // Zero times infinity is NaN, which equals nothing. If the weight of 0 were multiplied in
    // instead of skipped, x would turn from 1 into NaN and the last comparison would fail.
    auto wild = MorphShaderModel(0, {{INFINITY, 0, 0, 0}}, {}, true);
    ASSERT_TRUE(floats && wild);
    ESubModelShader& f = MorphShader(*floats);
    f.AllocateMorphTargetArray(1, 0);
    ASSERT_TRUE(f.RegisterCurrentBrowseMorphTarget(&MorphShader(*wild), 0));
    const float zero[1] = {0.0f};
    // No reset is needed before this first pass: a successful registration has already created the
    // deformed strips.
    f.ApplyMorphTargetsToStripsMorph(zero, nullptr);
    ASSERT_TRUE(f.BuildDisplayListStripsMorph());
    EXPECT_EQ(f.GetPosition(f.m_stripsMorph[0], 0), EVec3(1.0f, 2.0f, 3.0f));
}

// A target is added vertex by vertex, so it must have the same number of positions in the same
// format as the base. A refused target must leave both the table and the deformed strips as they
// were.
TEST_F(ESubModelMorphTest, TargetsOfAnotherLayoutAreRefusedAndPromotionNeverOverwrites)
{
    auto model = MorphShaderModel(kMorphInt, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}});
    auto same = MorphShaderModel(kMorphInt, {{5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}}, {}, true);
    auto shorter = MorphShaderModel(kMorphInt, {{5, 0, 0, 0}, {6, 0, 0, 0}}, {}, true);
    auto floats = MorphShaderModel(0, {{5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}}, {}, true);
    ASSERT_TRUE(model && same && shorter && floats);
    ESubModelShader& sms = MorphShader(*model);
    sms.AllocateMorphTargetArray(2, 1);
    EXPECT_FALSE(sms.RegisterCurrentBrowseMorphTarget(&MorphShader(*shorter), 0));
    EXPECT_FALSE(sms.RegisterCurrentBrowseMorphTarget(&MorphShader(*floats), 0));
    // Collapsing leaves the file's vertex count but fewer positions.
    ESubModelShader collapsed = MorphShader(*same);
    // Only the copy's strip record changes. The original keeps its three positions and is
    // registered successfully further down.
    collapsed.m_strips[0].nPositions = 2;
    EXPECT_FALSE(sms.RegisterCurrentBrowseMorphTarget(&collapsed, 0));
    EXPECT_FALSE(sms.RegisterCurrentBrowseMorphTarget(&MorphShader(*same), 2)) << "past the table";
    EXPECT_EQ(sms.m_currentBrowseMorphTargetArray[0], nullptr);
    // The layout check comes before the deformed strips are created, so four refusals leave none
    // behind.
    EXPECT_EQ(sms.m_stripsMorph.GetSize(), 0) << "nothing changed";

    // Same layout but another address, so the checks below can tell which of the two targets a
    // slot holds.
    ESubModelShader other = MorphShader(*same);
    ASSERT_TRUE(sms.RegisterCurrentBrowseMorphTarget(&MorphShader(*same), 0));
    ASSERT_TRUE(sms.RegisterCurrentBrowseMorphTarget(&other, 1));
    EXPECT_EQ(sms.m_stripsMorph.GetSize(), 1);
    const int32_t first[2] = {0, -1};
    sms.PromoteCurrentBrowseMorphTarget(first, 0);
    // Names browse slot 1 while user slot 0 is already taken. The promotion must then do nothing
    // at either end: the user slot keeps its target and the browse slot is not emptied.
    const int32_t second[2] = {1, -1};
    sms.PromoteCurrentBrowseMorphTarget(second, 0);
    EXPECT_EQ(sms.m_userSelectedMorphTargetArray[0], &MorphShader(*same)) << "the occupied slot kept";
    EXPECT_EQ(sms.m_currentBrowseMorphTargetArray[1], &other) << "the browse slot kept";
    sms.UnregisterUserSelectedMorphTarget(2);  // past the table: nothing
    sms.UnregisterUserSelectedMorphTarget(0);
    EXPECT_EQ(sms.m_userSelectedMorphTargetArray[0], nullptr);
}

// Red 64 doubled is 0x80, which matches the low byte of both 0x180 and 0x80. Red 128 doubled is
// 0x100, which no longer fits in a byte, and red 0 means no lattice. So only vertex 0 belongs to
// one, and the first matching volume in list order takes it.
TEST_F(ESubModelMorphTest, AVertexBelongsToTheLatticeWhoseIdIsTwiceItsRedByte)
{
    // Vertex 0 red 64, vertex 1 red 128, vertex 2 red 0.
    auto model = MorphShaderModel(kMorphInt, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}},
                                  {{64, 0, 0, 0}, {128, 0, 0, 0}, {0, 0, 0, 0}});
    ModelFields withVolumes;
    for (const int32_t id : {0x100, 0x180, 0x80}) {
        LatticeRecordFields v;
        v.id = id;
        v.numX = v.numY = v.numZ = 4;
        for (int k = 0; k < 2; ++k) {
            v.keys.emplace_back();
            // The last axis runs fastest: point 27 lies at (1, 2, 3), since 27 / 16 = 1, 27 / 4 %
            // 4 = 2 and 27 % 4 = 3.
            for (int i = 0; i < 64; ++i) v.keys.back().push_back({float(i / 16), float(i / 4 % 4), float(i % 4)});
        }
        withVolumes.lattices.push_back(v);
    }
    auto volumes = MorphLoad(withVolumes);
    ASSERT_TRUE(model && volumes);
    ESubModelShader& sms = MorphShader(*model);
    // The shader's list gets an entry for each volume that some vertex's red byte matches. It
    // stores pointers into the other model's lattices, so that model has to outlive the list.
    ASSERT_TRUE(sms.CreateLatticeList(&volumes->m_latticeList));
    ASSERT_EQ(sms.m_numVolumes, 2) << "id low byte 0 takes no red byte, not even 128";
    EXPECT_EQ(sms.m_latticeList[0].lattice, &volumes->m_latticeList[1]);
    EXPECT_EQ(sms.m_latticeList[1].lattice, &volumes->m_latticeList[2]);
    sms.CreateLatticeParameterVerts(&volumes->m_latticeList);
    // Both entries match vertex 0, but a vertex is given to one lattice only; otherwise two
    // lattices would deform it.
    EXPECT_EQ(sms.m_latticeList[0].numVerts, 1) << "the first volume of the vertex's id only";
    EXPECT_EQ(sms.m_latticeList[0].vertList[0].vertIdx, 0);
    EXPECT_EQ(sms.m_latticeList[1].numVerts, 0);
    EXPECT_EQ(sms.m_stripsMorph[0].vertColors, nullptr) << "drawn without the membership colours";

    volumes->m_latticeList[1].Free();  // no points: it would pull its vertices to the origin
    EXPECT_TRUE(sms.CreateLatticeList(&volumes->m_latticeList));
    // With volume 1 emptied, the rebuilt list starts at volume 2, the next one with a matching id.
    EXPECT_EQ(sms.m_latticeList[0].lattice, &volumes->m_latticeList[2]);
    // volumes is declared after model and so destroyed before it. Freeing here drops the shader's
    // pointers into volumes while they are still valid.
    sms.FreeLatticeResource();
    EXPECT_EQ(sms.m_numVolumes, 0);
}

// Drives the model-level passes, not the shader's own, on a lattice that loading itself attached
// to the vertices.
TEST_F(ESubModelMorphTest, ALatticeMovesItsVerticesByItsWeightedKeys)
{
    // A 4 x 4 x 4 grid over [0, 3]; key 1 lifts every point by 1 in z. The
    // vertex at (1.5, 1.5, 1.5) belongs to the lattice (red 1, id 2); the
    // one at (1, 1, 1) to none.
    ModelFields f;
    LatticeRecordFields v;
    v.id = 2;
    v.numX = v.numY = v.numZ = 4;
    for (int k = 0; k < 2; ++k) {
        v.keys.emplace_back();
        for (int i = 0; i < 64; ++i) v.keys.back().push_back({float(i / 16), float(i / 4 % 4), float(i % 4 + k)});
    }
    f.lattices = {v};
    // With this flag, loading builds the lattice list and the deformed strips, which is why this
    // test makes no CreateLattice calls of its own.
    f.flags = ERModel::kUseLattice;
    SubModelShaderFields shader;
    shader.flags = kMorphInt | ESubModelShader::kColors;
    SubModelStripFields strip;
    // Positions are in 4096ths: 6144 is 1.5 and 4096 is 1.
    strip.positions = {{6144, 6144, 6144, 0}, {4096, 4096, 4096, 0}, {0, 0, 0, 0}};
    strip.colors = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    shader.strips = {strip};
    f.subModels = {SubModelFields{}};
    f.subModels[0].shaders = {shader};
    auto model = MorphLoad(f);
    ASSERT_NE(model, nullptr);
    const ESubModelShader& sms = MorphShader(*model);
    ASSERT_EQ(sms.m_numVolumes, 1) << "parameterised on load";
    ASSERT_EQ(sms.m_stripsMorph.GetSize(), 1);

    for (const float weight : {0.0f, 0.5f}) {
        // Key 0 is the rest shape and this weight acts on key 1: at 0 the vertex stays where it
        // is, at 0.5 it rises by half a unit, from 6144 to 8192.
        model->SetLatticeWeight(0, 0, weight);
        model->SetMorphDirtyFlag(true);
        model->ResetStripsMorph();
        model->ApplyLatticesToStripsMorph();
        model->ApplyMorphTargetsToStripsMorph();
        model->BuildDisplayListStripsMorph();
        const int16_t* const p = MorphInts(sms.m_stripsMorph[0]);
        // Members go through the floating-point lattice evaluation and back to 16 bits, so two
        // steps of 1/4096 are allowed. The non-member below is compared exactly, because nothing
        // evaluates it.
        EXPECT_NEAR(p[0], 6144, 2) << weight;
        EXPECT_NEAR(p[2], 6144 + int(weight * 4096), 2) << weight;
        EXPECT_EQ(p[6], 4096) << "not a member";
    }
}

// The entry stores four blocks, each with four components per vertex; after loading there is one
// array per component, with the four blocks' values side by side for each vertex. The value 213,
// from block 2, vertex 1, component 3, ends up at vertMorphDeltas[3][6], as 4 x 1 + 2 = 6.
TEST_F(ESubModelMorphTest, MorphDeltasAreTransposedPerVertexOnLoad)
{
    SubModelShaderFields shader;
    shader.flags = kMorphInt | ESubModelShader::kMorphDeltas;
    SubModelStripFields strip;
    strip.positions.assign(3, {0, 0, 0, 0});
    // Block c, vertex v, component k holds 100 c + 10 v + k.
    for (int c = 0; c < 4; ++c) {
        for (int vert = 0; vert < 3; ++vert) {
            strip.morphBlocks[size_t(c)].push_back({int16_t(100 * c + 10 * vert), int16_t(100 * c + 10 * vert + 1),
                                                    int16_t(100 * c + 10 * vert + 2), int16_t(100 * c + 10 * vert + 3)});
        }
    }
    shader.strips = {strip};
    ModelFields f;
    f.subModels = {SubModelFields{}};
    f.subModels[0].shaders = {shader};
    auto model = MorphLoad(f);
    ASSERT_NE(model, nullptr);
    const ESMSStrip& s = MorphShader(*model).m_strips[0];
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(s.vertMorphDeltas[k], nullptr);
        for (int vert = 0; vert < 3; ++vert) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(s.vertMorphDeltas[k][4 * vert + c], 100 * c + 10 * vert + k) << k << " " << vert << " " << c;
            }
        }
    }
}

}  // namespace
