// The image makers on our rasteriser: a demo person posed by the demo's
// stage clips (the poses among them) and drawn off screen into portraits and icons, read
// back from the final textures at named texels. The graphics are the
// console's, noting the size of every temporary picture they make.
#include "target/game/dov/VokImageMaker.h"

#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/VokBodyPartKinds.h"
#include "target/game/hub/EGlobal.h"
#include "platform/os/OSHostFolder.h"
#include "tests/target/game/animation/PersonPictureWorld.h"
#include "tests/target/game/dov/ImageGraphics.h"
#include "tools/DemoStageClips.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The clip ids that GetAnimId is compared with. This one is also the pose of a maker fresh from
// its constructor or from Reset, and the one a cat gets.
constexpr uint32_t kFemalePose = 0xFCCC90BE;
constexpr uint32_t kMalePose = 0x042C6B49;

// A texture's texels as R, G, B, A (8-bit ones through their palette).
struct Texels {
    uint32_t width = 0, height = 0, depth = 0;
    std::vector<uint8_t> rgba;
    // Palette indexes, filled for 8-bit textures only and empty for the others. Tests that compare
    // indexes therefore check the depth first.
    std::vector<uint8_t> index;
    // Rows are stored one after another, four bytes a texel: at width 64, texel (32, 28) starts at
    // byte (28 * 64 + 32) * 4 = 7296. The coordinates are not checked against the size.
    const uint8_t* At(uint32_t x, uint32_t y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

Texels Read(ETexture* texture)
{
    Texels t;
    t.width = texture->GetXSize();
    t.height = texture->GetYSize();
    t.depth = texture->GetBitsPerImagePixel();
    // Read only, and open for as long as the loops below use the row and palette pointers it gives
    // out. The texels are copied, so the result stays usable after the texture is destroyed.
    const TextureUpdateBracket open(texture, E_TEXUPDATE_READONLY, TextureUpdateBracket::PaletteView::kDeswizzled);
    for (uint32_t y = 0; y < t.height; ++y) {
        for (uint32_t x = 0; x < t.width; ++x) {
            const uint8_t* texel = open.Row(y) + 4 * x;
            // At 8 bits a row holds one index byte for each texel, so the colour comes from the
            // palette entry, four bytes each. The index is kept as well, because two entries may
            // hold the same colour.
            if (t.depth == 8) {
                t.index.push_back(open.Row(y)[x]);
                texel = open.Palette() + 4 * open.Row(y)[x];
            }
            t.rgba.insert(t.rgba.end(), texel, texel + 4);
        }
    }
    return t;
}

// Every test gets a dressed demo person and the white shader in the globals. SetUp builds them on
// top of the base world, and TearDown undoes them in the opposite order before the base world
// goes.
class VokImageMakerTest : public PersonPictureWorld {
protected:
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        // SetUp takes a reference to this shader by its id, so the entry has to be among the
        // resources the world is built with.
        AddWhiteShader(entries, "white", EGlobal::kWhiteShaderID);
        // The demo's stage clips hold both poses.
        ASSERT_TRUE(AddDemoStageClips(entries).Ok());
    }
    void SetUp() override
    {
        PersonPictureWorld::SetUp();
        m_white = _shaderman.AddRef(EGlobal::kWhiteShaderID);
        ASSERT_NE(m_white, nullptr);
        // The globals get the bare pointer. The counted reference stays in m_white, and TearDown
        // clears the global before giving that reference up.
        GetULMGlobals()->m_pWhiteShader = m_white;
        m_model = std::make_unique<VokModelMorvo>();
        DressDemoPerson(*m_model, m_description, false);
    }
    void TearDown() override
    {
        // The model goes first, while the resource world and the description still exist. Left to
        // the destructor it would outlive the description, which is declared after it.
        m_model.reset();
        GetULMGlobals()->m_pWhiteShader = nullptr;
        // Null when SetUp stopped at its assertion, since TearDown runs even then.
        if (m_white) m_white->DelRef();
        PersonPictureWorld::TearDown();
    }

    // Draws one portrait and returns a copy of its texels. The model may be null, which leaves
    // only the fill of the background. The maker is made anew for each call, so no size or species
    // carries over from an earlier picture.
    Texels Portrait(uint32_t size, uint32_t depth, bool catalogue, VokModelMorvo* model)
    {
        VokImageMaker maker(model);
        maker.SetSpecies(Character::kVokFemale);
        maker.SetImageModels(kIMAGE_MODEL_SET_TYPE_PORTRAIT);
        maker.OverrideImageSize(size, size, depth);
        ETexture* const image = maker.CreateImage(catalogue);
        // An ASSERT cannot be used in a function that returns a value, hence the soft check and
        // the empty result. Callers see that as a width of 0.
        EXPECT_NE(image, nullptr);
        if (!image) return {};
        const Texels texels = Read(image);
        // The picture returned by CreateImage belongs to the caller and has to be destroyed
        // through the graphics.
        _pGfx->Destroy(image);
        return texels;
    }

    // The texels, scaled up four times on magenta where they are clear.
    static void Write(const std::string& name, const Texels& t)
    {
        constexpr uint32_t kScale = 4;
        std::vector<uint8_t> rgb;
        for (uint32_t y = 0; y < t.height * kScale; ++y) {
            for (uint32_t x = 0; x < t.width * kScale; ++x) {
                const uint8_t* const c = t.At(x / kScale, y / kScale);
                // Only an alpha of exactly 0 counts as clear; a partly transparent texel is
                // written in its own colour.
                const bool clear = c[3] == 0;
                rgb.push_back(clear ? 255 : c[0]);
                rgb.push_back(clear ? 0 : c[1]);
                rgb.push_back(clear ? 255 : c[2]);
            }
        }
        WriteRgbPicture(name, t.width * kScale, t.height * kScale, rgb);
    }
    static int Opaque(const Texels& t)
    {
        int n = 0;
        // Counts alpha 255 only, so a blended edge is not taken for part of the person.
        for (uint32_t i = 0; i < t.width * t.height; ++i) n += t.rgba[i * 4 + 3] == 255;
        return n;
    }

    ImageGraphics m_graphics;
    ERShader* m_white = nullptr;
    std::unique_ptr<VokModelMorvo> m_model;
    DovVokDescription m_description;
};

TEST(ImageMakerDefaults, SizeCameraLightsAndThePoseOfEachGender)
{
    // No model is needed, because nothing is drawn: the test only reads settings.
    VokImageMaker maker(nullptr);
    EXPECT_EQ(maker.GetWidth(), 32u);
    EXPECT_EQ(maker.GetHeight(), 32u);
    EXPECT_EQ(maker.GetDepth(), 8u);
    EXPECT_EQ(maker.GetCameraFOV(), 14.0f);
    EXPECT_EQ(maker.GetAnimId(), kFemalePose);
    maker.SetSpecies(Character::kVokMale);
    EXPECT_EQ(maker.GetAnimId(), kMalePose);
    // A species that is neither man nor woman falls back to the female pose, and does so even
    // straight after the male one was set.
    maker.SetSpecies(Character::kCat);
    EXPECT_EQ(maker.GetAnimId(), kFemalePose);
    const ELights& lights = maker.GetLights();
    ASSERT_EQ(lights.numDir, 3);
    EXPECT_EQ(lights.numPoint, 0);
    EXPECT_FLOAT_EQ(lights.amb.vColor.x, 0.1f);
    for (int i = 0; i < 3; ++i) {
        const EVec3& d = lights.dir[i].vDir;
        // The squared length is compared with 1, which holds for a unit vector without taking a
        // root.
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-5f) << "light " << i;
    }
    EXPECT_FLOAT_EQ(lights.dir[2].vColor.x, 1.2f);
    // Size, depth and species are all moved off their defaults first, so that Reset has something
    // to undo.
    maker.OverrideImageSize(64, 48, 16);
    maker.SetSpecies(Character::kVokMale);
    maker.Reset();
    EXPECT_EQ(maker.GetWidth(), 32u);
    EXPECT_EQ(maker.GetDepth(), 8u);
    EXPECT_EQ(maker.GetAnimId(), kFemalePose);
}

TEST(ImageMakerDefaults, TheKeyColourAtThirtyTwoBits)
{
    struct Case {
        uint8_t c[4];
        bool background;
    };
    // The cases sit on both sides of the limits. At alpha 255, (162, 2, 162) is background, but
    // green 3 or red 161 is not. At alpha 100 or 127 the limits are wider: (128, 127, 128) passes
    // and red 127 fails. The colour (200, 100, 200) is background at alpha 100 and a normal texel
    // at 128.
    const Case cases[] = {
        {{200, 0, 200, 255}, true},   {{200, 3, 200, 255}, false},  {{200, 100, 200, 100}, true},
        {{162, 2, 162, 255}, true},   {{161, 0, 255, 255}, false},  {{200, 100, 200, 128}, false},
        {{128, 127, 128, 127}, true}, {{127, 100, 200, 100}, false}, {{40, 200, 40, 255}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterImageMaker::IsBackgroundTexel32(c.c), c.background)
            << int(c.c[0]) << "," << int(c.c[1]) << "," << int(c.c[2]) << "," << int(c.c[3]);
}

TEST_F(VokImageMakerTest, ADemoPortraitAtSixtyFourCoversItsHeadAndClearsTheRest)
{
    const Texels t = Portrait(64, 32, false, m_model.get());
    Write("image-maker-portrait-64", t);
    ASSERT_EQ(t.width, 64u);
    ASSERT_EQ(t.depth, 32u);
    // A picture of 64 is drawn at its own size, with a single temporary picture of 64.
    EXPECT_EQ(m_graphics.tempSizes, std::vector<uint32_t>{64});
    // The camera looks at the head: the middle of the picture is the person,
    // opaque; the top corners are background, transparent black.
    EXPECT_EQ(t.At(32, 32)[3], 255);
    EXPECT_GT(Opaque(t), 64 * 64 / 8);
    for (const uint32_t x : {0u, 63u}) {
        const uint8_t* const c = t.At(x, 0);
        // The four bytes combined give 0 only when each of them is 0, so colour and alpha are
        // checked at once.
        EXPECT_EQ(c[0] | c[1] | c[2] | c[3], 0) << "corner " << x;
    }
    // Her face, the head box's side towards the camera: the light skin
    // (235, 200, 170) under the picture's dim ambient and its lights, the
    // first falling steeply onto the boxes' upward normals, the others not.
    // Unlit by them the face would show the ambient's tenth of the skin.
    const EVec3 lit = LitUpwardFacing(VokImageMaker(nullptr).GetLights());
    // Guards the three comparisons below: with the lit value more than four times the ambient one,
    // a face drawn without its lights could not come within their tolerance.
    EXPECT_GT(lit.x, 4.0f * _gxAmbientLightMultiplier * CharacterImageMaker::kDefaultLightAmbientColor.x);
    const uint8_t* const face = t.At(32, 28);
    EXPECT_EQ(face[3], 255);
    EXPECT_NEAR(face[0], 235.0f * lit.x, 1.5f);
    EXPECT_NEAR(face[1], 200.0f * lit.y, 1.5f);
    EXPECT_NEAR(face[2], 170.0f * lit.z, 1.5f);
}

TEST_F(VokImageMakerTest, AThirtyTwoPortraitIsHalvedFromSixtyFourAndKeysItsTopRowAndRightColumn)
{
    const Texels t = Portrait(32, 8, false, m_model.get());
    Write("image-maker-portrait-32x8", t);
    ASSERT_EQ(t.width, 32u);
    ASSERT_EQ(t.height, 32u);
    ASSERT_EQ(t.depth, 8u);
    // The request was for 32, yet the one temporary picture measures 64: the person is drawn at
    // twice the size and reduced afterwards.
    EXPECT_EQ(m_graphics.tempSizes, std::vector<uint32_t>{64});
    // The index of the top left texel serves as the reference; the next line shows that its
    // palette entry has alpha 0.
    const uint8_t transparent = t.index[0];
    EXPECT_EQ(t.At(0, 0)[3], 0);
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(t.index[i], transparent) << "top row " << i;
        // Row i starts at i * 32 and its last texel is 31 further on, so row 2 ends at index 95.
        EXPECT_EQ(t.index[size_t(i) * 32 + 31], transparent) << "right column " << i;
    }
    // Every other index is an opaque quantised colour.
    EXPECT_NE(t.index[16 * 32 + 16], transparent);
    EXPECT_EQ(t.At(16, 16)[3], 255);
}

TEST_F(VokImageMakerTest, WithoutAPersonTheCatalogueColourOrTransparentBlackFillsThePicture)
{
    for (const bool catalogue : {true, false}) {
        const Texels t = Portrait(64, 32, catalogue, nullptr);
        ASSERT_EQ(t.width, 64u);
        for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{32u, 32u}, std::pair{63u, 40u}}) {
            const uint8_t* const c = t.At(x, y);
            if (catalogue) {
                // Both fills have alpha 0. The catalogue one differs in its colour bytes alone, so
                // looking at transparency could not tell the two apart.
                EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{90, 90, 110, 0})) << x << "," << y;
            } else {
                EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{0, 0, 0, 0})) << x << "," << y;
            }
        }
    }
}

TEST_F(VokImageMakerTest, ShadowMapModeMakesOneHundredTwentyEightAtThirtyTwoBits)
{
    VokImageMaker maker(m_model.get());
    maker.SetImageModels(kIMAGE_MODEL_SET_TYPE_TORSO);
    // In shadow map mode this request does not decide the result: 32 by 32 at 8 bits is asked for,
    // and 128 by 128 at 32 bits comes back.
    maker.OverrideImageSize(32, 32, 8);
    maker.SetUseShadowMapAsRenderSurface(true);
    ETexture* const image = maker.CreateImage(false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetXSize(), 128u);
    EXPECT_EQ(image->GetYSize(), 128u);
    EXPECT_EQ(image->GetBitsPerImagePixel(), 32u);
    _pGfx->Destroy(image);
}

TEST_F(VokImageMakerTest, AnIconNeedsAModelAndNullCamerasTakeThePartsView)
{
    VokBodyPartTorso torso;
    torso.Init(false);
    // Without a model the icon is null and not an empty picture, unlike CreateImage, which fills a
    // picture even when it has no person.
    EXPECT_EQ(torso.CreateIcon(nullptr, nullptr, nullptr, 14.0f, 0, 0, 64, 64, 32, false), nullptr);
    const EVec3 pos = torso.GetDefaultCameraPos();
    const EVec3 target = torso.GetDefaultCameraTarget();
    // The part's own camera stands at a negative y, while the front view below stands at y 3, on
    // the other side of the person.
    EXPECT_FLOAT_EQ(pos.y, -3.05f);
    EXPECT_FLOAT_EQ(target.x, -1.52f);
    const EVec3 front(0.0f, 3.0f, 1.2f);
    const EVec3 chest(0.0f, 0.0f, 1.2f);
    // Field of view, size and depth are the same for all three icons, so a difference between them
    // can come only from the two camera vectors.
    auto icon = [&](const EVec3* p, const EVec3* t) {
        ETexture* const image = torso.CreateIcon(m_model.get(), p, t, 30.0f, 0, 0, 64, 64, 32, false);
        EXPECT_NE(image, nullptr);
        Texels texels;
        if (image) texels = Read(image), _pGfx->Destroy(image);
        return texels;
    };
    const Texels byDefault = icon(nullptr, nullptr);
    const Texels given = icon(&pos, &target);
    const Texels fromFront = icon(&front, &chest);
    Write("image-maker-torso-icon", fromFront);
    EXPECT_EQ(byDefault.rgba, given.rgba);
    EXPECT_GT(Opaque(fromFront), 0) << "the torso seen from the front";
    // Without this the equality above would prove little, since icons that ignored the camera
    // would be equal too.
    EXPECT_NE(fromFront.rgba, given.rgba);
}

TEST_F(VokImageMakerTest, APortraitWrittenAsAPngReadsBackWithItsPaletteColours)
{
    // The stage renderer's portrait of its own person.
    DovVokRenderer stage(0, false);
    DovVokDescription description;
    DressDemoPerson(*stage.GetVokModel(), description, false);
    ETexture* const image = stage.CreateImage(kIMAGE_MODEL_SET_TYPE_PORTRAIT, 32, 32, 8, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetBitsPerImagePixel(), 8u);
    const Texels texels = Read(image);
    const std::string folder = ::testing::TempDir() + "image-maker-host";
    std::filesystem::create_directories(folder);
    // With no host folder set the write reports failure through its result, so the picture can be
    // used again for the writes below.
    EXPECT_FALSE(TextureUtils::WritePNG("portrait.png", image)) << "no host folder yet";
    OSSetHostFolder(folder.c_str());
    const bool written = TextureUtils::WritePNG("portrait.png", image);
    // The third argument turns the picture upside down as it is written; the rows are compared
    // further on.
    const bool turned = TextureUtils::WritePNG("upright.png", image, true);
    // The folder is a global setting. It is cleared, and the image destroyed, before the
    // assertions, because a failed one returns at once and would leave both behind for later
    // tests.
    OSSetHostFolder(nullptr);
    _pGfx->Destroy(image);
    ASSERT_TRUE(written);
    ASSERT_TRUE(turned);

    // Gives an empty vector when the file cannot be opened or decoded or has another size, so the
    // check of the byte count below catches each of these.
    const auto readPng = [&folder](const char* name) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        std::vector<uint8_t> rgba;
        if (!png_image_begin_read_from_file(&png, (folder + "/" + name).c_str())) return rgba;
        png.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) || png.width != 32 || png.height != 32)
            rgba.clear();
        return rgba;
    };
    const std::vector<uint8_t> rgba = readPng("portrait.png");
    ASSERT_EQ(rgba.size(), 32u * 32 * 4);
    EXPECT_EQ(rgba, texels.rgba) << "each texel is its palette entry";
    const std::vector<uint8_t> upright = readPng("upright.png");
    ASSERT_EQ(upright.size(), rgba.size());
    // A row is 32 texels of 4 bytes, or 128 bytes. Row 0 of the turned file is row 31 of the
    // stored picture, row 1 is row 30, and so on.
    for (size_t row = 0; row < 32; ++row)
        EXPECT_TRUE(std::equal(upright.begin() + row * 128, upright.begin() + row * 128 + 128,
                               rgba.begin() + (31 - row) * 128))
            << "row " << row << " is the stored picture's row " << 31 - row;
    // A picture that looked the same upside down would pass the row check without having been
    // turned at all.
    EXPECT_NE(upright, rgba) << "the portrait is not the same upside down";
    EXPECT_EQ(rgba[3], 0) << "the keyed corner stays transparent";
    // The alpha of texel (16, 16), near the middle of the picture, where the person must be
    // opaque.
    EXPECT_EQ(rgba[(16 * 32 + 16) * 4 + 3], 255);
    std::filesystem::remove_all(folder);
}

}  // namespace
