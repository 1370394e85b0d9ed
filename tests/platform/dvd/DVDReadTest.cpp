/*
 * Checks reads from a mounted disc folder: synchronous, asynchronous and in place. The fixture
 * writes a 5,000-byte patterned file to the folder, mounts it, opens the file and fills the buffer
 * with a marker byte. The tests then judge a read by its result, by the status left in the file's
 * command block and by which buffer bytes changed. Several tests also set state held by the disc
 * library, such as the fault policy, the read log, pending drive errors and the drive status;
 * DiscTest resets the library before and after each test.
 */
#include "DiscFolder.h"

#include "platform/dvd/DVD.h"
#include "platform/dvd/DVDHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Differs from zero, so a byte left alone can be told from one the read zero-filled.
constexpr uint8_t kFill = 0xCD;

class DVDReadTest : public DiscTest {
protected:
    void SetUp() override
    {
        // The base resets the library, so this comes before the file is added and the folder
        // mounted.
        DiscTest::SetUp();
        // 5,000 is not a multiple of 32 (156 x 32 = 4,992), so a read of whole blocks that reaches
        // the end has to run past it.
        m_bytes = DiscPattern(5000, 21);
        m_disc.Add("data/file.bin", m_bytes);
        Mount();
        // A failed assertion in Mount() returns from Mount() alone, so this line still runs after
        // it. Either failure keeps the test body from running.
        ASSERT_TRUE(DVDOpen("data/file.bin", &m_file));
        std::memset(m_buffer, kFill, sizeof m_buffer);
    }

    // The file's own bytes for a range. There is no bounds check: offset + size must stay within
    // the 5,000 bytes, so callers pass just the part the file holds.
    std::vector<uint8_t> Expected(size_t offset, size_t size) const
    {
        return {m_bytes.begin() + static_cast<long>(offset), m_bytes.begin() + static_cast<long>(offset + size)};
    }
    std::vector<uint8_t> Got(size_t from, size_t size) const { return {m_buffer + from, m_buffer + from + size}; }

    std::vector<uint8_t> m_bytes;
    DVDFileInfo m_file{};
    // Starts on a 32-byte boundary, so m_buffer + 16, + 8 or + 1 is sure to break the alignment
    // rule. The longest read is 4,096 bytes, which leaves room for a marker byte after it.
    alignas(32) uint8_t m_buffer[8192];
};

TEST_F(DVDReadTest, ReadsWholeBlocksAtAnyOffset)
{
    struct Case {
        int32_t offset;
        int32_t length;
    };
    // Offsets 100 and 3 are not multiples of 32: the rule binds the buffer and the length, not the
    // place in the file. A length of 0 succeeds and returns 0.
    for (const Case c : {Case{0, 4096}, Case{2048, 2048}, Case{100, 32}, Case{3, 64}, Case{4000, 0}}) {
        // Filled again for each case, or bytes from the case before could pass for this one's.
        std::memset(m_buffer, kFill, sizeof m_buffer);
        EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, c.length, c.offset, 2), c.length) << c.offset;
        EXPECT_EQ(Got(0, size_t(c.length)), Expected(size_t(c.offset), size_t(c.length))) << c.offset;
        // For the read of length 0 this is the buffer's first byte, so it shows that nothing was
        // written.
        EXPECT_EQ(m_buffer[c.length], kFill) << "wrote past the request at " << c.offset;
        EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_IDLE);
    }
}

TEST_F(DVDReadTest, ReadRoundedPastTheEndZeroFillsAndSucceeds)
{
    // 5,000 bytes: the window at 4,096 holds 904 of them, rounded up to 928.
    EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, 928, 4096, 2), 928);
    EXPECT_EQ(Got(0, 904), Expected(4096, 904));
    // 928 - 904 = 24 bytes past the end of the file.
    EXPECT_EQ(Got(904, 24), std::vector<uint8_t>(24, 0));
    EXPECT_EQ(m_buffer[928], kFill);

    // At the very end nothing is present, and a larger request still succeeds.
    EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, 4096, 5000, 2), 4096);
    // The first 904 bytes still held data from the read above, so zeros here show that the read
    // wrote them.
    EXPECT_EQ(Got(0, 4096), std::vector<uint8_t>(4096, 0));
}

TEST_F(DVDReadTest, OffsetsOutsideTheFileFailWithoutTouchingTheBuffer)
{
    // 5,000 is the last offset accepted, as the test above shows, so 5,001 is the first one past
    // it. These reads return an error under the default fault policy, which would stop the program
    // for a broken transfer rule.
    for (int32_t offset : {5001, 8192, -32}) {
        EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, 32, offset, 2), DVD_RESULT_FATAL_ERROR) << offset;
        EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_FATAL_ERROR) << offset;
        EXPECT_EQ(Got(0, 32), std::vector<uint8_t>(32, kFill)) << offset;
    }
    // A failed read does not spoil the open file: the next good one succeeds and sets the status
    // back to idle.
    EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, 32, 0, 2), 32);
    EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_IDLE);
}

TEST_F(DVDReadTest, ReadsBreakingTheTransferRulesAreRefused)
{
    // Has to come before the first bad read, since the default policy ends the program.
    DVDSetFaultPolicyForTest(DVDFaultPolicy::Refuse);
    DVDStartReadLogForTest();
    DVDFileInfo closed{};
    struct Case {
        const char* rule;
        DVDFileInfo* file;
        size_t at;
        int32_t length;
    };
    const Case cases[] = {
        {"buffer 16 bytes off", &m_file, 16, 32},
        {"buffer 1 byte off", &m_file, 1, 32},
        {"length 48", &m_file, 0, 48},
        {"length 1", &m_file, 0, 1},
        {"length -32", &m_file, 0, -32},
        {"closed file", &closed, 0, 32},
        {"no file", nullptr, 0, 32},
    };
    // Counted from the present value, so the test does not depend on the count starting at zero.
    uint32_t faults = DVDGetFaultCountForTest();
    for (const Case& c : cases) {
        EXPECT_EQ(DVDReadPrio(c.file, m_buffer + c.at, c.length, 0, 2), DVD_RESULT_FATAL_ERROR) << c.rule;
        EXPECT_FALSE(DVDReadAsyncPrio(c.file, m_buffer + c.at, c.length, 0, nullptr, 2)) << c.rule;
        // One fault for the synchronous call and one for the asynchronous one.
        faults += 2;
        EXPECT_EQ(DVDGetFaultCountForTest(), faults) << c.rule;
        // 64 bytes cover every range the cases name; the furthest, 16 + 32 and 0 + 48, end at 48.
        EXPECT_EQ(Got(0, 64), std::vector<uint8_t>(64, kFill)) << c.rule;
    }
    EXPECT_TRUE(DVDGetReadLogForTest().empty());
    // A refused read leaves the command block as it was, unlike an offset outside the file, which
    // marks it with a fatal error.
    EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_IDLE);
}

TEST_F(DVDReadTest, BrokenTransferRuleStopsTheProgramByDefault)
{
    // EXPECT_DEATH runs the read in a child process and matches its error output, so this process
    // carries on. No policy is set here, which leaves the default in force after the fixture's
    // reset.
    EXPECT_DEATH(DVDReadPrio(&m_file, m_buffer + 8, 32, 0, 2),
                 "DVDReadPrio of 'data/file.bin' refused: the buffer does not start on a 32-byte boundary");
    EXPECT_DEATH(DVDReadPrio(&m_file, m_buffer, 40, 0, 2), "not a multiple of 32");
}

TEST_F(DVDReadTest, ReadLogRecordsEveryTransfer)
{
    DVDStartReadLogForTest();
    DVDReadPrio(&m_file, m_buffer, 4096, 0, 2);
    DVDReadPrio(&m_file, m_buffer, 928, 4096, 2);
    // The log is read straight after this call with no wait, so the transfer must be logged by the
    // time the call returns.
    DVDReadAsyncPrio(&m_file, m_buffer, 32, 64, nullptr, 1);
    const auto& log = DVDGetReadLogForTest();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].path, "data/file.bin");
    EXPECT_EQ(log[0].offset, 0);
    EXPECT_EQ(log[0].length, 4096);
    EXPECT_EQ(log[1].offset, 4096);
    EXPECT_EQ(log[1].length, 928);
    EXPECT_EQ(log[2].offset, 64);
    EXPECT_EQ(log[2].prio, 1);
}

TEST_F(DVDReadTest, DriveErrorFailsTheReadAndSpeaksOnlyWhenAutoFatalMessagingIsOn)
{
    for (bool messaging : {false, true}) {
        DVDSetAutoFatalMessaging(messaging);
        // Arms one failure, which the next read uses up.
        DVDFailNextReadsForTest(1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, 32, 0, 2), DVD_RESULT_FATAL_ERROR);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_FATAL_ERROR);
        // The message must appear exactly when messaging is on; the read fails the same way in
        // both rounds.
        EXPECT_EQ(said.find("fatal drive error reading 'data/file.bin'") != std::string::npos, messaging) << said;

        // The failure was one transfer's; the next one reads.
        EXPECT_EQ(DVDReadPrio(&m_file, m_buffer, 32, 0, 2), 32);
        EXPECT_EQ(Got(0, 32), Expected(0, 32));
    }
}

// A range lying wholly in the file is pointed at in place and the buffer is
// left alone; one rounded past the end is read into the buffer, zero-filled.
// Either way the transfer is the one DVDReadPrio makes: logged, and failed by
// a drive error.
TEST_F(DVDReadTest, InPlaceReadsPointIntoTheFileOrFallBackToTheBuffer)
{
    DVDStartReadLogForTest();
    struct Case {
        int32_t offset;
        int32_t length;
        bool inPlace;
        // How many of the requested bytes the file holds: 5,000 - 4,096 = 904 for the last case.
        size_t present;
    };
    for (const Case c : {Case{0, 4096, true, 4096}, Case{2048, 2048, true, 2048}, Case{4096, 928, false, 904}}) {
        std::memset(m_buffer, kFill, sizeof m_buffer);
        const uint8_t* bytes = nullptr;
        ASSERT_EQ(DVDReadPrioInPlaceForHost(&m_file, m_buffer, c.length, c.offset, 2, &bytes), c.length) << c.offset;
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes == m_buffer, !c.inPlace) << c.offset;
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.present), Expected(size_t(c.offset), c.present)) << c.offset;
        // For the in-place cases present equals length, so both sides are empty; the check bites
        // on the 24 zero-filled bytes of the last case.
        EXPECT_EQ(std::vector<uint8_t>(bytes + c.present, bytes + c.length),
                  std::vector<uint8_t>(size_t(c.length) - c.present, 0)) << c.offset;
        if (c.inPlace) {
            EXPECT_EQ(Got(0, 32), std::vector<uint8_t>(32, kFill)) << c.offset;
        }
        EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_IDLE);
    }
    ASSERT_EQ(DVDGetReadLogForTest().size(), 3u);
    EXPECT_EQ(DVDGetReadLogForTest()[1].offset, 2048);
    EXPECT_EQ(DVDGetReadLogForTest()[1].length, 2048);

    DVDFailNextReadsForTest(1);
    const uint8_t* bytes = nullptr;
    EXPECT_EQ(DVDReadPrioInPlaceForHost(&m_file, m_buffer, 32, 0, 2, &bytes), DVD_RESULT_FATAL_ERROR);
    // This range would be served in place, yet a drive error hands out no pointer.
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(DVDGetCommandBlockStatus(&m_file.block), DVD_STATE_FATAL_ERROR);
}

TEST_F(DVDReadTest, DriveStatusIsIdleUnlessATestPlaysATrouble)
{
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_IDLE);
    for (int32_t status : {DVD_STATE_COVER_OPEN, DVD_STATE_NO_DISC, DVD_STATE_FATAL_ERROR, DVD_STATE_RETRY}) {
        DVDSetDriveStatusForTest(status);
        EXPECT_EQ(DVDGetDriveStatus(), status);
    }
    // Clearing is what brings the idle status back; a status that was set stays until then.
    DVDClearDriveStatusForTest();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_IDLE);
}

}  // namespace
