/*
 * Checks how EWiiMemoryCard creates, reads, writes and deletes saves through the NAND library,
 * which here works on a host folder. The plain tests make their own folder and card, and force
 * busy, full or failing answers through the library's test hooks just before the call they should
 * hit. The fixture adds a disc with banner templates: creating a save writes its zeros first, then
 * loads the template for the current language if none is loaded yet and writes it with the
 * comments filled in. Several tests end by checking that the count of open operations is back at
 * 0, on failing paths as well.
 */
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/nand/NAND.h"
#include "platform/nand/NANDHost.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/platform/nand/NandFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
const MemoryDevicePort_t kInternal(DEVICE_HDD, SAVENUM_1);

Bytes Comment(const Bytes& banner, size_t offset)
{
    // A comment is 32 two-byte units, hence 64 bytes. The banner must reach offset + 64, or the
    // iterators run past its end; the caller asserts the size first.
    return Bytes(banner.begin() + std::ptrdiff_t(offset), banner.begin() + std::ptrdiff_t(offset + 64));
}

// A comment's 32 units as the banner holds them.
Bytes CommentBytes(const char16_t* text)
{
    Bytes bytes(64, 0);
    for (size_t i = 0; text[i] && i < 32; ++i) {
        // The high byte goes first: u'V' is 0x0056 and is stored as 0x00, 0x56. Units after a
        // short text stay zero, and text past 32 units is cut.
        bytes[2 * i] = uint8_t(text[i] >> 8);
        bytes[2 * i + 1] = uint8_t(text[i]);
    }
    return bytes;
}

void CaptureTrace(const char* text, int length, void* user)
{
    static_cast<std::string*>(user)->append(text, size_t(length));
}

}  // namespace

// The internal memory and a disc with banner templates, the banner state
// put back around each test.
class EWiiMemoryCardBanner : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        // A loaded template stays in global state and is written with later saves, so without this
        // reset one test's banner would turn up in the next.
        ResetNandBannerForTest();
    }
    void TearDown() override
    {
        ResetNandBannerForTest();
        DiscTest::TearDown();
    }

    NandFolder m_nand;
    EWiiMemoryCard m_card;
};

TEST(EWiiMemoryCard, FlashResultsMapToStatuses)
{
    // Positive results are successes because a transfer returns its byte count, so 1234 maps like
    // 0. The pending status is kept for -2 and -3, apart from the failures that waiting cannot
    // cure.
    const struct {
        int32_t result;
        EMC_OpStatus status;
    } cases[] = {
        {0, EMC_SUCCESS},          {1234, EMC_SUCCESS},       {-1, EMC_FAILURE},    {-2, EMC_OPPENDING},
        {-3, EMC_OPPENDING},       {-4, EMC_CARDDEAD},        {-5, EMC_CARDDEAD},   {-6, EMC_FAILURE},
        {-8, EMC_FAILURE},         {-9, EMC_NOSPACE},         {-10, EMC_NOSPACE},   {-11, EMC_NOSPACE},
        {-12, EMC_NOFILE},         {-14, EMC_FAILURE},        {-15, EMC_FAILURE},   {-64, EMC_FAILURE},
        {-128, EMC_NOCARD},
        // Unknown failures fail rather than report success.
        {-7, EMC_FAILURE},         {-13, EMC_FAILURE},        {-16, EMC_FAILURE},   {-1000, EMC_FAILURE},
    };
    for (const auto& c : cases) EXPECT_EQ(EWiiMemoryCard::MapNandResult(c.result), c.status) << c.result;
}

TEST(EWiiMemoryCard, CreateFillsTheFileWithZerosInKilobyteWrites)
{
    NandFolder nand;
    EWiiMemoryCard card;
    nand.Write("SaveGame", Bytes(3000, 0x5A));
    // The counter belongs to the library, not to this card, so only the difference counts. Exactly
    // three writes also means that no banner was written.
    const uint32_t before = NANDGetWriteCountForTest();
    EXPECT_EQ(card.CreateFileS("SaveGame", kInternal, 2500), EMC_SUCCESS);
    EXPECT_EQ(NANDGetWriteCountForTest() - before, 3u) << "1,024, 1,024 and 452 bytes";
    Bytes expected(3000, 0x5A);
    std::fill(expected.begin(), expected.begin() + 2500, 0);
    EXPECT_EQ(nand.Read("SaveGame"), expected) << "an existing file is zeroed over the size, the rest kept";
    EXPECT_EQ(card.m_nandOperationCount, 0);
}

TEST(EWiiMemoryCard, ChunksMoveAtTheirOffset)
{
    NandFolder nand;
    EWiiMemoryCard card;
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 16), EMC_SUCCESS);
    const Bytes chunk{1, 2, 3};
    EXPECT_EQ(card.SaveDataChunkS("SaveGame", kInternal, 3, 5, chunk.data()), EMC_SUCCESS);
    Bytes out(4, 0xFF);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 4, 4, out.data()), EMC_SUCCESS);
    // The chunk went to bytes 5 to 7. Reading four bytes from 4 gives the zero left by the create
    // at byte 4, then 1, 2, 3.
    EXPECT_EQ(out, (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(card.LoadDataChunkS("Missing", kInternal, 4, 0, out.data()), EMC_NOFILE);
    EXPECT_EQ(card.LoadDataS("Missing", kInternal, 4, out.data()), EMC_NOFILE);
    EXPECT_EQ(card.m_nandOperationCount, 0) << "every path ends its operation";
    EXPECT_EQ(card.OpenForIO("SaveGame", kInternal), EMC_SUCCESS);
    EXPECT_EQ(card.OpenForIO("SaveGame", MemoryDevicePort_t(DEVICE_MEMCARD1, SAVENUM_1)), EMC_FAILURE);
}

TEST(EWiiMemoryCard, AShortTransferFails)
{
    // Counted as success it would report bytes moved that are not there.
    NandFolder nand;
    EWiiMemoryCard card;
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 8), EMC_SUCCESS);
    Bytes out(16, 0);
    // The file has 8 bytes, so a read of 16 can move only half of what was asked.
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 16, 0, out.data()), EMC_FAILURE) << "past the end";
    NANDCutWriteForTest(1);
    EXPECT_EQ(card.SaveDataChunkS("SaveGame", kInternal, 8, 0, out.data()), EMC_FAILURE) << "cut short";
}

TEST(EWiiMemoryCard, BusyAnswersAreRetriedAtOnceUpToTheLimit)
{
    NandFolder nand;
    EWiiMemoryCard card;
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 8), EMC_SUCCESS);
    Bytes out(8, 0xFF);
    NANDBusyForTest(5);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 8, 0, out.data()), EMC_SUCCESS);
    EXPECT_EQ(out, Bytes(8, 0));

    // Five busy answers fitted within the default limit. With a limit of 3, ten of them outlast
    // the retries, and the caller gets the pending status, not a failure.
    card.SetBusyRetryLimit(3);
    NANDBusyForTest(10);
    std::string trace;
    SetDbgTraceCapture(CaptureTrace, &trace);
    EXPECT_EQ(card.LoadDataChunkS("SaveGame", kInternal, 8, 0, out.data()), EMC_OPPENDING)
        << "a device busy for longer gives up";
    // The capture holds a pointer to the local string, so it has to be removed before the string
    // goes out of scope.
    SetDbgTraceCapture(nullptr, nullptr);
    EXPECT_NE(trace.find("\"SaveGame\" stayed busy"), std::string::npos) << trace;
}

TEST(EWiiMemoryCard, ANoSpaceDeviceRefusesTheFile)
{
    NandFolder nand;
    EWiiMemoryCard card;
    NANDSetNoSpaceForTest(true);
    EXPECT_EQ(card.CreateFileS("SaveGame", kInternal, 100), EMC_FAILURE) << "the create itself fails";
    NANDSetNoSpaceForTest(false);
    ASSERT_EQ(card.CreateFileS("SaveGame", kInternal, 100), EMC_SUCCESS);
    NANDSetNoSpaceForTest(true);
    // The 100-byte file fits in one block of 16,384 bytes, but 20,000 bytes need a second. Here
    // the file already exists, so the shortage shows up while writing and keeps its own status.
    EXPECT_EQ(card.CreateFileS("SaveGame", kInternal, 20000), EMC_NOSPACE) << "growing it needs blocks";
}

TEST(EWiiMemoryCard, SpaceAsksForTheFileBlocksAndFourMore)
{
    NandFolder nand;
    EWiiMemoryCard card;
    // 16,384 bytes ask 5 blocks, 16,385 ask 6.
    NANDSetCapacityForHost(5, 10);
    bool available = false;
    // Five blocks are free. 16,384 bytes fill one block and the spare four make 5, which just
    // fits; one byte more starts a second block and asks for 6.
    EXPECT_EQ(card.IsSpaceAvailable(DEVICE_HDD, 16384, available), EMC_SUCCESS);
    EXPECT_TRUE(available);
    EXPECT_EQ(card.IsSpaceAvailable(DEVICE_HDD, 16385, available), EMC_SUCCESS);
    EXPECT_FALSE(available);
    EXPECT_EQ(card.IsSpaceAvailable(DEVICE_HDD, EMC_SaveType{}, available), EMC_SUCCESS);
    EXPECT_FALSE(available);

    NANDSetCapacityForHost(5, 3);
    // With 3 files free, a request for 2 passes and one for 3 does not: at least one has to be
    // left over.
    EXPECT_EQ(card.IsEnoughFiles(DEVICE_HDD, 2, available), EMC_SUCCESS);
    EXPECT_TRUE(available);
    EXPECT_EQ(card.IsEnoughFiles(DEVICE_HDD, 3, available), EMC_SUCCESS);
    EXPECT_FALSE(available);
    NANDBusyForTest(1);
    EXPECT_EQ(card.IsEnoughFiles(DEVICE_HDD, 2, available), EMC_SUCCESS) << "busy is retried";
    NANDFailCallForTest(1, NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(card.IsSpaceAvailable(DEVICE_HDD, 1, available), EMC_NOCARD);
    // A failed query also clears the flag, so a true from an earlier call cannot survive it.
    // IsCardFormated differs: on failure it leaves its flag untouched.
    EXPECT_FALSE(available);
    EXPECT_EQ(card.m_nandOperationCount, 0);
}

TEST(EWiiMemoryCard, PortsDevicesAndTheFixedAnswers)
{
    NandFolder nand;
    EWiiMemoryCard card;
    // Only the internal memory is valid, with the numbered saves up to SAVENUM_8 or the exclusive
    // one. SAVENUM_MAX is a bound, not a save.
    const struct {
        MemoryDevicePort_t port;
        bool valid;
    } ports[] = {
        {{DEVICE_HDD, SAVENUM_1}, true},           {{DEVICE_HDD, SAVENUM_8}, true},
        {{DEVICE_HDD, SAVENUM_MAX}, false},        {{DEVICE_HDD, SAVENUM_EXCLUSIVE}, true},
        {{DEVICE_HDD, SAVENUM_PENDING}, false},    {{DEVICE_MEMCARD1, SAVENUM_1}, false},
        {{DEVICE_CACHE, SAVENUM_EXCLUSIVE}, false},
    };
    for (const auto& p : ports) EXPECT_EQ(card.ValidatePort(p.port), p.valid) << p.port.device << "/" << p.port.savenum;
    EXPECT_EQ(card.IsCardAvailable(DEVICE_HDD), EMC_SUCCESS);
    EXPECT_EQ(card.IsCardAvailable(DEVICE_MEMCARD2), EMC_FAILURE);
    bool formatted = false;
    EXPECT_EQ(card.IsCardFormated(DEVICE_MEMCARD1, formatted), EMC_FAILURE);
    EXPECT_FALSE(formatted) << "left alone";
    EXPECT_EQ(card.IsCardFormated(DEVICE_HDD, formatted), EMC_SUCCESS);
    EXPECT_TRUE(formatted);
    uint32_t sector = 0;
    EXPECT_EQ(card.GetSectorSize(0, sector), EMC_SUCCESS);
    EXPECT_EQ(sector, 0x4000u);
    EXPECT_EQ(card.FormatCardS(DEVICE_HDD), EMC_SUCCESS);
    EXPECT_EQ(card.GetFileRefCount("SaveGame", kInternal), 0);

    // Starts as true so that the false below must come from the call.
    bool exists = true;
    EXPECT_EQ(card.DoesFileExist("SaveGame", kInternal, exists), EMC_SUCCESS);
    EXPECT_FALSE(exists);
    nand.Write("SaveGame", Bytes{1});
    EXPECT_EQ(card.DoesFileExist("SaveGame", kInternal, exists), EMC_SUCCESS);
    EXPECT_TRUE(exists);
    std::filesystem::create_directory(nand.Path("folder"));
    EXPECT_EQ(card.DoesFileExist("folder", kInternal, exists), EMC_SUCCESS);
    EXPECT_FALSE(exists) << "a folder is not a file";
}

TEST_F(EWiiMemoryCardBanner, CreateWritesTheZerosInKilobytesThenTheBannerAlsoOverAnExistingFile)
{
    const Bytes banner = DiscPattern(1000, 3);
    m_disc.Add("banner_ENG.bin", banner);
    Mount();
    for (int round = 0; round < 2; ++round) {
        NANDResetForTest();
        ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 2500), EMC_SUCCESS) << round;
        // 2,500 bytes of zeros go out as 1,024, 1,024 and 452, and the 1,000-byte banner follows
        // in a single write. The second round gives the same list over an existing file, so
        // nothing is skipped there.
        EXPECT_EQ(NANDGetWriteLengthsForTest(), (std::vector<uint32_t>{1024, 1024, 452, 1000})) << round;
        EXPECT_EQ(m_nand.Read("SaveGame"), Bytes(2500, 0));
        EXPECT_EQ(m_nand.Read(EWiiMemoryCard::kBannerName), banner);
    }
    EXPECT_EQ(m_card.m_nandOperationCount, 0);
}

TEST_F(EWiiMemoryCardBanner, TheLanguagePicksTheTemplateAndWithoutOneNoBannerIsWritten)
{
    m_disc.Add("banner_GER.bin", DiscPattern(200, 5));
    Mount();
    ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS);
    EXPECT_FALSE(m_nand.Exists(EWiiMemoryCard::kBannerName)) << "no English template on this disc";
    // A missing template does not fail the create, nor is the miss remembered: after the language
    // changes, the next create looks on the disc again and finds the German one.
    m_card.SetLanguage(3);
    ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS);
    EXPECT_EQ(m_nand.Read(EWiiMemoryCard::kBannerName), DiscPattern(200, 5));
}

TEST_F(EWiiMemoryCardBanner, CommentsSetBeforeTheFirstSaveAreInItsBanner)
{
    const Bytes banner = DiscPattern(400, 9);
    m_disc.Add("banner_ENG.bin", banner);
    Mount();
    // No template is loaded yet, so the texts are held back and put in when the create loads one:
    // the first at 0x20, the second right after its 64 bytes at 0x60.
    m_card.SetComments(u"Voks", u"Island life");
    ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS);
    Bytes written = m_nand.Read(EWiiMemoryCard::kBannerName);
    ASSERT_EQ(written.size(), 400u);
    EXPECT_EQ(Comment(written, 0x20), CommentBytes(u"Voks"));
    EXPECT_EQ(Comment(written, 0x60), CommentBytes(u"Island life"));
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 0x20), Bytes(banner.begin(), banner.begin() + 0x20))
        << "the rest is the template's";

    // A null text clears its comment to zeros; the earlier second line does not stay.
    m_card.SetComments(u"Later", nullptr);
    ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS);
    written = m_nand.Read(EWiiMemoryCard::kBannerName);
    EXPECT_EQ(Comment(written, 0x20), CommentBytes(u"Later")) << "straight into the loaded template";
    EXPECT_EQ(Comment(written, 0x60), Bytes(64, 0));
}

TEST_F(EWiiMemoryCardBanner, ATemplateThatCannotHoldItOrItsCommentsLoadsNoBanner)
{
    // Longer than the buffer, and shorter than the second comment's end.
    for (const size_t size : {size_t(kNandBannerCapacity) + 1, size_t(159)}) {
        // The drive is reset so that the new template can be added and mounted in place of the
        // last. The second comment ends at 0x60 + 64 = 160, so 159 bytes are one too few.
        DVDResetForTest();
        m_disc.Add("banner_ENG.bin", DiscPattern(size, 1));
        Mount();
        m_card.SetComments(u"A", u"B");
        ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS) << size;
        EXPECT_EQ(_nandBannerSize, 0) << size;
        EXPECT_FALSE(m_nand.Exists(EWiiMemoryCard::kBannerName)) << size;
    }
    DVDResetForTest();
    // The rejected templates left nothing loaded, so this create tries the disc again. The
    // capacity itself is still accepted; one byte more was not.
    m_disc.Add("banner_ENG.bin", DiscPattern(kNandBannerCapacity, 1));
    Mount();
    ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS);
    EXPECT_EQ(m_nand.Read(EWiiMemoryCard::kBannerName).size(), size_t(kNandBannerCapacity)) << "the largest fits";
}

TEST_F(EWiiMemoryCardBanner, DeleteRemovesTheFileAndItsBanner)
{
    m_disc.Add("banner_ENG.bin", DiscPattern(300, 2));
    Mount();
    ASSERT_EQ(m_card.CreateFileS("SaveGame", kInternal, 10), EMC_SUCCESS);
    ASSERT_TRUE(m_nand.Exists(EWiiMemoryCard::kBannerName));
    // The call names only the save, yet the banner goes with it. A second delete finds no file and
    // reports that, still closing its operation.
    EXPECT_EQ(m_card.DeleteDataS("SaveGame", kInternal), EMC_SUCCESS);
    EXPECT_FALSE(m_nand.Exists("SaveGame"));
    EXPECT_FALSE(m_nand.Exists(EWiiMemoryCard::kBannerName));
    EXPECT_EQ(m_card.DeleteDataS("SaveGame", kInternal), EMC_NOFILE);
    EXPECT_EQ(m_card.m_nandOperationCount, 0);
}
