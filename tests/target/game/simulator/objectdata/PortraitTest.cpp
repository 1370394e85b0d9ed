// Portraits of object types: the empty portrait, the 'thmb' stream of a
// type's portrait and its alpha widening, the shader a portrait lives in, and
// how a player-made person finds its saved portrait, over the console's
// graphics manager and the neighbourhood save image held in memory.
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/ThumbnailLoader.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using PL = ObjDefinitionLayout;

constexpr int32_t kLamp = 0x2100, kMaid = 0x2200;
// Shader id in the maid's character row. No shader has this id until a test registers one, so both
// the missing and the present case can be tried.
constexpr uint32_t kMaidShader = 0x77;

// A portrait in plain memory: 32 x 32 one-byte palette indexes, then 256 palette entries of four
// bytes. Each half is 1024 bytes, which gives the 2048 bytes the stream test expects after the
// header.
struct Portrait {
    std::array<uint8_t, ThumbnailLoader::kTexelBytes> texels{};
    std::array<uint8_t, ThumbnailLoader::kPaletteBytes> palette{};
};

// Stacks the object data world on the graphics one, so types loaded from an image can own real
// textures and shaders. The save store and the neighbourhood file are members, and both are
// reached through globals that TearDown must clear.
class PortraitTest : public TObjectDataWorld<GraphicsKindsWorld> {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        StartKinds({});
        GetWexFileManager()->SetStore(&m_store);
        ObjectDataImage image = Files(3);
        image.files[0].name = "a";
        image.files[1].name = "maid";
        image.files[2].name = "person";
        // Matches the character row passed to Load, which makes the maid a non-player character
        // whose portrait is kMaidShader.
        image.files[1].npcBodyType = "npc_maid";
        ObjDefinitionRecord lamp;
        lamp.Set<PL::guid>(kLamp);
        lamp.Set<PL::resID>(128);
        ObjDefinitionRecord person;
        person.Set<PL::guid>(0x7777);
        person.Set<PL::resID>(128);
        person.Set<PL::type>(2);
        // Copies the person's resource id and type, so the maid differs from the template person
        // only in GUID and in the file she is in.
        ObjDefinitionRecord maid = person;
        maid.Set<PL::guid>(kMaid);
        image.files[0].definitions = {lamp};
        image.files[1].definitions = {maid};
        image.files[2].definitions = {person};
        image.templatePersonFile = 2;
        Load(image, {{"npc_maid", 0, 0, 0, kMaidShader, u"Maid"}});
    }
    void TearDown() override
    {
        // The globals let go of m_ngh and m_store here, before the fixture destroys them. The
        // tests that never installed m_ngh go through the same path, as clearing a null pointer
        // again does no harm.
        SetNghResFile(nullptr);
        GetWexFileManager()->SetStore(nullptr);
        TObjectDataWorld::TearDown();
    }

    // A player-made person with a description.
    ObjSelector* Person(int32_t guid, int32_t slot = -1)
    {
        // The low byte of the GUID becomes the resource id, 0x4203 giving 3, so people made within
        // one test need different low bytes.
        ObjSelector* const sel = m_folder.AddUserSelector(guid, int16_t(guid & 0xFF), false);
        EXPECT_NE(sel, nullptr);
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT above and
        // this early return.
        if (!sel) return nullptr;
        auto* const description = new DovVokDescription;
        // Slot -1 means that no portrait is saved; slots from 0 up name one in the neighbourhood
        // file.
        description->m_nThumbnailIndex = slot;
        sel->SetVokDescription(description);
        return sel;
    }

    // A portrait texture holding p; the caller hands it on.
    static ETexture* TextureOf(const Portrait& p)
    {
        // Created without pixel data and then filled through WriteTexture, the same layout that
        // Read takes apart again.
        ETexture* const texture = TextureUtils::CreateTexture8("test", 32, 32, nullptr);
        EXPECT_NE(texture, nullptr);
        if (texture) {
            EXPECT_TRUE(ThumbnailLoader::WriteTexture(texture, p.texels.data(), p.palette.data()));
        }
        return texture;
    }

    // Copies the texture out and leaves it alone; destroying it stays with whoever holds it.
    static Portrait Read(ETexture* texture)
    {
        Portrait p;
        EXPECT_TRUE(ThumbnailLoader::ReadTexture(texture, p.texels.data(), p.palette.data()));
        return p;
    }

    // Texels and palette from the position; alpha of entry i is alpha(i).
    template <class Alpha>
    static Portrait Numbered(Alpha alpha)
    {
        Portrait p;
        // The row number is added because i * 7 alone repeats every 256 texels, that is every 8
        // rows. With it, texel 0 is 0 but texel 256 is 1792 + 8, which wraps to 8, so rows that
        // change places are noticed.
        for (size_t i = 0; i < p.texels.size(); ++i) p.texels[i] = uint8_t(i * 7 + i / 32);
        // The three colour bytes follow different formulas, so swapped channels show up: entry 1
        // is 1, 254, 3 and then alpha(1).
        for (size_t i = 0; i < 256; ++i) {
            p.palette[4 * i] = uint8_t(i);
            p.palette[4 * i + 1] = uint8_t(255 - i);
            p.palette[4 * i + 2] = uint8_t(i * 3);
            p.palette[4 * i + 3] = alpha(i);
        }
        return p;
    }

    WexFileStore m_store;
    NghResFile m_ngh;
};

// The squares are 16 texels wide: index 0 where x / 16 + y / 16 is even, 255 where it is odd. So
// (15, 15) is still in the first square, (16, 0) starts the second, and (16, 16) is back to 0.
TEST_F(PortraitTest, TheEmptyPortraitIsACheckerboardOfItsTwoMarkedColours)
{
    ETexture* const empty = ThumbnailLoader::CreateEmptyThumbnail();
    ASSERT_NE(empty, nullptr);
    const Portrait p = Read(empty);
    // Nothing else owns this texture, as it was never given to a type. The checks below use the
    // copy.
    _pGfx->Destroy(empty);
    const struct {
        int x, y;
        uint8_t index;
    } texels[] = {{0, 0, 0}, {16, 0, 255}, {0, 16, 255}, {16, 16, 0}, {15, 15, 0}, {31, 0, 255}, {31, 31, 0}};
    for (const auto& t : texels) EXPECT_EQ(p.texels[size_t(t.y * 32 + t.x)], t.index) << t.x << ", " << t.y;
    const std::array<uint8_t, 4> first{p.palette[0], p.palette[1], p.palette[2], p.palette[3]};
    const std::array<uint8_t, 4> other{p.palette[4], p.palette[5], p.palette[6], p.palette[7]};
    // Entry 255 starts at byte 4 * 255 = 1020. Entries 0 and 255 are the two the texels use; entry
    // 1 above shows the filler of an entry that is not used.
    const std::array<uint8_t, 4> last{p.palette[1020], p.palette[1021], p.palette[1022], p.palette[1023]};
    EXPECT_EQ(first, (std::array<uint8_t, 4>{0x00, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(other, (std::array<uint8_t, 4>{0x55, 0x55, 0x55, 0x55}));
    EXPECT_EQ(last, (std::array<uint8_t, 4>{0x00, 0xFF, 0x00, 0x00}));
}

TEST_F(PortraitTest, APortraitLivesInAShaderUnderItsGUIDAndGoesWithoutCaching)
{
    ObjSelector* const lamp = m_folder.GetSelectorByGUID(kLamp);
    ETexture* const texture = TextureOf(Numbered([](size_t) { return uint8_t(255); }));
    // Setting a texture wraps it in a shader of the type's own; shader and texture are both filed
    // under the type's GUID, which the checks below read back.
    lamp->SetThumbnail(texture);
    ASSERT_EQ(lamp->GetThumbnailTexture(), texture);
    ERShader* const shader = lamp->GetThumbnailShader();
    EXPECT_EQ(shader->GetResId(), uint32_t(kLamp));
    EXPECT_EQ(shader->GetResSize(), ObjSelector::kThumbnailResSize);
    EXPECT_EQ(shader->GetRTextureForRenderPass(0)->GetResId(), uint32_t(kLamp));
    EXPECT_TRUE(_shaderman.IsLoaded(uint32_t(kLamp)));

    lamp->SetThumbnail(texture);
    EXPECT_EQ(lamp->GetThumbnailShader(), shader) << "the texture it shows already changes nothing";

    ERShader* held = nullptr;
    ASSERT_TRUE(lamp->GetThumbnail(&held));
    EXPECT_EQ(held, shader);
    // GetThumbnail hands out a reference of its own, which the caller must give back. The type
    // still holds its reference, so the shader lives on until DestroyThumbnail.
    _shaderman.DelRef(held, ENABLE_CACHING);

    lamp->DestroyThumbnail();
    EXPECT_EQ(lamp->GetThumbnailShader(), nullptr);
    EXPECT_FALSE(_shaderman.IsLoaded(uint32_t(kLamp))) << "a portrait is never cached";
    // The lamp is neither a character nor a person with a description, so once its portrait is
    // gone there is nowhere to look for another.
    EXPECT_FALSE(lamp->GetThumbnail(&held)) << "a type with no description finds none";
}

// Whether alpha is widened depends on the whole palette, not on single entries. In the first case
// entry 255 is 129, so all alphas stay and entry 64 keeps 64 / 2 = 32. In the second the largest
// is 128, so each a above 0 becomes 2a - 1: 32 gives 63 and 128 gives 255, while 0 stays 0 and
// does not wrap.
TEST_F(PortraitTest, ThmbCarriesTexelsThenPaletteAndWidensHalfRangeAlpha)
{
    const struct {
        const char* what;
        uint8_t (*alpha)(size_t);
        std::array<uint8_t, 4> alphaOf;  // of entries 0, 1, 64, 255 after reading
    } cases[] = {
        {"one alpha above 128: kept", [](size_t i) { return uint8_t(i == 255 ? 129 : i / 2); }, {0, 0, 32, 129}},
        {"all at most 128: 2a - 1", [](size_t i) { return uint8_t(i == 255 ? 128 : i / 2); }, {0, 0, 63, 255}},
    };
    ObjSelector* const lamp = m_folder.GetSelectorByGUID(kLamp);
    // The stream is read into another type than the one it was written from, so the portrait found
    // there must have come through the stream.
    ObjSelector* const person = Person(0x4201);
    for (const auto& c : cases) {
        const Portrait saved = Numbered(c.alpha);
        lamp->SetThumbnail(TextureOf(saved));
        ThumbnailLoader writer(lamp);
        Memory::HandleNode* const blob = ReconSaveObject(&writer, ThumbnailLoader::kResType, 130);
        ASSERT_NE(blob, nullptr) << c.what;
        // The size after the header is 1024 bytes of texels plus 1024 bytes of palette; nothing
        // else is stored.
        EXPECT_EQ(Memory::HGetSize(blob), uint32_t(ReconBuilder::kHeaderSize + 2048)) << c.what;
        ThumbnailLoader reader(person);
        EXPECT_EQ(ReconLoadObject(&reader, blob, ThumbnailLoader::kResType), 0) << c.what;
        // Loading does not take the blob over, so it is freed here. In the second round the person
        // still shows the first portrait, which the load has to replace.
        Memory::HFree(blob);

        const Portrait loaded = Read(person->GetThumbnailTexture());
        EXPECT_EQ(loaded.texels, saved.texels) << c.what;
        const size_t entries[] = {0, 1, 64, 255};
        for (size_t k = 0; k < 4; ++k) {
            const size_t e = entries[k];
            EXPECT_EQ(loaded.palette[4 * e + 3], c.alphaOf[k]) << c.what << ", entry " << e;
            EXPECT_EQ(loaded.palette[4 * e], saved.palette[4 * e]) << "colours stay: " << c.what;
        }
    }
}

// Setting a portrait from a shader copies the texture of that shader, so the two types can drop
// their portraits independently. A texture of other dimensions is refused and the type stays
// without a portrait.
TEST_F(PortraitTest, AShaderGivesACopyOfItsTextureOnlyInThePortraitsLayout)
{
    ObjSelector* const lamp = m_folder.GetSelectorByGUID(kLamp);
    ObjSelector* const person = Person(0x4205);
    const Portrait look = Numbered([](size_t i) { return uint8_t(i); });
    lamp->SetThumbnail(TextureOf(look));
    person->SetThumbnail(lamp->GetThumbnailShader());
    ASSERT_NE(person->GetThumbnailTexture(), nullptr);
    EXPECT_NE(person->GetThumbnailTexture(), lamp->GetThumbnailTexture()) << "a copy, not the same texture";
    EXPECT_EQ(Read(person->GetThumbnailTexture()).texels, look.texels);

    // Also an 8-bit texture, but twice as large as a portrait, so only its dimensions can be the
    // reason for refusing it.
    ETexture* const wide = TextureUtils::CreateTexture8("wide", 32, 64, nullptr);
    ASSERT_NE(wide, nullptr);
    auto* const other = new ERShader;
    other->CreateEShaderForTexture(wide);
    ObjSelector* const nobody = Person(0x4206);
    nobody->SetThumbnail(other);
    EXPECT_EQ(nobody->GetThumbnailShader(), nullptr) << "64 x 32 is not a portrait";
    // The reference from creating the shader is still the test's, so the test releases it.
    other->DelRef();
}

// The 1500 bytes hold all 1024 texels but only 476 of the 1024 palette bytes. The failure
// therefore comes after the first half was read, and a loader that set the texture before checking
// would leave a half-read portrait on the person.
TEST_F(PortraitTest, AStreamCutShortLeavesThePortraitAlone)
{
    ObjSelector* const person = Person(0x4202);
    uint8_t bytes[1500] = {};
    ReconBuffer r(bytes, sizeof bytes, ReconBuffer::kReading, false);
    ThumbnailLoader reader(person);
    // Called directly on a bare buffer, without the header that ReconSaveObject puts in front.
    reader.DoStream(&r, 130);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(person->GetThumbnailShader(), nullptr);
}

TEST_F(PortraitTest, APlayerMadePersonFindsItsSavedPortraitElseAnEmptyOne)
{
    ObjSelector* const saved = Person(0x4203, 3);
    ObjSelector* const unsaved = Person(0x4204, -1);
    // Every alpha is at least 128 and most are above it, so loading keeps them as they are.
    const Portrait look = Numbered([](size_t i) { return uint8_t(i | 0x80); });
    saved->SetThumbnail(TextureOf(look));
    // Must be installed before SaveUserData and GetThumbnail, so that the saved portrait is found
    // in the same file it was written to.
    SetNghResFile(&m_ngh);
    ASSERT_EQ(m_folder.SaveUserData(&m_ngh), 0);
    // Resource ids are the slot plus one. That keeps 0 free to mean "no portrait", the answer for
    // 0x4204 below.
    EXPECT_NE(m_ngh.GetByID(ThumbnailLoader::kResType, 4, nullptr), nullptr) << "slot 3 is 'thmb' 4";
    EXPECT_EQ(m_ngh.GetResIDFromThumbGUID(0x4203), 4) << "the slot remembers whose it is";
    EXPECT_EQ(m_ngh.GetResIDFromThumbGUID(0x4204), 0);

    // Drops the portrait in memory, so the next GetThumbnail has to read it from the file instead
    // of answering the one it already shows.
    saved->DestroyThumbnail();
    ERShader* held = nullptr;
    ASSERT_TRUE(saved->GetThumbnail(&held));
    _shaderman.DelRef(held, ENABLE_CACHING);
    EXPECT_EQ(Read(saved->GetThumbnailTexture()).texels, look.texels);

    ASSERT_TRUE(unsaved->GetThumbnail(&held));
    _shaderman.DelRef(held, ENABLE_CACHING);
    const Portrait empty = Read(unsaved->GetThumbnailTexture());
    // Texel 16 is the first one of the second square in the top row, and texel 0 lies in the
    // first; together they tell the checkerboard from a blank texture.
    EXPECT_EQ(empty.texels[16], 255) << "the checkerboard";
    EXPECT_EQ(empty.texels[0], 0);
}

TEST_F(PortraitTest, ANonPlayerCharacterShowsItsPortraitShaderElseAnEmptyOne)
{
    ObjSelector* const maid = m_folder.GetSelectorByGUID(kMaid);
    ERShader* held = nullptr;
    ASSERT_TRUE(maid->GetThumbnail(&held)) << "its shader is missing: the empty portrait";
    EXPECT_EQ(Read(maid->GetThumbnailTexture()).texels[16], 255);
    _shaderman.DelRef(held, ENABLE_CACHING);
    // Without this the maid would go on showing the empty portrait, and the shader registered
    // below would not be looked up.
    maid->DestroyThumbnail();

    auto* const portrait = new ERShader;
    // Registered under the id in the maid's character row, which is where GetThumbnail looks for a
    // non-player character.
    ASSERT_TRUE(_shaderman.AddResource(portrait, kMaidShader));
    ASSERT_TRUE(maid->GetThumbnail(&held));
    EXPECT_EQ(held, portrait) << "the character's own portrait shader";
    // One reference comes from creating the shader, one is kept by the type while it shows it, and
    // one went out through held. The two releases below bring the count back to 1.
    EXPECT_EQ(portrait->GetNumRefs(), 3) << "ours, the type's and the one answered";
    _shaderman.DelRef(held, ENABLE_CACHING);
    maid->DestroyThumbnail();
    EXPECT_EQ(portrait->GetNumRefs(), 1);
    // Gives up the last reference without caching, so the shader does not stay in the manager for
    // a later test.
    _shaderman.DelRef(portrait, DISABLE_CACHING);
}

}  // namespace
