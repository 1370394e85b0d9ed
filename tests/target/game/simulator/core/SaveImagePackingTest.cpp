/*
 * Packs thumbnails and save image sub-sections, reads them back, and checks that damaged or
 * oversized data is turned away. The compressor is first driven directly on byte arrays; after
 * that NghResFile does the packing and unpacking, over images built from sample input or over
 * slots it wrote itself. Tests that use NghResFile create a SaveImageWorld first and keep it alive
 * to the end. Order matters when reading: the both section has to be loaded before the thumbnail
 * section is accepted.
 */
#include "common/engine/ngc/ENgcTextureUtil.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/core/ThumbnailCompresser.h"
#include "tests/target/game/simulator/core/SaveImageWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace save_image_world {

TEST(ThumbnailCompresser, AWholeThumbnailPacksTo1837BytesAndKeepsAlphaAsOneBit)
{
    Bytes thumb = Pattern(Thumb::kStoredSize, 4);  // alphas of every value
    // The two lowest alphas are set by hand because the cut lies between them: 0 must come back as
    // 0 and 1 as 0xFF.
    thumb[Thumb::kPaletteOffset + 3] = 0;
    thumb[Thumb::kPaletteOffset + 7] = 1;
    Bytes packed(2020, 0);
    // The 1837 bytes are one for the method, 1036 copied as they are, 256 colours at 3 bytes and
    // 256 alphas at one bit: 1 + 1036 + 768 + 32.
    ASSERT_EQ(ThumbnailCompresser::Encode(thumb.data(), int32_t(thumb.size()), packed.data(), 2020), 1837);
    EXPECT_EQ(packed[0], ThumbnailCompresser::kPalette);
    EXPECT_EQ(packed[1 + 1036], thumb[1036 + 2]) << "colours stored in the other order";
    EXPECT_EQ(packed[1 + 1036 + 2], thumb[1036]);

    // Filled with 0xEE so that a byte Decode fails to write stands out.
    Bytes back(Thumb::kStoredSize, 0xEE);
    ASSERT_EQ(ThumbnailCompresser::Decode(packed.data(), 1837, back.data(), int32_t(back.size())), 2060);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 1036), Bytes(thumb.begin(), thumb.begin() + 1036));
    for (uint32_t k = 0; k < Thumb::kPaletteEntries; ++k) {
        const uint32_t at = Thumb::kPaletteOffset + k * 4;
        EXPECT_EQ(Bytes(back.begin() + at, back.begin() + at + 3), Bytes(thumb.begin() + at, thumb.begin() + at + 3));
        EXPECT_EQ(back[at + 3], thumb[at + 3] == 0 ? 0x00 : 0xFF) << "entry " << k;
    }
}

TEST(ThumbnailCompresser, ShortInputsAreStoredAndOddOnesRefused)
{
    const Bytes small = Pattern(100, 1);
    Bytes packed(2020, 0);
    // Storing costs one byte for the method, so 100 bytes need 101.
    ASSERT_EQ(ThumbnailCompresser::Encode(small.data(), 100, packed.data(), 2020), 101);
    EXPECT_EQ(packed[0], ThumbnailCompresser::kStored);
    Bytes back(100, 0);
    EXPECT_EQ(ThumbnailCompresser::Decode(packed.data(), 101, back.data(), 100), 100);
    EXPECT_EQ(back, small);

    // An input between a slot and a whole thumbnail would be read past its
    // end; a stored one too long would be written past the capacity.
    const Bytes big = Pattern(2060, 2);
    // With the method byte, 2019 fills a capacity of 2020 exactly and 2020 is one too many. 2048
    // and 2059 are too long to store yet short of a whole thumbnail, and a whole one needs 1837,
    // so 1836 is refused.
    const struct {
        int32_t length, capacity, expected;
    } cases[] = {{0, 2020, 0},    {2048, 2020, 0}, {2059, 2020, 0}, {2019, 2020, 2020},
                 {2020, 2020, 0}, {2047, 2048, 2048}, {2060, 1836, 0}};
    for (const auto& c : cases) {
        Bytes out(2100, 0);
        EXPECT_EQ(ThumbnailCompresser::Encode(big.data(), c.length, out.data(), c.capacity), c.expected)
            << c.length << " into " << c.capacity;
    }
    Bytes out(99, 0);
    EXPECT_EQ(ThumbnailCompresser::Decode(packed.data(), 101, out.data(), 99), -1) << "a destination too small";
    packed[0] = 1;
    EXPECT_EQ(ThumbnailCompresser::Decode(packed.data(), 101, back.data(), 100), -1) << "an unknown method";
    // The method byte is still the unknown one, yet an empty input gives 0 and not -1.
    EXPECT_EQ(ThumbnailCompresser::Decode(packed.data(), 0, back.data(), 100), 0);
}

TEST(NghResFile, APayloadBeyondTheSubSectionFailsItsSave)
{
    SaveImageWorld world;
    NghResFile file;
    // More than the 40960 bytes of the sub-section, so it could fit only if packing shrank it
    // noticeably.
    Bytes noise(50000);
    uint32_t state = 1234;  // a fixed seed: bytes LZSS cannot shrink
    for (uint8_t& b : noise) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods, which would give the packer something to shrink.
        b = uint8_t(state >> 24);
    }
    AddBytes(file, kNGBH, 1, noise);
    EXPECT_EQ(file.WriteBothSection(nullptr), EMC_DATACORRUPTED);
    EXPECT_FALSE(file.GetMemoryCardCache()->IsCached(NghLayoutV11(), 32768)) << "nothing reaches the cache";
}

TEST(NghResFile, OneChangedByteInUseFailsTheChecksum)
{
    SaveImageWorld world;
    Bytes sub;
    ASSERT_TRUE(BuildSaveImageSubSection(Header::kBoth, 11, false, SampleInput().both, 40960, sub).Ok());
    const uint32_t inUse = uint32_t(Header::GetSize(sub.data(), true));
    NghResFile file;
    // The offsets run from the first byte to the last one in use, so the header and the data are
    // both covered. Each round flips one bit in a fresh copy, so the changes never add up.
    for (uint32_t at : {0u, 16u, 27u, 28u, inUse / 2, inUse - 1}) {
        Bytes changed = sub;
        changed[at] ^= 0x80;
        EXPECT_EQ(file.DecompressSection(changed.data(), 40960, true), nullptr) << "byte " << at;
    }
    Bytes tail = sub;
    tail[inUse] ^= 0x80;
    uint8_t* const unpacked = file.DecompressSection(tail.data(), 40960, true);
    EXPECT_NE(unpacked, nullptr) << "a byte past the bytes in use is not covered";
    // A successful unpack hands over a buffer that the caller must release; the refusals above
    // returned null and leave nothing to free.
    SaveImageFree(unpacked);
}

TEST(NghResFile, ALittleEndianThumbnailIsRetiledAndACachedOneIsNot)
{
    SaveImageWorld world;
    const Bytes thumb = Thumbnail(9);
    SaveImageInput in = SampleInput(true);
    in.thumbnails = {{0x77, thumb}};
    Bytes image;
    ASSERT_TRUE(BuildSaveImage(in, image).Ok());

    Bytes expected = thumb;
    // The expected result is made in two steps, the pixels retiled and then the first and third
    // byte of each palette entry exchanged.
    ENgcTextureUtil::SwizzleToC8(thumb.data() + Thumb::kImageOffset, 32, 32, expected.data() + Thumb::kImageOffset);
    for (uint32_t k = 0; k < 256; ++k) std::swap(expected[1036 + 4 * k], expected[1036 + 4 * k + 2]);
    // If the conversion changed nothing, the comparison below could not tell a converted thumbnail
    // from an untouched one.
    ASSERT_NE(expected, thumb);

    NghResFile fromFile;
    AddBytes(fromFile, kNGBH, 1, Bytes{1});
    // The last argument separates the two halves of this test: with false the thumbnail is
    // converted, with true further down it comes back as it was stored.
    ASSERT_EQ(fromFile.ReadThumbSubSection(image.data() + 73728, 0, false), EMC_SUCCESS);
    EXPECT_EQ(ResBytes(fromFile, kthmb, 1), expected);
    EXPECT_EQ(fromFile.GetThumbGUID(0), 0x77u);

    NghResFile cached;
    AddBytes(cached, kthmb, 1, thumb);
    cached.StoreThumbGUID(0, 0x77);
    Bytes sub(2048, 0);
    uint32_t dataSize = 0, packedSize = 0;
    ASSERT_EQ(cached.WriteThumbSubSection(sub.data(), 0, dataSize, packedSize), EMC_SUCCESS);
    // The raw thumbnail is 12 bytes larger than its 2048-byte slot, so it fits only when packed.
    EXPECT_EQ(dataSize, 2060u);
    EXPECT_EQ(packedSize, 1837u);
    NghResFile reader;
    AddBytes(reader, kNGBH, 1, Bytes{1});
    ASSERT_EQ(reader.ReadThumbSubSection(sub.data(), 0, true), EMC_SUCCESS);
    // An exact match needs every alpha in thumb to be 0 or 0xFF, since packing keeps a single bit
    // of each.
    EXPECT_EQ(ResBytes(reader, kthmb, 1), thumb);
}

TEST(NghResFile, ThumbnailsAreReadOnlyForLoadedPersons)
{
    SaveImageWorld world;
    Bytes image;
    ASSERT_TRUE(BuildSaveImage(SampleInput(), image).Ok());
    NghResFile file;
    EXPECT_EQ(file.ReadThumbSection(image.data() + 73728, true), EMC_FAILURE) << "the both section first";
    ASSERT_EQ(file.ReadBothSection(image.data() + 32768, true), EMC_SUCCESS);
    // Copies just the thumbnail section, six slots of 2048 bytes, and leaves the image intact for
    // the good read at the end.
    Bytes broken(image.begin() + 73728, image.begin() + 86016);
    broken[2 * 2048 + 30] ^= 1;  // slot 2
    EXPECT_EQ(file.ReadThumbSection(broken.data(), true), EMC_DATACORRUPTED);
    // The section is loaded whole or not at all: damage in slot 2 also undoes the thumbnail and
    // GUID already taken from slot 0.
    EXPECT_FALSE(file.IsSectionLoaded(NghResFile::kRoleThumbs)) << "slot 0 read before is dropped again";
    EXPECT_EQ(file.GetThumbGUID(0), 0u);
    // The failed read left the both section loaded, so the thumbnails can be read again without
    // repeating it.
    ASSERT_EQ(file.ReadThumbSection(image.data() + 73728, true), EMC_SUCCESS);
    EXPECT_EQ(ResBytes(file, kthmb, 3), Pattern(100, 3));
    EXPECT_EQ(file.GetResIDFromThumbGUID(0x3333), 3);
}

}  // namespace save_image_world
