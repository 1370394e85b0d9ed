// The processor's state and embedded buffer, set-up and synchronisation,
// the display copy and direct pixel access.
#include "platform/gx/GXState.h"

#include "platform/gx/GXCapture.h"
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXRecord.h"
#include "platform/gx/GXTiles.h"
#include "platform/os/OSAlarm.h"

#include <algorithm>
#include <cstring>
#include <cmath>

using namespace gx_internal;

namespace {

constexpr uint32_t kEfbPixels = GX_EFB_WIDTH * GX_EFB_HEIGHT;
constexpr uint32_t kFarZ = 0xFFFFFF;

State s_state;
uint32_t s_efbColor[kEfbPixels];
uint32_t s_efbDepth[kEfbPixels];
GXFifoObj s_fifo;
OSAlarm s_breakPtAlarm;
bool s_breakPtAlarmCreated = false;

// The state the processor starts in after GXInit: an identity transform in
// slot 0, an orthographic unit projection, the whole buffer as viewport and
// scissor, one stage passing the rasterised colour.
void SetInitialState(State& st)
{
    st = State{};
    for (uint32_t r = 0; r < kMtxRows; ++r) st.mtx[r][r % 3] = 1.0f;  // every slot an identity
    for (uint32_t r = 0; r < 32; ++r) st.nrm[r][r % 3] = 1.0f;
    const float proj[6] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, -1.0f};
    std::copy(proj, proj + 6, st.proj);
    const float vp[6] = {0.0f, 0.0f, float(GX_EFB_WIDTH), float(GX_EFB_HEIGHT), 0.0f, 1.0f};
    std::copy(vp, vp + 6, st.viewport);
    st.vat[0][GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
    for (AttrFormat(&fmt)[GX_VA_MAX_ATTR] : st.vat) {
        fmt[GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
        fmt[GX_VA_NRM] = {GX_NRM_XYZ, GX_F32, 0};
        fmt[GX_VA_CLR0] = fmt[GX_VA_CLR1] = {GX_CLR_RGBA, GX_RGBA8, 0};
        for (uint32_t t = GX_VA_TEX0; t <= GX_VA_TEX7; ++t) fmt[t] = {GX_TEX_ST, GX_F32, 0};
    }
    st.numChans = 1;
    st.tev[0].channel = GX_COLOR0A0;
    st.tev[0].colorIn[3] = GX_CC_RASC;
    st.tev[0].alphaIn[3] = GX_CA_RASA;
}

struct InitialState {
    InitialState() { SetInitialState(s_state); }
} s_initialState;

void OnBreakPoint(OSAlarm*, OSContext*)
{
    if (s_state.breakPtCallback) s_state.breakPtCallback();
}

struct Rgb {
    double r, g, b;
};

Rgb RgbOf(uint32_t rgba) { return {double(rgba >> 24), double(rgba >> 16 & 255), double(rgba >> 8 & 255)}; }

// Studio-range BT.601 in /256 form; each sum rounded to single precision
// and truncated, as the console's conversion does.
uint8_t Part(double v) { return uint8_t(uint32_t(int32_t(float(v))) & 255); }
uint8_t LumaOf(const Rgb& c) { return Part(16.0 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256.0); }
uint8_t CbOf(const Rgb& c) { return Part(128.0 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256.0); }
uint8_t CrOf(const Rgb& c) { return Part(128.0 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256.0); }

// A pixel pair shares one chroma sample, taken from the pair's mean colour:
// Cb from one pixel and Cr from the other gave a colour edge inside a pair
// a hue that neither side has. A pixel without a partner (an odd copy
// width) is its own mean, and gets only its Y and Cb.
void StorePair(uint8_t* dst, uint32_t left, const uint32_t* right)
{
    const Rgb a = RgbOf(left), b = right ? RgbOf(*right) : a;
    const Rgb mean = {(a.r + b.r) * 0.5, (a.g + b.g) * 0.5, (a.b + b.b) * 0.5};
    dst[0] = LumaOf(a), dst[1] = CbOf(mean);
    if (right) dst[2] = LumaOf(b), dst[3] = CrOf(mean);
}

// From pixel x on, the whole groups of eight pixels that repeat the pair
// (left, right), each group written as four copies of the pair's bytes;
// the pixel after them.
uint32_t RepeatPairs(const uint32_t* row, uint8_t* dst, uint32_t x, uint32_t columns, uint32_t left, uint32_t right,
                     const uint8_t* bytes)
{
    const __m128i pixels = _mm_set_epi32(int32_t(right), int32_t(left), int32_t(right), int32_t(left));
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    const __m128i pairs = _mm_set1_epi32(int32_t(word));
    for (; x + 2 * kLanes <= columns; x += 2 * kLanes) {
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(LoadLanes(row + x), pixels),
                                           _mm_cmpeq_epi32(LoadLanes(row + x + kLanes), pixels));
        if (_mm_movemask_epi8(same) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + size_t(x) * 2), pairs);
    }
    return x;
}

// Black at the far depth: what the first frame draws over, so that its
// depth test passes wherever it draws.
void ClearEfb()
{
    std::fill(std::begin(s_efbColor), std::end(s_efbColor), 0u);
    std::fill(std::begin(s_efbDepth), std::end(s_efbDepth), kFarZ);
}

bool InEfb(uint16_t x, uint16_t y) { return x < GX_EFB_WIDTH && y < GX_EFB_HEIGHT; }

}  // namespace

State& gx_internal::GetState() { return s_state; }
uint32_t* gx_internal::EfbColor() { return s_efbColor; }
uint32_t* gx_internal::EfbDepth() { return s_efbDepth; }

// Everything that reads or writes the buffer outside the rasteriser, or
// changes what a binned primitive reads, first lets the bins drain.
const uint32_t* GXGetEmbeddedColorForHost()
{
    FinishDrawing();
    return s_efbColor;
}

const uint32_t* GXGetEmbeddedDepthForHost()
{
    FinishDrawing();
    return s_efbDepth;
}

void GXResetForHost()
{
    FinishDrawing();
    if (s_breakPtAlarmCreated) OSCancelAlarm(&s_breakPtAlarm);
    GXRecordStopForHost();
    GXRecordStartForHost();
    GXRecordStopForHost();
    CaptureReset();
    InvalidateDecodedTextures();
    SetInitialState(s_state);
    ClearEfb();
    s_fifo = {};
}

GXFifoObj* GXInit(void* base, uint32_t size)
{
    Record(GXCall::GXInit, {U(size)});
    FinishDrawing();
    const GXBreakPtCallback breakPt = s_state.breakPtCallback;
    const GXDrawSyncCallback drawSync = s_state.drawSyncCallback;
    SetInitialState(s_state);
    s_state.breakPtCallback = breakPt;
    s_state.drawSyncCallback = drawSync;
    ClearEfb();
    s_fifo = {static_cast<uint8_t*>(base), size};
    return &s_fifo;
}

GXFifoObj* GXGetCPUFifo() { return &s_fifo; }

void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr)
{
    // Nothing waits in the FIFO: reading has caught up with writing.
    void* const at = fifo ? fifo->base : nullptr;
    if (readPtr) *readPtr = at;
    if (writePtr) *writePtr = at;
}

void GXDrawDone()
{
    Record(GXCall::GXDrawDone, {});
    FinishDrawing();
}

void GXFlush() { Record(GXCall::GXFlush, {}); }
void GXPixModeSync() { Record(GXCall::GXPixModeSync, {}); }
void GXInvalidateTexAll()
{
    Record(GXCall::GXInvalidateTexAll, {});
    CaptureInvalidateTextures();
    InvalidateDecodedTextures();
}

GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback)
{
    Record(GXCall::GXSetBreakPtCallback, {U(callback != nullptr)});
    const GXBreakPtCallback previous = s_state.breakPtCallback;
    s_state.breakPtCallback = callback;
    return previous;
}

void GXEnableBreakPt(void*)
{
    Record(GXCall::GXEnableBreakPt, {});
    // The FIFO is always drained, so the breakpoint is reached at once; its
    // callback is an interrupt, run as soon as the interrupt lock allows.
    if (!s_breakPtAlarmCreated) {
        OSCreateAlarm(&s_breakPtAlarm);
        s_breakPtAlarmCreated = true;
    }
    OSSetAlarm(&s_breakPtAlarm, 0, OnBreakPoint);
}

void GXDisableBreakPt() { Record(GXCall::GXDisableBreakPt, {}); }

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback)
{
    Record(GXCall::GXSetDrawSyncCallback, {U(callback != nullptr)});
    const GXDrawSyncCallback previous = s_state.drawSyncCallback;
    s_state.drawSyncCallback = callback;
    return previous;
}

void GXSetGPMetric(GXPerf0 perf0, GXPerf1 perf1) { Record(GXCall::GXSetGPMetric, {U(perf0), U(perf1)}); }

void GXSetCopyClear(GXColor clearColor, uint32_t clearZ)
{
    Record(GXCall::GXSetCopyClear,
           {U(uint32_t(clearColor.r) << 24 | uint32_t(clearColor.g) << 16 | uint32_t(clearColor.b) << 8 | clearColor.a),
            U(clearZ)});
    s_state.clearColor = clearColor;
    s_state.clearZ = clearZ & kFarZ;
}

void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    Record(GXCall::GXSetDispCopySrc, {U(left), U(top), U(width), U(height)});
    uint16_t* src = s_state.copySrc;
    src[0] = left, src[1] = top, src[2] = width, src[3] = height;
}

void GXSetDispCopyDst(uint16_t width, uint16_t height)
{
    Record(GXCall::GXSetDispCopyDst, {U(width), U(height)});
    s_state.copyDst[0] = width;
    s_state.copyDst[1] = height;
}

float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight)
{
    return efbHeight > 0 ? float(xfbHeight) / float(efbHeight) : 1.0f;
}

uint32_t GXSetDispCopyYScale(float yScale)
{
    Record(GXCall::GXSetDispCopyYScale, {F(yScale)});
    s_state.copyYScale = yScale > 0.0f ? yScale : 1.0f;
    return uint32_t(float(s_state.copySrc[3]) * s_state.copyYScale + 0.5f);
}

void GXSetDispCopyGamma(GXGamma gamma) { Record(GXCall::GXSetDispCopyGamma, {U(gamma)}); }

void GXSetCopyFilter(GXBool aa, const uint8_t[12][2], GXBool vf, const uint8_t[7])
{
    Record(GXCall::GXSetCopyFilter, {U(aa), U(vf)});
}

void gx_internal::CopyDisplayRows(const DisplayCopy& copy, const TileRect& rows)
{
    const uint32_t top = copy.top, height = copy.height;
    const uint32_t from = std::max<uint32_t>(top, uint32_t(rows.y0));
    const uint32_t to = std::min<uint32_t>(top + height, uint32_t(rows.y1));
    if (from >= to) return;
    if (copy.out) {
        // Most of a picture is runs of one colour: a pair like the one
        // before it takes that one's bytes instead of its conversion. The
        // copy's values are read once, as the bytes written could be any.
        const uint32_t columns = copy.columns, lines = copy.lines, left = copy.left;
        const float yScale = copy.yScale;
        uint8_t* const out = copy.out;
        const size_t stride = copy.stride;
        const uint8_t* last = nullptr;
        uint32_t lastLeft = 0, lastRight = 0;
        for (uint32_t line = 0; line < lines; ++line) {
            // Lines are read from rows in order, so those of these rows
            // are one run of lines.
            const uint32_t y = top + std::min<uint32_t>(height - 1, uint32_t(float(line) / yScale));
            if (y < from) continue;
            if (y >= to) break;
            const uint32_t* row = s_efbColor + size_t(y) * GX_EFB_WIDTH + left;
            uint8_t* dst = out + size_t(line) * stride;
            uint32_t x = 0;
            for (; x + 1 < columns; x += 2) {
                uint8_t* const pair = dst + size_t(x) * 2;
                if (last && row[x] == lastLeft && row[x + 1] == lastRight) {
                    std::memcpy(pair, last, 4);
                    // A run goes on eight pixels at a time; the loop takes
                    // the pair after it.
                    x = RepeatPairs(row, dst, x + 2, columns, lastLeft, lastRight, last) - 2;
                } else {
                    StorePair(pair, row[x], &row[x + 1]);
                    last = pair, lastLeft = row[x], lastRight = row[x + 1];
                }
            }
            if (x < columns) StorePair(dst + size_t(x) * 2, row[x], nullptr);
        }
    }
    if (!copy.clear) return;
    const auto left = int32_t(copy.left), right = int32_t(copy.left + copy.width);
    for (uint32_t y = from; y < to; ++y) {
        FillLanes(s_efbColor + size_t(y) * GX_EFB_WIDTH, left, right, copy.clearColor);
        FillLanes(s_efbDepth + size_t(y) * GX_EFB_WIDTH, left, right, copy.clearZ);
    }
}

void GXCopyDisp(void* dest, GXBool clear)
{
    Record(GXCall::GXCopyDisp, {U(clear)});
    const uint16_t* src = s_state.copySrc;
    DisplayCopy copy;
    copy.left = std::min<uint32_t>(src[0], GX_EFB_WIDTH);
    copy.top = std::min<uint32_t>(src[1], GX_EFB_HEIGHT);
    copy.width = std::min<uint32_t>(src[2], GX_EFB_WIDTH - copy.left);
    copy.height = std::min<uint32_t>(src[3], GX_EFB_HEIGHT - copy.top);
    copy.yScale = s_state.copyYScale;
    copy.lines = uint32_t(float(copy.height) * copy.yScale + 0.5f);
    copy.stride = size_t(s_state.copyDst[0]) * 2;
    auto* const out = static_cast<uint8_t*>(dest);
    const size_t bytes = out && copy.width > 0 && copy.height > 0 ? size_t(copy.lines) * copy.stride : 0;
    copy.out = bytes > 0 ? out : nullptr;
    copy.columns = std::min<uint32_t>(copy.width, s_state.copyDst[0]);
    copy.clear = clear != 0;
    const GXColor c = s_state.clearColor;
    copy.clearColor = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    copy.clearZ = s_state.clearZ;
    CaptureCopyDisp(clear, bytes);
    // Each tile converts and clears its own rows after what it was drawing;
    // the copy is whole when the call returns.
    if (Binning()) {
        BinDisplayCopy(copy);
        FinishDrawing();
    } else {
        CopyDisplayRows(copy, kWholeBuffer);
    }
    CaptureCopyDispDone(out, bytes);
}

void GXPeekARGB(uint16_t x, uint16_t y, uint32_t* color)
{
    Record(GXCall::GXPeekARGB, {U(x), U(y)});
    FinishDrawing();
    if (!color) return;
    const uint32_t rgba = InEfb(x, y) ? s_efbColor[size_t(y) * GX_EFB_WIDTH + x] : 0;
    *color = rgba >> 8 | rgba << 24;
}

void GXPokeARGB(uint16_t x, uint16_t y, uint32_t color)
{
    Record(GXCall::GXPokeARGB, {U(x), U(y), U(color)});
    FinishDrawing();
    CapturePoke(false, x, y, color);
    if (InEfb(x, y)) s_efbColor[size_t(y) * GX_EFB_WIDTH + x] = color << 8 | color >> 24;
}

void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z)
{
    Record(GXCall::GXPeekZ, {U(x), U(y)});
    FinishDrawing();
    if (z) *z = InEfb(x, y) ? s_efbDepth[size_t(y) * GX_EFB_WIDTH + x] : 0;
}

void GXPokeZ(uint16_t x, uint16_t y, uint32_t z)
{
    Record(GXCall::GXPokeZ, {U(x), U(y), U(z)});
    FinishDrawing();
    CapturePoke(true, x, y, z);
    if (InEfb(x, y)) s_efbDepth[size_t(y) * GX_EFB_WIDTH + x] = z & kFarZ;
}

// Pokes write the value as given; their blend and alpha modes are recorded.
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op)
{
    Record(GXCall::GXPokeBlendMode, {U(type), U(srcFactor), U(dstFactor), U(op)});
}

void GXPokeAlphaMode(GXCompare func, uint8_t threshold) { Record(GXCall::GXPokeAlphaMode, {U(func), U(threshold)}); }
