// The input script: each channel's lines take effect at their frame and
// hold until the next, remote and pad alike, and a script that cannot be
// used names its line and hooks nothing.
#include "platform/kpad/KPADHost.h"
#include "platform/kpad/KPADInputScript.h"
#include "platform/pad/PADHost.h"
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Scripts, remotes and pads live in library-wide state, so each test parses its own script and the
// fixture takes everything down again. The tests drive time only by reading: what counts as a
// frame is a read, not a clock.
class KPADInputScriptTest : public testing::Test {
protected:
    // Runs even after a failed ASSERT has left the test body early, so a hooked script or a held
    // button cannot leak into the next test.
    void TearDown() override
    {
        KPADClearInputScriptForHost();
        KPADResetForTest();
        WPADResetForTest();
        PADResetForTest();
    }
    // Asks for a single sample and passes back how many came. One call moves that channel on by
    // one frame, so the tests below count frames by counting these calls: the first is frame 0.
    static KPADStatus ReadRemote(int32_t chan, int32_t* count)
    {
        KPADStatus s;
        *count = KPADRead(chan, &s, 1);
        return s;
    }
};

TEST_F(KPADInputScriptTest, LinesTakeEffectAtTheirFrameAndHold)
{
    // The heading comment counts toward the line number, so the refused line is the fourth. Its
    // frame 1 comes after a line for frame 2, and although that one belongs to another channel and
    // another device, the order holds over the whole script.
    const char* text =
        "# frame chan remote held sx sy px py valid accz ext err\n"
        "0 0 remote 0x0800 0.5 -0.25 320 240 1 0.75 1 0\n"
        "2 0 remote 0 0 0 0 0 0 0 0 0   # released\n"
        "1 3 pad 0x0100 20 -20 0 0 41 0 0\n";
    std::string error;
    ASSERT_FALSE(KPADParseInputScriptForHost(text, "in", &error)) << "frames must not go back";
    EXPECT_EQ(error, "in:4: not a remote, pad, menu, cover or battery line in frame order");

    // The same three script lines in frame order, which is all it takes for them to be accepted.
    text =
        "0 0 remote 0x0800 0.5 -0.25 320 240 1 0.75 1 0\n"
        "1 3 pad 0x0100 20 -20 0 0 41 0 0\n"
        "2 0 remote 0 0 0 0 0 0 0 0 0\n";
    ASSERT_TRUE(KPADParseInputScriptForHost(text, "in", &error)) << error;
    int32_t count = 0;
    // Frame 0. Nothing was held before, so the button shows as held and as newly pressed at once.
    KPADStatus s = ReadRemote(0, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(s.hold, 0x800u);
    EXPECT_EQ(s.trig, 0x800u);
    EXPECT_EQ(s.stick.x, 0.5f);
    EXPECT_EQ(s.stick.y, -0.25f);
    EXPECT_EQ(s.pos.x, 320.0f);
    EXPECT_EQ(s.accZ, 0.75f);
    EXPECT_EQ(s.devType, 1);
    // Frame 1 has no line for channel 0, so the state of frame 0 stands. The button was already
    // down, hence no trigger.
    s = ReadRemote(0, &count);
    EXPECT_EQ(s.hold, 0x800u) << "held through frame 1";
    EXPECT_EQ(s.trig, 0u);
    // Frame 2's line holds no buttons, which turns the 0x800 of the frame before into a release.
    s = ReadRemote(0, &count);
    EXPECT_EQ(s.release, 0x800u);
    EXPECT_EQ(ReadRemote(1, &count).hold, 0u);
    EXPECT_EQ(count, 0) << "a channel without lines has no remote";

    PADStatus pads[PAD_MAX_CONTROLLERS];
    // The pads count their own frames. Channel 0 of the remotes has been read three times by now,
    // yet this first PADRead is still frame 0.
    PADRead(pads);
    EXPECT_EQ(pads[3].err, PAD_ERR_NO_CONTROLLER) << "the pad's line starts at frame 1";
    // The second PADRead is frame 1, where channel 3's line begins. The result is a mask of
    // channels, and bit 3 alone shows that the other pads stay absent. The same call fills the
    // array checked below.
    EXPECT_EQ(PADRead(pads), PADChannelBit(3));
    EXPECT_EQ(pads[3].button, 0x100);
    EXPECT_EQ(pads[3].stickY, -20);
    EXPECT_EQ(pads[3].triggerL, 41);
}

TEST_F(KPADInputScriptTest, AMenuChoiceComesOnceWhenItsChannelReachesItsFrame)
{
    std::string error;
    // The remote line makes channel 1 present from frame 0; the menu line waits for frame 2 of
    // that same channel.
    ASSERT_TRUE(
        KPADParseInputScriptForHost("0 1 remote 0 0 0 0 0 0 0 0 0\n"
                                    "2 1 menu 2\n",
                                    "in", &error))
        << error;
    int32_t count = 0;
    // Three reads bring channel 0 to frame 2, the number the menu line carries, but a line is
    // measured only against its own channel's reads.
    ReadRemote(0, &count);
    ReadRemote(0, &count);
    ReadRemote(0, &count);
    EXPECT_EQ(KPADTakeMenuChoiceForHost(), -1) << "channel 0's reads do not reach channel 1's line";
    ReadRemote(1, &count);
    ReadRemote(1, &count);
    EXPECT_EQ(KPADTakeMenuChoiceForHost(), -1) << "two reads are frames 0 and 1";
    // The third read of channel 1 is its frame 2, so the choice becomes available now. Taking it
    // puts -1 back, which keeps one script line from answering two menus.
    ReadRemote(1, &count);
    EXPECT_EQ(KPADTakeMenuChoiceForHost(), 2);
    EXPECT_EQ(KPADTakeMenuChoiceForHost(), -1) << "taken once";
}

TEST_F(KPADInputScriptTest, ACoverLineOpensTheCoverWhenItsChannelReachesItsFrame)
{
    // Static because the handler is a lambda without captures and can reach only such a variable.
    // It is cleared first since it would keep its contents if the test were repeated in one
    // process.
    static std::vector<uint32_t> opened;
    opened.clear();
    KPADSetCoverHandlerForHost([](uint32_t ms) { opened.push_back(ms); });
    std::string error;
    ASSERT_TRUE(
        KPADParseInputScriptForHost("0 0 remote 0 0 0 0 0 0 0 0 0\n"
                                    "1 0 cover 2000\n"
                                    "3 0 cover 60000\n",
                                    "in", &error))
        << error;
    int32_t count = 0;
    ReadRemote(0, &count);
    EXPECT_TRUE(opened.empty()) << "frame 0";
    ReadRemote(0, &count);
    EXPECT_EQ(opened, std::vector<uint32_t>{2000}) << "opened at frame 1";
    // These are frames 2, 3 and 4. The first must add nothing, the second opens the cover for
    // 60000, and the third shows that a cover line is not held the way a remote's state is.
    ReadRemote(0, &count);
    ReadRemote(0, &count);
    ReadRemote(0, &count);
    EXPECT_EQ(opened, (std::vector<uint32_t>{2000, 60000})) << "and once more, at frame 3";
    // Takes the handler off so that a cover line in a later test cannot reach this test's list.
    KPADSetCoverHandlerForHost(nullptr);
}

// While the cover is open the disc-error screen reads the remotes from
// another thread, twice a frame: a select scripted after the cover must still
// come at its own frame of the game's reads, whether or not lines follow it.
TEST_F(KPADInputScriptTest, ReadsOfAnotherThreadMoveNoFrame)
{
    const char* const cover =
        "0 0 remote 0 0 0 0 0 0 0 0 0\n"
        "1 0 cover 1000\n"
        "3 0 remote 0x0800 0 0 0 0 0 0 0 0\n"
        "4 0 remote 0 0 0 0 0 0 0 0 0\n";
    for (const std::string after : {"", "6 0 remote 0x0800 0 0 0 0 0 0 0 0\n"}) {
        SCOPED_TRACE(after.empty() ? "the select last" : "lines after the select");
        std::string error;
        // The joined text is a temporary that ends with this statement, while the reads below
        // still follow the script, so parsing must not leave pointers into it.
        ASSERT_TRUE(KPADParseInputScriptForHost((cover + after).c_str(), "in", &error)) << error;
        int32_t count = 0;
        ReadRemote(0, &count);
        ReadRemote(0, &count);  // frame 1: the cover opens
        // If these six reads counted, channel 0 would go from frame 1 to frame 7, past the select
        // at frame 3 and even the extra line at frame 6. Joining before the next read keeps the
        // outcome independent of thread timing.
        std::thread screen([] {
            for (int i = 0; i < 6; ++i) {
                KPADStatus s;
                KPADRead(0, &s, 1);
            }
        });
        screen.join();
        EXPECT_EQ(ReadRemote(0, &count).hold, 0u) << "frame 2";
        const KPADStatus select = ReadRemote(0, &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(select.trig, 0x0800u) << "frame 3 takes the select";
        EXPECT_EQ(ReadRemote(0, &count).hold, 0u) << "frame 4";
        // TearDown runs once, after both rounds, so the first script and its button state are
        // dropped here. The second round must begin at frame 0 with nothing held.
        KPADClearInputScriptForHost();
        KPADResetForTest();
    }
}

TEST_F(KPADInputScriptTest, ABatteryLineSetsTheChargeItsRemoteReportsFromItsFrame)
{
    std::string error;
    ASSERT_TRUE(
        KPADParseInputScriptForHost("0 1 remote 0 0 0 0 0 0 0 0 0\n"
                                    "2 1 battery 1\n",
                                    "in", &error))
        << error;
    // The query is asynchronous, so pending callbacks are delivered before the charge is read.
    // Channel 1 is fixed to match the script.
    const auto charge = [] {
        WPADInfo info;
        EXPECT_EQ(WPADGetInfoAsync(1, &info, nullptr), WPAD_ERR_NONE);
        WPADDeliverCallbacksForHost();
        return int(info.battery);
    };
    int32_t count = 0;
    ReadRemote(1, &count);
    ReadRemote(1, &count);
    EXPECT_EQ(charge(), 4) << "full until frame 2";
    ReadRemote(1, &count);
    EXPECT_EQ(charge(), 1) << "from frame 2";
}

TEST_F(KPADInputScriptTest, ABadLineIsNamedAndNothingIsHooked)
{
    // Each text breaks one rule: too few fields, a channel above 3 (after a blank line, which
    // still counts), a pad stick of 200, letters after a number, an unknown device, a menu choice
    // that is too high or absent, cover times just outside 1 to 60000, and charges just outside 0
    // to 4.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 0 remote 1 2 3\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"\n0 4 remote 0 0 0 0 0 0 0 0 0\n", "s:2: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 3 pad 0 200 0 0 0 0 0 0\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 remote 0 0.5x 0 0 0 0 0 0 0\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 mouse 0 0 0 0 0 0 0 0 0\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 menu 5\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 menu\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 cover 0\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 cover 60001\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 battery 5\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
        {"0 0 battery -1\n", "s:1: not a remote, pad, menu, cover or battery line in frame order"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(KPADParseInputScriptForHost(c.text, "s", &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(KPADLoadInputScriptForHost("/nonexistent/input.txt", &error));
    EXPECT_EQ(error, "/nonexistent/input.txt:0: cannot be opened");
    int32_t count = 0;
    // Several refused texts were for channel 0. A count of 0 shows that none of them, nor the
    // failed load, left a remote behind.
    ReadRemote(0, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(KPADInputScriptTest, AFileWithANulByteIsRefusedAtItsLine)
{
    // Everything after the NUL would otherwise be dropped unseen: the press
    // on line 3 must not vanish while the load reports success.
    const char raw[] = "0 0 remote 0 0 0 0 0 0 0 0 0\n# a note\0 cut here\n5 0 remote 0x0800 0 0 0 0 0 0 0 0\n";
    // The length is passed because a string built from the array alone would end at the NUL.
    // Taking 1 off sizeof drops only the terminator the compiler adds.
    const std::string text(raw, sizeof raw - 1);
    ASSERT_EQ(text.find('\0'), 37u);
    const std::string path = testing::TempDir() + "kpad-nul-script.txt";
    // Binary mode, so the file gets exactly these bytes on any host.
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    std::string error;
    EXPECT_FALSE(KPADLoadInputScriptForHost(path.c_str(), &error));
    EXPECT_EQ(error, path + ":2: holds a NUL byte");
    std::remove(path.c_str());
    int32_t count = 0;
    ReadRemote(0, &count);
    EXPECT_EQ(count, 0) << "nothing hooked";
}

}  // namespace
