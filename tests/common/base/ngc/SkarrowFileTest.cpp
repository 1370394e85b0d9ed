/*
 * Checks the text files whose output goes to the trace as framed messages. Opening a file takes
 * the next channel number and announces it with a path, and each write is then split into lines
 * that carry that number. Taking the captured trace also empties it, so a test takes and drops the
 * opening messages before it looks at what follows.
 */
#include "common/base/ngc/EFileCalls.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/ngc/ESkarrowFile.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/platform/dvd/DiscFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SkarrowFileTest : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        UlmFileSys().ResetForTest();
        // Channel numbers restart at 1 and the first open sends its closeall again, which the
        // exact texts below rely on.
        ESkarrowFile::ResetForTest();
        Mount();
        UlmFileSys().Init(EFile::DT_UNSPECIFIED);
        // What the file system's start-up traces is not the channel's.
        m_trace.Take();
    }
    void TearDown() override
    {
        UlmFileSys().ResetForTest();
        DiscTest::TearDown();
    }

    void Write(EFile* file, const std::string& text)
    {
        // The count returned is that of the caller's text, without the framing added around it.
        EXPECT_EQ(file->Write(text.data(), static_cast<uint32_t>(text.size())), text.size());
    }

    TraceCapture m_trace;
};

TEST_F(SkarrowFileTest, OpeningAnnouncesTheChannelWithItsPath)
{
    EFile* first = efopen("log.txt", "w");
    ASSERT_NE(first, nullptr);
    // The first open after a reset closes all channels before it opens its own. A bare name gets
    // the output folder put in front; the names below, starting with a slash or a drive, go out
    // unchanged.
    EXPECT_EQ(m_trace.Take(), (Lines{"<~{all|closeall}~{}~>\n", "\n",
                                     "<~{1|open|R:/output/disks/wii/log.txt}~{}~>\n"}));
    EFile* second = efopen("/log.txt", "a");
    EFile* third = efopen("c:\\logs\\x.txt", "w");
    EXPECT_EQ(m_trace.Take(), (Lines{"\n", "<~{2|open|/log.txt}~{}~>\n", "\n", "<~{3|open|c:\\logs\\x.txt}~{}~>\n"}));
    efclose(first);
    efclose(second);
    efclose(third);
    EXPECT_TRUE(m_trace.Take().empty()) << "closing emits nothing";
}

TEST_F(SkarrowFileTest, EachLineIsFramedWithTheChannel)
{
    EFile* file = efopen("log.txt", "w");
    m_trace.Take();
    Write(file, "one\ntwo\ntail");
    // A newline stays inside its frame. The tail has none, yet it is sent at once and not held for
    // the next write.
    EXPECT_EQ(m_trace.Take(), (Lines{"<~{1}~{one\n}~>\n", "<~{1}~{two\n}~>\n", "<~{1}~{tail}~>\n"}));
    Write(file, "100%d\n");
    EXPECT_EQ(m_trace.Take(), (Lines{"<~{1}~{100%d\n}~>\n"})) << "text is never a format";
    efclose(file);
}

TEST_F(SkarrowFileTest, LongLinesAreBrokenIntoPiecesOf1000)
{
    EFile* file = efopen("log.txt", "w");
    m_trace.Take();
    // With the newline added below, the line is 2500 long and goes out as 1000, 1000 and 500. A
    // warning gives the length still to send, 2500 and then 1500; the last 500 fit and bring none.
    std::string line(2499, 'x');
    line += '\n';
    Write(file, line);
    const std::string warning = "Single line output to a Skarrow file is longer than the 1000 buffer. It is ";
    const Lines expected = {
        warning + "2500 in length. Breaking the line.",
        "<~{1}~{" + line.substr(0, 1000) + "}~>\n",
        warning + "1500 in length. Breaking the line.",
        "<~{1}~{" + line.substr(1000, 1000) + "}~>\n",
        "<~{1}~{" + line.substr(2000) + "}~>\n",
    };
    EXPECT_EQ(m_trace.Take(), expected);
    efclose(file);
}

TEST_F(SkarrowFileTest, ReadingSeekingAndTellingAreRefused)
{
    EFile* file = efopen("log.txt", "w");
    m_trace.Take();
    uint8_t b = 0;
    // Refusal means a result of 0 and a message in the trace, not a failed call.
    EXPECT_EQ(file->Read(&b, 1), 0u);
    EXPECT_EQ(file->Seek(4, EFile::ST_SET), 0);
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_EQ(m_trace.Take(), (Lines{"Attempting to read from a SkarrowFile.  This is not possible",
                                     "Attempting to seek within a SkarrowFile.  This is not possible",
                                     "Attempting to tell the position within a SkarrowFile.  This is not possible"}));
    efclose(file);
}

TEST_F(SkarrowFileTest, TheModeROpensNoChannel)
{
    // The mode is judged by more than its first letter: "r" is refused while "rb" opens a channel.
    EXPECT_EQ(ESkarrowFile::Creator(nullptr, "log.txt", "r", EFile::DT_DVD, EFile::AM_UNSPECIFIED, 0), nullptr);
    EXPECT_TRUE(m_trace.Take().empty());
    EFile* file = ESkarrowFile::Creator(nullptr, "log.txt", "rb", EFile::DT_DVD, EFile::AM_UNSPECIFIED, 0);
    ASSERT_NE(file, nullptr);
    // The refused open used up no number, so this one is still channel 1.
    EXPECT_EQ(static_cast<ESkarrowFile*>(file)->GetChannel(), 1u);
    file->Destroy();
}

}  // namespace
