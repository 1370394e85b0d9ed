// In-place byte reversal of 16-bit and 32-bit values, with which the save
// stream and the save file store values little-endian. Works at any address.
#pragma once

#include "common/base/core/ByteOrder.h"

inline void Swizzle2(void* p) { StoreLE16(p, LoadBE16(p)); }
inline void Swizzle4(void* p) { StoreLE32(p, LoadBE32(p)); }
