// Keeping and replaying frames of drawing. The registers are kept as the
// 64-byte blocks of the state that changed since the previous event, a
// texture's bytes whenever they differ from what was last kept of that
// image, and addresses only as numbers naming an image, never as values.
#include "platform/gx/GXCapture.h"

#include "platform/gx/GXState.h"
#include "platform/gx/GXTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

using namespace gx_internal;

// A running total that is only read here: a frame keeps the difference between its end and its
// start, so the total need not be reset.
uint64_t gx_internal::g_captureFragments = 0;

namespace {

constexpr char kMagic[4] = {'V', 'G', 'X', 'C'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kBlock = 64;
// Rounded up, so the last block may be short: a State of 200 bytes would make 4 blocks, the last
// of 8 bytes. Whoever copies a block clips its size to sizeof(State).
constexpr uint32_t kStateBlocks = (sizeof(State) + kBlock - 1) / kBlock;
constexpr uint32_t kCapturePixels = GX_EFB_WIDTH * GX_EFB_HEIGHT;
constexpr uint32_t kMaxFrames = 64;
constexpr uint32_t kMaxVerts = 1u << 20;
// The limits bound what a damaged file can ask for. This one matters most for the copies, whose
// events hold only a size with no bytes behind it, yet make the replay allocate that much.
constexpr uint32_t kMaxBytes = 64u << 20;  // of one texture or copy

// These values are the file's format, so a change to them needs a new kVersion. Numbering starts
// at 1 because a failed read yields 0, which Walk then refuses as an unknown event.
enum Event : uint8_t { kState = 1, kTexture, kDraw, kCopyDisp, kCopyTex, kPoke, kInvalidate, kEnd };

// FNV-1a over the bytes. The result can be passed back as h to go on over more data, which is how
// one check covers several buffers; no bytes at all return h unchanged.
uint64_t Hash(const void* data, size_t size, uint64_t h = 0xCBF29CE484222325ull)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Colour first, then depth. Keeping and replaying both end a frame's check here, so the order
// cannot differ between them.
uint64_t EfbHash(uint64_t h)
{
    h = Hash(EfbColor(), kCapturePixels * 4, h);
    return Hash(EfbDepth(), kCapturePixels * 4, h);
}

// ---- Keeping

struct Capture {
    std::string path;
    std::vector<uint32_t> copies;  // sorted, the display copies that end kept frames
    uint32_t copiesDone = 0;
    bool active = false;   // inside a kept frame
    bool finished = false;
    std::string error;
    std::vector<uint8_t> out;
    std::vector<uint8_t> lastState;
    uint64_t check = 0;      // the display copies' bytes so far in the frame
    uint64_t fragments = 0;  // at the frame's start
    // Numbers start at 1 in order of first use and last for the whole capture, so an image has the
    // same number in every kept frame.
    std::map<const uint8_t*, uint32_t> ids;
    // By image number, the hash of the bytes last kept in this frame. An entry that is absent
    // forces the next draw sampling the image to keep it again.
    std::unordered_map<uint32_t, uint64_t> keptHash;
};

Capture* s_capture = nullptr;

// Copies the value's bytes as they lie in memory, without alignment or padding between values.
// Reader::Get must be called with the same type in the same order.
template <class T>
void Put(const T& v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    s_capture->out.insert(s_capture->out.end(), p, p + sizeof(T));
}

void PutBytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    s_capture->out.insert(s_capture->out.end(), p, p + size);
}

// 0 stands for no image. The new number is worked out before the insertion and ignored when the
// address is already known, so asking twice gives the same number.
uint32_t IdOf(const uint8_t* image)
{
    if (!image) return 0;
    const auto [it, added] = s_capture->ids.emplace(image, uint32_t(s_capture->ids.size() + 1));
    return it->second;
}

// The blocks of the registers that differ from the last kept.
void PutState()
{
    const auto* now = reinterpret_cast<const uint8_t*>(&GetState());
    std::vector<uint8_t>& last = s_capture->lastState;
    std::vector<uint32_t> changed;
    for (uint32_t b = 0; b < kStateBlocks; ++b) {
        const size_t at = size_t(b) * kBlock, size = std::min<size_t>(kBlock, sizeof(State) - at);
        // An empty copy means nothing has been kept in this frame yet, so every block counts as
        // changed and the first event carries the whole state.
        if (last.empty() || std::memcmp(now + at, last.data() + at, size) != 0) changed.push_back(b);
    }
    if (changed.empty()) return;
    Put(uint8_t(kState));
    Put(uint32_t(changed.size()));
    for (const uint32_t b : changed) {
        const size_t at = size_t(b) * kBlock, size = std::min<size_t>(kBlock, sizeof(State) - at);
        Put(b);
        PutBytes(now + at, size);
    }
    // The copy is replaced only after the changed blocks are written; they and the next comparison
    // must refer to the same state for the replay's registers to stay in step.
    last.assign(now, now + sizeof(State));
}

// Bytes of the levels a sampler can reach: level 0, and with mipmaps each
// level up to the highest the clamp allows, stopping at 1 x 1.
size_t ImageBytes(const GXTexObj& tex)
{
    const TexelTiles tiles = TilesOf(tex.format);
    if (tiles.bytes == 0 || tex.width == 0 || tex.height == 0) return 0;
    // The clamp is rounded up because a fractional level also blends in the next smaller one: a
    // maxLod of 2.25 gives 3, plus level 0 makes 4 levels.
    const uint32_t levels = tex.mipmap ? uint32_t(std::ceil(std::clamp(tex.maxLod, 0.0f, 10.0f))) + 1 : 1;
    size_t total = 0;
    uint32_t w = tex.width, h = tex.height;
    for (uint32_t level = 0; level < levels; ++level) {
        // Each side is raised to whole tiles. With tiles of 8 x 4 texels and 32 bytes, a 20 x 10
        // level takes 3 x 3 tiles, 288 bytes, and the 10 x 5 level after it 2 x 2 tiles, 128
        // bytes.
        total += size_t((w + tiles.width - 1) / tiles.width) * ((h + tiles.height - 1) / tiles.height) * tiles.bytes;
        if (w == 1 && h == 1) break;
        w = std::max(w >> 1, 1u), h = std::max(h >> 1, 1u);
    }
    return total;
}

// Makes the frame replayable alone. Drawing is finished before the fragment count and the buffers
// are read, so earlier work is not split across the frame's start; forgetting the last state and
// the texture hashes makes the frame's events keep both afresh. The image numbers stay.
void BeginFrame()
{
    s_capture->active = true;
    s_capture->check = 0;
    FinishDrawing();
    s_capture->fragments = g_captureFragments;
    s_capture->lastState.clear();
    s_capture->keptHash.clear();
    PutBytes(EfbColor(), kCapturePixels * 4);
    PutBytes(EfbDepth(), kCapturePixels * 4);
}

// Writes beside the target and renames at the end, so a failed write does not leave a partial file
// under the final name. The close is checked too, as buffered bytes may only fail to reach the
// disk there, and it comes first in the condition so that the file is closed even after a short
// write.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp;
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Refuses while an earlier capture is still running; a finished one is dropped and replaced. The
// list is sorted because the later steps search it by halves and take its last entry as the end of
// the capture. Copies are counted from 1 after this call, so a list that starts with 1 has to
// begin its frame right here.
bool GXCaptureFramesForHost(const char* path, const std::vector<uint32_t>& copies)
{
    if ((s_capture && !s_capture->finished) || copies.empty() || !path) return false;
    delete s_capture;
    s_capture = new Capture;
    s_capture->path = path;
    s_capture->copies = copies;
    std::sort(s_capture->copies.begin(), s_capture->copies.end());
    PutBytes(kMagic, 4);
    Put(kVersion);
    Put(uint32_t(sizeof(State)));
    Put(uint32_t(copies.size()));
    if (s_capture->copies.front() == 1) BeginFrame();
    return true;
}

// True only when the last frame was drawn and the file was written. With no capture at all it
// returns false and leaves error as it was.
bool GXCaptureFinishedForHost(std::string* error)
{
    if (!s_capture) return false;
    if (error) *error = s_capture->finished ? s_capture->error : "the last frame to keep was not drawn";
    return s_capture->finished && s_capture->error.empty();
}

// Drops a capture that has not finished without writing a file, since the bytes live only in
// memory until the last kept copy.
void gx_internal::CaptureReset()
{
    delete s_capture;
    s_capture = nullptr;
}

// Writes the textures first, then the registers, then the draw, so that a replay has everything in
// place when it reaches the draw. Vertices are kept in clip form, after the transform, and are
// handed back to DrawPrimitive as they are.
void gx_internal::CaptureDraw(uint32_t prim, const ClipVertex* verts, uint32_t count)
{
    if (!s_capture || !s_capture->active) return;
    const State& st = GetState();
    uint32_t ids[GX_MAX_TEXMAP] = {};
    for (uint32_t s = 0; s < st.numTevStages && s < GX_MAX_TEVSTAGE; ++s) {
        const uint32_t map = st.tev[s].map;
        // A map that several stages share is handled once, as its number is already set. Maps no
        // stage reads keep the number 0 and are replayed without an image.
        if (map >= GX_MAX_TEXMAP || !st.texMap[map].image || ids[map]) continue;
        const GXTexObj& tex = st.texMap[map];
        ids[map] = IdOf(tex.image);
        const size_t bytes = ImageBytes(tex);
        // Seeding with the length makes the hash depend on it, so the same image sampled with more
        // levels than before is compared as different and kept again.
        const uint64_t h = Hash(tex.image, bytes, bytes);
        auto [it, added] = s_capture->keptHash.emplace(ids[map], h);
        if (!added && it->second == h) continue;
        it->second = h;
        Put(uint8_t(kTexture));
        Put(ids[map]);
        Put(uint32_t(bytes));
        PutBytes(tex.image, bytes);
    }
    PutState();
    Put(uint8_t(kDraw));
    Put(prim);
    Put(count);
    PutBytes(ids, sizeof(ids));
    PutBytes(verts, sizeof(ClipVertex) * count);
}

// Comes before the copy runs: the registers go first so that the replay copies under the same
// settings. Only the size is kept, as the replay produces the bytes itself.
void gx_internal::CaptureCopyDisp(uint32_t clear, size_t bytes)
{
    if (!s_capture || !s_capture->active) return;
    PutState();
    Put(uint8_t(kCopyDisp));
    Put(clear);
    Put(uint32_t(bytes));
}

// Counts every display copy until the capture is finished, also those outside kept frames. For the
// list 1, 3 the first frame is already active and ends at copy 1; copy 2 is not kept, but once it
// is done the next number, 3, is in the list and a frame begins; copy 3 ends it, and being the
// last it writes the file.
void gx_internal::CaptureCopyDispDone(const uint8_t* out, size_t bytes)
{
    if (!s_capture || s_capture->finished) return;
    ++s_capture->copiesDone;
    const std::vector<uint32_t>& copies = s_capture->copies;
    if (s_capture->active) {
        if (out) s_capture->check = Hash(out, bytes, s_capture->check);
        if (std::binary_search(copies.begin(), copies.end(), s_capture->copiesDone)) {
            Put(uint8_t(kEnd));
            // The display copy's hash is the seed for the buffers' hash, so one number covers
            // both. It and the fragment count follow the end event, where Walk leaves them for its
            // caller to read.
            Put(EfbHash(s_capture->check));
            Put(g_captureFragments - s_capture->fragments);
            s_capture->active = false;
        }
    }
    if (s_capture->copiesDone >= copies.back()) {
        s_capture->finished = true;
        Write(s_capture->path, s_capture->out, s_capture->error);
        // Frees the kept bytes, while the capture itself stays so that its outcome can still be
        // asked for.
        s_capture->out = {};
        return;
    }
    if (!s_capture->active && std::binary_search(copies.begin(), copies.end(), s_capture->copiesDone + 1)) {
        BeginFrame();
    }
}

void gx_internal::CaptureCopyTex(const void* dest, uint32_t clear, size_t bytes)
{
    if (!s_capture || !s_capture->active) return;
    PutState();
    // The destination is numbered like a sampled image, so a later draw that reads the same
    // address finds the replayed copy's result under the same number.
    const uint32_t id = IdOf(static_cast<const uint8_t*>(dest));
    // What the copy writes is kept again when a draw samples it.
    s_capture->keptHash.erase(id);
    Put(uint8_t(kCopyTex));
    Put(id);
    Put(clear);
    Put(uint32_t(bytes));
}

void gx_internal::CapturePoke(bool depth, uint16_t x, uint16_t y, uint32_t value)
{
    if (!s_capture || !s_capture->active) return;
    Put(uint8_t(kPoke));
    Put(uint8_t(depth));
    Put(x);
    Put(y);
    Put(value);
}

void gx_internal::CaptureInvalidateTextures()
{
    if (!s_capture || !s_capture->active) return;
    Put(uint8_t(kInvalidate));
}

// ---- Replaying

struct GXReplay {
    struct Frame {
        // Offsets into bytes, so they stay valid however the replay is moved. The frame's colour
        // and depth lie directly before begin.
        size_t begin = 0, end = 0;  // events, after the buffer
        uint64_t check = 0;
        uint64_t fragments = 0;
    };
    std::vector<uint8_t> bytes;
    std::vector<Frame> frames;
    // By image number, kept from one replay to the next and only ever grown, so replaying a frame
    // again finds most textures already in place.
    std::unordered_map<uint32_t, std::vector<uint8_t>> images;
    std::vector<uint8_t> xfb;
    std::vector<ClipVertex> verts;
};

void GXReplayDeleter::operator()(GXReplay* replay) const { delete replay; }

namespace {

// Reads on until the first failure, after which ok stays false and every further read fails too;
// callers can read several fields and test once. A failed Get returns zeros.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at;
    bool ok = true;

    // at never passes the end, so the subtraction cannot wrap, and a huge n is refused without an
    // addition that might overflow.
    bool Has(size_t n) const { return ok && bytes.size() - at >= n; }
    template <class T>
    T Get()
    {
        T v{};
        if (!Has(sizeof(T))) {
            ok = false;
            return v;
        }
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    const uint8_t* Take(size_t n)
    {
        if (!Has(n)) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = bytes.data() + at;
        at += n;
        return p;
    }
};

// Walks one frame's events, checking every count; `run` applies them.
template <class Run>
bool Walk(Reader& r, const Run& run)
{
    // Succeeds only by reaching the end event. Bytes that run out, an unknown event or a count
    // over its limit all give false, though events before that point have already been passed to
    // run.
    while (r.ok) {
        const auto event = r.Get<uint8_t>();
        switch (event) {
        case kState: {
            const auto n = r.Get<uint32_t>();
            if (n > kStateBlocks) return false;
            for (uint32_t i = 0; i < n && r.ok; ++i) {
                const auto b = r.Get<uint32_t>();
                // Must come before the size is worked out: a larger number would put the block
                // past the state and make the subtraction wrap.
                if (b >= kStateBlocks) return false;
                const size_t at = size_t(b) * kBlock, size = std::min<size_t>(kBlock, sizeof(State) - at);
                const uint8_t* p = r.Take(size);
                if (p) run.state(at, p, size);
            }
            break;
        }
        case kTexture: {
            const auto id = r.Get<uint32_t>();
            const auto size = r.Get<uint32_t>();
            if (size > kMaxBytes) return false;
            const uint8_t* p = r.Take(size);
            if (p) run.texture(id, p, size);
            break;
        }
        case kDraw: {
            const auto prim = r.Get<uint32_t>();
            const auto n = r.Get<uint32_t>();
            if (n > kMaxVerts) return false;
            uint32_t ids[GX_MAX_TEXMAP];
            for (uint32_t& id : ids) id = r.Get<uint32_t>();
            const uint8_t* p = r.Take(size_t(n) * sizeof(ClipVertex));
            if (p) run.draw(prim, ids, p, n);
            break;
        }
        case kCopyDisp: {
            const auto clear = r.Get<uint32_t>();
            const auto size = r.Get<uint32_t>();
            if (size > kMaxBytes) return false;
            if (r.ok) run.copyDisp(clear, size);
            break;
        }
        case kCopyTex: {
            const auto id = r.Get<uint32_t>();
            const auto clear = r.Get<uint32_t>();
            const auto size = r.Get<uint32_t>();
            if (size > kMaxBytes) return false;
            if (r.ok) run.copyTex(id, clear, size);
            break;
        }
        case kPoke: {
            const auto depth = r.Get<uint8_t>();
            const auto x = r.Get<uint16_t>();
            const auto y = r.Get<uint16_t>();
            const auto value = r.Get<uint32_t>();
            if (r.ok) run.poke(depth != 0, x, y, value);
            break;
        }
        case kInvalidate: run.invalidate(); break;
        case kEnd: return r.ok;
        default: return false;
        }
    }
    return false;
}

// Pointers among the kept registers mean nothing here: the images are set
// by each draw, and the rest is never followed by the rasteriser.
void ClearAddresses(State& st)
{
    std::fill(std::begin(st.arrayBase), std::end(st.arrayBase), nullptr);
    for (GXTexObj& tex : st.texMap) tex.image = nullptr;
    st.breakPtCallback = nullptr;
    st.drawSyncCallback = nullptr;
}

}  // namespace

// Walks every frame once with handlers that do nothing, so a malformed file is refused before
// anything is drawn and the frames' offsets are known for the replay. The reader refers to the
// bytes inside the replay, which is why they are moved there first.
GXReplayPtr GXReplayParseForHost(std::vector<uint8_t> bytes, std::string* error)
{
    GXReplayPtr replay(new GXReplay);
    replay->bytes = std::move(bytes);
    Reader r{replay->bytes, 0};
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return GXReplayPtr();
    };
    const uint8_t* magic = r.Take(4);
    if (!magic || std::memcmp(magic, kMagic, 4) != 0) return fail("not a capture file");
    // The registers and vertices are raw memory, so a State of another size cannot be read back.
    // The two reads happen in file order, as the second waits for the first comparison.
    if (r.Get<uint32_t>() != kVersion || r.Get<uint32_t>() != sizeof(State)) return fail("kept by another build");
    const auto frames = r.Get<uint32_t>();
    if (!r.ok || frames == 0 || frames > kMaxFrames) return fail("bad frame count");
    const auto none = [](auto&&...) {};
    struct {
        decltype(none) state, texture, draw, copyDisp, copyTex, poke, invalidate;
    } walker{none, none, none, none, none, none, none};
    for (uint32_t f = 0; f < frames; ++f) {
        // Skips the colour and depth, 4 bytes each for 640 x 528 pixels: 2,703,360 bytes a frame.
        if (!r.Take(size_t(kCapturePixels) * 8)) return fail("cut short");
        GXReplay::Frame frame;
        frame.begin = r.at;
        if (!Walk(r, walker)) return fail("bad event");
        frame.check = r.Get<uint64_t>();
        frame.fragments = r.Get<uint64_t>();
        if (!r.ok) return fail("cut short");
        frame.end = r.at;
        replay->frames.push_back(frame);
    }
    return replay;
}

uint32_t GXReplayFrameCountForHost(const GXReplay& replay) { return uint32_t(replay.frames.size()); }

uint64_t GXReplayFragmentsForHost(const GXReplay& replay, uint32_t frame)
{
    return frame < replay.frames.size() ? replay.frames[frame].fragments : 0;
}

// Drawing still under way is finished before the buffers are overwritten, or it could land on top
// of the restored frame.
bool GXReplayRestoreForHost(const GXReplay& replay, uint32_t index)
{
    if (index >= replay.frames.size()) return false;
    const uint8_t* efb = replay.bytes.data() + replay.frames[index].begin - size_t(kCapturePixels) * 8;
    FinishDrawing();
    std::memcpy(EfbColor(), efb, size_t(kCapturePixels) * 4);
    std::memcpy(EfbDepth(), efb + size_t(kCapturePixels) * 4, size_t(kCapturePixels) * 4);
    return true;
}

// With checked set, the buffers are restored first and the result is compared with the kept hash.
// Without it the frame is drawn over whatever the buffers hold, nothing is hashed, and true means
// only that every event was walked.
bool GXReplayFrameForHost(GXReplay& replay, uint32_t index, bool checked)
{
    if (index >= replay.frames.size()) return false;
    const GXReplay::Frame& frame = replay.frames[index];
    if (checked) GXReplayRestoreForHost(replay, index);
    State& st = GetState();
    auto* const raw = reinterpret_cast<uint8_t*>(&st);
    uint64_t check = 0;
    // Grows an image to the size asked for and never shrinks it; a size of 0 just fetches it.
    // Growing may move the bytes, so addresses are asked for again at each use.
    auto image = [&replay](uint32_t id, size_t size) -> std::vector<uint8_t>& {
        std::vector<uint8_t>& v = replay.images[id];
        if (v.size() < size) v.resize(size);
        return v;
    };
    Reader r{replay.bytes, frame.begin};
    struct Run {
        GXReplay& replay;
        State& st;
        uint8_t* raw;
        uint64_t& check;
        bool checked;
        decltype(image)& imageOf;
        void state(size_t at, const uint8_t* p, size_t size) const
        {
            std::memcpy(raw + at, p, size);
            // A block can bring back addresses from the program that was captured, so they are
            // cleared after each one, before anything can follow them.
            ClearAddresses(st);
        }
        // New bytes in an image are what the game changed and invalidated.
        void texture(uint32_t id, const uint8_t* p, size_t size) const
        {
            uint8_t* const image = imageOf(id, size).data();
            if (std::memcmp(image, p, size) == 0) return;
            std::memcpy(image, p, size);
            InvalidateDecodedTextures();
        }
        void draw(uint32_t prim, const uint32_t* ids, const uint8_t* p, uint32_t n) const
        {
            // Every map is set, also the unused ones, because a state event since the last draw
            // has cleared them and an image may have moved while growing.
            for (uint32_t m = 0; m < GX_MAX_TEXMAP; ++m) {
                st.texMap[m].image = ids[m] ? imageOf(ids[m], 0).data() : nullptr;
            }
            replay.verts.resize(n);
            std::memcpy(static_cast<void*>(replay.verts.data()), p, size_t(n) * sizeof(ClipVertex));
            DrawPrimitive(prim, replay.verts.data(), n);
        }
        void copyDisp(uint32_t clear, uint32_t size) const
        {
            // A copy kept without a destination only clears.
            replay.xfb.assign(size, 0);
            GXCopyDisp(size ? replay.xfb.data() : nullptr, GXBool(clear));
            // Mirrors the capture, which skips the hash for a copy without a destination: here the
            // size is 0 and the hash comes back unchanged.
            if (checked) check = Hash(replay.xfb.data(), size, check);
        }
        // A game's copy brings bytes its image has not held before, while a
        // replayed one writes the same bytes again: what was decoded of the
        // last ones is forgotten, so the copy costs what the game's does.
        void copyTex(uint32_t id, uint32_t clear, uint32_t size) const
        {
            if (size) ForgetDecodedSource(imageOf(id, size).data());
            GXCopyTex(size ? imageOf(id, size).data() : nullptr, GXBool(clear));
        }
        void invalidate() const { GXInvalidateTexAll(); }
        void poke(bool depth, uint16_t x, uint16_t y, uint32_t value) const
        {
            if (depth) GXPokeZ(x, y, value);
            else GXPokeARGB(x, y, value);
        }
    } run{replay, st, raw, check, checked, image};
    // The state is kept whole at a frame's first event, so nothing of an
    // earlier frame or run leaks in.
    const bool walked = Walk(r, run);
    // Ahead of the result test, so that drawing is finished on failure as well, and ahead of the
    // hash, which has to see the completed buffers.
    FinishDrawing();
    if (!walked) return false;
    // The last draw left the maps pointing into this replay's images, which are freed with it.
    ClearAddresses(st);
    return !checked || EfbHash(check) == frame.check;
}
