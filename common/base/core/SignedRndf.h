// The foundation's own signed random float, for camera shake and other
// effects that need no shared sequence. Its 32-bit seed belongs to this module
// alone; tests put it back to its start-up value with ResetSignedRndf.
#pragma once

#include <cstdint>

// A pseudo-random float in [-1, 1); the seed starts at 1.
float SignedRndf();

// Test hook: the seed back to 1, as at start-up.
void ResetSignedRndf();
