// The display-list writer: builds the graphics processor's big-endian
// command bytes into a caller's buffer, one current list for the whole
// program. A write past the buffer's end is dropped and marks the list
// overflowed; GXCallDisplayList plays what was written.
#pragma once

#include <cstdint>

struct GDLObj {
    uint8_t* start = nullptr;
    uint32_t length = 0;
    uint32_t offset = 0;  // bytes written
    bool overflowed = false;
};

void GDInitGDLObj(GDLObj* list, void* start, uint32_t length);
void GDSetCurrent(GDLObj* list);
GDLObj* GDGetCurrent();
// Whether a write of the current list fell past its end.
bool GDOverflowed();
uint32_t GDGetCurrOffset();
// Zero bytes up to the next multiple of 32 from the list's start; the
// processor reads them as commands that do nothing.
void GDPadCurr32();
// Memory is coherent on the host: nothing to write out.
void GDFlushCurrToMem();

void GDWrite_u8(uint8_t v);
void GDWrite_u16(uint16_t v);
void GDWrite_u32(uint32_t v);
void GDWrite_f32(float v);
// A draw command: the primitive OR the vertex format, then the count.
void GDBegin(uint32_t primitive, uint32_t vtxfmt, uint16_t nVerts);
