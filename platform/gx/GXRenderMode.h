// The graphics processor's render modes: how the embedded frame buffer, the
// external frame buffers in memory and the video window relate: the one
// template this build uses (the PAL 528-line interlaced mode) and the
// overscan adjustment. The library's calls are in GX.h.
#pragma once

#include <cstdint>

enum : uint32_t {
    VI_TVMODE_PAL_INT = 4,
};

enum : uint8_t {
    VI_XFBMODE_SF = 0,  // single field: one field's lines in the buffer
    VI_XFBMODE_DF = 1,  // double field: both fields' lines
};

struct GXRenderModeObj {
    uint32_t viTVmode;
    uint16_t fbWidth;    // embedded and external frame-buffer width, pixels
    uint16_t efbHeight;  // embedded frame-buffer height
    uint16_t xfbHeight;  // external frame-buffer height
    uint16_t viXOrigin;
    uint16_t viYOrigin;
    uint16_t viWidth;
    uint16_t viHeight;
    uint8_t xFBmode;
    bool aa;
    uint8_t sample_pattern[12][2];  // anti-aliasing sample points
    uint8_t vfilter[7];             // vertical filter taps of the display copy
};

extern const GXRenderModeObj GXPal528IntDf;

// Shrinks the mode by hor pixels on the left and right and ver lines at the
// top and bottom, moving the video window's origin in by as much.
void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor, uint16_t ver);
