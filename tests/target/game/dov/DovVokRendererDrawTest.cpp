// The stage renderer drawing the demo person on our rasteriser: what Draw
// hands the context and the scene, where the person stands and turns (its
// bone positions), the prop in its hand, the face image in the screen's
// corner, and a portrait at sixteen bits over a background or none.
#include "target/game/dov/DovVokRenderer.h"

#include "common/base/core/ByteOrder.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovNpcEditor.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/dov/VokImageMaker.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/MidLotInstance.h"
#include "platform/os/OSHostFolder.h"
#include "target/game/app/VoksApp.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/utility/StringBuffer.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tests/target/game/dov/ImageGraphics.h"
#include "tests/target/game/dov/UserRecords.h"
#include "tools/DemoStageClips.h"
#include "tools/TextureWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

namespace {

using R = DovVokRenderer;

constexpr uint32_t kGreenBackgroundId = 0x6B470001;
constexpr uint8_t kGreen[4] = {40, 200, 40, 255};
// The left upper arm, 0.2 left of the spine.
constexpr uint32_t kUpperArm = 40;

// Notes the matrix lists and texture bindings on top of the views' record.
class StageRC : public ViewRecordingRC {
public:
    void ModelMatrixList(const EMat4* matrices, int n) override
    {
        matrixLists.push_back(n);
        ViewRecordingRC::ModelMatrixList(matrices, n);
    }
    void Texture(ETexture* texture, int stage) override
    {
        textures.emplace_back(texture, stage);
        ViewRecordingRC::Texture(texture, stage);
    }
    std::vector<int> matrixLists;
    std::vector<std::pair<ETexture*, int>> textures;
};

// An object in the person's hand: which contexts it was drawn into, and at
// what matrix.
class RecordingProp : public EMidLotInstance {
public:
    RecordingProp() : EMidLotInstance(nullptr, kGenericObject) { SetVisible(false); }
    void Draw(ERC* rc) override
    {
        draws.push_back(rc);
        drawnAt = GetDrawMatrix();
    }
    bool Visible() const { return m_visMidFlags == 0; }
    std::vector<ERC*> draws;
    EMat4 drawnAt;
};

// The stage's scene, noting each lighting it is asked for.
class LightingScene : public DovScene {
public:
    struct Call {
        ERC* rc;
        EVec3 pos;
        bool lit;
    };
    void ApplyLighting(ERC* rc, const EVec3& pos, bool lit) override { calls.push_back({rc, pos, lit}); }
    void Reload() override {}
    int32_t GetRoomID() const override { return 0; }
    const char* GetAmbientScoreName() const override { return ""; }
    bool GetMirrorCorners(EVec3*) const override { return false; }
    const char* GetSceneName() const override { return "lighting"; }
    uint32_t GetRoomModelId() const override { return 0; }
    std::vector<Call> calls;
};

class DovVokRendererDrawTest : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        ASSERT_TRUE(AddDemoStageClips(entries).Ok());
        std::vector<uint8_t> texels;
        for (int n = 0; n < 64 * 64; ++n) texels.insert(texels.end(), kGreen, kGreen + 4);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildTextureEntry("green_backdrop", TextureFieldsOf(64, 64, 32, 1), texels, {}, bytes).Ok());
        entries.push_back({"textures", "green_backdrop", std::move(bytes), kGreenBackgroundId});
    }
    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        R::ResetForTest();
        DovVokDescription description(false);
        description.ClearVok(false, false, true);
        m_state = std::make_unique<DovVokState>(description, 0);
        m_mediator.AddListener(m_state.get());
        m_mediator.SetVokState(m_state.get());
    }
    void TearDown() override
    {
        m_mediator.RemoveAllListeners();
        m_mediator.SetScene(nullptr);
        m_mediator.SetNavTarget(nullptr);
        m_renderer.reset();
        R::ResetForTest();
        PersonPictureWorld::TearDown();
    }

    // The stage shown in the person editor, its person set up and dressed
    // by the first change and placed where the scene stands it, still.
    R& ShownRenderer()
    {
        // The mediator holds the scene's only reference.
        m_scene = new LightingScene;
        m_mediator.SetScene(m_scene);
        // Viewing the mirror, the person stands at the stage's own place.
        m_editor.GetMediator()->SetDovMode(0);
        m_mediator.SetNavTarget(&m_editor);
        m_renderer = std::make_unique<R>(0, false);
        m_mediator.AddListener(m_renderer.get());
        m_mediator.PostEvent(DovEventInitCharacter(*m_state->GetVokDescription(), true, 0, true));
        m_renderer->FreezeVokAnimations();
        m_renderer->Update(0.0f);
        EXPECT_FALSE(m_renderer->IsChangingClothes());
        return *m_renderer;
    }
    // A frame of the stage seen from 3 in front of the person at chest
    // height: the scene turns the person to face -y.
    PngImage DrawStage(const char* name, R& r, StageRC& rc)
    {
        return DrawFrame(
            name,
            [this, &r](ViewRecordingRC* prc) {
                m_camera.SetProjection(30.0f, float(kWidth) / float(kHeight), 0.05f, 10.0f);
                m_camera.SetLookAt(EVec3(0.0f, -3.0f, 1.2f), EVec3(0.0f, 0.0f, 1.2f), EVec3(0.0f, 0.0f, 1.0f));
                m_camera.Select(prc);
                r.Draw(prc);
                m_ui.Select(prc);
            },
            rc);
    }
    // The bones after a draw of a new frame: the controller poses once a frame.
    EVec3 BoneAfterDraw(R& r, uint32_t bone)
    {
        r.GetAnimController().ClearLastComputeFrame();
        StageRC rc;
        DrawStage("stage-bones", r, rc);
        EVec3 pos;
        r.GetBonePos(bone, pos);
        return pos;
    }

    ImageGraphics m_graphics;
    E3DWindow m_camera;
    // Held by the mediator.
    LightingScene* m_scene = nullptr;
    DovMediator m_mediator;
    std::unique_ptr<DovVokState> m_state;
    DOVTargetMorvo m_editor{true};
    std::unique_ptr<R> m_renderer;
};

TEST_F(DovVokRendererDrawTest, DrawHandsOverTheBonesLightsThePersonAndDrawsItsProp)
{
    {
        R unshown(0, false);
        StageRC rc;
        DrawStage("stage-unshown", unshown, rc);
        EXPECT_TRUE(rc.matrixLists.empty()) << "no stage shows it";
    }
    R& r = ShownRenderer();
    RecordingProp prop;
    r.SetProp(&prop, kUpperArm);
    StageRC rc;
    const PngImage png = DrawStage("stage-draw", r, rc);
    ASSERT_TRUE(png.ok);
    EXPECT_NE(PixelOf(png, 320, 224), Backdrop()) << "her chest in the middle of the picture";
    EXPECT_EQ(PixelOf(png, 40, 224), Backdrop()) << "nothing far beside her";
    ASSERT_FALSE(rc.matrixLists.empty());
    EXPECT_EQ(rc.matrixLists[0], demo_people::kAdultNodes);
    const std::vector<LightingScene::Call>& lighting = m_scene->calls;
    ASSERT_EQ(lighting.size(), 1u);
    EXPECT_EQ(lighting[0].rc, &rc);
    EXPECT_EQ(lighting[0].pos, EVec3(0.0f));
    EXPECT_TRUE(lighting[0].lit);
    EXPECT_GT(rc.lists, 0) << "the body parts drawn";
    ASSERT_EQ(prop.draws, std::vector<ERC*>{&rc});
    EVec3 bone;
    r.GetBonePos(kUpperArm, bone);
    EXPECT_NEAR((TranslationOf(prop.drawnAt) - bone).Mag(), 0.0f, 1e-5f) << "the prop at its bone";

    // Not to be drawn: posed and handed over, nothing lit or drawn.
    r.SetFlag(R::kFlagRender, false);
    StageRC hidden;
    const PngImage empty = DrawStage("stage-not-drawn", r, hidden);
    EXPECT_EQ(PixelOf(empty, 320, 224), Backdrop());
    EXPECT_EQ(hidden.matrixLists, std::vector<int>{demo_people::kAdultNodes});
    EXPECT_EQ(hidden.lists, 0);
    EXPECT_EQ(m_scene->calls.size(), 1u);
    EXPECT_EQ(prop.draws.size(), 1u);
}

TEST_F(DovVokRendererDrawTest, TheBonesTurnWithTheStageAndFollowTheBaseOrientation)
{
    R& r = ShownRenderer();
    // The scene faces the stage's place pi; half a turn more faces the
    // person as its bones were built.
    r.SetCharacterRotation(3.14159265f);
    const EVec3 built = BoneAfterDraw(r, kUpperArm);
    EXPECT_NEAR(built.x, -0.2f, 0.02f) << "left of the spine";
    EXPECT_GT(built.z, 1.0f);
    r.SetCharacterRotation(0.0f);
    const EVec3 facing = BoneAfterDraw(r, kUpperArm);
    EXPECT_NEAR(facing.x, -built.x, 1e-4f);
    EXPECT_NEAR(facing.y, -built.y, 1e-4f);
    EXPECT_NEAR(facing.z, built.z, 1e-4f);

    EMat4 base;
    base.Id();
    base.d[12] = 1.0f, base.d[13] = 2.0f, base.d[14] = 3.0f;
    r.SetBaseOrient(base);
    r.SetFlag(R::kFlagUseBaseOrient, true);
    const EVec3 moved = BoneAfterDraw(r, kUpperArm);
    EXPECT_NEAR((moved - (built + EVec3(1.0f, 2.0f, 3.0f))).Mag(), 0.0f, 1e-4f) << "the base orientation alone";
}

TEST_F(DovVokRendererDrawTest, OnlyTheCurrentPropIsShown)
{
    R r(0, false);
    RecordingProp first, second;
    r.SetProp(&first, 1);
    EXPECT_TRUE(first.Visible());
    r.SetProp(&second, 2);
    EXPECT_FALSE(first.Visible());
    EXPECT_TRUE(second.Visible());
    r.SetProp(nullptr, 0);
    EXPECT_FALSE(second.Visible());
}

TEST_F(DovVokRendererDrawTest, TheFaceImageFillsTheScreensTopRightCornerOnceThePersonIsSetUp)
{
    {
        // A model without a description draws no face image.
        R bare(1, false);
        ETextureDef def;
        def.xsize = def.ysize = 8;
        def.bitsPerImagePixel = 32;
        def.imageFormat = 1;
        bare.SetFaceImage(_pGfx->CreateTexture(def));
        StageRC rc;
        DrawFrame("stage-face-bare", [&bare](ViewRecordingRC* prc) { bare.DrawFaceImage(prc); }, rc);
        EXPECT_TRUE(rc.rects.empty());
        EXPECT_TRUE(rc.textures.empty());
    }
    R& r = ShownRenderer();
    StageRC none;
    DrawFrame("stage-face-none", [&r](ViewRecordingRC* prc) { r.DrawFaceImage(prc); }, none);
    EXPECT_TRUE(none.rects.empty()) << "no face image yet";

    ETexture* const face = r.CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, 64, 64, 32, 0);
    ASSERT_NE(face, nullptr);
    r.SetFaceImage(face);
    r.SetFaceImage(face);
    StageRC rc;
    const PngImage png = DrawFrame("stage-face", [&r](ViewRecordingRC* prc) { r.DrawFaceImage(prc); }, rc);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(rc.textures, (std::vector<std::pair<ETexture*, int>>{{face, 0}, {nullptr, 0}}))
        << "the same image set twice is kept";
    ASSERT_EQ(rc.rects.size(), 1u);
    EXPECT_EQ(rc.rects[0].ul, EVec2(0.8f, 0.0f));
    EXPECT_EQ(rc.rects[0].lr, EVec2(1.0f, 0.2f));
    EXPECT_EQ(rc.rects[0].colour, EVec4(1.0f));
    // The portrait upright in the corner: her lit face, the hair above it.
    const EVec3 lit = LitUpwardFacing(VokImageMaker(nullptr).GetLights());
    const Rgb skin = PixelOf(png, 576, 45);
    EXPECT_NEAR(skin.r, 235.0f * lit.x, 2.0f);
    EXPECT_NEAR(skin.g, 200.0f * lit.y, 2.0f);
    EXPECT_NEAR(skin.b, 170.0f * lit.z, 2.0f);
    const Rgb hair = PixelOf(png, 576, 16);
    EXPECT_NEAR(hair.r, 150.0f * lit.x, 2.0f);
    EXPECT_NEAR(hair.g, 60.0f * lit.y, 2.0f);
    EXPECT_NEAR(hair.b, 30.0f * lit.z, 2.0f);
    EXPECT_EQ(PixelOf(png, 500, 45), Backdrop()) << "left of the corner";
    EXPECT_EQ(PixelOf(png, 576, 100), Backdrop()) << "below the corner";
}

// At sixteen bits the rendered picture's key colour becomes the background
// image's texel in sixteen bits, or 0 without one, and the person's texels
// are copied as rendered.
TEST_F(DovVokRendererDrawTest, ASixteenBitPortraitKeysItsBackgroundAndCopiesThePerson)
{
    R r(0, false);
    DovVokDescription description;
    DressDemoPerson(*r.GetVokModel(), description, false);
    const EVec3 lit = LitUpwardFacing(VokImageMaker(nullptr).GetLights());
    uint16_t green16 = 0;
    const uint8_t five[4] = {kGreen[0] >> 3, kGreen[1] >> 3, kGreen[2] >> 3, 1};
    TextureUtils::ArrayToColor16(five, &green16);
    ASSERT_NE(green16, 0);
    for (const auto& [background, corner] : {std::pair{0u, uint16_t(0)}, std::pair{kGreenBackgroundId, green16}}) {
        SCOPED_TRACE(background);
        ETexture* const image = r.CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, 64, 64, 16, background);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetBitsPerImagePixel(), 16u);
        std::vector<uint16_t> texels;
        {
            const TextureUpdateBracket open(image, E_TEXUPDATE_READONLY);
            ASSERT_TRUE(open.HasPixels());
            for (uint32_t y = 0; y < 64; ++y)
                for (uint32_t x = 0; x < 64; ++x) texels.push_back(LoadBE16(open.Row(y) + 2 * x));
        }
        _pGfx->Destroy(image);
        EXPECT_EQ(texels[0], corner) << "top left";
        EXPECT_EQ(texels[63], corner) << "top right";
        // Her face, as the 32-bit portrait shows it, to the five bits kept.
        const uint16_t v = texels[28 * 64 + 32];
        EXPECT_NEAR((v >> 7) & 0xF8, 235.0f * lit.x, 9.0f);
        EXPECT_NEAR((v >> 2) & 0xF8, 200.0f * lit.y, 9.0f);
        EXPECT_NEAR((v << 3) & 0xF8, 170.0f * lit.z, 9.0f);
    }
}

}  // namespace

namespace {

// Saving over a save image of two persons, into a fresh host folder; the
// disc holds the image as the neighbourhood file "Hood.ngh".
class NpcEditorSaveTest : public DovVokRendererDrawTest {
protected:
    static constexpr int32_t kAda = 0x00C0FFEE;
    static void AddPersons(NghResFile& image)
    {
        // The records a packed image needs to read back: the tattoos, the
        // neighbourhood's, and each house's own with its contents.
        const auto add = [&image](const char (&type)[5], uint8_t fill) {
            Memory::HandleNode* const record = Memory::HAlloc_nodbg(8);
            ASSERT_NE(record, nullptr);
            std::memset(Memory::HLock(record), fill, 8);
            char none[1] = {};
            ASSERT_EQ(image.Add(record, int32_t(NghFourCC(type)), 1, StringBuffer(none, sizeof none), false), 0);
        };
        add("TATT", 1);
        add("NGBH", 1);
        for (uint32_t house = 1; house <= NghResFile::GetNumHouses(); ++house) {
            image.SetCurrentHouse(house);
            add("SIMI", uint8_t(house));
            add("HOUS", uint8_t(house));
            add("Arry", uint8_t(house));
        }
        image.SetCurrentHouse(0);
        AddUserRecord(image, 1, kAda, u"Ada", u"Moss");
        AddUserRecord(image, 2, 0x0BADF00D, u"Bo", u"Reed");
    }
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        DovVokRendererDrawTest::AddEntries(entries);
        NghResFile image;
        AddPersons(image);
        m_hoodFile.assign(image.GetLayout()->GetTotalSize(), 0);
        ASSERT_EQ(image.PackImage(m_hoodFile.data()), 0);
        m_disc.Add("Hood.ngh", m_hoodFile);
    }
    void SetUp() override
    {
        DovVokRendererDrawTest::SetUp();
        // Apart for each process: the default and sanitizer builds may run
        // this test at the same time.
        m_folder = ::testing::TempDir() + "npc-editor-host-" + std::to_string(getpid());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        OSSetHostFolder(m_folder.c_str());
        SetNghResFile(&m_image);
        AddPersons(m_image);
        EVoksApp::SetNghName("Hood.ngh");
        m_folderOfObjects.SetUserTemplateForTest(ObjDefinitionRecord());
        Globs::pObjectFolder = &m_folderOfObjects;
        Globs::pNeighborhood = &m_hood;
    }
    void TearDown() override
    {
        m_mediator.RemoveListener(&m_editorUnderTest);
        m_hood.Unload();
        Globs::pNeighborhood = nullptr;
        Globs::pObjectFolder = nullptr;
        EVoksApp::SetNghName("");
        SetNghResFile(nullptr);
        OSSetHostFolder(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        DovVokRendererDrawTest::TearDown();
    }
    // The host files whose names hold part.
    std::vector<std::string> FilesWith(const std::string& part) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.find(part) != std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Text(const std::string& name) const
    {
        std::ifstream in(m_folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The editor over the shown stage, in NPC mode.
    DovNpcEditor& Editor()
    {
        R& r = ShownRenderer();
        m_mediator.SetVokRenderer(&r);
        m_mediator.AddListener(&m_editorUnderTest);
        m_editorUnderTest.Enable(DovNpcEditor::kEDIT_NPC);
        return m_editorUnderTest;
    }

    std::vector<uint8_t> HostFile(const std::string& name) const
    {
        std::ifstream in(m_folder + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The editor on the first person, the stage showing a person named
    // with a character past 8 bits.
    DovNpcEditor& EditorOnAda()
    {
        DovNpcEditor& editor = Editor();
        EXPECT_TRUE(editor.StepToNextNpc());
        m_state->GetVokDescription()->SetFirstName(u"Ad\u0161");
        m_state->GetVokDescription()->SetLastName(u"Moss");
        return editor;
    }

    NghResFile m_image;
    std::vector<uint8_t> m_hoodFile;
    ObjectFolder m_folderOfObjects;
    Neighborhood m_hood;
    // Outlives the mediator's listeners, which the base lets go of.
    DovNpcEditor m_editorUnderTest;
    std::string m_folder;
};

TEST_F(NpcEditorSaveTest, SavingAPersonStoresItWithItsSkinFlagAndWritesBothImagesAndItsPictures)
{
    DovNpcEditor& editor = EditorOnAda();
    ASSERT_TRUE(editor.SaveNpc());
    for (const char* name : {"new-default.ngh", "hood.ngh"}) {
        const std::vector<uint8_t> written = HostFile(name);
        ASSERT_EQ(written.size(), m_hoodFile.size()) << name;
        EXPECT_NE(written, m_hoodFile) << name << " holds the edited person";
    }
    EXPECT_EQ(HostFile("new-default.ngh"), HostFile("hood.ngh"));
    UserDataSaveLoad stored;
    ASSERT_TRUE(editor.GetNpcData(1, &stored));
    EXPECT_EQ(stored.fGUID, kAda);
    EXPECT_TRUE(stored.fDescription.GetFlag(DovVokDescription::kFlagPrecompositedSkin));
    EXPECT_TRUE(stored.fDescription.GetFirstName() == BString2(u"Ada")) << "the name keeps its low bytes";
    EXPECT_STREQ(editor.GetFirstName(), "Ada");
    EXPECT_EQ(FilesWith("_00c0ffee_npc").size(), 8u);
    EXPECT_EQ(FilesWith("npc_thumb_ada_moss").size(), 3u);
    EXPECT_EQ(FilesWith("npc_bigthumb_ada_moss").size(), 3u);
}

TEST_F(NpcEditorSaveTest, AFailedWriteOfEitherImageFailsTheSaveAndKeepsThatFile)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    DovNpcEditor& editor = EditorOnAda();
    for (const char* blocked : {"new-default.ngh", "hood.ngh"}) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder + "/" + blocked + ".part");
        for (const char* name : {"new-default.ngh", "hood.ngh"})
            std::ofstream(m_folder + "/" + name, std::ios::binary).write("old", 3);
        EXPECT_FALSE(editor.SaveNpc()) << blocked;
        EXPECT_EQ(HostFile(blocked), old) << blocked;
        EXPECT_EQ(HostFile("hood.ngh"), old) << "the neighbourhood is written last";
        EXPECT_TRUE(FilesWith("_npc").empty()) << blocked;
        EXPECT_TRUE(FilesWith("thumb").empty()) << blocked;
    }
}

TEST_F(NpcEditorSaveTest, SaveAllWritesEachPersonsQuadrantsAndThumbnails)
{
    DovNpcEditor& editor = Editor();
    ASSERT_TRUE(editor.SaveAllNpcs());
    EXPECT_EQ(editor.GetNpcIndex(), 2u);
    const std::vector<std::string> quadrants = FilesWith("_00c0ffee_npc");
    ASSERT_EQ(quadrants.size(), 4u * 2) << "each quadrant's image and its description";
    for (const std::string& name : quadrants) EXPECT_NE(name.find(".t"), std::string::npos) << name;
    EXPECT_EQ(FilesWith("_0badf00d_npc").size(), 8u);
    EXPECT_NE(Text("npc_bigthumb_ada_moss.tdf").find("Width=64"), std::string::npos) << Text("npc_bigthumb_ada_moss.tdf");
    EXPECT_NE(Text("npc_thumb_ada_moss.tdf").find("Width=32"), std::string::npos) << Text("npc_thumb_ada_moss.tdf");
    EXPECT_EQ(FilesWith("npc_thumb_bo_reed").size(), 3u) << "image, texture and shader descriptions";
}

TEST_F(NpcEditorSaveTest, AFailingQuadrantFailsSaveAllAndStopsTheLaterQuadrantsButNotTheirThumbnails)
{
    // A folder in the place of the first person's first quadrant.
    DovVokDescription first;
    first.SetFirstName(u"Ada");
    EString blocked = first.GetCompositeTextureName("00c0ffee_npc", kVOKPARTS_MAP_UL);
    blocked.MakeLower();
    std::filesystem::create_directories(m_folder + "/" + blocked.c_str() + ".tga");
    DovNpcEditor& editor = Editor();
    EXPECT_FALSE(editor.SaveAllNpcs());
    EXPECT_TRUE(FilesWith("_0badf00d_npc").empty());
    EXPECT_FALSE(FilesWith("npc_thumb_bo_reed").empty());
    EXPECT_FALSE(FilesWith("npc_bigthumb_ada_moss").empty());
}

}  // namespace
