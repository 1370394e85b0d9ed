#include "platform/gx/GXRenderMode.h"

// 640 x 528 pixels centred in the PAL television's 720 x 576 window, sampled
// at pixel centres, lines copied through unfiltered; the renderer's video
// set-up replaces both.
const GXRenderModeObj GXPal528IntDf = {VI_TVMODE_PAL_INT, 640, 528, 528, 40, 24, 640, 528, VI_XFBMODE_DF, false,
                                       {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
                                       {0, 0, 21, 22, 21, 0, 0}};

void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t hor, uint16_t ver)
{
    GXRenderModeObj mode = *in;
    mode.fbWidth = uint16_t(in->fbWidth - 2 * hor);
    // The embedded buffer loses the share of lines the external one loses.
    mode.efbHeight = uint16_t(in->efbHeight - uint32_t(2 * ver) * in->efbHeight / in->xfbHeight);
    mode.xfbHeight = uint16_t(in->xFBmode == VI_XFBMODE_SF ? in->xfbHeight - ver : in->xfbHeight - 2 * ver);
    mode.viXOrigin = uint16_t(in->viXOrigin + hor);
    mode.viYOrigin = uint16_t(in->viYOrigin + ver);
    mode.viWidth = uint16_t(in->viWidth - 2 * hor);
    mode.viHeight = uint16_t(in->viHeight - 2 * ver);
    *out = mode;
}
