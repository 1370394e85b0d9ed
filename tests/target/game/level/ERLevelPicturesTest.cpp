// Pictures of a level drawn by its frame through the console's renderer on
// our rasteriser, written as PNGs and checked at named pixels: the demo
// disc's level of lot 1 (sky dome and green ground, read by the level
// manager's reader from the level writer's bytes, its model, shaders and
// texture from a disc built at test time), seen from the lot's south edge.
#include "common/base/core/ByteStream.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/IVoksObjectModel.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "tests/target/game/level/LevelPictureScene.h"
#include "tools/DemoDecor.h"
#include "tools/DemoLevel.h"
#include "tools/DemoObjectModels.h"
#include "tools/ModelWriter.h"
#include "common/base/core/ResourceId.h"
#include "common/engine/graphics/ESubModel.h"

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 528;
constexpr const char* kRedModel = "red_glass_quad";

// A red texture under a blending shader, and a model of one quad over
// x and y 23..25, just above the ground.
void AddRedGlass(std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < 64; ++i) texels.insert(texels.end(), {255, 0, 0, 255});
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BuildTextureEntry("red", TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes).Ok());
    entries.push_back({"textures", "red", bytes, 0});
    ShaderFields glass = OnePass(CalcResourceId("red"));
    glass.passes[0].rasterModes |= 0x40;
    entries.push_back({"shaders", "red_glass", ShaderEntry(glass), 0});
    SubModelStripFields strip;
    for (const auto& p : {std::array<float, 2>{23, 23}, {23, 25}, {25, 23}, {25, 25}})
        strip.positions.push_back({p[0], p[1], 0.05f, 1.0f});
    strip.texcoords = {0, 0, 0, 1, 1, 0, 1, 1};
    strip.normals.assign(4, {0, 0, 127, 0});
    SubModelShaderFields shader;
    shader.shaderId = CalcResourceId("red_glass");
    shader.flags = ESubModelShader::kNormals | ESubModelShader::kTexcoords;
    shader.strips = {strip};
    SubModelFields sub;
    sub.shaders = {shader};
    ModelFields model;
    model.subModels = {sub};
    EXPECT_TRUE(BuildModelEntry(kRedModel, 69, model, bytes).Ok());
    entries.push_back({"models", kRedModel, bytes, 0});
}

constexpr const char* kPostModel = "red_post";

// An opaque red post, one across in x, three in y and three high, standing
// at the origin.
void AddRedPost(std::vector<ResourceEntry>& entries)
{
    entries.push_back({"shaders", "red_paint", ShaderEntry(OnePass(CalcResourceId("red"))), 0});
    const float x = 0.5f, y = 1.5f, top = 3.0f;
    SubModelFields sub;
    sub.shaders = {TexturedStrips(CalcResourceId("red_paint"), TwoSidedBoxStrips(x, y, top))};
    ModelFields model;
    model.subModels = {sub};
    model.boundSphere = {0, 0, top / 2, 2.5f};
    model.boundBox = {-x, -y, 0, x, y, top};
    model.localBoundBox = model.boundBox;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BuildModelEntry(kPostModel, 69, model, bytes).Ok());
    entries.push_back({"models", kPostModel, bytes, 0});
}

class ERLevelPicturesTest : public PictureKindsWorld {
protected:
    // The shadow map is the graphics' own, made at start-up, which these
    // graphics never had; it goes before they do.
    ERLevelPicturesTest() : PictureKindsWorld(int(kWidth), int(kHeight))
    {
        static_cast<ENgcGraphics*>(_pGfx)->InitShadowSurface();
    }
    ~ERLevelPicturesTest() override
    {
        if (ETexture* const map = _pGfx->GetShadowMapTexture()) _pGfx->Destroy(map);
    }

    void SetUp() override
    {
        PictureKindsWorld::SetUp();
        std::vector<ResourceEntry> entries;
        const WriteStatus status = AddDemoLevelEntries(entries);
        ASSERT_TRUE(status.Ok()) << status.Message();
        AddRedGlass(entries);
        AddRedPost(entries);
        ASSERT_TRUE(AddDemoObjectModelEntries(entries).Ok());
        StartKinds(entries);
        _modelman.Init("models");
        _characterman.Init("characters");
        _animman.Init("animations");
    }

    void TearDown() override
    {
        m_caster.reset();
        if (m_level) m_level->SafeDelete();
        _animman.Shutdown();
        _characterman.Shutdown();
        EACScratchPoses::ResetForTest();
        _modelman.Shutdown();
        PictureKindsWorld::TearDown();
    }

    bool LoadLevel(const LevelFields& fields)
    {
        m_level = LoadWhiteLitLevel(fields);
        return m_level != nullptr;
    }

    // The frame from (24, -10, 8) towards the lot's middle; with a shadow
    // sphere, the shadow map drawn around it first, as the frame does for
    // the selected person.
    PngImage DrawFrame(const char* name, const EBoundSphere* shadow = nullptr)
    {
        m_window.SetProjection(60.0f, float(kWidth) / float(kHeight), 0.5f, 200.0f);
        m_window.SetLookAt(EVec3(24.0f, -10.0f, 8.0f), EVec3(24.0f, 24.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
        // Each frame starts on a buffer whose colour and depth the last
        // frame's copy cleared.
        ClearTo({255, 0, 255, 255});
        ENgcRC rc;
        rc.Init(RC_IMMEDIATE);
        m_window.Select(&rc);
        if (shadow) {
            m_level->DrawShadowMapFor(*shadow, &m_window, &rc);
            m_window.Select(&rc);
        }
        m_level->Draw(&rc);
        rc.Terminate();
        return WriteAndReadEfb(name, kWidth, kHeight);
    }

    Rgb PixelAt(const PngImage& png, const EVec3& p) const
    {
        EVec2 at(0.0f, 0.0f);
        EXPECT_TRUE(m_window.TransformToScreen(p, at));
        return PixelOf(png, uint32_t(at.x * float(kWidth)), uint32_t(at.y * float(kHeight)));
    }

    E3DWindow m_window;
    ERLevel* m_level = nullptr;
    std::unique_ptr<EIStaticModel> m_caster;
};

TEST_F(ERLevelPicturesTest, TheSkyFillsTheTopAndTheGroundShowsItsGrassBelowTheEye)
{
    ASSERT_TRUE(LoadLevel(DemoLevelFields()));
    const PngImage png = DrawFrame("level-sky-and-ground");
    ASSERT_TRUE(png.ok);
    const Rgb grass{demo_level::kGrassColour[0], demo_level::kGrassColour[1], demo_level::kGrassColour[2]};
    EXPECT_EQ(PixelAt(png, EVec3(24.0f, 24.0f, 0.0f)), grass) << "the lot's middle";
    // The dome's normals shrink with the sky-dome matrix, so its light falls
    // a little short of full: the sky shows its texture a few steps darker.
    const Rgb sky{demo_level::kSkyColour[0], demo_level::kSkyColour[1], demo_level::kSkyColour[2]};
    for (const uint32_t x : {0u, kWidth / 2, kWidth - 1}) {
        const Rgb top = PixelOf(png, x, 0);
        EXPECT_NEAR(top.r, sky.r, 12) << "the top row at " << x;
        EXPECT_NEAR(top.g, sky.g, 12) << "the top row at " << x;
        EXPECT_NEAR(top.b, sky.b, 12) << "the top row at " << x;
    }
}

// A red quad two units across over the lot's middle, drawn at half
// opacity through the order table over the ground.
TEST_F(ERLevelPicturesTest, AHalfTransparentRedQuadMixesWithTheGround)
{
    LevelFields fields = DemoLevelFields();
    LevelInstanceFields quad;
    quad.instanceId = 9;
    quad.modelId = CalcResourceId(kRedModel);
    quad.bounds = {23, 23, 0.05f, 25, 25, 0.05f};
    quad.sphere = {24, 24, 0.05f, 1.5f};
    fields.instances.push_back(int32_t(fields.objects.size()));
    fields.objects.push_back(quad);
    ASSERT_TRUE(LoadLevel(fields));
    ASSERT_EQ(m_level->GetNumInstances(), 3);
    m_level->GetInstance(2)->SetInstAlpha(0.5f);
    const PngImage png = DrawFrame("level-red-glass");
    ASSERT_TRUE(png.ok);
    const Rgb mixed = PixelAt(png, EVec3(24.0f, 24.0f, 0.0f));
    const Rgb grass{demo_level::kGrassColour[0], demo_level::kGrassColour[1], demo_level::kGrassColour[2]};
    EXPECT_NEAR(mixed.r, (255 + grass.r) / 2, 3) << "half red";
    EXPECT_NEAR(mixed.g, grass.g / 2, 3) << "half the grass";
    EXPECT_NEAR(mixed.b, grass.b / 2, 3);
    EXPECT_EQ(PixelAt(png, EVec3(24.0f, 20.0f, 0.0f)), grass) << "beside the quad";
}

// The decor the level makes from its records, as the house has it made:
// the palm over the trees' character and the boat, each standing where its
// record puts it.
TEST_F(ERLevelPicturesTest, ThePalmAndTheBoatStandWhereTheirRecordsPutThem)
{
    ASSERT_TRUE(LoadLevel(DemoLevelFields()));
    m_level->CreateMidLotObjects();
    EMidLotInstance* const palm = m_level->FindMidLotInstance(EMidLotInstance::kPalmTree);
    EMidLotInstance* const boat = m_level->FindMidLotInstance(EMidLotInstance::kBoatType);
    ASSERT_NE(palm, nullptr);
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(palm->GetModel(), nullptr);
    ASSERT_NE(boat->GetModel(), nullptr);
    EXPECT_GT(palm->GetAnimController()->GetNodeCount(), 0) << "the palm stands on the trees' character";
    // The decor lights from the light grid, which the frame brings up to
    // date as it starts drawing; a first frame's update runs before it.
    m_level->UpdateLightingEtc();
    m_level->Update();
    const PngImage png = DrawFrame("level-palm-and-boat");
    ASSERT_TRUE(png.ok);

    const Rgb grass{demo_level::kGrassColour[0], demo_level::kGrassColour[1], demo_level::kGrassColour[2]};
    const struct {
        const char* name;
        const float* at;
        const uint8_t* colour;
    } decor[] = {{"palm", demo_decor::kPalmPos, demo_decor::kBarkColour},
                 {"boat", demo_decor::kBoatPos, demo_decor::kHullColour}};
    for (const auto& d : decor) {
        // The white lights show the bark and the hull as their textures hold them.
        EXPECT_EQ(PixelAt(png, EVec3(d.at[0], d.at[1], d.at[2])), (Rgb{d.colour[0], d.colour[1], d.colour[2]}))
            << d.name;
        EXPECT_EQ(PixelAt(png, EVec3(d.at[0] + 3.0f, d.at[1] - 3.0f, 0.0f)), grass) << "in front of the " << d.name;
    }
}

// The demo's three object kinds, as object models on the grass ahead of
// the eye: each shows its box's colour where its bound sphere's centre
// falls.
TEST_F(ERLevelPicturesTest, EachDemoObjectKindShowsItsColourAtItsCentre)
{
    ASSERT_TRUE(LoadLevel(DemoLevelFields()));
    IVoksObjectModel* models[demo_objects::kKindCount] = {};
    for (int32_t k = 0; k < demo_objects::kKindCount; ++k) {
        auto* const model = new IVoksObjectModel;
        model->SetSOMModel(demo_objects::kBoxModelIds[k]);
        ASSERT_NE(model->GetModel(), nullptr) << k;
        EMat4 at;
        at.Id();
        at.RotateZ(0.3f * float(k));
        at.PostTranslate(21.0f + 3.0f * float(k), 14.0f, 0.0f);
        model->SetOrient(at);
        m_level->InsertInstance(model);
        models[k] = model;
    }
    m_level->UpdateLightingEtc();
    m_level->Update();
    const PngImage png = DrawFrame("level-demo-objects");
    ASSERT_TRUE(png.ok);
    for (int32_t k = 0; k < demo_objects::kKindCount; ++k) {
        const uint8_t* const c = demo_objects::kBoxColours[k];
        EXPECT_EQ(PixelAt(png, models[k]->m_instanceData.m_boundSphere.vCenter), (Rgb{c[0], c[1], c[2]})) << k;
        m_level->RemoveInstance(models[k]);
        delete models[k];
    }
}

// The red post as a static model over the lot's middle, casting the shadow
// the frame keeps for the selected person, under a white sun from +x and
// above: its shadow falls on the ground to its -x side.
TEST_F(ERLevelPicturesTest, ACasterUnderAWhiteSunDarkensTheGroundBesideIt)
{
    ASSERT_TRUE(LoadLevel(DemoLevelFields()));
    ASSERT_NE(_pGfx->GetShadowMapTexture(), nullptr);
    EIDirLight* const sun = m_level->GetSun();
    sun->SetColor(EVec3(1.0f));
    sun->SetIntensity(1.0f);
    sun->SetDir(EVec3(-1.0f, 0.0f, -1.0f));
    m_level->GetMoon()->SetIntensity(0.0f);
    m_level->m_sunShadowIntensity = 0.3f;
    const EVec3 foot(24.0f, 24.0f, 0.0f);
    const EVec3 beside(22.8f, 24.0f, 0.0f);
    const EVec3 away(30.0f, 18.0f, 0.0f);
    const PngImage without = DrawFrame("level-without-caster");
    ASSERT_TRUE(without.ok);

    m_caster = std::make_unique<EIStaticModel>();
    m_caster->SetModel(CalcResourceId(kPostModel), false, nullptr, nullptr);
    ASSERT_NE(m_caster->GetModel(), nullptr);
    EMat4 at;
    at.Id();
    at[3][0] = foot.x;
    at[3][1] = foot.y;
    m_caster->SetOrient(at);
    m_caster->m_instanceFlags |= EInstance::kShadowCaster;
    ASSERT_TRUE(m_level->AddInstanceToLevel(m_caster.get()));
    ASSERT_NE(m_level->m_shadowCasterList.Search(m_caster.get()), nullptr);
    const EBoundSphere sphere(foot, 8.0f);
    const PngImage with = DrawFrame("level-with-caster-shadow", &sphere);
    ASSERT_TRUE(with.ok);
    EXPECT_EQ(m_level->m_bShadowMapReadyToUse, 1);

    const Rgb lit = PixelAt(without, beside);
    const Rgb shaded = PixelAt(with, beside);
    EXPECT_LT(shaded.r + shaded.g + shaded.b, lit.r + lit.g + lit.b - 30) << "the ground beside the caster";
    EXPECT_EQ(PixelAt(with, away), PixelAt(without, away)) << "the ground away from the shadow";
}

}  // namespace
