#include "common/engine/ngc/XFont.h"

void XFONTInit(int32_t, uint32_t) {}

void XFONTSetFrameBuffer(void*) {}
