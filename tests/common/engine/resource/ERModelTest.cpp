// Models read from entries built by the model writer, and models whose
// sub-models are built in code, over the console's graphics manager so that
// sub-model shaders can hold real shaders.
#include "common/engine/resource/ERModel.h"

#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/graphics/ESMSVertexData.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The tests own their models through this deleter, so a model ends through SafeDelete and not
// through a plain delete. A test that hands out extra references has to get them back before its
// pointers go out of scope.
struct ModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};
using ModelPtr = std::unique_ptr<ERModel, ModelDeleter>;

// A failed write is recorded as a test failure, but the bytes are returned all the same because
// the expectation does not stop the helper. The fields may carry counts that disagree with their
// records, which is how the refusal test spoils an entry.
std::vector<uint8_t> ModelEntry(const ModelFields& fields, uint32_t version = 69, const std::string& name = "")
{
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildModelEntry(name, version, fields, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// Whether the model took the entry; read bytes counts what it consumed.
bool LoadInto(ERModel& model, const std::vector<uint8_t>& entry, int32_t* read = nullptr)
{
    // The memory file reads over the vector's own bytes, so the entry has to live until the load
    // returns.
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    const bool ok = model.LoadFromFile(file, uint32_t(entry.size()));
    // The position is taken whether or not the load succeeded, so after a refusal it tells where
    // the reader stopped.
    if (read) *read = file.Tell();
    return ok;
}

ModelPtr NewModel() { return ModelPtr(new ERModel); }

// Builds a 4 by 4 by 4 volume with the given number of keys, each holding 64 points. Key k is the
// plain grid moved by k along z, so a blend of keys can be checked by looking at z alone.
LatticeRecordFields ModelVolume(int keys)
{
    LatticeRecordFields f;
    f.name = "waist";
    f.numX = f.numY = f.numZ = 4;
    for (int k = 0; k < keys; ++k) {
        f.keys.emplace_back();
        // The index runs fastest along z and slowest along x. Point 21 is x = 21 / 16 = 1, y = 21
        // / 4 % 4 = 1 and z = 21 % 4 = 1, plus k for the key.
        for (int i = 0; i < 64; ++i) f.keys.back().push_back({float(i / 16), float(i / 4 % 4), float(i % 4 + k)});
    }
    return f;
}

NodeFields ModelNode(const std::string& name, int keys)
{
    NodeFields n;
    n.name = name;
    // The keys keep their default values because the tests look at names and counts. Zero keys is
    // a valid node, which FullModel uses for its second dummy.
    n.keys.resize(size_t(keys));
    return n;
}

// Fills the record kinds with values that differ from their neighbours, so a reader that is off by
// a few bytes shows up as a wrong value. The refusal tests also start from it, since a model
// loaded from it has something to lose.
ModelFields FullModel()
{
    ModelFields f;
    // The count covers two positions but just the second gets a value, so the test that reads
    // index 1 also checks the step from one position to the next.
    f.lightPositionCount = 2;
    f.lightPositions[1] = {1, 2, 3};
    f.attachColor = 9;
    AttachmentVertFields v;
    v.matrixIdx = {1, 2, 3, 4};
    v.color = -2;
    v.vertIdx = 300;
    v.vertex = {5, 6, 7, 1};
    f.attachVerts = {AttachmentVertFields{}, v};
    f.lattices = {ModelVolume(3)};
    f.dummies = {ModelNode("hand R", 1), ModelNode("hat", 0)};
    f.cameras = {ModelNode("Camera 01", 2)};
    ModelLightFields light;
    light.type = 1;
    light.intensity = 2.5f;
    f.lights = {light};
    f.scaler = 0.5f;
    f.boundSphere = {1, 2, 3, 4};
    f.boundBox = {-1, -2, -3, 1, 2, 3};
    f.localBoundBox = {0, 0, 0, 1, 1, 1};
    f.flags = ERModel::kHierarchical | ERModel::kDontCull;
    f.matsInDLs = 1;
    f.intVerts = 1;
    f.drawSorted = 1;
    // The three bytes are read as casts shadows, receives shadows and dynamic subdivision. The 2
    // checks that a nonzero value other than 1 also counts as true.
    f.shadowBytes = {1, 0, 2};
    return f;
}

// A sub-model on node with shaderCount sub-model shaders.
ESubModel& AddSubModel(ERModel& model, int32_t node, int shaderCount = 1)
{
    // The old size is the index of the new sub-model. The returned reference points into
    // m_subModels, which the next call resizes, so callers finish with one sub-model before they
    // add another.
    const int32_t i = model.m_subModels.GetSize();
    model.m_subModels.SetSize(i + 1, 0);
    ESubModel& s = model.m_subModels[i];
    s.m_nNode = node;
    s.m_pParent = &model;
    s.m_subModelShaders.SetSize(shaderCount, 0);
    // No load runs for these sub-models, so the links from shader to sub-model and from sub-model
    // to model are set by hand.
    for (int32_t h = 0; h < shaderCount; ++h) s.m_subModelShaders[h].m_pParent = &s;
    return s;
}

class ERModelTest : public GraphicsKindsWorld {
protected:
    // Runs after each test body, when its local objects are gone. The model manager goes down
    // before the base fixture takes away the graphics side, and clearing the current window lets
    // the next test start without the one the sorted drawing test selected.
    void TearDown() override
    {
        _modelman.Shutdown();
        ERModel::ShutdownWhatShouldBeMetaData();
        EWindow::ClearCurrentWindow();
        GraphicsKindsWorld::TearDown();
    }

    // The entries have to be in place before the model manager starts on its "models" group. They
    // may mix kinds, so a test can supply shaders and models together.
    void StartModels(const std::vector<ResourceEntry>& entries)
    {
        StartKinds(entries);
        _modelman.Init("models");
    }
};

TEST_F(ERModelTest, AnEntryReadsEveryRecordInItsPlace)
{
    auto model = NewModel();
    const std::vector<uint8_t> entry = ModelEntry(FullModel(), 69, "body");
    int32_t read = 0;
    ASSERT_TRUE(LoadInto(*model, entry, &read));
    // Reading exactly to the end shows that no record was skipped or read with the wrong length,
    // even where its values are not checked below.
    EXPECT_EQ(read, int32_t(entry.size()));
    EXPECT_EQ(model->m_numLightPos, 2);
    EXPECT_EQ(model->m_lightPosition[1], EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(model->m_attachColor, 9);
    EXPECT_EQ(model->m_attachID, -1);
    ASSERT_EQ(model->m_numAttachVerts, 2);
    const EAttachmentVert& v = model->m_attachmentVerts[1];
    EXPECT_EQ(v.matrixIdx[3], 4);
    EXPECT_EQ(v.color, -2);
    EXPECT_EQ(v.vertIdx, 300);
    EXPECT_EQ(v.vertex, EVec4(5.0f, 6.0f, 7.0f, 1.0f));
    ASSERT_EQ(model->GetNumLattices(), 1);
    // The volume was written with three keys. The first is the base shape and does not count as a
    // keyframe, which leaves two.
    EXPECT_EQ(model->GetNumLatticeKeyframes(0), 2);
    ASSERT_EQ(model->GetNumDummies(), 2);
    EXPECT_STREQ(model->GetDummy(0).GetName(), "hand R");
    ASSERT_EQ(model->GetNumCameras(), 1);
    // The camera was written as "Camera 01" and loses its space, while the dummy "hand R" above
    // keeps its own.
    EXPECT_STREQ(model->m_cameras[0].GetName(), "Camera01");
    ASSERT_EQ(model->m_lightInfos.GetSize(), 1);
    EXPECT_EQ(model->m_lightInfos[0].m_intensity, 2.5f);
    EXPECT_EQ(model->m_scaler, 0.5f);
    EXPECT_EQ(model->m_boundSphere.radius, 4.0f);
    EXPECT_EQ(model->m_boundBox.vMax, EVec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(model->m_localBoundBox.vMax, EVec3(1.0f));
    EXPECT_TRUE(model->IsHierarchical());
    EXPECT_TRUE(model->DontCull());
    EXPECT_TRUE(model->AreMatsInDLs());
    EXPECT_TRUE(model->IsIntVerts());
    EXPECT_TRUE(model->GetMdfData().drawSorted);
    EXPECT_TRUE(model->GetMdfData().castsShadows);
    EXPECT_FALSE(model->GetMdfData().receivesShadows);
    EXPECT_TRUE(model->GetMdfData().dynamicSubdivision);
    // The resource size is that of the payload, so it is compared with a payload built separately
    // from the same fields and not with the whole entry.
    std::vector<uint8_t> payload;
    ASSERT_TRUE(BuildModelPayload(69, FullModel(), payload).Ok());
    EXPECT_EQ(model->GetResSize(), payload.size());
}

TEST_F(ERModelTest, OnlyVersion69ReadsTheShadowBytes)
{
    ModelFields f;
    f.shadowBytes = {1, 1, 1};
    for (const uint32_t version : {57u, 68u, 69u}) {
        const std::vector<uint8_t> entry = ModelEntry(f, version);
        // The three extra ones stand where shadow bytes would follow. If a version 57 or 68 load
        // read them, casts shadows would turn true and the position would end three bytes past the
        // entry's own size.
        std::vector<uint8_t> padded = entry;
        padded.insert(padded.end(), {1, 1, 1});  // what a later reader might take
        auto model = NewModel();
        int32_t read = 0;
        ASSERT_TRUE(LoadInto(*model, padded, &read)) << version;
        EXPECT_EQ(read, int32_t(entry.size())) << version;
        EXPECT_EQ(model->GetMdfData().castsShadows, version == 69) << version;
        EXPECT_EQ(model->GetMdfData().dynamicSubdivision, version == 69) << version;
    }
}

TEST_F(ERModelTest, TheFlagsByteSetsTheFlagsAndEveryLoadClearsIsWall)
{
    struct Case {
        uint8_t flags;
        // A pointer to member lets one loop check a different flag of MdfData for each bit.
        bool MdfData::*flag;
    } const cases[] = {
        {0x01, &MdfData::hierarchical},  {0x02, &MdfData::weldable},        {0x04, &MdfData::dontFrontPlaneFade},
        {0x10, &MdfData::morphTarget},   {0x20, &MdfData::useLattice},      {0x40, &MdfData::dontInterestFade},
        {0x80, &MdfData::dontCull},
    };
    // Adds the flags up as 0 or 1. A sum of 1 together with the expected flag being set proves
    // that no other flag came on, that bit 3 set nothing and that isWall was cleared.
    const auto setCount = [](const MdfData& d) {
        return d.hierarchical + d.weldable + d.dontFrontPlaneFade + d.morphTarget + d.useLattice + d.dontInterestFade +
               d.dontCull + d.isWall;
    };
    for (const Case& c : cases) {
        ModelFields f;
        f.flags = c.flags | 0x08;  // bit 3 means nothing
        auto model = NewModel();
        // Set before the load because nothing in the flags byte stands for it. The load has to
        // turn it off by itself.
        model->m_mdfData.isWall = true;
        ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
        EXPECT_TRUE(model->GetMdfData().*c.flag) << int(c.flags);
        EXPECT_EQ(setCount(model->GetMdfData()), 1) << int(c.flags);
        // The raw byte is kept as it was read, including the bit without a meaning: 0x10 in the
        // table is stored as 0x18.
        EXPECT_EQ(model->m_flags, c.flags | 0x08);
    }
}

TEST_F(ERModelTest, TheByteAfterTheLightsDoesNotDecideDrawSorted)
{
    for (const bool sorted : {false, true}) {
        ModelFields f;
        // The unused byte gets the opposite of the drawSorted byte, so a reader that took the
        // wrong one would fail in both rounds.
        f.unusedByte = sorted ? 0 : 1;
        f.drawSorted = sorted ? 1 : 0;
        auto model = NewModel();
        ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
        EXPECT_EQ(model->GetMdfData().drawSorted, sorted);
    }
}

TEST_F(ERModelTest, CountsTheEntryCannotHoldRefuseTheModelAndLeaveItEmpty)
{
    struct Case {
        const char* what;
        // Changes a count and leaves the records as they are, so the entry promises more than it
        // holds. The light-position count of 5 and the negative counts are refused as well.
        void (*spoil)(ModelFields&);
    } const cases[] = {
        {"five light positions", [](ModelFields& f) { f.lightPositionCount = 5; }},
        {"a negative light-position count", [](ModelFields& f) { f.lightPositionCount = -1; }},
        {"attachment vertices past the entry", [](ModelFields& f) { f.attachVertCount = 1000; }},
        {"a negative attachment count", [](ModelFields& f) { f.attachVertCount = -1; }},
        {"a lattice count past the entry", [](ModelFields& f) { f.latticeCount = 1000; }},
        {"volume points past the entry", [](ModelFields& f) { f.lattices[0].keyCount = 40; }},
        {"dummies past the entry", [](ModelFields& f) { f.dummyCount = 1000; }},
        {"a dummy's keys past the entry", [](ModelFields& f) { f.dummies[1].keyCount = 90; }},
        {"a camera count past the entry", [](ModelFields& f) { f.cameraCount = 0xFFFFFFFF; }},
        {"a light more", [](ModelFields& f) { f.lightCount = 40; }},
        {"a sub-model", [](ModelFields& f) { f.subModelCount = 1; }},
    };
    for (const Case& c : cases) {
        ModelFields f = FullModel();
        c.spoil(f);
        auto model = NewModel();
        // A good load comes first, so the checks below show that a refused load also drops what
        // the model held before. The scaler has to go back to 1 from 0.5, and the hierarchical
        // flag has to go out.
        ASSERT_TRUE(LoadInto(*model, ModelEntry(FullModel())));
        EXPECT_FALSE(LoadInto(*model, ModelEntry(f))) << c.what;
        EXPECT_EQ(model->m_numAttachVerts, 0) << c.what;
        EXPECT_EQ(model->m_attachmentVerts, nullptr) << c.what;
        EXPECT_EQ(model->GetNumLattices() + model->GetNumDummies() + model->GetNumCameras(), 0) << c.what;
        EXPECT_EQ(model->m_lightInfos.GetSize(), 0) << c.what;
        EXPECT_EQ(model->m_numLightPos, 0) << c.what;
        EXPECT_EQ(model->m_scaler, 1.0f) << c.what;
        EXPECT_FALSE(model->IsHierarchical()) << c.what;
    }
    // An entry cut anywhere is refused too.
    const std::vector<uint8_t> whole = ModelEntry(FullModel());
    // Tries twelve lengths, from one byte short down to 78 bytes short. The step of 7 makes the
    // cuts fall at different places inside the records near the end.
    for (size_t cut = whole.size() - 1; cut > whole.size() - 80; cut -= 7) {
        auto model = NewModel();
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
        EXPECT_FALSE(LoadInto(*model, part)) << cut;
        EXPECT_EQ(model->GetNumDummies(), 0) << cut;
    }
}

TEST_F(ERModelTest, AHeaderThatDoesNotMatchLeavesTheModelAsItWas)
{
    auto model = NewModel();
    ASSERT_TRUE(LoadInto(*model, ModelEntry(FullModel())));
    // Version 56 is turned away at the header, before the model's contents are touched. That
    // differs from a bad count further in, which empties the model, so the two dummies and two
    // attachment vertices have to survive here.
    std::vector<uint8_t> wrongVersion = ModelEntry(ModelFields{}, 56);
    EXPECT_FALSE(LoadInto(*model, wrongVersion));
    EXPECT_EQ(model->GetNumDummies(), 2);
    EXPECT_EQ(model->m_numAttachVerts, 2);
}

TEST_F(ERModelTest, TheScaleMatrixIsTheIdentityForScaler0AndIsRebuiltByAReload)
{
    ModelFields f;
    f.scaler = 0.0f;
    auto model = NewModel();
    ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
    const EMat4* m = model->GetScaleMatrix();
    ASSERT_NE(m, nullptr);
    // Of the sixteen elements, 0, 5, 10 and 15 are the diagonal, which is where i % 5 is 0.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m->d[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    // A second call returns the same matrix, so it is built once and kept.
    EXPECT_EQ(model->GetScaleMatrix(), m);

    f.scaler = 3.0f;
    ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
    // The pointer is fetched again because a reload rebuilds the matrix, and the one from before
    // must not be relied on. Element 15 stays 1, since the scale applies to the three axes alone.
    m = model->GetScaleMatrix();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->d[0], 3.0f);
    EXPECT_EQ(m->d[10], 3.0f);
    EXPECT_EQ(m->d[15], 1.0f);
}

TEST_F(ERModelTest, OrientedBoundsFollowTheMatrix)
{
    ModelFields f;
    f.boundSphere = {1, 0, 0, 2};
    f.boundBox = {0, 0, 0, 1, 1, 1};
    auto model = NewModel();
    ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
    EMat4 m;
    m.Scale(3.0f);
    // The move is applied after the scale. The centre (1, 0, 0) becomes (3, 0, 0) and then (3, 10,
    // 0), the radius 2 becomes 6, and the box corner (1, 1, 1) becomes (3, 13, 3). In the other
    // order the move would be scaled too, to 30.
    m.PostTranslate(0.0f, 10.0f, 0.0f);
    EBoundSphere sphere;
    model->CalcOrientedBoundSphere(m, sphere);
    EXPECT_EQ(sphere.vCenter, EVec3(3.0f, 10.0f, 0.0f));
    EXPECT_EQ(sphere.radius, 6.0f);
    EBound3 box;
    model->CalcOrientedBoundBox(m, box);
    EXPECT_EQ(box.vMax, EVec3(3.0f, 13.0f, 3.0f));
}

TEST_F(ERModelTest, OnlyTheFourBonesModelAnimatesFully)
{
    // Matched by the shutdown call in TearDown, which also runs after tests that never initialize.
    ERModel::InitializeWhatShouldBeMetaData();
    for (const uint32_t id : {ERModel::kFourBonesModel, 0x711CCE9Eu}) {
        auto model = NewModel();
        model->SetResId(id);
        ASSERT_TRUE(LoadInto(*model, ModelEntry(ModelFields{})));
        EXPECT_EQ(model->m_shouldFullyAnimate, id == ERModel::kFourBonesModel) << std::hex << id;
    }
}

TEST_F(ERModelTest, AMorphTargetBuildsNoDisplayListsAndNeverReportsAlpha)
{
    ShaderFields alpha = OnePass(0);
    // These two settings are what makes "glass" count as an alpha shader. "wood" is the same
    // single pass without them and is not reported.
    alpha.passes[0].rasterModes = 0x48;
    alpha.passes[0].blendSettings = 0x44;
    StartModels({KindEntry("shaders", "glass", ShaderEntry(alpha)), KindEntry("shaders", "wood", ShaderEntry(OnePass(0)))});
    // The second case is the first with the morph target flag added. The shader is still an alpha
    // one, so the missing list and the missing report come from the flag alone.
    struct Case {
        const char* shader;
        uint8_t flags;
        int builds;
        bool alphaReported;
    } const cases[] = {
        {"glass", 0, 1, true},
        {"glass", ERModel::kMorphTarget, 0, false},
        {"wood", 0, 1, false},
    };
    for (const Case& c : cases) {
        auto model = NewModel();
        ESubModel& s = AddSubModel(*model, -1);
        s.m_subModelShaders[0].m_shaderId = EResourceManager::CalcId(c.shader);
        // Turns the shader id into a held shader. This has to come before FinishLoad, whose alpha
        // result depends on which shader is there.
        model->AddRefSubResources();
        ASSERT_NE(s.m_subModelShaders[0].m_pRShader, nullptr);
        model->FinishLoad(c.flags);
        EXPECT_EQ(s.m_subModelShaders[0].GetDisplayList() != nullptr, c.builds == 1) << c.shader << int(c.flags);
        EXPECT_EQ(model->m_hasAlphaShaders, c.alphaReported) << c.shader << int(c.flags);
        model->DelRefSubResources();
        EXPECT_EQ(s.m_subModelShaders[0].m_pRShader, nullptr);
    }
}

TEST_F(ERModelTest, ARevivalThatMissesAShaderReleasesWhatItTook)
{
    StartModels({KindEntry("shaders", "bark", ShaderEntry(OnePass(0))), KindEntry("shaders", "moss", ShaderEntry(OnePass(0)))});
    ERShader* const bark = _shaderman.AddRef("bark");
    ASSERT_NE(bark, nullptr);
    // Taken with the test's own reference in place, so the checks below compare against a known
    // start and do not assume a count of 1.
    const int16_t refs = bark->GetNumRefs();
    auto model = NewModel();
    // The shader that is not loaded comes third. Two references to "bark" can be taken before the
    // attempt fails, and these have to be given back.
    for (const char* shader : {"bark", "bark", "moss", "bark"}) {
        AddSubModel(*model, -1).m_subModelShaders[0].m_shaderId = EResourceManager::CalcId(shader);
    }
    EXPECT_FALSE(model->TryIncrementSubResources()) << "moss is not loaded";
    EXPECT_EQ(bark->GetNumRefs(), refs);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(model->m_subModels[i].m_subModelShaders[0].m_pRShader, nullptr) << i;

    // Unlike the attempt above, this loads what is missing. "bark" gains three references, one for
    // each sub-model that names it.
    model->AddRefSubResources();
    EXPECT_EQ(bark->GetNumRefs(), refs + 3);
    model->DelRefSubResources();
    EXPECT_TRUE(model->TryIncrementSubResources()) << "moss is loaded now, and cached";
    // Four shader slots are counted, although just two different shaders are behind them.
    EXPECT_EQ(model->GetShaderCount(), 4);
    model->DelRefSubResources();
    bark->DelRef();
}

TEST_F(ERModelTest, ALatticeModelPreparesItsSubModelsForItsVolumes)
{
    ModelFields f;
    f.lattices = {ModelVolume(2), ModelVolume(3)};
    // The ids are even because a vertex colour names a volume by half its id: red 1 means id 2 and
    // red 2 means id 4.
    f.lattices[0].id = 2;
    f.lattices[1].id = 4;
    auto model = NewModel();
    ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
    AddSubModel(*model, -1, 2);
    // Shader 1's two vertices name the volumes by their red bytes, half the ids.
    ESubModelShader& sms = model->m_subModels[0].m_subModelShaders[1];
    sms.m_flags = ESubModelShader::kIntVerts;
    ESMSStrip* const strip = sms.AddStrip(2);
    ASSERT_NE(strip, nullptr);
    // Two vertices with four colour bytes each, so their red bytes lie at 0 and 4.
    strip->vertColors = static_cast<uint8_t*>(ESMSAllocVertexData(8));
    ASSERT_NE(strip->vertColors, nullptr);
    strip->vertColors[0] = 1;
    strip->vertColors[4] = 2;
    model->FinishLoad(ERModel::kUseLattice);
    EXPECT_EQ(model->m_subModels[0].m_subModelShaders[1].m_numVolumes, 2);
    // Finishing again without the lattice flag comes first, so the volumes must still be released
    // for a model that was last finished without it.
    model->FinishLoad(0);
    model->FreeLatticeResource();
    EXPECT_EQ(model->m_subModels[0].m_subModelShaders[1].m_numVolumes, 0);
}

// Sub-models in order: unattached, on node 0, on node 1, on hidden node 2,
// on node 7 beyond the matrices. Each one's shader records its number as
// its mip-map shift, so a trace shows which were drawn.
struct DrawScene {
    ModelPtr model = NewModel();
    EMat4 matrices[3];
    EACNodeState states[3];

    DrawScene()
    {
        for (const int32_t node : {-1, 0, 1, 2, 7}) {
            ESubModel& s = AddSubModel(*model, node);
            // The size after adding, less one, is the index of this sub-model, so the numbers run
            // from 0 to 4. The density comes out as the shift in the trace.
            s.m_subModelShaders[0].m_textureDensity = float(model->m_subModels.GetSize() - 1);
        }
        // Node 1 is the farthest along x, at 5. Its sub-model is number 2 because number 0 is
        // unattached, so sorting by distance gives a different order from sub-model order.
        const float x[3] = {1.0f, 5.0f, 3.0f};
        for (int i = 0; i < 3; ++i) {
            matrices[i].Translate(x[i], 0.0f, 0.0f);
            states[i].SetDefault();
        }
        states[2].flags = EACNodeState::kHidden;
    }

    // Collects the shift of each SetMipMap command in the order it was traced, which gives both
    // which sub-models were drawn and in what order.
    static std::vector<int> Drawn(TracedRC& rc)
    {
        std::vector<int> drawn;
        for (const TracedCommand& c : rc.Named("SetMipMap")) drawn.push_back(int(c.Float("shift")));
        return drawn;
    }
};

TEST_F(ERModelTest, HierarchicalDrawingSkipsHiddenNodesAndNodesBeyondTheMatrices)
{
    DrawScene scene;
    TracedRC rc;
    scene.model->DrawHierarchical(rc.Get(), scene.matrices, scene.states, 3);
    const std::vector<TracedCommand> commands = rc.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].name, "ModelMatrices");
    EXPECT_EQ(commands[0].Int("count"), 3);
    EXPECT_EQ(commands[1].Text("i", 0), "0") << "the first matrices go to the slots";
    // Number 3 is on the hidden node, and number 4 is on node 7 with just three matrices given.
    // Number 0 has node -1 and is drawn without looking at a node's state.
    EXPECT_EQ(DrawScene::Drawn(rc), (std::vector<int>{0, 1, 2}));

    TracedRC list;
    scene.model->m_matsInDLs = true;
    scene.model->DrawHierarchical(list.Get(), scene.matrices, scene.states, 3);
    const std::vector<TracedCommand> listed = list.Commands();
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "ModelMatrices");
    EXPECT_EQ(listed[1].Text("i", 0), "255") << "a list of matrices the display lists address";

    // With a count of 0 or no matrices at all, not even the matrix command or the unattached
    // sub-model may appear.
    TracedRC none;
    scene.model->DrawHierarchical(none.Get(), scene.matrices, scene.states, 0);
    scene.model->DrawHierarchical(none.Get(), nullptr, scene.states, 3);
    EXPECT_TRUE(none.Commands().empty());
}

TEST_F(ERModelTest, SortedDrawingPutsUnattachedFirstThenTheFarthestAlongTheView)
{
    DrawScene scene;
    scene.model->m_mdfData.drawSorted = true;
    TracedRC noWindow;
    scene.model->DrawHierarchical(noWindow.Get(), scene.matrices, scene.states, 3);
    // There is no current window and so no view to sort along. The sub-models keep their own order
    // even with drawSorted on.
    EXPECT_EQ(DrawScene::Drawn(noWindow), (std::vector<int>{0, 1, 2}));

    E3DWindow window;
    // From x = -10 looking along +x, node 0 at x = 1 is 11 away and node 1 at x = 5 is 15 away, so
    // number 2 comes before number 1. The length of the direction scales both alike and does not
    // change the order.
    window.m_lookPos = EVec3(-10.0f, 0.0f, 0.0f);
    window.m_lookDir = EVec3(4.0f, 0.0f, 0.0f);  // not of unit length
    window.Select(nullptr);
    TracedRC along;
    scene.model->DrawHierarchical(along.Get(), scene.matrices, scene.states, 3);
    EXPECT_EQ(DrawScene::Drawn(along), (std::vector<int>{0, 2, 1}));

    // Now both nodes lie behind the view, at -11 and -15. The distance keeps its sign, so -11 is
    // the farther and number 1 comes first. Sorting by size alone would give 0, 2, 1 again.
    window.m_lookDir = EVec3(-1.0f, 0.0f, 0.0f);
    TracedRC against;
    scene.model->DrawHierarchical(against.Get(), scene.matrices, scene.states, 3);
    EXPECT_EQ(DrawScene::Drawn(against), (std::vector<int>{0, 1, 2}));
}

TEST_F(ERModelTest, TextureCoordinatesAreTransformedOnce)
{
    auto model = NewModel();
    ESubModelShader& shader = AddSubModel(*model, -1, 2).m_subModelShaders[1];
    shader.m_flags = ESubModelShader::kTexcoords;
    ESMSStrip* const strip = shader.AddStrip(3);
    ASSERT_NE(strip, nullptr);
    // Coordinates are float pairs, so index 5 is the second coordinate of the third and last
    // vertex.
    static_cast<float*>(strip->vertTcs)[5] = 0.25f;
    const EVec2 scale(2.0f, 2.0f), zero(0.0f, 0.0f);
    // The call is made twice on purpose. The first turns 0.25 into 0.5, and a second transform
    // would make it 1.
    model->TransformModelUV(scale, zero, 0, scale, zero, true);
    model->TransformModelUV(scale, zero, 0, scale, zero, true);
    EXPECT_EQ(static_cast<const float*>(shader.m_strips[0].vertTcs)[5], 0.5f);
    EXPECT_NE(shader.GetDisplayList(), nullptr) << "recorded again over the new coordinates";
}

// Two sub-models, each a single strip with the given vertices; normals
// (127, 0, 0) for the first model and (0, 127, 0) for the second.
ModelPtr WeldModel(const std::vector<EVec3>& verts, bool intVerts, int8_t normalAxis)
{
    auto model = NewModel();
    model->m_mdfData.weldable = true;
    model->m_mdfData.intVerts = intVerts;
    // Both models of a pair get this same box, which spans the x range of the vertices the tests
    // use.
    model->m_boundBox = EBound3(EVec3(-100.0f, 0.0f, 0.0f), EVec3(100.0f, 1.0f, 1.0f));
    ESubModelShader& shader = AddSubModel(*model, -1).m_subModelShaders[0];
    shader.m_flags = ESubModelShader::kNormals | (intVerts ? ESubModelShader::kIntVerts : 0);
    ESMSStrip* const strip = shader.AddStrip(uint32_t(verts.size()));
    // An expectation is used because a fatal assertion needs a function that returns nothing. The
    // loop below therefore checks the strip again.
    EXPECT_NE(strip, nullptr);
    for (uint32_t i = 0; strip && i < verts.size(); ++i) {
        // Goes through the shader so that the same vertex list serves both float and integer
        // strips.
        shader.SetPosition(*strip, i, verts[i]);
        // Each normal takes four bytes, and normalAxis picks which component is set.
        strip->vertNormals[4 * i + normalAxis] = 127;
    }
    return model;
}

EVec3 VertOf(const ERModel& model, uint32_t i)
{
    const ESubModelShader& shader = model.m_subModels[0].m_subModelShaders[0];
    return shader.GetPosition(shader.m_strips[0], i);
}

const int8_t* NormalOf(const ERModel& model, uint32_t i)
{
    return model.m_subModels[0].m_subModelShaders[0].m_strips[0].vertNormals + 4 * i;
}

TEST_F(ERModelTest, WeldingMovesSeamPairsToTheirMeanOnceAndLeavesTheRest)
{
    const EVec3 welded(0.5f * 0.9f, 0.0f, 0.0f);
    for (const float scaler : {1.0f, 0.0f}) {
        auto first = WeldModel({EVec3(0.0f), EVec3(10.0f, 0.0f, 0.0f)}, false, 0);
        first->m_scaler = scaler;  // 0 welds as 1
        // The third vertex lies within reach of the first model's seam
        // vertex, but not of the second's, and comes after it.
        auto second = WeldModel({EVec3(0.9f, 0.0f, 0.0f), EVec3(50.0f, 0.0f, 0.0f), EVec3(-0.5f, 0.0f, 0.0f)}, false, 1);
        // The first model's vertex at 0 is 0.9 from one vertex and 0.5 from the other, both within
        // the reach of 1. The earlier one in the list is taken and not the nearer one, so the mean
        // is 0.45.
        first->WeldSharedVerts(second.get(), 1.0f);
        EXPECT_EQ(VertOf(*first, 0), welded) << scaler;
        EXPECT_EQ(VertOf(*second, 0), welded) << scaler;
        EXPECT_EQ(NormalOf(*second, 0)[0], 127) << "the first model's normal wins";
        EXPECT_EQ(NormalOf(*second, 0)[1], 0);
        EXPECT_EQ(VertOf(*first, 1), EVec3(10.0f, 0.0f, 0.0f)) << "no partner";
        EXPECT_EQ(VertOf(*second, 1), EVec3(50.0f, 0.0f, 0.0f)) << "no partner";
        // After the weld the partner sits at 0.45, which is 0.95 from here and still within reach.
        // This vertex stays because a welded vertex takes no further partner.
        EXPECT_EQ(VertOf(*second, 2), EVec3(-0.5f, 0.0f, 0.0f)) << "its partner was welded already";
        EXPECT_EQ(VertOf(*first, 0), welded) << "a welded vertex stays";
    }
}

TEST_F(ERModelTest, WeldingRoundsIntegerPositionsHalfAwayFromZero)
{
    auto first = WeldModel({EVec3(0.0f), EVec3(40.0f, 0.0f, 0.0f)}, true, 0);
    auto second = WeldModel({EVec3(-3.0f, 0.0f, 0.0f), EVec3(43.0f, 0.0f, 0.0f)}, true, 0);
    // The pairs lie 3 apart, within the reach of 4. Their means are -1.5 and 41.5, which an
    // integer position cannot hold, so they go to -2 and 42.
    first->WeldSharedVerts(second.get(), 4.0f);
    EXPECT_EQ(VertOf(*first, 0).x, -2.0f);
    EXPECT_EQ(VertOf(*second, 0).x, -2.0f);
    EXPECT_EQ(VertOf(*first, 1).x, 42.0f);

    // Nothing welds unless both models are weldable.
    auto a = WeldModel({EVec3(0.0f)}, false, 0);
    auto b = WeldModel({EVec3(0.5f, 0.0f, 0.0f)}, false, 0);
    // The vertices are 0.5 apart with a reach of 1, so they would weld if it were not for this
    // flag.
    b->m_mdfData.weldable = false;
    a->WeldSharedVerts(b.get(), 1.0f);
    EXPECT_EQ(VertOf(*a, 0), EVec3(0.0f));
}

// A model with one sub-model per entry of shaders, held by the test.
ModelPtr MorphModel(int subModels)
{
    auto model = NewModel();
    for (int i = 0; i < subModels; ++i) AddSubModel(*model, i);
    return model;
}

TEST_F(ERModelTest, BrowseSlotsRefuseOtherStructuresAndSlotsOutOfRange)
{
    auto model = MorphModel(2);
    // The first number is the count of browse slots. The second is a count of regions with two
    // user slots each, so region r owns user slots 2r and 2r + 1.
    model->AllocateMorphTargetArray(3, 1);
    ASSERT_EQ(model->m_currentBrowseMorphTargetArraySize, 3);
    ASSERT_EQ(model->m_userSelectedMorphTargetArraySize, 2);
    auto other = MorphModel(3);
    auto same = MorphModel(2);
    // A target needs the same number of sub-models as the model it shapes, and three against two
    // is refused. The refused calls below leave the slots empty.
    EXPECT_FALSE(model->RegisterCurrentBrowseMorphTarget(other.get(), 0));
    EXPECT_FALSE(model->RegisterCurrentBrowseMorphTarget(same.get(), 3));
    EXPECT_FALSE(model->RegisterCurrentBrowseMorphTarget(same.get(), -1));
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(model->GetCurrentBrowseMorphTarget(slot), nullptr);

    // Registering does not add a reference, so the caller adds the one the slot will hold.
    // Unregistering releases it, which brings the count back to 1 at the end.
    same->AddRef();  // the slot's reference
    ASSERT_TRUE(model->RegisterCurrentBrowseMorphTarget(same.get(), 1));
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(1), same.get());
    EXPECT_TRUE(model->SetCurrentBrowseMorphTargetWeight(1, 0.5f, 0.5f));
    // The stored weight is the product of the two factors, 0.5 * 0.5.
    EXPECT_EQ(model->GetCurrentBrowseMorphTargetWeight(1), 0.25f);
    EXPECT_FALSE(model->SetCurrentBrowseMorphTargetWeight(3, 1.0f, 1.0f));
    model->UnregisterCurrentBrowseMorphTarget(same.get());
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(1), nullptr);
    EXPECT_EQ(same->GetNumRefs(), 1);
}

TEST_F(ERModelTest, PromotionSkipsWeightZeroAndNeverOverwritesAUserSlot)
{
    auto model = MorphModel(1);
    model->AllocateMorphTargetArray(4, 2);
    ModelPtr targets[4] = {MorphModel(1), MorphModel(1), MorphModel(1), MorphModel(1)};
    for (int slot = 0; slot < 4; ++slot) {
        targets[slot]->AddRef();
        ASSERT_TRUE(model->RegisterCurrentBrowseMorphTarget(targets[slot].get(), slot));
    }
    model->SetCurrentBrowseMorphTargetWeight(1, 0.5f, 1.0f);
    model->SetCurrentBrowseMorphTargetWeight(3, 0.75f, 1.0f);
    // Region 1 owns user slots 2 and 3. The weighted browse slots 1 and 3 fill them in order,
    // taking their weights along, and the browse slots they leave become empty.
    model->PromoteCurrentBrowseMorphTarget(1);
    EXPECT_EQ(model->GetUserSelectedMorphTarget(2), targets[1].get());
    EXPECT_EQ(model->GetUserSelectedMorphTargetWeight(2), 0.5f);
    EXPECT_EQ(model->GetUserSelectedMorphTarget(3), targets[3].get());
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(1), nullptr);
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(0), targets[0].get()) << "weight 0 stays";
    const ESubModelShader& shader = model->m_subModels[0].m_subModelShaders[0];
    // The shaders keep their own arrays beside the model's, each pointing at the matching shader
    // of the target. Both levels have to change together.
    EXPECT_EQ(shader.m_userSelectedMorphTargetArray[2], &targets[1]->m_subModels[0].m_subModelShaders[0]);
    EXPECT_EQ(shader.m_userSelectedMorphTargetArray[3], &targets[3]->m_subModels[0].m_subModelShaders[0]);

    // Region 1 is full: a weighted browse slot stays where it is.
    model->SetCurrentBrowseMorphTargetWeight(2, 1.0f, 1.0f);
    model->PromoteCurrentBrowseMorphTarget(1);
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(2), targets[2].get());
    EXPECT_EQ(model->GetUserSelectedMorphTarget(2), targets[1].get());

    // Nothing weighted: nothing happens.
    model->ClearCurrentBrowseMorphTargetWeights();
    model->PromoteCurrentBrowseMorphTarget(0);
    EXPECT_EQ(model->GetUserSelectedMorphTarget(0), nullptr);

    // Releases the references held in browse slots and in user slots alike, so each target is back
    // to the one reference its test pointer owns.
    model->CleanMorphTargets(true);
    EXPECT_EQ(model->m_currentBrowseMorphTargetArraySize, 0);
    for (const ModelPtr& t : targets) EXPECT_EQ(t->GetNumRefs(), 1);
}

TEST_F(ERModelTest, BrowseTargetsByIdComeThroughTheModelManager)
{
    StartModels({KindEntry("models", "nose", ModelEntry(ModelFields{})),
                 KindEntry("models", "broken", ModelEntry(FullModel(), 56))});
    auto model = NewModel();
    model->AllocateMorphTargetArray(1, 0);
    ERModel* const nose = model->RegisterCurrentBrowseMorphTarget(EResourceManager::CalcId("nose"), 0);
    ASSERT_NE(nose, nullptr);
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(0), nose);
    // Registering by id takes the slot's reference through the manager, so the caller adds none,
    // unlike registering a model directly.
    EXPECT_EQ(nose->GetNumRefs(), 1);
    EXPECT_EQ(model->RegisterCurrentBrowseMorphTarget(EResourceManager::CalcId("missing"), 0), nullptr);
    // An entry the reader refuses still gives a model, empty.
    ERModel* const broken = _modelman.AddRef("broken");
    ASSERT_NE(broken, nullptr);
    // The entry was written with two dummies, so 0 shows that nothing was read from it.
    EXPECT_EQ(broken->GetNumDummies(), 0);
    broken->DelRef();
    model->UnregisterAllMorphTargets();
    EXPECT_EQ(model->GetCurrentBrowseMorphTarget(0), nullptr);
}

TEST_F(ERModelTest, LatticeWeightsMarkTheModelForAMorphFrame)
{
    ModelFields f;
    LatticeRecordFields thin = ModelVolume(2);
    // Takes the volume down to 4 by 4 by 3, which is 48 points for each key. The reader keeps no
    // keyframes for it, and setting a weight on it then has no effect.
    thin.numZ = 3;
    thin.keys.assign(2, std::vector<std::array<float, 3>>(48, {0, 0, 0}));
    f.lattices = {ModelVolume(3), thin};
    auto model = NewModel();
    ASSERT_TRUE(LoadInto(*model, ModelEntry(f)));
    // Building once clears the model's mark, so a mark found later comes from the weight calls.
    model->BuildDisplayListStripsMorph();
    ASSERT_FALSE(model->m_morphDirty);
    EXPECT_EQ(model->GetNumLatticeKeyframes(1), 0);
    model->SetLatticeWeight(1, 0, 1.0f);  // no points, no weights
    EXPECT_FALSE(model->m_morphDirty);

    model->m_latticeList[0].BlendVolumes();
    model->SetLatticeWeight(0, 1, 0.0f);  // unchanged
    EXPECT_FALSE(model->m_morphDirty);
    model->SetLatticeWeight(0, 1, 1.0f);
    EXPECT_TRUE(model->m_morphDirty);
    // Keyframe 1 is stored as weight 2, because weight 0 belongs to the base shape.
    EXPECT_EQ(model->m_latticeList[0].GetWeight(2), 1.0f);
    // Blends the points and clears the lattice's own mark. The point at (1, 1, 1) has z = 1 in the
    // base and 3 in key 2, so a full weight gives 3, stored as 3 * 4096 = 12288.
    model->ApplyLatticesToStripsMorph();
    EXPECT_FALSE(model->m_latticeList[0].m_morphDirty);
    // Key 2 moves z by 2: point (1, 1, 1) blends to 3.
    EXPECT_EQ(model->m_latticeList[0].GetPoint(-1, 1, 1, 1).z, 3 * 4096);
    model->BuildDisplayListStripsMorph();
    EXPECT_FALSE(model->m_morphDirty);
}

}  // namespace
