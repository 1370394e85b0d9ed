// Frames kept for replay: a kept frame replays to the same buffer and
// copies, a changed byte of it does not, and files cut short or of another
// kind are refused.
#include "platform/gx/GXCapture.h"
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class GXCaptureTest : public ::testing::Test {
protected:
    void SetUp() override { GXTestSetUpTexturedScene(); }
    void TearDown() override
    {
        // A test may end with a capture still waiting for its frame, as the one asking for frame 5
        // does, so the library is reset before the file goes. Removing a file that was never
        // written is no error.
        GXResetForHost();
        std::filesystem::remove(m_path);
    }

    // Gives an empty vector if the file cannot be opened.
    std::vector<uint8_t> ReadFile() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The fixture's address is part of the name, so two fixtures alive in one process never share
    // a file.
    const std::string m_path = (std::filesystem::temp_directory_path() /
                                ("gx-capture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + std::to_string(uintptr_t(this)) + ".vgxc"))
                                   .string();
};

// A 4 x 4 RGBA8 texture of distinct texels.
std::vector<uint8_t> Tile()
{
    std::vector<uint8_t> tile(64);
    // 37 is odd, so the 64 bytes all differ modulo 256: 11, 48, 85 and so on.
    for (size_t i = 0; i < tile.size(); ++i) tile[i] = uint8_t(i * 37 + 11);
    return tile;
}

// Two frames, each ended by a display copy that clears; the second is kept.
// Its texture is changed after the first frame, so the replay must use the
// bytes the second frame saw.
void DrawTwoFrames(std::vector<uint8_t>& xfb)
{
    // The texture object points at these bytes, so they must live until the last draw and copy
    // below.
    std::vector<uint8_t> tile = Tile();
    GXTexObj obj;
    GXInitTexObj(&obj, tile.data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXTestTexturedQuad(0, 0, 300, 200, 0, 0, 3, 2);
    GXCopyDisp(xfb.data(), GX_TRUE);
    tile[5] ^= 0xFF;
    // The texels changed in place at the same address; without this the second frame could be
    // drawn from texels cached for the first.
    GXInvalidateTexAll();
    GXTestTexturedQuad(20, 10, 400, 300, 0, 0, 5, 4, {200, 100, 50, 128}, 0.25f);
    // The next quad, at depth 0.5, is tested against the stored depth but leaves it unchanged, so
    // the kept frame depends on depth as well as colour.
    GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
    GXTestTexturedQuad(100, 100, 640, 528, 0, 0, 1, 1, {255, 255, 255, 255}, 0.5f);
    // Pixel (3, 4) lies outside both quads of this frame, so the poked colour is still there at
    // the copy.
    GXPokeARGB(3, 4, 0x11223344);
    GXCopyDisp(xfb.data(), GX_TRUE);
}

TEST_F(GXCaptureTest, AKeptFrameReplaysToTheSameBytesAndAChangedOneDoesNot)
{
    std::vector<uint8_t> xfb(size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT * 2);
    // Frames count from 1, so this keeps the second. The request has to come before the drawing.
    ASSERT_TRUE(GXCaptureFramesForHost(m_path.c_str(), {2}));
    DrawTwoFrames(xfb);
    std::string error;
    ASSERT_TRUE(GXCaptureFinishedForHost(&error)) << error;
    const std::vector<uint8_t> bytes = ReadFile();

    GXReplayPtr replay = GXReplayParseForHost(bytes, &error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(GXReplayFrameCountForHost(*replay), 1u);
    // 380 x 290 is the area of the frame's first quad, x 20 to 400 and y 10 to 300; the second
    // quad adds more.
    EXPECT_GT(GXReplayFragmentsForHost(*replay, 0), uint64_t(380 * 290));
    // The replay has to work from what was parsed, without the state the drawing left.
    GXResetForHost();
    EXPECT_TRUE(GXReplayFrameForHost(*replay, 0));
    EXPECT_TRUE(GXReplayFrameForHost(*replay, 0)) << "a frame replays alike again";
    // One frame was kept, so index 1 is past the end.
    EXPECT_FALSE(GXReplayFrameForHost(*replay, 1));

    // The last quad's left edge, at clip x -0.6875, moved to -0.75.
    std::vector<uint8_t> changed = bytes;
    // x 100 of 640 is 100 / 320 - 1 = -0.6875 in clip space; -0.75 is x 80, which widens the quad
    // by 20 pixels.
    const float from = -0.6875f, to = -0.75f;
    uint8_t pattern[4];
    std::memcpy(pattern, &from, 4);
    // The last match is taken, as the same four bytes may occur earlier. The search relies on the
    // file holding floats in the host's byte order.
    const auto at = std::find_end(changed.begin(), changed.end(), pattern, pattern + 4);
    ASSERT_NE(at, changed.end());
    std::memcpy(&*at, &to, 4);
    GXReplayPtr other = GXReplayParseForHost(changed, &error);
    // The changed file still parses, because its structure is intact; the difference shows when
    // the frame is replayed.
    ASSERT_TRUE(other) << error;
    EXPECT_FALSE(GXReplayFrameForHost(*other, 0));
}

TEST_F(GXCaptureTest, FilesCutShortOrOfAnotherKindAreRefused)
{
    std::vector<uint8_t> xfb(size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT * 2);
    ASSERT_TRUE(GXCaptureFramesForHost(m_path.c_str(), {1}));
    DrawTwoFrames(xfb);
    ASSERT_TRUE(GXCaptureFinishedForHost(nullptr));
    const std::vector<uint8_t> bytes = ReadFile();
    // The untouched file parses, so each refusal below comes from the edit made to it. A null
    // error pointer is accepted.
    ASSERT_TRUE(GXReplayParseForHost(bytes, nullptr));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each copy has one byte changed: the magic at 0, the version at 4, the frame count at 12, and
    // the first event, which follows a 16-byte header and a buffer of 8 bytes per pixel. The count
    // was 1, so clearing its low byte leaves no frames.
    std::vector<uint8_t> magic = bytes, version = bytes, frames = bytes, event = bytes;
    magic[0] = 'X';
    version[4] ^= 1;
    frames[12] = 0;
    event[16 + size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT * 8] = 0xEE;
    const Case cases[] = {
        {"empty", {}},
        {"magic", magic},
        {"version", version},
        {"no frames", frames},
        {"unknown event", event},
        {"cut in the buffer", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1000)},
        {"cut in the events", std::vector<uint8_t>(bytes.begin(), bytes.end() - 20)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GXReplayParseForHost(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(GXCaptureTest, ACaptureWhoseLastFrameIsNeverDrawnSaysSo)
{
    ASSERT_TRUE(GXCaptureFramesForHost(m_path.c_str(), {5}));
    // The first request is still waiting for frame 5, so a second one is refused.
    EXPECT_FALSE(GXCaptureFramesForHost(m_path.c_str(), {1})) << "one capture at a time";
    std::string error;
    EXPECT_FALSE(GXCaptureFinishedForHost(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(GXCaptureFramesForHost(m_path.c_str(), {})) << "nothing to keep";
}

}  // namespace
