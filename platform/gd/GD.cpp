/*
 * Appends big-endian values to the current list: the wider writes split down to GDWrite_u8, which
 * alone checks for room and advances the offset, and which does nothing until a list is set.
 */
#include "platform/gd/GD.h"

#include <bit>

namespace {

GDLObj* s_current = nullptr;

}  // namespace

// A null start makes the length 0, so a first write overflows instead of reaching it.
void GDInitGDLObj(GDLObj* list, void* start, uint32_t length)
{
    *list = GDLObj{static_cast<uint8_t*>(start), start ? length : 0, 0, false};
}

void GDSetCurrent(GDLObj* list) { s_current = list; }

GDLObj* GDGetCurrent() { return s_current; }

bool GDOverflowed() { return s_current && s_current->overflowed; }

uint32_t GDGetCurrOffset() { return s_current ? s_current->offset : 0; }

void GDWrite_u8(uint8_t v)
{
    if (!s_current) return;
    if (s_current->offset >= s_current->length) {
        s_current->overflowed = true;
        return;
    }
    s_current->start[s_current->offset++] = v;
}

void GDWrite_u16(uint16_t v)
{
    GDWrite_u8(uint8_t(v >> 8));
    GDWrite_u8(uint8_t(v));
}

void GDWrite_u32(uint32_t v)
{
    GDWrite_u16(uint16_t(v >> 16));
    GDWrite_u16(uint16_t(v));
}

void GDWrite_f32(float v) { GDWrite_u32(std::bit_cast<uint32_t>(v)); }

void GDBegin(uint32_t primitive, uint32_t vtxfmt, uint16_t nVerts)
{
    GDWrite_u8(uint8_t((primitive & 0xF8) | (vtxfmt & 7)));
    GDWrite_u16(nVerts);
}

// Stops on overflow: a dropped byte leaves the offset where it was, and the loop would never end.
void GDPadCurr32()
{
    while (s_current && !s_current->overflowed && s_current->offset % 32 != 0) GDWrite_u8(0);
}

void GDFlushCurrToMem() {}
