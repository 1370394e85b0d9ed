// The console's data-cache control. The processor's cache had to be written
// out before the video interface or the graphics processor read memory the
// program had filled; the host's memory is coherent, so there is nothing to
// write out and the calls only keep the console's order of operations.
#pragma once

#include <cstdint>

inline void DCFlushRange(void*, uint32_t) {}
inline void DCFlushRangeNoSync(void*, uint32_t) {}
inline void DCStoreRange(void*, uint32_t) {}
inline void DCStoreRangeNoSync(void*, uint32_t) {}
inline void DCInvalidateRange(void*, uint32_t) {}
// Waits for the processor's stores to complete: they always have here.
inline void PPCSync() {}
