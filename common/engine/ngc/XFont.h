// Frame-buffer pixels: the pixel calls that draw straight into a video frame
// buffer, set up with the buffer's width, size and address. The calls that
// plot pixels join with the platform textures; until then setting the
// buffer up changes nothing.
#pragma once

#include <cstdint>

void XFONTInit(int32_t width, uint32_t size);
void XFONTSetFrameBuffer(void* xfb);
