// The movie runtime's interface to its host. The SWF version that script
// semantics follow is set when a movie is linked and read by every rule
// that differs between versions (conversions, operators).
#pragma once

#include <cstdint>

// 0 until the first movie sets it.
void KelSetSwfVersion(int32_t version);
int32_t KelGetSwfVersion();
