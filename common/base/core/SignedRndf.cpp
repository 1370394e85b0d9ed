#include "common/base/core/SignedRndf.h"

#include "common/base/core/Rand.h"

namespace {
// Console threads run one at a time, so the seed needs no lock.
uint32_t s_seed = 1;
} // namespace

float SignedRndf()
{
    const int32_t r = SampleRandStep(s_seed);
    return 2.0f * (static_cast<float>(r) / 32768.0f) - 1.0f;
}

void ResetSignedRndf() { s_seed = 1; }
