// The movie player on arbitrary movies: the input's first byte picks the
// mode (bit 0 the whole movie in memory, bit 1 looping) and its second the
// start frame; the rest is the movie, the one entry of "data/movies.arc".
// Opening, preparing and 40 retraces of play with their sound mixed and
// their frames drawn must neither crash nor hang; the player must report a
// state it has, and stop and close cleanly.
#include "common/base/core/AllocGroup.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/ngc/ENgcMoviePlayer.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "platform/gx/GXRenderMode.h"
#include "platform/os/OSTestSupport.h"
#include "tools/ThpWriter/ThpWriter.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace ngcmovie;

namespace {

constexpr int32_t kFuzzThpPriority = 16;

// Builds a 16 x 16 movie in which frame n has luma 40n and, with audio, 320 sound samples of 500n,
// so neighbouring frames can be told apart. Luma is cut to a byte and would wrap from frame 7 (280
// becomes 24); the seeds use at most four frames.
std::vector<uint8_t> SeedMovie(bool audio, uint32_t frames)
{
    ThpWriterMovie movie;
    movie.width = movie.height = 16;
    movie.frameRate = 59.94f;
    movie.audio = audio;
    for (uint32_t n = 0; n < frames; ++n) {
        ThpWriterFrame& f = movie.frames.emplace_back();
        // Luma has one byte a pixel (16 x 16 = 256); each chroma plane is halved both ways (8 x 8
        // = 64).
        f.y.assign(256, uint8_t(40 * n));
        f.u.assign(64, 90);
        f.v.assign(64, 200);
        if (audio) f.tracks.emplace_back(2 * 160, int16_t(500 * n));
    }
    std::vector<uint8_t> out;
    if (!WriteThpMovie(movie, out).Ok()) std::abort();
    return out;
}

void WriteSeeds(const std::string& dir)
{
    // The number passed here is the mode byte, and the vector starts with the start frame, so the
    // movie begins at the input's third byte.
    WriteFuzzSeed(dir, "video", 0, [] {
        std::vector<uint8_t> rest{0};
        const std::vector<uint8_t> m = SeedMovie(false, 3);
        rest.insert(rest.end(), m.begin(), m.end());
        return rest;
    }());
    WriteFuzzSeed(dir, "sound-looping-from-1", 2, [] {
        std::vector<uint8_t> rest{1};
        const std::vector<uint8_t> m = SeedMovie(true, 4);
        rest.insert(rest.end(), m.begin(), m.end());
        return rest;
    }());
    WriteFuzzSeed(dir, "sound-in-memory", 1, [] {
        std::vector<uint8_t> rest{0};
        const std::vector<uint8_t> m = SeedMovie(true, 3);
        rest.insert(rest.end(), m.begin(), m.end());
        return rest;
    }());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    SetDbgTraceCapture([](const char*, int, void*) {}, nullptr);
    // Static, so it outlives this call and serves every input; the player is likewise set up once,
    // so each input must leave it closed for the next.
    static OSTestWorld world(kFuzzThpPriority, 0, 86400);
    if (!PlayerInit(1)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t mode = in.Byte();
    const int32_t start = int32_t(in.Byte());
    // An input shorter than two bytes gives an empty movie instead of a pointer past its end.
    const size_t head = size < 2 ? size : 2;
    std::vector<uint8_t> movie(data + head, data + size);
    // Taken before the padding: a 33-byte movie fills 64 bytes on the disc, zeros at the end, but
    // is opened with length 33.
    const uint32_t length = uint32_t(movie.size());
    movie.resize((movie.size() + 31) / 32 * 32);
    DiscFiles files;
    files["DATA/MOVIES.ARC"] = movie;
    if (!TheFuzzDisc().Mount(files)) FuzzFail("the disc did not mount");

    EAllocGroup group(4096);
    if (PlayerOpen(0, length, (mode & 1) != 0)) {
        FuzzCheck(PlayerGetVideoInfo() != nullptr, "an open movie has no picture");
        // Either call may refuse a damaged movie or a start frame (0 to 255) it lacks; that is no
        // failure, and control goes straight to the close.
        if (PlayerCreateBuffers(group) && PlayerPrepare(start, int32_t(mode >> 1), 0)) {
            FuzzCheck(PlayerGetState() == THP_PLAYER_PREPARE, "a prepared movie is not prepared");
            FuzzCheck(PlayerPlay(), "a prepared movie does not play");
            int16_t out[2 * kSoundBufferSamples];
            for (uint32_t r = 0; r < 40; ++r) {
                PlayControl(r);
                MixAudio(out, nullptr, kSoundBufferSamples);
                const GXRenderModeObj rmode{};
                const int32_t frame = PlayerDrawCurrentFrame(rmode, 0, 0, 16, 16);
                // Only the upper bound is checked, so a negative result passes.
                FuzzCheck(frame < int32_t(ActivePlayer.header.Get<THPHeaderLayout::numFrames>()),
                          "a frame past the movie was drawn");
                PlayerDrawDone();
                // Relies on the order of the state values; the error state is accepted, as a movie
                // may turn out bad during play.
                FuzzCheck(PlayerGetState() >= THP_PLAYER_PREPARE && PlayerGetState() <= THP_PLAYER_ERROR,
                          "a state the player does not have");
            }
            PlayerStop();
            FuzzCheck(PlayerGetState() == THP_PLAYER_STOP, "a stopped movie is not stopped");
        }
        FuzzCheck(PlayerClose(), "a stopped movie does not close");
    } else {
        FuzzCheck(!ActivePlayer.open, "a movie that did not open is open");
    }
    // Comes after the close on every path, so the player's buffers are not released while the
    // movie is open.
    group.DeallocateAll();
    return 0;
}
