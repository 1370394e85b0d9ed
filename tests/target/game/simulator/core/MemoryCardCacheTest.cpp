/*
 * Tests the way of a save between the lists of an NghResFile, its MemoryCardCache and the SaveGame
 * file on a simulated NAND device. Saving packs the lists into the cache, adds the configuration
 * block and then writes the whole cache to the device; loading goes back through the same stages
 * and unpacks the houses one by one. The other tests break one stage at a time, by a missing
 * house, a cut write, a short file, a flipped bit or an oversized sub-section, and check the
 * status, the last error and what is left intact. The write counter and the last checksums are
 * static, so they are not tied to one image.
 */
#include "platform/nand/NANDHost.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "tests/target/game/simulator/core/SaveImageWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace save_image_world {

namespace {

// An image with every list of the sample, saved into its cache and given
// the sample's configuration block.
void SaveSampleIntoCache(NghResFile& file, const SaveImageInput& in)
{
    // The lists must be filled before they are packed. An ASSERT that fails here only leaves this
    // helper; the calling test goes on.
    FillLists(file, in);
    ASSERT_EQ(file.SaveToMemoryCardCache(), EMC_SUCCESS);
    // Packing the lists does not supply the configuration, and SaveAllToMemoryCard refuses to
    // write until both are there.
    ASSERT_TRUE(file.GetMemoryCardCache()->PutConfig(in.config.data(), uint32_t(in.config.size())));
}

// Loads the file on the device into a new image and unpacks every house.
EMC_OpStatus LoadWhole(NghResFile& file)
{
    // The order is fixed: device to cache, cache to lists, then the houses, which a null buffer
    // makes LoadHouseContents take from the cache. The first stage that fails ends the load and
    // its status is returned.
    const EMC_OpStatus status = file.GetMemoryCardCache()->LoadCacheFromMemoryCard(kSavePort, file);
    if (status != EMC_SUCCESS) return status;
    if (const EMC_OpStatus loaded = file.LoadFromMemoryCardCache(); loaded != EMC_SUCCESS) return loaded;
    for (uint32_t house = 1; house <= 28; ++house) {
        if (const EMC_OpStatus h = file.LoadHouseContents(house, nullptr, true); h != EMC_SUCCESS) return h;
    }
    return EMC_SUCCESS;
}

std::vector<uint32_t> AllHouses()
{
    std::vector<uint32_t> houses;
    for (uint32_t house = 1; house <= 28; ++house) houses.push_back(house);
    return houses;
}

}  // namespace

TEST(MemoryCardCache, NothingIsSavedBeforeTheCacheAndTheConfigurationHoldData)
{
    SaveImageWorld world;
    NghResFile file;
    MemoryCardCache* const cache = file.GetMemoryCardCache();
    EXPECT_EQ(cache->SaveAllToMemoryCard(kSavePort), EMC_FAILURE);
    EXPECT_EQ(cache->GetLastError(), MemoryCardCache::CacheInvalid);
    // The refusal comes before the file is created, so a failed first save leaves nothing behind
    // on the device.
    EXPECT_FALSE(world.Nand().Exists("SaveGame"));
}

TEST(MemoryCardCache, ASaveWithAMissingSubSectionIsRefusedBeforeTheFileIsTouched)
{
    // Written as zeros in its place, it would make a file that never loads.
    SaveImageWorld world;
    const SaveImageInput in = SampleInput();
    Bytes old;
    ASSERT_TRUE(BuildSaveImage(in, old).Ok());
    world.Nand().Write("SaveGame", old);

    NghResFile file;
    SaveImageInput partial = in;
    // The vector counts from 0 and houses from 1, so index 12 is house 13.
    partial.houses[12].clear();
    FillLists(file, partial);
    ASSERT_EQ(file.SaveToMemoryCardCache(), EMC_SUCCESS) << "house 13 keeps what the cache holds: nothing";
    // The configuration is put in so that the empty house is the only reason left for the refusal.
    ASSERT_TRUE(file.GetMemoryCardCache()->PutConfig(in.config.data(), 8192));
    EXPECT_EQ(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_FAILURE);
    EXPECT_EQ(file.GetMemoryCardCache()->GetLastError(), MemoryCardCache::CacheInvalid);
    EXPECT_EQ(world.Nand().Read("SaveGame"), old) << "the old save untouched";
}

TEST(MemoryCardCache, AWholeSaveLoadsBackIntoEqualLists)
{
    SaveImageWorld world;
    const SaveImageInput in = SampleInput();
    {
        // This image lives only inside the braces. The one loaded further down has its own lists
        // and cache, so what it holds must have come from the device.
        NghResFile file;
        SaveSampleIntoCache(file, in);
        EXPECT_EQ(file.GetSourceType(), 0);
        EXPECT_TRUE(file.AreHouseContentsLoaded(1)) << "the current house stays unpacked";
        EXPECT_FALSE(file.AreHouseContentsLoaded(2)) << "the others are flushed after packing";
        Bytes both(40960, 0);
        ASSERT_TRUE(file.GetMemoryCardCache()->GetSection(NghLayoutV11(), both.data(), 32768, 40960));
        // Compares the static checksum with the one in the header of the cached section itself,
        // read back from offset 32768.
        EXPECT_EQ(NghResFile::GetBothSectionChecksum(), Header::Load(both.data(), Header::m_uChecksum, true));
        EXPECT_EQ(NghResFile::GetLastBothSectionChecksum(), NghResFile::GetBothSectionChecksum())
            << "taken again once the put succeeded";
        ASSERT_EQ(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS);
    }
    const Bytes saved = world.Nand().Read("SaveGame");
    // The houses begin at 86016 and take 32768 bytes each: 86016 + 28 * 32768 = 1003520.
    ASSERT_EQ(saved.size(), 1003520u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8192), Bytes(8192, 0)) << "bytes 0 to 8,191 stay zero";
    EXPECT_EQ(Bytes(saved.begin() + 8192, saved.begin() + 16384), in.config);
    bool valid = false;
    EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", kSavePort, valid), EMC_SUCCESS);
    EXPECT_TRUE(valid);

    NghResFile loaded;
    ASSERT_EQ(LoadWhole(loaded), EMC_SUCCESS);
    EXPECT_EQ(loaded.GetSourceType(), 0);
    ExpectLists(loaded, in, AllHouses());
    Bytes config(8192, 0);
    ASSERT_TRUE(loaded.GetMemoryCardCache()->GetConfig(config.data(), 8192, kSavePort));
    EXPECT_EQ(config, in.config) << "read from the device on first need";
}

TEST(MemoryCardCache, ASaveCutAtAnyWriteLeavesNoMarker)
{
    SaveImageWorld world;
    const SaveImageInput in = SampleInput();
    NghResFile file;
    SaveSampleIntoCache(file, in);
    // The counter runs on from one save to the next, so only differences between two readings
    // count.
    const uint32_t before = NANDGetWriteCountForTest();
    ASSERT_EQ(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS);
    const uint32_t first = NANDGetWriteCountForTest() - before;
    // 980 blocks of zeros, the cleared marker, 36 sub-sections, the
    // configuration block and the marker.
    ASSERT_EQ(first, 980u + 1 + 36 + 1 + 1);
    const uint32_t again = NANDGetWriteCountForTest();
    ASSERT_EQ(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS);
    ASSERT_EQ(NANDGetWriteCountForTest() - again, first + 1) << "over a whole save its marker is cleared first";

    // Each cut lands on a whole earlier save: in the zero fill before it
    // reaches the marker's block, after it, among the sub-sections and in the
    // configuration block. A cut in the marker's own write still stores the
    // marker: the save is whole.
    for (uint32_t n : {1u, 2u, 16u, 17u, 500u, 982u, 1000u, 1019u}) {
        NANDResetForTest();
        // Each round needs a whole save to start from: the round before left an invalid one, and
        // without a marker to clear the write numbers would shift by one.
        ASSERT_EQ(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS) << n;
        NANDCutWriteForTest(n);
        EXPECT_NE(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS) << "cut at " << n;
        EXPECT_EQ(file.GetMemoryCardCache()->GetLastError(), MemoryCardCache::SaveError) << n;
        NANDResetForTest();
        // Starts as true, so the false expected below must have been written by the check.
        bool valid = true;
        EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", kSavePort, valid), EMC_SUCCESS) << n;
        EXPECT_FALSE(valid) << "cut at write " << n;
    }
    NANDResetForTest();
    // A failed write to the device does not harm the cache, so the save can be tried again without
    // packing the lists anew.
    ASSERT_EQ(file.GetMemoryCardCache()->SaveAllToMemoryCard(kSavePort), EMC_SUCCESS) << "the cache is intact";
    bool valid = false;
    EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", kSavePort, valid), EMC_SUCCESS);
    EXPECT_TRUE(valid);
}

TEST(MemoryCardCache, TheValidityCheckReportsTheDevice)
{
    SaveImageWorld world;
    // Starts as false, so the first call must have set it to true before failing to open the
    // device. The flag means something only when the status is EMC_SUCCESS.
    bool valid = false;
    EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", MemoryDevicePort_t(DEVICE_MEMCARD1, SAVENUM_1), valid),
              EMC_FAILURE);
    EXPECT_TRUE(valid) << "a device that does not open leaves it true";
    EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", kSavePort, valid), EMC_SUCCESS);
    EXPECT_FALSE(valid) << "no file";
    // The file has the full size, so it is its content that makes it invalid.
    world.Nand().Write("SaveGame", Bytes(1003520, 0));
    EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", kSavePort, valid), EMC_SUCCESS);
    EXPECT_FALSE(valid) << "an all-zero validity sub-section";
}

TEST(MemoryCardCache, ASaveCutShortIsNotValidThoughItsMarkerIsThere)
{
    SaveImageWorld world;
    Bytes image;
    ASSERT_TRUE(BuildSaveImage(SampleInput(), image).Ok());
    const struct {
        size_t size;
        // One byte less than the full size is already too short. The smallest cut keeps just what
        // lies before the host section, which starts at 24576.
        bool valid;
    } cases[] = {{image.size(), true}, {image.size() - 1, false}, {image.size() / 2, false}, {24576, false}};
    for (const auto& c : cases) {
        world.Nand().Write("SaveGame", Bytes(image.begin(), image.begin() + std::ptrdiff_t(c.size)));
        // Starts as the opposite of the expected answer, so a check that leaves the flag alone
        // fails in each case.
        bool valid = !c.valid;
        EXPECT_EQ(NghResFile::IsSaveGameValid("SaveGame", kSavePort, valid), EMC_SUCCESS) << c.size;
        EXPECT_EQ(valid, c.valid) << c.size << " bytes";
    }
}

TEST(MemoryCardCache, OneBadHouseChecksumFailsTheWholeLoad)
{
    SaveImageWorld world;
    Bytes image;
    ASSERT_TRUE(BuildSaveImage(SampleInput(), image).Ok());
    // The slot of house 5, at 86016 + 4 * 32768 = 217088. Flipping one bit inside it must fail the
    // load of all the others too.
    const uint32_t slot = 86016 + 4 * 32768;
    image[slot + 40] ^= 0x01;
    world.Nand().Write("SaveGame", image);

    NghResFile file;
    EXPECT_EQ(file.GetMemoryCardCache()->LoadCacheFromMemoryCard(kSavePort, file), EMC_FAILURE);
    EXPECT_EQ(file.GetMemoryCardCache()->GetLastError(), MemoryCardCache::LoadError);
    // No part of the cache stays usable after the failure, so the good houses cannot be unpacked
    // from it either.
    EXPECT_FALSE(file.GetMemoryCardCache()->IsCacheValid());
    EXPECT_EQ(file.GetSourceType(), 1) << "the source stays as it was";
}

TEST(MemoryCardCache, AnImageFromTheWriterLoadsInEitherByteOrder)
{
    for (const bool littleEndian : {false, true}) {
        SaveImageWorld world;
        const SaveImageInput in = SampleInput(littleEndian);
        Bytes image;
        ASSERT_TRUE(BuildSaveImage(in, image).Ok());
        NghResFile file;
        if (!littleEndian) {
            world.Nand().Write("SaveGame", image);
            ASSERT_EQ(LoadWhole(file), EMC_SUCCESS);
        } else {
            // The default neighbourhood's files are read section by section
            // with the native flag off.
            ASSERT_EQ(file.ReadHostSection(image.data() + 24576, false), EMC_SUCCESS);
            ASSERT_EQ(file.ReadBothSection(image.data() + 32768, false), EMC_SUCCESS);
            for (uint32_t house = 1; house <= 28; ++house) {
                ASSERT_EQ(file.LoadHouseContents(house, image.data() + 86016 + (house - 1) * 32768, false),
                          EMC_SUCCESS);
            }
        }
        SaveImageInput expected = in;
        // Neither way of loading here is expected to bring thumbnails, so they are taken out
        // before the comparison.
        expected.thumbnails.clear();
        ExpectLists(file, expected, AllHouses());
    }
}

TEST(MemoryCardCache, GetSectionPadsPastTheBytesInUseWithZeros)
{
    SaveImageWorld world;
    NghResFile file;
    FillLists(file, SampleInput());
    ASSERT_EQ(file.SaveHouseContents(2, nullptr), EMC_SUCCESS);
    MemoryCardCache* const cache = file.GetMemoryCardCache();
    // The slot of house 2, the only one packed in this test.
    const uint32_t offset = 86016 + 32768;
    // The 0xEE fill makes the zeros checked below count, since they cannot be left over from the
    // buffer.
    Bytes head(1024, 0xEE);
    ASSERT_TRUE(cache->GetSection(NghLayoutV11(), head.data(), offset, 1024));
    const uint32_t inUse = uint32_t(Header::GetSize(head.data(), true));
    // The comparison below takes inUse bytes from the 1024 in head, so the packed house must fit
    // in them.
    ASSERT_LT(inUse, 1024u);
    Bytes whole(32768, 0xEE);
    ASSERT_TRUE(cache->GetSection(NghLayoutV11(), whole.data(), offset, 32768));
    EXPECT_EQ(Bytes(whole.begin(), whole.begin() + inUse), Bytes(head.begin(), head.begin() + inUse));
    EXPECT_EQ(Bytes(whole.begin() + inUse, whole.end()), Bytes(32768 - inUse, 0));
    // The next slot, of house 3, holds nothing. It is refused rather than handed out as zeros, so
    // padding cannot be mistaken for an absent house.
    EXPECT_FALSE(cache->GetSection(NghLayoutV11(), whole.data(), offset + 32768, 32768));
    EXPECT_EQ(cache->GetLastError(), MemoryCardCache::LoadError) << "a slot never put";
}

TEST(MemoryCardCache, ASubSectionOverrunningItsSlotIsRefusedFromAFileToo)
{
    SaveImageWorld world;
    NghResFile file;
    MemoryCardCache* const cache = file.GetMemoryCardCache();
    Bytes slot;
    ASSERT_TRUE(BuildSaveImageSubSection(Header::kHouseSlot, 11, true, {{kArry, 1, Pattern(100, 1)}}, 32768, slot).Ok());
    // The data alone is now said to fill all 32768 bytes of the slot, so together with the header
    // in front of it, it runs past the end.
    Header::Store(slot.data(), Header::m_uCompressedDataSize, 32768, false);
    EXPECT_FALSE(cache->CacheNghSection(NghLayoutV11(), slot.data(), 86016, 32768, true)) << "checked";
    cache->SetSourceIsFile();
    Bytes again = slot;
    // The last argument turns the check of the first call off, yet the size must still be tested,
    // since a size read from a file could lead past the slot.
    EXPECT_FALSE(cache->CacheNghSection(NghLayoutV11(), again.data(), 86016, 32768, false)) << "from a file";
    EXPECT_EQ(cache->GetLastError(), MemoryCardCache::SaveError);
    // Neither refused call may leave the slot marked as cached, or a later save would take it for
    // a packed house.
    EXPECT_FALSE(cache->IsCached(NghLayoutV11(), 86016));
}

TEST(MemoryCardCache, TheBuildVersionPacksFourBytes)
{
    EXPECT_EQ(MemoryCardCache::GetCurrentBuildVerNum(1, 2, 3, 4), 0x01020304u);
    // Each argument is cut to its low byte before it is shifted, so 0x102 counts as 2 and its
    // upper byte cannot spill into the first argument's place.
    EXPECT_EQ(MemoryCardCache::GetCurrentBuildVerNum(1, 0x102, 0x203, 0x304), 0x01020304u) << "low bytes only";
}

}  // namespace save_image_world
