/*
 * Checks how the options are packed into a configuration block, kept in the save image's cache and
 * read back, and what a read does with old, damaged or missing blocks. The fixture installs its
 * own save image and takes the memory card away, so WriteOut and ReadIn meet the tests' helpers in
 * that one cache. BuildConfigBlock supplies blocks that WriteOut is not asked for here, such as
 * older versions and blocks to be damaged. The song and genre tables are tested last, on a bare
 * record without a save image.
 */
#include "target/game/app/OptionsRecon.h"

#include "common/base/core/EChecksum.h"
#include "target/game/app/ConfigBlock.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/ui/targets/MSSMusicIDs.h"
#include "tools/ConfigBlockWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const MemoryDevicePort_t kOptionsPort(DEVICE_HDD, SAVENUM_1);

}  // namespace

// One save image as the run's, with no memory card behind its cache, so the
// configuration block comes from what a test puts into the cache.
class OptionsReconTest : public ::testing::Test {
protected:
    // The card pointer is saved before the body clears it, so that the destructor can put it back
    // for later tests.
    OptionsReconTest() : m_previousCard(_pMemoryCard)
    {
        _pMemoryCard = nullptr;
        SetNghResFile(&m_image);
        // The cheats are reset here and in the destructor because one test switches the version
        // check off, which would otherwise carry over into other tests.
        GetULMGlobals()->Cheats = ECheatVariables();
    }
    ~OptionsReconTest() override
    {
        // This body runs before m_image is destroyed, so the image is withdrawn from global use
        // while it still exists.
        SetNghResFile(nullptr);
        _pMemoryCard = m_previousCard;
        GetULMGlobals()->Cheats = ECheatVariables();
    }

    std::vector<uint8_t> CachedBlock()
    {
        // The 0xAA filling shows up any byte that GetConfig does not write; a buffer of zeros
        // would hide a gap in the part expected to be zero.
        std::vector<uint8_t> block(ConfigBlockLayout::kStoredSize, 0xAA);
        EXPECT_TRUE(m_image.GetMemoryCardCache()->GetConfig(block.data(), uint32_t(block.size()), kOptionsPort));
        return block;
    }
    void PutBlock(const std::vector<uint8_t>& block)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with whatever the cache held.
        ASSERT_TRUE(m_image.GetMemoryCardCache()->PutConfig(block.data(), uint32_t(block.size())));
    }
    std::vector<uint8_t> WrittenBlock(const OptionsRecon& options, int32_t version)
    {
        std::vector<uint8_t> block;
        const WriteStatus status = BuildConfigBlock(options, version, block);
        // ASSERT cannot be used in a function that returns a value, so after a failure the block
        // is still returned.
        EXPECT_TRUE(status.Ok()) << status.Message();
        return block;
    }

    NghResFile m_image;
    EMemoryCard* m_previousCard;
};

namespace {

// A record with every stored field off its default.
OptionsRecon ChangedOptions()
{
    // A new stored field needs a value here that differs from its default. Otherwise the round
    // trip would pass even if the field were never written.
    OptionsRecon o;
    o.m_bFreeWill = false;
    o.m_bFreeWillClassic = false;
    o.m_bRumble = false;
    o.m_bAutoCenter = false;
    o.m_bFreeplayUnlocked = true;
    o.m_bFastForwardToggle = true;
    o.m_blCameraAutoDriftZoomOn = false;
    o.m_blCameraInvertRotation = true;
    o.m_nSFXVolume = 1;
    o.m_nMusicVolume = 2;
    o.m_nHeadsetVolume = 3;
    o.m_nScreenAdjustX = -20;
    o.m_nScreenAdjustY = 17;
    o.m_blCameraInvertRotationDC = true;
    o.m_nVOXVolume = 4;
    o.m_nAmbientVolume = 5;
    o.m_nDelayInitiateFreeWill = 3;
    o.m_nLastLot = 7;
    o.m_bSeenNGHDialog = true;
    o.m_nGbaId = -123456;
    o.m_bVisitingGba = true;
    o.m_bGbaUnlocked = true;
    // Song 4 of genre 2 is on by default and song 31 of genre 5 is off, so one bit is cleared and
    // one set, the latter being the top bit of its 32-bit mask.
    o.SetIsSongEnabled(2, 4, false);
    o.SetIsSongEnabled(5, 31, true);
    return o;
}

}  // namespace

TEST_F(OptionsReconTest, AFreshRecordsBlockHasItsHeaderItsBlobAndZerosAndReadsBackEqual)
{
    OptionsRecon options;
    ASSERT_EQ(options.WriteOut(), 1);
    const std::vector<uint8_t> block = CachedBlock();

    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.begin() + 8), (std::vector<uint8_t>{0x42, 0x08, 0x09, 0x00}));
    // The 0x0D is the version, 13, stored low byte first, while the CRC at the start of the block
    // is stored high byte first.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.begin() + 20),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // The CRC covers 8192 - 8 = 8184 bytes from byte 8 on, so neither itself nor the four bytes
    // after it are included.
    const uint32_t crc = EChecksum::Compute(block.data() + 8, 8184);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 4),
              (std::vector<uint8_t>{uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)}));
    // The version-13 stream is 50 bytes: 22 of switches and volumes, 24 of
    // song masks, last lot, dialog, delay and classic free will.
    const size_t blobEnd = 8 + 12 + 50;
    // The stream ends at 8 + 12 + 50 = 70, so byte 69 is its last. Classic free will is on by
    // default, which makes that byte nonzero and marks the end against the zeros that follow.
    EXPECT_NE(block[blobEnd - 1], 0) << "classic free will, stored last";
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + blobEnd, block.end()), std::vector<uint8_t>(8192 - blobEnd, 0));
    EXPECT_EQ(block, WrittenBlock(options, 13)) << "the game and the writer build one block";

    // Reading into a record that differs in every stored field proves that the read sets them; a
    // fresh record would compare equal even if nothing were read.
    OptionsRecon read = ChangedOptions();
    // ReadIn does not touch the language, so it is set by hand before the comparison.
    read.m_nLanguageIndex = -1;
    ASSERT_EQ(read.ReadIn(kOptionsPort), EMC_SUCCESS);
    EXPECT_EQ(read, options);
}

TEST_F(OptionsReconTest, EveryStoredFieldSurvivesAWriteAndARead)
{
    const OptionsRecon changed = ChangedOptions();
    // WriteOut works on a copy, so the comparison below does not depend on what it may do to its
    // own record.
    OptionsRecon written = changed;
    ASSERT_EQ(written.WriteOut(), 1);
    OptionsRecon read;
    ASSERT_EQ(read.ReadIn(kOptionsPort), EMC_SUCCESS);
    EXPECT_EQ(read, changed);
}

TEST_F(OptionsReconTest, OutOfRangeStoredValuesAreLimitedOnReading)
{
    struct Case {
        int8_t OptionsRecon::* field;
        int8_t stored;
        int8_t read;
    };
    // Volumes are held to 0 to 10 and the last lot to 1 to 10, so 127 reads as 10 and -128 as 0.
    // The delay is raised to at least 1, while a screen adjustment of -100 comes back as it was
    // stored.
    const Case cases[] = {
        {&OptionsRecon::m_nMusicVolume, -3, 0},         {&OptionsRecon::m_nMusicVolume, 12, 10},
        {&OptionsRecon::m_nSFXVolume, 127, 10},         {&OptionsRecon::m_nAmbientVolume, -128, 0},
        {&OptionsRecon::m_nLastLot, 0, 1},              {&OptionsRecon::m_nLastLot, 11, 10},
        {&OptionsRecon::m_nDelayInitiateFreeWill, 0, 1}, {&OptionsRecon::m_nScreenAdjustX, -100, -100},
    };
    for (const Case& c : cases) {
        OptionsRecon stored;
        stored.*c.field = c.stored;
        PutBlock(WrittenBlock(stored, 13));
        OptionsRecon read;
        ASSERT_EQ(read.ReadIn(kOptionsPort), EMC_SUCCESS);
        EXPECT_EQ(read.*c.field, c.read) << int(c.stored);
    }
}

TEST_F(OptionsReconTest, OlderBlocksLeaveTheirMissingFieldsToTheRecordOrTheirDefaults)
{
    // Masks from 10, last lot and dialog from 11, delay from 12 and classic
    // free will from 13; before that the record's own masks and classic flag
    // stay, and last lot, dialog and delay take 10, false and 10.
    OptionsRecon stored = ChangedOptions();
    // With version 10, for example, the masks come from the block, so song 4 of genre 2 is off,
    // but the last lot is 10: neither the stored 7 nor the 4 set beforehand.
    for (int32_t version = 9; version <= 13; ++version) {
        PutBlock(WrittenBlock(stored, version));
        OptionsRecon read;
        // 4 and 2 differ from both the stored values and the fallback of 10, and true differs from
        // the fallback false, so a field that was merely left alone would be noticed.
        read.m_nLastLot = 4;
        read.m_bSeenNGHDialog = true;
        read.m_nDelayInitiateFreeWill = 2;
        ASSERT_EQ(read.ReadIn(kOptionsPort), EMC_SUCCESS) << version;
        EXPECT_EQ(read.GetIsSongEnabledByIndex(2, 4), version < 10) << version;
        EXPECT_EQ(read.GetIsSongEnabledByIndex(5, 31), version >= 10) << version;
        EXPECT_EQ(read.m_nLastLot, version >= 11 ? 7 : 10) << version;
        EXPECT_EQ(read.m_bSeenNGHDialog, version >= 11) << version;
        EXPECT_EQ(read.m_nDelayInitiateFreeWill, version >= 12 ? 3 : 10) << version;
        EXPECT_EQ(read.m_bFreeWillClassic, version < 13) << version;
        EXPECT_EQ(read.m_nGbaId, -123456) << version;
    }
    std::vector<uint8_t> block;
    // The writer takes versions 9 to 13 only; these are the first ones outside at either end.
    EXPECT_FALSE(BuildConfigBlock(stored, 8, block).Ok());
    EXPECT_FALSE(BuildConfigBlock(stored, 14, block).Ok());
}

TEST_F(OptionsReconTest, ABadBlockIsCorruptAndLeavesTheRecordUnchanged)
{
    const std::vector<uint8_t> good = WrittenBlock(ChangedOptions(), 13);
    std::vector<uint8_t> flipped = good;
    // Byte 30 lies under the CRC and the block is not sealed again, so the CRC no longer matches.
    flipped[30] ^= 0x01;
    std::vector<uint8_t> otherBuild = good;
    // Byte 7 lies before the range of the CRC, so the CRC still matches and only the version check
    // can refuse this block.
    otherBuild[7] = 0x01;
    // A sealed block whose blob is another object's: its checks pass, its
    // load must not.
    std::vector<uint8_t> otherType = good;
    otherType[16] = 0x01;
    // Byte 16 is under the CRC. Without a new seal the block would already fail there and the load
    // would not be tested.
    ConfigBlockSeal(otherType.data());

    for (const std::vector<uint8_t>* block : {&flipped, &otherBuild, &otherType}) {
        PutBlock(*block);
        OptionsRecon read;
        EXPECT_EQ(read.ReadIn(kOptionsPort), EMC_DATACORRUPTED);
        EXPECT_EQ(read, OptionsRecon());
    }

    GetULMGlobals()->Cheats.m_debugDontCheckSavegameVersion = true;
    PutBlock(otherBuild);
    OptionsRecon read;
    EXPECT_EQ(read.ReadIn(kOptionsPort), EMC_SUCCESS) << "the version check switched off";
    EXPECT_EQ(read, ChangedOptions());
    PutBlock(flipped);
    EXPECT_EQ(read.ReadIn(kOptionsPort), EMC_DATACORRUPTED) << "the CRC still counts";
}

TEST_F(OptionsReconTest, AReadKeepsTheLanguageAndAMissingBlockFailsWithTheRecordUnchanged)
{
    OptionsRecon stored;
    stored.m_nLanguageIndex = 3;
    PutBlock(WrittenBlock(stored, 13));
    OptionsRecon read;
    read.m_nLanguageIndex = 5;
    ASSERT_EQ(read.ReadIn(kOptionsPort), EMC_SUCCESS);
    EXPECT_EQ(read.m_nLanguageIndex, 5);

    // This second image replaces the fixture's for the calls below. It is a local, so it must be
    // withdrawn again before the test ends, which the later SetNghResFile(nullptr) does.
    NghResFile empty;
    SetNghResFile(&empty);
    OptionsRecon untouched = ChangedOptions();
    EXPECT_EQ(untouched.ReadIn(kOptionsPort), EMC_FAILURE) << "no card behind an empty cache";
    EXPECT_EQ(untouched, ChangedOptions());
    SetNghResFile(nullptr);
    EXPECT_EQ(untouched.WriteOut(), 0) << "no save image to take the block";
    EXPECT_EQ(untouched.ReadIn(kOptionsPort), EMC_FAILURE);
}

TEST(OptionsReconSongs, SongsAndGenresAnswerOnlyInsideTheirTable)
{
    OptionsRecon o;
    EXPECT_FALSE(o.SetIsSongEnabled(6, 0, true));
    EXPECT_FALSE(o.SetIsSongEnabled(-1, 0, true));
    // The result says only that the genre exists. Song 40 has no bit, and a shift that wrapped at
    // 32 would set bit 8, so the mask must stay 0x1F, the genre's five songs.
    EXPECT_TRUE(o.SetIsSongEnabled(1, 40, true));
    EXPECT_FALSE(o.GetIsSongEnabledByIndex(1, 40)) << "only songs 0 to 31 have a bit";
    EXPECT_EQ(o.m_MusicEnabled[1], 0x1Fu);

    // Genre 0 is inside the table but its default mask is empty, and a genre counts as enabled
    // only if one of its own songs is on.
    EXPECT_FALSE(o.GetIsMusicGenreEnabled(0));
    EXPECT_TRUE(o.GetIsMusicGenreEnabled(1));
    EXPECT_FALSE(o.GetIsMusicGenreEnabled(6));
    EXPECT_TRUE(o.GetIsSongEnabledByResourceID(2, gMSSMusicIDs[2][5]));
    EXPECT_FALSE(o.GetIsSongEnabledByResourceID(2, gMSSMusicIDs[3][0])) << "a song of another genre";
    EXPECT_FALSE(o.GetIsSongEnabledByResourceID(7, gMSSMusicIDs[2][0]));
    o.SetIsSongEnabled(2, 5, false);
    EXPECT_FALSE(o.GetIsSongEnabledByResourceID(2, gMSSMusicIDs[2][5]));
    // Song 5 is already off, so clearing songs 0 to 4 empties the default mask 0x3F.
    for (int32_t song = 0; song < 5; ++song) o.SetIsSongEnabled(2, song, false);
    EXPECT_FALSE(o.GetIsMusicGenreEnabled(2));
    o.SetIsSongEnabled(2, 6, true);
    EXPECT_FALSE(o.GetIsMusicGenreEnabled(2)) << "a bit past the genre's songs plays nothing";

    const uint32_t genreIds[] = {0x759CE2B3, 0xFD1F51BD, 0x2E929E36, 0x5CEC94B2, 0xD2A8CF28};
    for (int32_t genre = 1; genre <= 5; ++genre) EXPECT_EQ(o.GetMusicGenreIndex(genreIds[genre - 1]), genre);
    // An ID that is no genre's gives 0, which is also the index of the genre without songs.
    EXPECT_EQ(o.GetMusicGenreIndex(gMSSMusicIDs[1][0]), 0);

    o.m_MusicEnabledPreserved[3] = 9;
    o.m_nSFXVolumePreserved = 4;
    o.ResetToDefaults();
    // 0x3F also shows that the stray bit 6 set above is gone: the reset replaces the mask and does
    // not just add the missing songs.
    EXPECT_EQ(o.m_MusicEnabled[2], 0x3Fu) << "every song of the genre on again";
    EXPECT_EQ(o.m_MusicEnabled[0], 0u);
    EXPECT_EQ(o.m_MusicEnabledPreserved[3], 9u) << "the options screen's copies are not defaults";
    EXPECT_EQ(o.m_nSFXVolumePreserved, 4);
}
