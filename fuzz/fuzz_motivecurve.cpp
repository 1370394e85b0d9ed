// Reads arbitrary bytes as a motive curve's text, as curves come from the
// data's string sets. The first byte picks the capacity (low three bits).
//
// Whatever the text, the curve keeps at most its capacity of points in
// strictly increasing x, and every value it gives is finite. Every input
// leaves the main heap holding what it held before.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus into <dir> and
// stop; fuzz/corpus/ holds it.
#include "common/base/tovalloc/OvHeap.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/object/PiecewiseFn.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void WriteSeeds(const std::string& dir)
{
    const char* const texts[] = {
        "(-100;-100)(100;100)",
        "(-100;-100)(0;20)(100;100)(0;9)(50;1)",
        "weights: ( -60 ; 5 ) (x;1) (2147483647;-2147483648)(-2147483648;7)(3;",
    };
    const uint8_t modes[] = {4, 5, 3};
    for (int i = 0; i < 3; ++i) {
        const std::string text = texts[i];
        WriteFuzzSeed(dir, "curve-" + std::to_string(i), modes[i], std::vector<uint8_t>(text.begin(), text.end()));
    }
}

void Check(int32_t capacity, const std::string& text)
{
    PiecewiseFn fn;
    fn.SetMaxPoints(capacity);
    fn.AddPointsFromText(text.c_str());
    const int32_t n = fn.GetNumPoints();
    if (n < 0 || n > capacity) std::abort();
    for (int32_t i = 0; i < n; ++i) {
        const PiecewisePt& p = fn.GetPoint(i);
        if (i > 0 && !(fn.GetPoint(i - 1).fX < p.fX)) std::abort();
        const float probes[] = {p.fX - 1.0f, p.fX, p.fX + 0.5f};
        for (const float x : probes)
            if (!std::isfinite(fn.GetValue(x))) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1 || size > 1 << 14) return 0;
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    Check(int32_t(data[0] & 7), std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    OvHeap::FlushQuarantine();
    if (MainHeap()->GetBytesInUse() != before) std::abort();
    return 0;
}
