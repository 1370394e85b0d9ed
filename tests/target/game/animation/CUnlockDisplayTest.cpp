// The unlock showcase over models, skeletons and clips written at test time
// (the demo's green box, bed halves standing apart, a one-node character
// and a short clip), drawn onto our rasteriser: still and animated objects,
// the bed's other half, a clip that replays while shown, the box and the
// lights a screen gives, the framing radius, and the box's picture.
#include "target/game/animation/CUnlockDisplay.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/animation/ObjectDefinition.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tools/CharacterWriter.h"
#include "tools/ModelWriter.h"
#include "tools/SubModelWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kLeftBed = 0x42AE2E88, kRightBed = 0x2F967E6D, kRightBedAnim = 0x20909FEB;
constexpr uint32_t kToyModel = 0x70A70001, kToyCharacter = 0x70A70002, kToyClip = 0x70A70003;
constexpr int32_t kToyClipFrames = 4;
// The bed halves stand one unit either side of the origin.
constexpr float kBedOffset = 1.0f;
constexpr float kBoxHalfWidth = 0.25f, kBoxTall = 0.5f;

class CUnlockDisplayTest : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        const uint32_t green = CalcResourceId("demo_box_0");
        AddBox(entries, "bed_left", kLeftBed, green, -kBedOffset);
        AddBox(entries, "bed_right", kRightBed, green, kBedOffset);
        AddBox(entries, "toy", kToyModel, green, 0.0f);
        for (const uint32_t id : {kRightBed, kToyCharacter}) {
            CharacterFields skeleton;
            skeleton.nodes.resize(1);
            skeleton.nodes[0].name = "root";
            skeleton.radius = 1.0f;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(BuildCharacterEntry("one_node", skeleton, bytes).Ok());
            entries.push_back({"characters", "one_node_" + std::to_string(id), std::move(bytes), id});
        }
        for (const uint32_t id : {kRightBedAnim, kToyClip}) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(BuildAnimEntry("short", 22, AcStillClip(1, kToyClipFrames), bytes).Ok());
            entries.push_back({"animations", "short_" + std::to_string(id), std::move(bytes), id});
        }
    }
    // A box kBoxHalfWidth wide either way of x and kBoxTall high, under id.
    static void AddBox(std::vector<ResourceEntry>& entries, const char* name, uint32_t id, uint32_t shader, float x)
    {
        std::vector<SubModelStripFields> strips = TwoSidedBoxStrips(kBoxHalfWidth, kBoxHalfWidth, kBoxTall);
        for (SubModelStripFields& strip : strips)
            for (auto& p : strip.positions) p[0] += x;
        SubModelFields sub;
        sub.shaders = {TexturedStrips(shader, std::move(strips))};
        ModelFields model;
        model.subModels = {sub};
        SetModelBounds(model, {x - kBoxHalfWidth, -kBoxHalfWidth, 0.0f, x + kBoxHalfWidth, kBoxHalfWidth, kBoxTall});
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildModelEntry(name, 69, model, bytes).Ok());
        entries.push_back({"models", name, std::move(bytes), id});
    }

    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        _dt = 1.0f / 60.0f;
        m_display = std::make_unique<CUnlockDisplay>();
    }
    void TearDown() override
    {
        m_display.reset();
        PersonPictureWorld::TearDown();
    }

    void SetUpFor(uint32_t character, uint32_t model, uint32_t animation)
    {
        ObjectDefinition def;
        def.characterID = character;
        def.modelID = model;
        def.animationID = animation;
        m_display->SetupForObject(&def, EVec3(0.0f), EVec3(0.0f), EVec3(0.0f, 0.0f, 0.01f));
    }
    // Frames of update, with the loader's turn after each.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_display->Update();
            LetOthersRun();
        }
    }
    std::vector<CUnlockDisplayObject*> Objects() const
    {
        std::vector<CUnlockDisplayObject*> all;
        for (CUnlockDisplayObject* o = m_display->GetObjects(); o; o = o->m_next) all.push_back(o);
        return all;
    }

    std::unique_ptr<CUnlockDisplay> m_display;
};

TEST_F(CUnlockDisplayTest, APlainModelWithCharacterOrAnimationZeroIsStillAndReadyOnceLoaded)
{
    const uint32_t cases[][3] = {{0, kToyModel, kToyClip}, {kToyCharacter, kToyModel, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c[0] << ", animation " << c[2]);
        m_display = std::make_unique<CUnlockDisplay>();
        SetUpFor(c[0], c[1], c[2]);
        ASSERT_EQ(Objects().size(), 1u);
        CUnlockDisplayObject* const toy = Objects()[0];
        EXPECT_TRUE(toy->IsSimple());
        EXPECT_FALSE(toy->IsReady());
        Frames(6);
        EXPECT_TRUE(toy->IsReady());
        EXPECT_EQ(toy->GetAnimController(), nullptr) << "no controller";
        EXPECT_EQ(m_display->GetState(), CUnlockDisplay::eUnlockDisplayStates_WaitForAllDone);
        EXPECT_TRUE(toy->IsActive());
    }
}

TEST_F(CUnlockDisplayTest, ABedHalfAddsItsOtherHalfPlayingThatHalfsAnimation)
{
    const struct {
        uint32_t model, other, otherAnim;
    } beds[] = {{kLeftBed, kRightBed, kRightBedAnim}, {0xD701F620, 0xB7880A55, 0x69ABCDE0}};
    for (const auto& bed : beds) {
        SCOPED_TRACE(bed.model);
        m_display = std::make_unique<CUnlockDisplay>();
        SetUpFor(0, bed.model, 0);
        const std::vector<CUnlockDisplayObject*> objects = Objects();
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[1]->GetModelID(), bed.other);
        EXPECT_EQ(objects[1]->GetCharacterID(), bed.other) << "the half's model is its character too";
        EXPECT_EQ(objects[1]->GetAnimationID(), bed.otherAnim);
    }
    unsigned other = 0, anim = 0;
    EXPECT_FALSE(CUnlockDisplay::GetBedOtherHalfIDs(kToyModel, other, anim));
}

// The loop count is never lowered: a one-loop clip replays for as long as
// the object is shown.
TEST_F(CUnlockDisplayTest, AOneLoopObjectReplaysWhileShown)
{
    SetUpFor(kToyCharacter, kToyModel, kToyClip);
    CUnlockDisplayObject* const toy = Objects()[0];
    EXPECT_FALSE(toy->IsSimple());
    Frames(6);
    ASSERT_NE(toy->GetAnimController(), nullptr);
    ASSERT_TRUE(toy->IsActive());
    bool wrapped = false;
    float last = toy->GetAnimController()->GetTrackFrame(E_AC_MAIN_TRACK);
    for (int i = 0; i < 10 * kToyClipFrames; ++i) {
        Frames(1);
        const float frame = toy->GetAnimController()->GetTrackFrame(E_AC_MAIN_TRACK);
        wrapped = wrapped || frame < last;
        last = frame;
    }
    EXPECT_TRUE(wrapped) << "the clip started again";
    EXPECT_TRUE(toy->IsActive());
    EXPECT_FALSE(toy->IsDone());
}

TEST_F(CUnlockDisplayTest, TheBoxAndTheLightsKeepWhatAScreenMayGive)
{
    m_display->SetDisplayBox(0.4f, 0.4f, 0.4f, 0.6f);
    EXPECT_FLOAT_EQ(m_display->GetDisplayBox().right, 0.41f);
    EXPECT_FLOAT_EQ(m_display->GetDisplayBox().bottom, 0.6f);
    EXPECT_EQ(m_display->GetLights().numDir, 3) << "three lights from the start";
    const ELights before = m_display->GetLights();
    m_display->SetDirectLight(1.0f, 0.0f, 0.0f, 4);
    m_display->SetDirectLightDir(EVec3(0.0f, 0.0f, 1.0f), true, 4);
    EXPECT_EQ(m_display->GetLights().numDir, 3);
    EXPECT_EQ(m_display->GetLights().dir[3].vColor, before.dir[3].vColor);
    m_display->SetDirectLight(1.0f, 0.0f, 0.0f, 3);
    EXPECT_EQ(m_display->GetLights().numDir, 4);
    EXPECT_EQ(m_display->GetLights().dir[3].vColor, EVec3(1.0f, 0.0f, 0.0f));
}

// Each half's box is 0.25 across either way and 0.5 high, one unit off the
// middle: its radius is half its diagonal, sqrt(0.5² + 0.5² + 0.5²) / 2.
TEST_F(CUnlockDisplayTest, TwoObjectsFrameTheirMiddleWith0925OfTheFarthestReach)
{
    SetUpFor(0, kLeftBed, 0);
    Frames(4);
    ASSERT_EQ(m_display->GetState(), CUnlockDisplay::eUnlockDisplayStates_WaitForAllDone);
    const float radius = 0.5f * std::sqrt(0.75f);
    EXPECT_NEAR(m_display->GetRadius(), radius, 1e-5f) << "the larger object's radius while waiting";
    ViewRecordingRC rc;
    DrawFrame("unlock-bed", [this](ViewRecordingRC* prc) { m_display->Draw(prc); }, rc);
    EXPECT_NEAR(m_display->GetRadius(), 0.925f * (kBedOffset + radius), 1e-5f);
}

TEST_F(CUnlockDisplayTest, AWriterBuiltBoxDrawsItsColourAtItsCentreAndNothingOutside)
{
    SetUpFor(0, demo_objects::kBoxModelIds[0], 0);
    m_display->SetDisplayBox(0.25f, 0.25f, 0.75f, 0.75f);
    // White ambient light alone shows the box's texture as it is.
    m_display->SetAmbientLight(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 3; ++i) m_display->SetDirectLight(0.0f, 0.0f, 0.0f, i);
    Frames(6);
    ViewRecordingRC rc;
    // A window's first selection shows nothing (see the head's test): the
    // second frame is the one pictured.
    DrawFrame("unlock-box-first", [this](ViewRecordingRC* prc) { m_display->Draw(prc); }, rc);
    const PngImage png = DrawFrame("unlock-box", [this](ViewRecordingRC* prc) { m_display->Draw(prc); }, rc);
    ASSERT_TRUE(png.ok);
    const uint8_t* const c = demo_objects::kBoxColours[0];
    // Lit by white ambient alone the rasteriser shows the texture some
    // tenth darker, as the level's pictures show their sky.
    const Rgb centre = PixelOf(png, 320, 224);
    EXPECT_NEAR(centre.r, c[0], c[0] / 10 + 1) << "the box's centre";
    EXPECT_NEAR(centre.g, c[1], c[1] / 10 + 1) << "the box's centre";
    EXPECT_NEAR(centre.b, c[2], c[2] / 10 + 1) << "the box's centre";
    const struct {
        uint32_t x, y;
        const char* where;
    } empty[] = {{165, 117, "the display box's corner"}, {474, 330, "its other corner"}, {40, 40, "the screen's"}};
    for (const auto& e : empty) EXPECT_EQ(PixelOf(png, e.x, e.y), Backdrop()) << e.where;
}

}  // namespace
