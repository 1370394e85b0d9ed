// The texture resource over entries the texture writer built: levels read
// straight into the console texture's storage, one read per level where the
// pitches agree and row by row where they do not, the palette, the recorded
// size, refresh, attach, what the renderer holds, and entries that do not
// hold what their definition claims.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/DataHeaderLayout.h"
#include "common/engine/resource/ResourceHeaps.h"
#include "common/engine/resource/TextureLayout.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Most tests build an entry or a memory form with the writer's functions, load it through a stack
// ERTexture or through the texture manager, and compare what the device texture and the renderer
// then hold. Texture counts are checked against the baseline m_textures, so a texture left alive
// would upset them. A resource taken from the manager is therefore given back with SafeDelete or
// DelRef, while a stack ERTexture cleans up when it leaves scope. Whatever a test selects in the
// renderer has to be deselected or destroyed before it ends.
class ERTextureTest : public GraphicsKindsWorld {};

std::vector<uint8_t> TextureEntryOf(const TextureFields& f, const std::vector<uint8_t>& texels,
                                    const std::vector<uint8_t>& palette = {})
{
    std::vector<uint8_t> entry;
    // The status is checked with EXPECT because gtest's ASSERT macros need a function returning
    // void. If building fails, the test carries on with whatever the writer left in the entry.
    const WriteStatus status = BuildTextureEntry("tex", f, texels, palette, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// The cast is unchecked and passes null through, so a test that expects a texture has to check the
// result before it uses it.
ENgcTexture* DeviceOf(const ERTexture* texture) { return static_cast<ENgcTexture*>(texture->GetTexture()); }

// The first bytes of level 0 as the device keeps them.
std::vector<uint8_t> Level0(ENgcTexture* device, size_t count)
{
    int pitchX = 0;
    int pitchY = 0;
    // Both pitches are outputs the call demands and are ignored here: the bytes come back as they
    // lie in storage, padding between rows included. The device must not be null and count must
    // stay within the image.
    const uint8_t* level = device->UpdateMipLevel(0, pitchX, pitchY);
    return std::vector<uint8_t>(level, level + count);
}

TEST_F(ERTextureTest, AnEntryWithoutMipLevelsReadsOneLevelThenItsPalette)
{
    TextureFields f = TextureFieldsOf(8, 4, 8, 132);  // C8, one 8 x 4 tile
    f.paletteFormat = 1;
    f.paletteSize = 16;
    f.bitsPerPaletteEntry = 16;
    // Pattern counts up from its seed in steps of 7, so seeds 1 and 99 give texels and palette
    // different bytes, and a mix-up of the two shows in the comparisons below.
    const std::vector<uint8_t> texels = Pattern(32, 1);
    const std::vector<uint8_t> palette = Pattern(32, 99);
    const std::vector<uint8_t> entry = TextureEntryOf(f, texels, palette);
    CountingFile file(entry);
    auto* const texture = static_cast<ERTexture*>(_textureman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 7));
    ASSERT_NE(texture, nullptr);
    ENgcTexture* const device = DeviceOf(texture);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Level0(device, 32), texels);
    ASSERT_NE(device->UpdatePalette(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(device->UpdatePalette(), device->UpdatePalette() + 32), palette)
        << "a second level would have taken the palette's bytes";
    // Ending exactly at the entry's end shows that 32 texel bytes and 16 x 16 bits = 32 palette
    // bytes were read and nothing else.
    EXPECT_EQ(file.Tell(), int32_t(entry.size()));
    EXPECT_EQ(texture->GetResId(), 7u);
    texture->SafeDelete();
}

TEST_F(ERTextureTest, LevelsAreReadInOneBlockWhereThePitchesAgreeAndRowByRowWhereTheyDoNot)
{
    // 4-bit texels in tiles of 8 x 8: an 8-texel row is 4 bytes on both sides;
    // a 3-texel row is 2 bytes stored and 4 in the device.
    const struct {
        uint16_t w;
        uint16_t h;
        int levelReads;
        std::vector<uint8_t> deviceRows;
    } cases[] = {
        {8, 8, 1, Pattern(32, 5)},
        {3, 2, 2, {5, 12, 0, 0, 19, 26, 0, 0}},
    };
    for (const auto& c : cases) {
        const TextureFields f = TextureFieldsOf(c.w, c.h, 4, 131);
        const std::vector<uint8_t> texels = Pattern(size_t(TextureTexelBytes(f)), 5);
        const std::vector<uint8_t> entry = TextureEntryOf(f, texels);
        CountingFile file(entry);
        ERTexture texture;
        ASSERT_TRUE(texture.LoadEntry(file, uint32_t(entry.size()))) << c.w << " x " << c.h;
        // The header's fixed part, name and size word, the definition, then the level.
        EXPECT_EQ(file.m_reads - 4, c.levelReads) << c.w << " x " << c.h;
        EXPECT_EQ(Level0(DeviceOf(&texture), c.deviceRows.size()), c.deviceRows) << c.w << " x " << c.h;
    }
}

TEST_F(ERTextureTest, APaletteTheDeviceHasNoRoomForIsNotRead)
{
    // The definition still claims a palette, 4 entries of 16 bits or 8 bytes, and the entry really
    // holds it. The load has to succeed without it, since only the device lacks the place to put
    // it.
    TextureFields f = TextureFieldsOf(4, 4, 32, 1);  // RGBA8 keeps no palette
    f.paletteFormat = 2;
    f.paletteSize = 4;
    f.bitsPerPaletteEntry = 16;
    const std::vector<uint8_t> entry = TextureEntryOf(f, Pattern(64, 3), Pattern(8, 4));
    CountingFile file(entry);
    ERTexture texture;
    EXPECT_TRUE(texture.LoadEntry(file, uint32_t(entry.size())));
    ASSERT_NE(texture.GetTexture(), nullptr);
    EXPECT_EQ(texture.GetTexture()->UpdatePalette(), nullptr);
    EXPECT_EQ(file.m_reads, 5) << "header (three reads), definition and the one level";
    // The reader stops in front of the 8 palette bytes: they are left unread, not read and thrown
    // away.
    EXPECT_EQ(file.Tell(), int32_t(entry.size() - 8));
}

TEST_F(ERTextureTest, TheRecordedSizeCountsLevelZeroAndThePaletteOnly)
{
    const TextureFields f = TextureFieldsOf(64, 64, 32, 1, 4);
    ERTexture* const texture = TextureFrom(TextureEntryOf(f, Pattern(size_t(TextureTexelBytes(f)), 0)));
    // Level 0 alone is 64 x 64 x 4 = 16384 bytes. The three smaller levels are missing from this
    // figure although the device holds them, so the recorded size is no measure of the memory a
    // mipmapped texture takes.
    EXPECT_EQ(texture->GetResSize(), 16384u);
    ASSERT_NE(texture->GetTexture(), nullptr);
    // Each level halves both sides and so needs a quarter of the bytes: 64, 32, 16 and 8 texels
    // square at 4 bytes each.
    EXPECT_EQ(DeviceOf(texture)->GetImageSize(), 16384u + 4096u + 1024u + 256u);
    texture->SafeDelete();
}

// Small blocks come from the pools whatever heap asks, the facade among them;
// its format implementation and the image are larger.
TEST_F(ERTextureTest, TheDeviceTextureAndItsTexelsLiveInTheTextureHeap)
{
    // These counters are global, so the test works with differences from their values at the start
    // and not with absolute numbers.
    const int32_t live = _ngcTexCount;
    const uint32_t bytes = _ngcTexMem;
    const TextureFields f = TextureFieldsOf(64, 64, 32, 1);
    ERTexture* const texture = TextureFrom(TextureEntryOf(f, Pattern(size_t(TextureTexelBytes(f)), 0)));
    ENgcTexture* const device = DeviceOf(texture);
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->GetImplementation(), nullptr);
    EXPECT_TRUE(ResourceLiesInHeap(device->GetImplementation(), TextureHeap()));
    EXPECT_TRUE(ResourceLiesInHeap(device->GetImplementation()->GetImage(), TextureHeap()));
    EXPECT_EQ(_ngcTexCount, live + 1);
    // Only the image's 64 x 64 x 4 bytes are added; the facade and its format implementation do
    // not show up in this counter.
    EXPECT_EQ(_ngcTexMem, bytes + 16384);
    EXPECT_EQ(_pGfx->GetTextureCount(), m_textures + 1);
    texture->SafeDelete();
    // Deleting the resource has to release the device texture with it, which brings both counters
    // back to where they began.
    EXPECT_EQ(_ngcTexCount, live);
    EXPECT_EQ(_ngcTexMem, bytes);
}

TEST_F(ERTextureTest, TheMemoryFormSkipsItsFirstWord)
{
    const TextureFields f = TextureFieldsOf(4, 4, 32, 1);
    const std::vector<uint8_t> texels = Pattern(64, 8);
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildTextureMemoryForm(f, texels, {}, image).Ok());
    ERTexture texture;
    ASSERT_TRUE(texture.Load(image.data(), uint32_t(image.size())));
    EXPECT_EQ(Level0(DeviceOf(&texture), 64), texels);
    // The second load goes into an object that already holds a good texture. Failing must drop
    // that one too, so that a caller never finds the old image after a load that returned false.
    EXPECT_FALSE(texture.Load(image.data(), uint32_t(image.size() - 1))) << "one byte short of the level";
    EXPECT_EQ(texture.GetTexture(), nullptr);
}

// With a 4-texel tile and an odd texel size, a level sized from packed bits
// was shorter than the pitch × rows the device hands out for it. Texel sizes
// other than the format's are refused now, odd ones with them; odd sides
// still pad their levels to whole tiles.
TEST_F(ERTextureTest, EveryLevelHoldsThePitchTimesTheRowsItHandsOut)
{
    const struct {
        uint16_t w;
        uint16_t h;
        uint8_t bits;
        uint8_t format;
        uint16_t levels;
        // False where the texel size does not belong to the format, as with 1 bit for format 1,
        // which appears below with 32 bits as well.
        bool made;
    } cases[] = {
        {1, 33, 1, 1, 1, false},   {5, 3, 3, 130, 2, false}, {2, 7, 5, 133, 3, false},
        {9, 9, 7, 1, 4, false},    {1, 33, 32, 1, 1, true},  {5, 3, 16, 130, 2, true},
        {2, 7, 24, 133, 3, true},  {9, 9, 4, 129, 4, true},  {64, 64, 32, 1, 4, true},
    };
    for (const auto& c : cases) {
        const TextureFields f = TextureFieldsOf(c.w, c.h, c.bits, c.format, c.levels);
        std::vector<uint8_t> image;
        ASSERT_TRUE(BuildTextureMemoryForm(f, Pattern(size_t(TextureTexelBytes(f)), 3), {}, image).Ok());
        ERTexture texture;
        ASSERT_EQ(texture.Load(image.data(), uint32_t(image.size())), c.made)
            << c.w << "x" << c.h << " bits " << int(c.bits);
        if (!c.made) continue;
        ENgcTexture* const device = DeviceOf(&texture);
        ASSERT_NE(device, nullptr);
        int pitchX = 0;
        int pitchY = 0;
        // Level 0 starts the image, so a level's distance from this address is its offset within
        // GetImageSize.
        const uint8_t* const base = device->UpdateMipLevel(0, pitchX, pitchY);
        for (int level = 0; level < c.levels; ++level) {
            const uint8_t* const dest = device->UpdateMipLevel(level, pitchX, pitchY);
            ASSERT_NE(dest, nullptr);
            // Offset plus pitch times rows is the furthest byte a writer may touch by trusting the
            // two pitches. For 1 x 33 texels at 32 bits, padding to 4 x 4 tiles gives 4 x 36 x 4 =
            // 576 bytes, not the 132 of the bare texels. The sum is done in 64 bits so that it
            // cannot wrap and pass by accident.
            EXPECT_LE(uint64_t(dest - base) + uint64_t(pitchX) * uint32_t(pitchY), device->GetImageSize())
                << c.w << "x" << c.h << " bits " << int(c.bits) << " level " << level;
        }
    }
}

// A texture's memory form as a movie container could hand it over: one
// texel wide, 33 rows of 1-bit texels in 4 x 4 tiles, each row a byte. The
// processor reads RGBA8 tiles at 32 bits a texel, past a level sized from
// one bit: no texture is made.
TEST_F(ERTextureTest, OneBitTexelsInFourTexelTilesMakeNoTexture)
{
    const std::vector<uint8_t> image = {
        0x00, 0x00, 0x00, 0x09, 0x54, 0x58, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61,
        0x02, 0x00, 0x00, 0x01, 0x00, 0x21, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0xfc, 0xbb, 0xc8, 0xd5, 0xfc,
        0x3b, 0x00, 0xfc, 0xd5, 0xe2, 0xef, 0xc8, 0xfc, 0xe2, 0xef, 0xc8, 0xd5, 0xd5, 0xe2, 0xef, 0xc8, 0xd5, 0xfc,
        0xe2, 0xef, 0xc8, 0xd5, 0xfc, 0xd5, 0xe2, 0xef, 0xc8, 0xd5, 0xfc, 0xe2, 0xef, 0xc8, 0xd5,
    };
    ERTexture texture;
    EXPECT_FALSE(texture.Load(image.data(), uint32_t(image.size())));
    EXPECT_EQ(texture.GetTexture(), nullptr);
}

TEST_F(ERTextureTest, AnEntryOfAnotherVersionChangesNothing)
{
    std::vector<uint8_t> entry = SmallTextureEntry(2);
    // The version is patched in the finished entry, in the big-endian order the header is stored
    // in, so everything else about the entry stays valid and the version alone causes the refusal.
    StoreBE32(entry.data() + DataHeaderLayout::kVersionOffset, 8);
    CountingFile file(entry);
    ERTexture texture;
    EXPECT_FALSE(texture.LoadEntry(file, uint32_t(entry.size())));
    EXPECT_EQ(texture.GetTexture(), nullptr);
    // A refused entry leaves the reader at its start, whatever part of the header was looked at.
    EXPECT_EQ(file.Tell(), 0);
}

TEST_F(ERTextureTest, TheCallbackSlotsNeverBecomeCallbacks)
{
    TextureFields f = TextureFieldsOf(4, 4, 32, 1);
    // The stored definition has words in the places where the live ETextureDef keeps two function
    // pointers and a name pointer. Taken over as they are, these values would be called or read as
    // addresses; the load has to put null, null and a fixed name there instead.
    f.allocSlot = 0x80001234;
    f.freeSlot = 0x80005678;
    f.nameSlot = 0x80009ABC;
    ERTexture* const texture = TextureFrom(TextureEntryOf(f, Pattern(64, 0)));
    ASSERT_NE(texture->GetTexture(), nullptr);
    const ETextureDef& def = texture->GetTexture()->GetTextureDef();
    EXPECT_EQ(def.pfnAllocAlign, nullptr);
    EXPECT_EQ(def.pfnFree, nullptr);
    EXPECT_STREQ(def.name, "N/A");
    texture->SafeDelete();
}

// The definition claims more than the entry holds: no texture, and nothing
// read past the entry.
TEST_F(ERTextureTest, DataThatDoesNotFitTheHeaderOrTheEntryLeavesNoTexture)
{
    TextureFields palette = TextureFieldsOf(8, 4, 8, 132);
    palette.paletteFormat = 1;
    palette.paletteSize = 16;
    palette.bitsPerPaletteEntry = 16;
    const TextureFields huge = TextureFieldsOf(65535, 65535, 32, 1, 16);
    const struct {
        const char* what;
        TextureFields fields;
        size_t cut;           // bytes taken from the stored data
        uint32_t entryShort;  // bytes the entry's length falls short of the header's
        // Zero means the size is not checked. The other values follow from the definition alone,
        // so they hold even though the data behind it is incomplete.
        uint32_t recordedSize;
    } cases[] = {
        {"a level one byte short", TextureFieldsOf(4, 4, 32, 1, 2), 1, 0, 64},
        {"the palette one byte short", palette, 1, 0, 32 + 32},
        {"no definition", TextureFieldsOf(4, 4, 32, 1), 64 + 31, 0, 0},
        {"an entry shorter than its header says", TextureFieldsOf(4, 4, 32, 1), 0, 1, 64},
        // (65535 x 65535 x 32) / 8, past 32 bits, kept to the size's 24 bits.
        {"sizes past 32 bits", huge, 0, 0, 0xF80004},
    };
    for (const auto& c : cases) {
        const uint64_t texelBytes = TextureTexelBytes(c.fields);
        // Splits off the case whose texels would run to gigabytes; under 1 MiB the data is really
        // built.
        const bool fits = texelBytes < (1u << 20);
        std::vector<uint8_t> payload;
        if (fits) {
            // The entry count and width are fixed at 16 and 16 to match the one case with a
            // palette. A new case with another palette size needs this line changed as well.
            const size_t paletteBytes = c.fields.paletteFormat ? size_t(TexturePaletteBytes(16, 16)) : 0;
            ASSERT_TRUE(BuildTexturePayload(c.fields, Pattern(size_t(texelBytes), 1), Pattern(paletteBytes, 2), payload)
                            .Ok());
        } else {
            // A valid payload for an empty texture is built first, then its sides and level count
            // are overwritten, so the definition claims the huge size with no texels behind it.
            ASSERT_TRUE(BuildTexturePayload(TextureFieldsOf(0, 0, 32, 1), {}, {}, payload).Ok());
            TStoredRecord<TextureDefinitionLayout> def(payload.data());
            def.Set<TextureDefinitionLayout::xsize>(c.fields.xsize);
            def.Set<TextureDefinitionLayout::ysize>(c.fields.ysize);
            def.Set<TextureDefinitionLayout::mipMapLevels>(c.fields.mipMapLevels);
            std::memcpy(payload.data(), def.Bytes(), def.Size());
        }
        // Cutting before the header is built keeps header and payload in agreement, so that only
        // the definition claims too much. The disagreement between header and entry length is made
        // separately, through entryShort.
        payload.resize(payload.size() - c.cut);
        DataHeaderFields header{kTextureVersion, kTextureSignature, 0, "tex"};
        std::vector<uint8_t> entry;
        ASSERT_TRUE(BuildDataEntry(header, payload, entry).Ok());
        // Bytes after the entry that a reader must not reach.
        std::vector<uint8_t> file = entry;
        file.resize(file.size() + 64, 0xEE);
        const uint32_t length = uint32_t(entry.size()) - c.entryShort;
        CountingFile reader(file);
        ERTexture texture;
        EXPECT_FALSE(texture.LoadEntry(reader, length)) << c.what;
        EXPECT_EQ(texture.GetTexture(), nullptr) << c.what;
        EXPECT_LE(reader.Tell(), int32_t(length)) << c.what;
        if (c.recordedSize != 0) {
            EXPECT_EQ(texture.GetResSize(), c.recordedSize) << c.what;
        }
    }
    // Also catches a device texture that was created before the data ran out and then not
    // released.
    EXPECT_EQ(_pGfx->GetTextureCount(), m_textures);
}

TEST_F(ERTextureTest, AFormatTheConsoleHasNoTextureForLeavesNoTexture)
{
    TextureFields f = TextureFieldsOf(8, 4, 8, 0);  // colour-index with 16-bit entries
    f.paletteFormat = 1;
    f.paletteSize = 4;
    f.bitsPerPaletteEntry = 16;
    ERTexture* const texture = TextureFrom(TextureEntryOf(f, Pattern(32, 0), Pattern(8, 0)));
    // A failed load does not make the manager return null, so code that gets a resource still has
    // to check GetTexture before using it.
    ASSERT_NE(texture, nullptr) << "the resource is handed out without texture";
    EXPECT_EQ(texture->GetTexture(), nullptr);
    EXPECT_EQ(_pGfx->GetTextureCount(), m_textures) << "the failed texture is not counted";
    texture->SafeDelete();
}

TEST_F(ERTextureTest, ARefreshRebuildsTheTextureInPlaceBetweenTwoFlushes)
{
    const TextureFields f = TextureFieldsOf(4, 4, 32, 1);
    const std::vector<uint8_t> first = TextureEntryOf(f, Pattern(64, 1));
    const std::vector<uint8_t> second = TextureEntryOf(f, Pattern(64, 2));
    ERTexture texture;
    // Taken before the first call, so each check below counts all flushes since the start: none
    // for the null file, none for the first load, two for the rebuild.
    const uint32_t flushes = _pGfx->GetFlushCount();
    texture.Refresh(nullptr);
    EXPECT_EQ(texture.GetTexture(), nullptr);
    EXPECT_EQ(_pGfx->GetFlushCount(), flushes) << "a null file does nothing";

    EMemoryFile firstFile(first.data(), uint32_t(first.size()));
    texture.Refresh(&firstFile);
    ETexture* const device = texture.GetTexture();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(_pGfx->GetFlushCount(), flushes) << "without a texture it is a plain load";

    EMemoryFile secondFile(second.data(), uint32_t(second.size()));
    texture.Refresh(&secondFile);
    // The device texture keeps its address and only its contents change, so a pointer taken before
    // the refresh still points at the live texture.
    EXPECT_EQ(texture.GetTexture(), device);
    EXPECT_EQ(Level0(DeviceOf(&texture), 64), Pattern(64, 2));
    EXPECT_EQ(_pGfx->GetFlushCount(), flushes + 2);
    EXPECT_EQ(_pGfx->GetTextureCount(), m_textures + 1);
}

TEST_F(ERTextureTest, AttachTakesATextureAndDropsTheOneItHad)
{
    ERTexture* const texture = TextureFrom(SmallTextureEntry(1));
    ETextureDef def;
    def.xsize = 8;
    def.ysize = 8;
    // Made directly through the device, so until Attach it belongs to no resource and counts as a
    // second texture beside the resource's own.
    ETexture* const made = _pGfx->CreateTexture(def);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(_pGfx->GetTextureCount(), m_textures + 2);
    texture->Attach(made);
    EXPECT_EQ(texture->GetTexture(), made);
    EXPECT_EQ(_pGfx->GetTextureCount(), m_textures + 1);
    // The test does not free the attached texture itself, because the resource took it over in
    // Attach.
    texture->SafeDelete();
}

TEST_F(ERTextureTest, ATextureTheRendererHasSelectedIsNotSafeToDelete)
{
    ERTexture* const texture = TextureFrom(SmallTextureEntry(1));
    auto* const device = DeviceOf(texture);
    EXPECT_TRUE(texture->IsSafeToDelete());
    for (const int stage : {0, 1}) {
        _pNgcRend->SetTexture(device, stage);
        EXPECT_FALSE(texture->IsSafeToDelete()) << "stage " << stage;
        // Clears only the general renderer pointer; the texture stays selected in the console
        // renderer. The checks around it are EXPECTs, so a failure does not skip the line that
        // restores the pointer, which later code depends on.
        _pRend = nullptr;
        EXPECT_TRUE(texture->IsSafeToDelete()) << "without a renderer nothing is selected";
        _pRend = _pNgcRend;
        _pNgcRend->SetTexture(nullptr, stage);
    }
    EXPECT_TRUE(texture->IsSafeToDelete());
    texture->SafeDelete();
}

TEST_F(ERTextureTest, DestroyingASelectedTextureDeselectsBothStagesFirst)
{
    ERTexture* const selected = TextureFrom(SmallTextureEntry(1));
    ERTexture* const other = TextureFrom(SmallTextureEntry(2));
    // The texture to be destroyed sits in stage 1 only and another one in stage 0. Stage 0 is
    // expected to come out empty too: destroying a selected texture clears both stages, not just
    // the one that held it.
    _pNgcRend->SetTexture(DeviceOf(other), 0);
    _pNgcRend->SetTexture(DeviceOf(selected), 1);
    selected->SafeDelete();
    EXPECT_EQ(_pRend->GetCurrentTexture(0), nullptr);
    EXPECT_EQ(_pRend->GetCurrentTexture(1), nullptr);
    other->SafeDelete();
}

TEST_F(ERTextureTest, TheCacheKeepsATextureTheRendererStillHas)
{
    StartKinds({KindEntry("textures", "grass", SmallTextureEntry(1)), KindEntry("textures", "bark", SmallTextureEntry(2))});
    ERTexture* const grass = _textureman.AddRef("grass");
    ERTexture* const bark = _textureman.AddRef("bark");
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(bark, nullptr);
    // The seed 2 bytes show that the name led to bark's own entry and not to grass's.
    EXPECT_EQ(Level0(DeviceOf(bark), 64), Pattern(64, 2));
    _pNgcRend->SetTexture(DeviceOf(grass), 1);
    // With caching on, dropping the last reference leaves the resource loaded until the next
    // sweep. Both are now unreferenced, and the renderer's hold on grass is the only difference
    // between them.
    _textureman.DelRef(grass, ENABLE_CACHING);
    _textureman.DelRef(bark, ENABLE_CACHING);
    _textureman.FreeUnreferencedResources();
    // Checked by id, since bark's pointer is no longer valid after the sweep.
    EXPECT_TRUE(_textureman.IsLoaded(Id("grass")));
    EXPECT_FALSE(_textureman.IsLoaded(Id("bark")));
    // Once deselected, grass has nothing left to keep it, and the same sweep that passed it over
    // now frees it.
    _pNgcRend->SetTexture(nullptr, 1);
    _textureman.FreeUnreferencedResources();
    EXPECT_FALSE(_textureman.IsLoaded(Id("grass")));
}

}  // namespace
