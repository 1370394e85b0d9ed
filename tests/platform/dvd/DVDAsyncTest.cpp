/*
 * Checks when asynchronous disc reads report back. A read fills its buffer when issued, but its
 * file stays busy and its report waits until the drive or a block is polled or a delivery is asked
 * for. Record, the callback given to the reads, logs each report and can close a file or issue
 * another read from inside a delivery, steered by the globals. Those outlive a test, so the
 * fixture resets them before it mounts the disc and opens its two files.
 */
#include "DiscFolder.h"

#include "platform/dvd/DVD.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What the callbacks saw, in the order they ran.
struct Report {
    DVDFileInfo* file;
    int32_t result;
    int32_t blockState;  // the block's state as the callback polled it
    bool callerDone;     // the issuing code had finished when the callback ran
};

std::vector<Report> s_reports;
bool s_callerDone = false;
DVDFileInfo* s_closeFromCallback = nullptr;
DVDFileInfo* s_readFromCallback = nullptr;
// Starts at a value of its own so that a test can see whether the callback stored a status.
int32_t s_driveStatusInCallback = -2;
// Static, because the read that Record issues into it is still pending when Record returns.
alignas(32) uint8_t s_callbackBuffer[64];

// Logs first, so that the block's state is the one found on entry, before the close or the new
// read can change it.
void Record(int32_t result, DVDFileInfo* file)
{
    s_reports.push_back({file, result, DVDGetCommandBlockStatus(&file->block), s_callerDone});
    if (s_closeFromCallback) DVDClose(s_closeFromCallback);
    if (s_readFromCallback) {
        DVDFileInfo* next = s_readFromCallback;
        // Cleared before the new read is issued, since that read reports to this same function and
        // would otherwise issue another each time.
        s_readFromCallback = nullptr;
        DVDReadAsyncPrio(next, s_callbackBuffer, 32, 0, Record, 1);
        // Polling normally delivers reports. From inside a callback it must not deliver the read
        // just issued, and answers busy instead.
        s_driveStatusInCallback = DVDGetDriveStatus();
    }
}

class DVDAsyncTest : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        s_reports.clear();
        s_callerDone = false;
        s_closeFromCallback = nullptr;
        s_readFromCallback = nullptr;
        s_driveStatusInCallback = -2;
        m_bytes = DiscPattern(3000, 31);
        m_disc.Add("data/audiostr.arc", m_bytes);
        m_disc.Add("data/index.ind", DiscPattern(96, 32));
        Mount();
        ASSERT_TRUE(DVDOpen("data/audiostr.arc", &m_stream));
        ASSERT_TRUE(DVDOpen("data/index.ind", &m_index));
    }

    std::vector<uint8_t> m_bytes;
    DVDFileInfo m_stream{};
    DVDFileInfo m_index{};
    alignas(32) uint8_t m_buffer[4096];
};

TEST_F(DVDAsyncTest, CallbackRunsAtTheNextPollAfterTheCallerHasFinished)
{
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer, 1024, 512, Record, 1));
    EXPECT_TRUE(s_reports.empty());
    EXPECT_EQ(m_stream.block.state, DVD_STATE_BUSY);
    // The data is there before any report: 1024 bytes from offset 512, which are bytes 512 to 1535
    // of the file.
    EXPECT_EQ(std::vector<uint8_t>(m_buffer, m_buffer + 1024),
              std::vector<uint8_t>(m_bytes.begin() + 512, m_bytes.begin() + 1536));
    // Set after the read and before the first poll, so the report shows which side of this line
    // the callback ran on.
    s_callerDone = true;

    // This poll delivers the report before it answers, so it already returns idle.
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_IDLE);
    ASSERT_EQ(s_reports.size(), 1u);
    EXPECT_EQ(s_reports[0].file, &m_stream);
    EXPECT_EQ(s_reports[0].result, 1024);
    EXPECT_EQ(s_reports[0].blockState, DVD_STATE_IDLE);
    EXPECT_TRUE(s_reports[0].callerDone);

    DVDGetDriveStatus();
    EXPECT_EQ(s_reports.size(), 1u) << "a report is delivered once";
}

TEST_F(DVDAsyncTest, ReportsArriveInIssueOrderAtAnyPoll)
{
    ASSERT_TRUE(DVDReadAsyncPrio(&m_index, m_buffer, 32, 0, Record, 2));
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer + 1024, 64, 0, Record, 1));
    // Polling the stream's block delivers the index's report too. The index comes first because it
    // was issued first, whatever the last arguments, 2 and 1, say.
    EXPECT_EQ(DVDGetCommandBlockStatus(&m_stream.block), DVD_STATE_IDLE);
    ASSERT_EQ(s_reports.size(), 2u);
    EXPECT_EQ(s_reports[0].file, &m_index);
    EXPECT_EQ(s_reports[1].file, &m_stream);
}

TEST_F(DVDAsyncTest, FailedReadReportsTheErrorInItsBlock)
{
    DVDFailNextReadsForTest(1);
    // A read that will fail is still accepted; the failure shows in the report alone.
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer, 32, 0, Record, 1));
    DVDDeliverCompletionsForHost();
    ASSERT_EQ(s_reports.size(), 1u);
    EXPECT_EQ(s_reports[0].result, DVD_RESULT_FATAL_ERROR);
    EXPECT_NE(s_reports[0].blockState, DVD_STATE_IDLE);

    // Past the end of the file is a failed read too, reported the same way.
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer, 32, 3001, Record, 1));
    DVDDeliverCompletionsForHost();
    ASSERT_EQ(s_reports.size(), 2u);
    EXPECT_EQ(s_reports[1].result, DVD_RESULT_FATAL_ERROR);
}

TEST_F(DVDAsyncTest, ClosingAFileDropsItsPendingReport)
{
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer, 32, 0, Record, 1));
    // The report goes with the file, so a DVDFileInfo may be reused once closed without a stale
    // callback reaching it.
    DVDClose(&m_stream);
    DVDDeliverCompletionsForHost();
    EXPECT_TRUE(s_reports.empty());

    // A callback closing a file whose report waits in the same delivery.
    ASSERT_TRUE(DVDOpen("data/audiostr.arc", &m_stream));
    ASSERT_TRUE(DVDReadAsyncPrio(&m_index, m_buffer, 32, 0, Record, 2));
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer + 32, 32, 0, Record, 1));
    // The index was issued first, so its callback closes the stream while the stream's report is
    // still waiting. That report must be dropped in mid-delivery.
    s_closeFromCallback = &m_stream;
    DVDDeliverCompletionsForHost();
    ASSERT_EQ(s_reports.size(), 1u);
    EXPECT_EQ(s_reports[0].file, &m_index);
}

TEST_F(DVDAsyncTest, ReadIssuedByACallbackWaitsForTheNextDelivery)
{
    s_readFromCallback = &m_stream;
    ASSERT_TRUE(DVDReadAsyncPrio(&m_index, m_buffer, 32, 0, Record, 2));
    DVDDeliverCompletionsForHost();
    // A delivery hands out just the reports that were waiting when it began, so a callback that
    // keeps reading cannot hold it up forever.
    ASSERT_EQ(s_reports.size(), 1u);
    EXPECT_EQ(s_driveStatusInCallback, DVD_STATE_BUSY);
    EXPECT_EQ(m_stream.block.state, DVD_STATE_BUSY);

    DVDDeliverCompletionsForHost();
    ASSERT_EQ(s_reports.size(), 2u);
    EXPECT_EQ(s_reports[1].file, &m_stream);
    EXPECT_EQ(s_reports[1].result, 32);
}

TEST_F(DVDAsyncTest, ASecondReadOfABusyFileIsRefused)
{
    // Under this policy misuse comes back as a failed call and is counted, which lets the test go
    // on past it.
    DVDSetFaultPolicyForTest(DVDFaultPolicy::Refuse);
    ASSERT_TRUE(DVDReadAsyncPrio(&m_stream, m_buffer, 32, 0, Record, 1));
    EXPECT_FALSE(DVDReadAsyncPrio(&m_stream, m_buffer + 32, 32, 0, Record, 1));
    EXPECT_EQ(DVDReadPrio(&m_stream, m_buffer + 32, 32, 0, 2), DVD_RESULT_FATAL_ERROR);
    // One fault for the asynchronous read and one for the synchronous read; neither disturbs the
    // read under way.
    EXPECT_EQ(DVDGetFaultCountForTest(), 2u);

    DVDDeliverCompletionsForHost();
    EXPECT_EQ(s_reports.size(), 1u);
    // Once the report is delivered the file is free, and the same synchronous read returns its 32
    // bytes.
    EXPECT_EQ(DVDReadPrio(&m_stream, m_buffer + 32, 32, 0, 2), 32);
}

}  // namespace
