// EMat4 product, affine inverse and point transform over a batch of 100,000,
// each beside a plain scalar loop over raw floats doing the same arithmetic.
// The per_op counter (time per matrix) is the figure to compare; each
// EMat4 row's ratio is its time over its scalar peer's.
#include "bench/BenchRatios.h"
#include "common/base/core/EMat4.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// At 64 bytes a raw matrix, the three arrays of a product take 19.2 MB, so the time per matrix
// includes moving them through memory as well as the arithmetic.
constexpr int kBatch = 100000;

// Row r, column c is e[4 * r + c]. Points are row vectors, which puts the translation in e[12] to
// e[14].
struct RawMat {
    float e[16];
};
struct RawVec {
    float x, y, z;
};

// The angle grows by 0.001 per element, so each matrix differs from its neighbours. Rotations and
// a translation keep the determinant near 1, so the inverses do not meet the singular case.
std::vector<EMat4> MakeMatrices(float seed)
{
    std::vector<EMat4> out(kBatch);
    for (int i = 0; i < kBatch; ++i) {
        const float a = seed + 0.001f * static_cast<float>(i);
        out[i] = EMat4().RotateY(a) * EMat4().RotateX(0.5f * a) * EMat4().Translate(a, 1.0f, -a);
    }
    return out;
}

// Copies the elements in the same order, so the scalar loops work on the very numbers their EMat4
// peers get.
std::vector<RawMat> ToRaw(const std::vector<EMat4>& m)
{
    std::vector<RawMat> out(m.size());
    for (size_t i = 0; i < m.size(); ++i) {
        for (int k = 0; k < 16; ++k) out[i].e[k] = m[i].d[k];
    }
    return out;
}

void ReportPerOp(benchmark::State& state)
{
    // The rate flag multiplies the batch by the iterations and divides by the time, and the invert
    // flag turns that into time per matrix: 100 iterations in 0.5 s are 20 million a second, or 50
    // ns each.
    state.counters["per_op"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EMat4Multiply(benchmark::State& state)
{
    const auto a = MakeMatrices(0.1f);
    const auto b = MakeMatrices(0.7f);
    std::vector<EMat4> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) out[i] = a[i] * b[i];
        // Exposing the pointer and then clobbering memory makes the compiler treat the results as
        // read; otherwise it could drop the stores, and the work with them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerOp(state);
}

void BM_ScalarMultiply(benchmark::State& state)
{
    const auto a = ToRaw(MakeMatrices(0.1f));
    const auto b = ToRaw(MakeMatrices(0.7f));
    std::vector<RawMat> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    float s = 0.0f;
                    // The full 4 x 4 product, with no short cut for the fixed last column: 64
                    // multiplications a matrix.
                    for (int k = 0; k < 4; ++k) s += a[i].e[4 * r + k] * b[i].e[4 * k + c];
                    out[i].e[4 * r + c] = s;
                }
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerOp(state);
}

void BM_EMat4Invert(benchmark::State& state)
{
    const auto a = MakeMatrices(0.3f);
    std::vector<EMat4> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) out[i].Invert(a[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerOp(state);
}

// Affine inverse by cofactors on raw floats.
void RawInvert(const RawMat& m, RawMat& o)
{
    // o must be a different matrix from m, because elements of e are still read after the first
    // results are stored.
    const float* e = m.e;
    const float c00 = e[5] * e[10] - e[6] * e[9];
    const float c01 = e[6] * e[8] - e[4] * e[10];
    const float c02 = e[4] * e[9] - e[5] * e[8];
    const float det = e[0] * c00 + e[1] * c01 + e[2] * c02;
    // A singular matrix leaves o as it was.
    if (det == 0.0f) return;
    const float k = 1.0f / det;
    float* r = o.e;
    // The inverse is the transposed cofactors over the determinant, so the first row's cofactors
    // go down the first column, r[0], r[4] and r[8].
    r[0] = c00 * k;
    r[1] = (e[2] * e[9] - e[1] * e[10]) * k;
    r[2] = (e[1] * e[6] - e[2] * e[5]) * k;
    r[4] = c01 * k;
    r[5] = (e[0] * e[10] - e[2] * e[8]) * k;
    r[6] = (e[2] * e[4] - e[0] * e[6]) * k;
    r[8] = c02 * k;
    r[9] = (e[1] * e[8] - e[0] * e[9]) * k;
    r[10] = (e[0] * e[5] - e[1] * e[4]) * k;
    r[3] = r[7] = r[11] = 0.0f;
    // Uses the finished 3 x 3 part, so it has to come after it. For a scale of 2 and a translation
    // of 6 along x, r[0] is 0.5 and r[12] is -3: the point 1 goes to 8, and 8 * 0.5 - 3 brings it
    // back to 1.
    for (int c = 0; c < 3; ++c) r[12 + c] = -(e[12] * r[c] + e[13] * r[4 + c] + e[14] * r[8 + c]);
    r[15] = 1.0f;
}

void BM_ScalarInvert(benchmark::State& state)
{
    const auto a = ToRaw(MakeMatrices(0.3f));
    std::vector<RawMat> out(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) RawInvert(a[i], out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerOp(state);
}

void BM_EMat4TransformPoint(benchmark::State& state)
{
    const auto m = MakeMatrices(0.5f);
    std::vector<EVec3> in(kBatch), out(kBatch);
    for (int i = 0; i < kBatch; ++i) in[i] = EVec3(float(i), 1.0f, -float(i));
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) out[i] = in[i] * m[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerOp(state);
}

void BM_ScalarTransformPoint(benchmark::State& state)
{
    const auto m = ToRaw(MakeMatrices(0.5f));
    std::vector<RawVec> in(kBatch), out(kBatch);
    for (int i = 0; i < kBatch; ++i) in[i] = RawVec{float(i), 1.0f, -float(i)};
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            const float* e = m[i].e;
            const RawVec v = in[i];
            // The point's w is taken as 1, so the translation is added whole; the last column is
            // not read and nothing is divided.
            out[i] = RawVec{v.x * e[0] + v.y * e[4] + v.z * e[8] + e[12],
                            v.x * e[1] + v.y * e[5] + v.z * e[9] + e[13],
                            v.x * e[2] + v.y * e[6] + v.z * e[10] + e[14]};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportPerOp(state);
}

} // namespace

BENCHMARK(BM_EMat4Multiply);
BENCHMARK(BM_ScalarMultiply);
BENCHMARK(BM_EMat4Invert);
BENCHMARK(BM_ScalarInvert);
BENCHMARK(BM_EMat4TransformPoint);
BENCHMARK(BM_ScalarTransformPoint);

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const std::string& row) {
            // Matches names that start with the prefix and drops its 8 characters, so
            // BM_EMat4Invert is paired with BM_ScalarInvert. A new EMat4 benchmark needs a scalar
            // one with the same ending.
            if (row.rfind("BM_EMat4", 0) != 0) return std::vector<RatioOf>{};
            return std::vector<RatioOf>{RatioOf("BM_Scalar" + row.substr(8))};
        },
        "ratio to the scalar loop", true);
}
