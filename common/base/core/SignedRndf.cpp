#include "common/base/core/SignedRndf.h"

namespace {
// Console threads run one at a time, so the seed needs no lock.
uint32_t s_seed = 1;
} // namespace

float SignedRndf()
{
    s_seed = s_seed * 1103515245u + 12345u;
    const uint32_t r = (s_seed >> 16) & 0x7FFFu;
    return 2.0f * (static_cast<float>(r) / 32768.0f) - 1.0f;
}

void ResetSignedRndf() { s_seed = 1; }
