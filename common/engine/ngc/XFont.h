// Frame-buffer pixels: single pixels written straight into a video frame
// buffer in its luminance-chrominance form, set up with the buffer's width,
// size and address. The disc-error screen and the home-button menu's icon
// draw with them while the graphics processor is not drawing.
#pragma once

#include <cstdint>

extern int32_t XfbWidth;  // pixels per row
extern uint32_t m_fbSize;  // bytes
extern uint8_t* m_xfb;

void XFONTInit(int32_t width, uint32_t size);
void XFONTSetFrameBuffer(void* xfb);
// One R, G, B triple as studio-range Y, Cb, Cr in yuv[0..2]; Y scaled by
// percent (up to 255) when percent is not 100.
void RGBtoYUV(const uint8_t* rgb, uint32_t* yuv, int32_t percent);
// Writes pixel (x + dx, y + dy): luminance with the blue difference in an
// even column, the red difference in an odd one. Nothing is written outside
// the buffer.
void XFONTDrawRGBPixel(const uint8_t* rgb, int32_t dx, int32_t dy, int32_t x, int32_t y);
