// The frame sink: frames newly shown at a retrace become PNG files in the
// host folder, every Nth of them when asked, and an unwritable folder is
// reported once without stopping the run.
#include "platform/os/OSAlarm.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIFrameSink.h"
#include "tests/platform/os/ConsoleTest.h"
#include "tests/platform/os/HostFolder.h"
#include "tests/platform/vi/PngFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr OSTime kRetrace = OS_TIMER_CLOCK / 50;

// A shown buffer of one colour, as luminance-chrominance pairs.
std::vector<uint8_t> Frame(uint8_t y, uint8_t cb, uint8_t cr)
{
    std::vector<uint8_t> frame(VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT * 2);
    for (size_t i = 0; i < frame.size(); i += 4) frame[i] = y, frame[i + 1] = cb, frame[i + 2] = y, frame[i + 3] = cr;
    return frame;
}

class VIFrameSinkTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        VISetFrameSinkForHost(1);
        VIInit();
        VISetBlack(false);  // the video starts blacked out
    }
    void TearDown() override
    {
        VIStopForHost();
        VISetFrameSinkForHost(0);
        ConsoleTest::TearDown();
    }
    void Show(std::vector<uint8_t>& frame)
    {
        VISetNextFrameBuffer(frame.data());
        VIFlush();
        OSAdvanceLockstep(kRetrace);
    }
};

TEST_F(VIFrameSinkTest, WhiteFrameBecomesAWhitePng)
{
    HostFolder folder;
    std::vector<uint8_t> white = Frame(235, 128, 128);
    Show(white);
    VIFlushFrameSinkForHost();
    const PngImage png = ReadPng((folder.Root() / "frame00001.png").string());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 512u);
    int darkest = 255;
    for (uint8_t v : png.rgb) darkest = std::min<int>(darkest, v);
    EXPECT_GE(darkest, 254);
}

TEST_F(VIFrameSinkTest, StudioRangeIsInverted)
{
    struct Case {
        uint8_t y, cb, cr;
        int r, g, b;
        int tolerance;
    };
    // Black, a mid grey and red as the display copy writes them; the copy
    // truncates, and the chroma's larger weights carry that further.
    for (const Case c : {Case{16, 128, 128, 0, 0, 0, 1}, Case{126, 128, 128, 128, 128, 128, 1},
                         Case{81, 90, 239, 255, 0, 0, 3}}) {
        std::vector<uint8_t> frame = Frame(c.y, c.cb, c.cr);
        std::vector<uint8_t> rgb(VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT * 3);
        VIConvertFrameToRGB(frame.data(), rgb.data());
        for (const size_t pixel : {size_t(0), size_t(1), size_t(640 * 512 - 1)}) {
            EXPECT_NEAR(rgb[pixel * 3], c.r, c.tolerance) << int(c.y);
            EXPECT_NEAR(rgb[pixel * 3 + 1], c.g, c.tolerance) << int(c.y);
            EXPECT_NEAR(rgb[pixel * 3 + 2], c.b, c.tolerance) << int(c.y);
        }
    }
}

TEST_F(VIFrameSinkTest, OnlyNewlyShownFramesAndEveryNthAreWritten)
{
    HostFolder folder;
    VISetFrameSinkForHost(2);
    std::vector<uint8_t> a = Frame(235, 128, 128), b = Frame(16, 128, 128);
    Show(a);
    OSAdvanceLockstep(3 * kRetrace);  // nothing new on screen
    Show(b);
    Show(a);  // the same buffer again is a new frame
    Show(b);
    Show(b);
    VIFlushFrameSinkForHost();
    EXPECT_EQ(VIGetFramesShownForHost(), 5u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"frame00001.png", "frame00003.png", "frame00005.png"}));
    EXPECT_EQ(ReadPng((folder.Root() / "frame00003.png").string()).rgb[0], 255);
}

TEST_F(VIFrameSinkTest, AFrameAskedForByNumberIsKeptBesideEveryNth)
{
    HostFolder folder;
    VISetFrameSinkForHost(3);
    VIKeepFrameForHost(2);
    VIKeepFrameForHost(4);
    std::vector<uint8_t> a = Frame(235, 128, 128), b = Frame(16, 128, 128);
    for (int i = 0; i < 5; ++i) Show(i % 2 ? a : b);
    VIFlushFrameSinkForHost();
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"frame00001.png", "frame00002.png", "frame00004.png"}));
    EXPECT_EQ(ReadPng((folder.Root() / "frame00002.png").string()).rgb[0], 255);
    // Starting the sink again forgets what was asked: the second frame
    // shown, black, leaves the white frame00002.png as it was.
    VISetFrameSinkForHost(3);
    Show(b);
    Show(b);
    VIFlushFrameSinkForHost();
    EXPECT_EQ(ReadPng((folder.Root() / "frame00002.png").string()).rgb[0], 255);
}

TEST_F(VIFrameSinkTest, UnwritableFolderIsReportedOnceAndTheRunGoesOn)
{
    OSSetHostFolder("/nonexistent/ov-frames");
    testing::internal::CaptureStderr();
    std::vector<uint8_t> black = Frame(16, 128, 128), white = Frame(235, 128, 128);
    for (int i = 0; i < 2; ++i) Show(black);
    // Writing has stopped; the last frame still follows what is shown.
    Show(white);
    VIFlushFrameSinkForHost();
    const std::string err = testing::internal::GetCapturedStderr();
    OSSetHostFolder(nullptr);
    EXPECT_EQ(VIGetFramesShownForHost(), 3u);
    EXPECT_NE(err.find("cannot write frame00001.png"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(VIGetRetraceCount(), 3u);
    const std::vector<uint8_t> last = VIGetLastFrameRGBForHost();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0], 255) << "the white frame, converted after the failed write";
}

}  // namespace
