#include "common/engine/ngc/XFont.h"

#include "common/base/core/ByteOrder.h"

int32_t XfbWidth = 0;
uint32_t m_fbSize = 0;
uint8_t* m_xfb = nullptr;

namespace {

// Each sum rounded to single precision, truncated, and its low 8 bits kept.
uint32_t ToComponent(double v) { return uint32_t(int32_t(float(v))) & 0xFF; }

}  // namespace

void XFONTInit(int32_t width, uint32_t size)
{
    XfbWidth = width;
    m_fbSize = size;
}

void XFONTSetFrameBuffer(void* xfb) { m_xfb = static_cast<uint8_t*>(xfb); }

void RGBtoYUV(const uint8_t* rgb, uint32_t* yuv, int32_t percent)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    yuv[0] = ToComponent(16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0);
    yuv[1] = ToComponent(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0);
    yuv[2] = ToComponent(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0);
    if (percent != 100) {
        const int64_t scaled = int64_t(yuv[0]) * percent / 100;
        yuv[0] = scaled > 255 ? 255u : scaled < 0 ? 0u : uint32_t(scaled);
    }
}

// The chrominance follows the column written, so an odd dx still gives a
// pixel pair its blue then red difference.
void XFONTDrawRGBPixel(const uint8_t* rgb, int32_t dx, int32_t dy, int32_t x, int32_t y)
{
    const int64_t column = int64_t(x) + dx;
    const int64_t row = int64_t(y) + dy;
    if (!m_xfb || column < 0 || row < 0 || column >= XfbWidth) return;
    const uint64_t at = (uint64_t(row) * uint64_t(XfbWidth) + uint64_t(column)) * 2;
    if (at + 2 > m_fbSize) return;
    uint32_t yuv[3];
    RGBtoYUV(rgb, yuv, 100);
    StoreBE16(m_xfb + at, uint16_t(yuv[0] << 8 | (column & 1 ? yuv[2] : yuv[1])));
}
