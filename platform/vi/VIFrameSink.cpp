#include "platform/vi/VIFrameSink.h"

#include "platform/os/OSHostFolder.h"

#include <emmintrin.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kFrameBytes = VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT * 2;
constexpr uint32_t kRgbBytes = VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT * 3;
// Frames captured and not yet written; a retrace finding all of them taken
// waits for the writer, so no frame is lost in lockstep.
constexpr uint32_t kSlots = 4;

struct Slot {
    std::vector<uint8_t> bytes;
    uint32_t number = 0;
    bool black = false;
    bool full = false;
};

// Shared between the retrace and the writer thread: host synchronisation,
// as the writer is a host helper, never a console thread.
struct Sink {
    std::mutex lock;
    std::condition_variable changed;
    std::thread writer;
    std::array<Slot, kSlots> slots;
    uint32_t next = 0;     // the slot the next capture takes
    uint32_t pending = 0;  // captured and not yet written
    uint32_t every = 0;
    uint32_t shown = 0;
    std::vector<uint32_t> asked;
    bool stopping = false;
    bool reported = false;
    std::vector<uint8_t> lastRgb;
};

// Never destroyed: the writer may still be joined after static destructors
// would have run.
Sink& TheSink()
{
    static Sink* const sink = new Sink;
    return *sink;
}

// The inverse of the studio-range conversion the display copy makes.
struct Inverse {
    double m[3][3];
};

constexpr Inverse MakeInverse()
{
    const double f[3][3] = {{65.738 / 256, 129.057 / 256, 25.064 / 256},
                            {-37.945 / 256, -74.494 / 256, 112.439 / 256},
                            {112.439 / 256, -94.154 / 256, -18.285 / 256}};
    const double det = f[0][0] * (f[1][1] * f[2][2] - f[1][2] * f[2][1]) -
                       f[0][1] * (f[1][0] * f[2][2] - f[1][2] * f[2][0]) +
                       f[0][2] * (f[1][0] * f[2][1] - f[1][1] * f[2][0]);
    Inverse inv{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv.m[r][c] = (f[r1][c1] * f[r2][c2] - f[r1][c2] * f[r2][c1]) / det;
        }
    }
    return inv;
}

constexpr Inverse kInverse = MakeInverse();

// Each weight's product with every byte a channel can hold, so a pixel's
// conversion is its sums alone: the products and the order of the sums are
// those of the matrix's rows written out, so every sum is the same double.
struct ConversionTables {
    double y[3][256], cb[3][256], cr[3][256];
};

const ConversionTables& Tables()
{
    static const ConversionTables tables = [] {
        ConversionTables t{};
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) {
                t.y[c][v] = kInverse.m[c][0] * (double(v) - 16.0);
                t.cb[c][v] = kInverse.m[c][1] * (double(v) - 128.0);
                t.cr[c][v] = kInverse.m[c][2] * (double(v) - 128.0);
            }
        }
        return t;
    }();
    return tables;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* const out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

// libpng reports its errors by a long jump; an image it refuses is skipped.
// rows holds width x height pixels of channels bytes (3: RGB, 4: RGBA).
bool EncodePng(const uint8_t* rows, uint32_t width, uint32_t height, int channels, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rows + size_t(y) * width * uint32_t(channels)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The encoded bytes as the host folder's file name.
bool WriteHostFile(const char* name, const std::vector<uint8_t>& bytes)
{
    OSHostOutputFile file;
    return file.Open(name) && file.Write(bytes.data(), uint32_t(bytes.size())) == bytes.size() && file.Commit();
}

// The frame is converted whether or not it can still be written: the window
// and the probes read the last frame from here.
void WriteFrame(Sink& sink, const Slot& slot)
{
    std::vector<uint8_t> rgb(kRgbBytes);
    VIConvertFrameToRGB(slot.black ? nullptr : slot.bytes.data(), rgb.data());
    // Once reported, a folder that cannot be written is not tried again.
    if (!sink.reported && !OSGetHostFolder().empty()) {
        std::vector<uint8_t> png;
        char name[32];
        std::snprintf(name, sizeof name, "frame%05u.png", slot.number);
        const bool written =
            EncodePng(rgb.data(), VI_HOST_FRAME_WIDTH, VI_HOST_FRAME_HEIGHT, 3, png) && WriteHostFile(name, png);
        if (!written && !sink.reported) {
            sink.reported = true;
            std::fprintf(stderr, "frames: cannot write %s into %s; no further frames are written\n", name,
                         OSGetHostFolder().c_str());
        }
    }
    std::lock_guard<std::mutex> hold(sink.lock);
    sink.lastRgb = std::move(rgb);
}

void WriterMain(Sink* sink)
{
    uint32_t at = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(sink->lock);
            sink->changed.wait(hold, [&] { return sink->slots[at].full || sink->stopping; });
            if (!sink->slots[at].full) return;
        }
        WriteFrame(*sink, sink->slots[at]);
        {
            std::lock_guard<std::mutex> hold(sink->lock);
            sink->slots[at].full = false;
            --sink->pending;
        }
        sink->changed.notify_all();
        at = (at + 1) % kSlots;
    }
}

void StopWriter(Sink& sink)
{
    if (!sink.writer.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(sink.lock);
        sink.stopping = true;
    }
    sink.changed.notify_all();
    sink.writer.join();
}

}  // namespace

void VIConvertFrameToRGB(const uint8_t* frame, uint8_t* rgb)
{
    if (!frame) {
        std::memset(rgb, 0, kRgbBytes);
        return;
    }
    // A pair's two pixels side by side in lanes. The byte is floor(v + 0.5)
    // clamped to 0..255, which for a clamped value is its truncation.
    const ConversionTables& t = Tables();
    const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd(), top = _mm_set1_pd(255.0);
    for (uint32_t i = 0; i < VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT; i += 2) {
        const uint8_t* pair = frame + size_t(i) * 2;
        uint8_t* out = rgb + size_t(i) * 3;
        for (int c = 0; c < 3; ++c) {
            const __m128d y = _mm_set_pd(t.y[c][pair[2]], t.y[c][pair[0]]);
            const __m128d sum = _mm_add_pd(_mm_add_pd(y, _mm_set1_pd(t.cb[c][pair[1]])), _mm_set1_pd(t.cr[c][pair[3]]));
            const __m128i bytes = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(sum, half), zero), top));
            out[c] = uint8_t(_mm_cvtsi128_si32(bytes));
            out[3 + c] = uint8_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
        }
    }
}

void VISetFrameSinkForHost(uint32_t every)
{
    Sink& sink = TheSink();
    StopWriter(sink);
    std::lock_guard<std::mutex> hold(sink.lock);
    sink.every = every;
    sink.shown = 0;
    sink.asked.clear();
    sink.next = 0;
    sink.pending = 0;
    sink.stopping = false;
    sink.reported = false;
    sink.lastRgb.clear();
    for (Slot& slot : sink.slots) {
        slot.full = false;
        slot.bytes.assign(every > 0 ? kFrameBytes : 0, 0);
    }
    if (every > 0) sink.writer = std::thread(WriterMain, &sink);
}

void VIKeepFrameForHost(uint32_t number)
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> hold(sink.lock);
    sink.asked.push_back(number);
}

void VIFlushFrameSinkForHost()
{
    Sink& sink = TheSink();
    std::unique_lock<std::mutex> hold(sink.lock);
    sink.changed.wait(hold, [&] { return sink.pending == 0; });
}

uint32_t VIGetFramesShownForHost()
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> hold(sink.lock);
    return sink.shown;
}

std::vector<uint8_t> VIGetLastFrameRGBForHost()
{
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> hold(sink.lock);
    return sink.lastRgb;
}

void vi_internal::CaptureShownFrame(const void* buffer, bool black)
{
    Sink& sink = TheSink();
    std::unique_lock<std::mutex> hold(sink.lock);
    if (sink.every == 0) return;
    const uint32_t number = ++sink.shown;
    const bool asked = std::find(sink.asked.begin(), sink.asked.end(), number) != sink.asked.end();
    if ((number - 1) % sink.every != 0 && !asked) return;
    sink.changed.wait(hold, [&] { return !sink.slots[sink.next].full; });
    Slot& slot = sink.slots[sink.next];
    slot.black = black || !buffer;
    if (!slot.black) std::memcpy(slot.bytes.data(), buffer, kFrameBytes);
    slot.number = number;
    slot.full = true;
    ++sink.pending;
    sink.next = (sink.next + 1) % kSlots;
    hold.unlock();
    sink.changed.notify_all();
}

bool VIWriteRGBAPngForHost(const char* name, const uint8_t* rgba, uint32_t width, uint32_t height)
{
    if (!name || !rgba || width == 0 || height == 0 || OSGetHostFolder().empty()) return false;
    std::vector<uint8_t> png;
    return EncodePng(rgba, width, height, 4, png) && WriteHostFile(name, png);
}
