// The animation channel decoders playing 1,000 rotation and 1,000 vector
// channels of 60 keys each at half-frame steps, straight from one bit stream,
// beside the same curves evaluated from keys decoded once into host arrays
// (values, smooth flags and tangents or control quaternions per key) in the
// same run. The ratio is the decoders' cost of reading packed keys.
#include "bench/BenchRatios.h"
#include "common/base/core/BitArray.h"
#include "common/base/core/RotDecomp.h"
#include "common/base/core/Vec3Decomp.h"
#include "tools/AnimChannelWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 1000;
constexpr int kKeys = 60;
constexpr uint32_t kDelta = 1;  // a key every other frame
// The first key sits at frame 0 and each later one kDelta + 1 = 2 frames on, so key 59 lands on
// frame 118 and kFrames is 60 * 2 - 1 = 119. The playback loops end at kFrames - 1, exactly on the
// last key.
constexpr int kFrames = kKeys * int(kDelta + 1) - int(kDelta);

// A linear congruential step modulo 2^32 by unsigned wrap. The low 8 bits are dropped because they
// repeat with short periods, which the % 2 and % 1000 below would show.
uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// All channels lie back to back in one bit array; the start lists hold the bit offset of each
// channel's first bit.
struct Streams {
    EBitArray bits;
    std::vector<int> rotStarts;
    std::vector<int> vecStarts;
};

// Built once, on the first call, from a fixed seed, so all the benchmarks read the same curves.
// Each calls it in its set-up, which keeps the building out of the timed loops.
const Streams& TheStreams()
{
    static const auto* const streams = [] {
        auto* s = new Streams();
        AnimBitWriter w;
        uint32_t seed = 60;
        for (int c = 0; c < kChannels; ++c) {
            std::vector<AnimChannelKey> rot(kKeys), vec(kKeys);
            for (int k = 0; k < kKeys; ++k) {
                rot[k].delta = vec[k].delta = k == 0 ? 0 : kDelta;
                const float x = float(NextRandom(seed) % 1000) / 2000.0f;
                const float y = float(NextRandom(seed) % 1000) / 2000.0f;
                // x and y stay below 0.5 and z is 0.1, so the squares add up to at most about
                // 0.51, within the 1 that a unit quaternion allows its first three components.
                rot[k].v = {QuantiseSigned(x, 12), QuantiseSigned(y, 12), QuantiseSigned(0.1f, 12)};
                rot[k].smooth = NextRandom(seed) % 2 == 0;
                vec[k].smooth = NextRandom(seed) % 2 == 0;
                vec[k].v = {NextRandom(seed) & 0xFFFF, NextRandom(seed) & 0xFFFF, NextRandom(seed) & 0xFFFF};
            }
            // The offset has to be taken before the channel is written, while BitCount() is still
            // the position of its first bit.
            s->rotStarts.push_back(int(w.BitCount()));
            WriteRotChannel(w, {1, 0, 12, {}}, rot);
            s->vecStarts.push_back(int(w.BitCount()));
            WriteVec3Channel(w, {1, 0, 16, {}}, {2, 2, 2}, {-1, -1, -1}, vec);
        }
        // The array is sized in bits first, so that the storage is there when the whole words are
        // copied in.
        s->bits.SetSize(int32_t(w.BitCount()), 0);
        std::copy(w.Words().begin(), w.Words().end(), s->bits.GetWords());
        return s;
    }();
    return *streams;
}

// The cast is defined because the Streams object was created non-const; only the reference to it
// is const.
EBitArray& Bits() { return const_cast<EBitArray&>(TheStreams().bits); }

// Keys decoded once, by the decoders' own key and tangent steps.
struct HostVecChannel {
    std::vector<EVec3> v, out, in;
    std::vector<bool> smooth;
    std::vector<int> time;
};
struct HostRotChannel {
    std::vector<EQuat> q, out, in;
    std::vector<bool> smooth;
    std::vector<int> time;
};

// Cubic Hermite from a (s = 0) to c (s = 1) with tangents b and d. At s = 0.5 the weights are 0.5,
// 0.125, 0.5 and -0.125.
EVec3 Hermite(float s, const EVec3& a, const EVec3& b, const EVec3& c, const EVec3& d)
{
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a + (s3 - 2 * s2 + s) * b + (-2 * s3 + 3 * s2) * c + (s3 - s2) * d;
}

// Blends the components as they are, with no change of sign and no scaling; HostRotAt normalises
// the final result once.
EQuat Lerp4(const EQuat& a, const EQuat& b, float s)
{
    return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z), a.w + s * (b.w - a.w)};
}

EQuat Norm4(const EQuat& q)
{
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return n == 0.0f ? EQuat(0, 0, 0, 1) : EQuat(q.x / n, q.y / n, q.z / n, q.w / n);
}

// k is the caller's cursor and only moves forward, so t must not fall between calls unless k is
// reset. The strict compare leaves a t on a key in the segment before it: at t = 118 k stops at 58
// and k + 1 = 59 is still a valid key. A t beyond the last key would run off the arrays.
EVec3 HostVecAt(const HostVecChannel& c, int& k, float t)
{
    while (float(c.time[k + 1]) < t) ++k;
    // With keys at 0, 2 and 4, t = 2.5 moves k to 1 and gives s = 0.5 / 2 = 0.25.
    const float s = (t - float(c.time[k])) / float(c.time[k + 1] - c.time[k]);
    // One smooth end is enough to need the curve; the straight line serves only when neither key
    // is smooth.
    if (!c.smooth[k] && !c.smooth[k + 1]) return c.v[k] + s * (c.v[k + 1] - c.v[k]);
    return Hermite(s, c.v[k], c.out[k], c.v[k + 1], c.in[k + 1]);
}

EQuat HostRotAt(const HostRotChannel& c, int& k, float t)
{
    while (float(c.time[k + 1]) < t) ++k;
    const float s = (t - float(c.time[k])) / float(c.time[k + 1] - c.time[k]);
    if (!c.smooth[k] && !c.smooth[k + 1]) return Norm4(Lerp4(c.q[k], c.q[k + 1], s));
    // The point between the two controls serves both inner blends, so the curve takes four blends.
    // At s = 0.5 the two keys and the two controls weigh 0.25 each before normalising.
    const EQuat m = Lerp4(c.out[k], c.in[k + 1], s);
    return Norm4(Lerp4(Lerp4(c.q[k], m, s), Lerp4(m, c.q[k + 1], s), s));
}

void BM_RotationDecoders(benchmark::State& state)
{
    std::vector<std::unique_ptr<ERotDecomp>> decoders;
    for (const int start : TheStreams().rotStarts) {
        decoders.emplace_back(new ERotDecomp());
        decoders.back()->Init(&Bits(), start);
    }
    for (auto _ : state) {
        // Steps of 0.5 are exact in float, so the loop takes 237 samples from 0 to 118 without
        // drift. All channels are sampled at one time before the next, and going back to 0 in each
        // iteration is part of the measured cost.
        for (float t = 0.0f; t <= float(kFrames - 1); t += 0.5f) {
            for (auto& d : decoders) benchmark::DoNotOptimize(d->GetFrame(t));
        }
    }
}

void BM_RotationHostArrays(benchmark::State& state)
{
    std::vector<HostRotChannel> channels(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        ERotDecomp d;
        d.Init(&Bits(), TheStreams().rotStarts[c]);
        // Runs before the timed loop, so the decoding is not charged to this row. Index 0 of GetQ
        // fills the incoming control and index 1 the outgoing one, the order HostRotAt relies on.
        for (int k = 0; k < kKeys; ++k) {
            ERotKeyframe kf{};
            d.GetKeyframe(k, kf);
            EQuat in{}, out{};
            d.GetQ(0, k, in);
            d.GetQ(1, k, out);
            channels[c].q.push_back(kf.q);
            channels[c].smooth.push_back(kf.c1continuous);
            channels[c].time.push_back(kf.time);
            channels[c].in.push_back(in);
            channels[c].out.push_back(out);
        }
    }
    std::vector<int> cursor(kChannels);
    for (auto _ : state) {
        // Without this reset the second iteration would start at t = 0 with k = 58, whose key is
        // at frame 116, and extrapolate with s = -58.
        std::fill(cursor.begin(), cursor.end(), 0);
        for (float t = 0.0f; t <= float(kFrames - 1); t += 0.5f) {
            for (int c = 0; c < kChannels; ++c) benchmark::DoNotOptimize(HostRotAt(channels[c], cursor[c], t));
        }
    }
}

void BM_VectorDecoders(benchmark::State& state)
{
    std::vector<std::unique_ptr<EVec3Decomp>> decoders;
    for (const int start : TheStreams().vecStarts) {
        decoders.emplace_back(new EVec3Decomp());
        decoders.back()->Init(&Bits(), start);
    }
    for (auto _ : state) {
        for (float t = 0.0f; t <= float(kFrames - 1); t += 0.5f) {
            for (auto& d : decoders) benchmark::DoNotOptimize(d->GetFrame(t));
        }
    }
}

void BM_VectorHostArrays(benchmark::State& state)
{
    std::vector<HostVecChannel> channels(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        EVec3Decomp d;
        d.Init(&Bits(), TheStreams().vecStarts[c]);
        for (int k = 0; k < kKeys; ++k) {
            EVec3Keyframe kf{};
            d.GetKeyframe(k, kf);
            EVec3 in(0.0f), out(0.0f);
            // The tangents follow the same order as the rotation controls: 0 is the incoming one,
            // 1 the outgoing.
            d.GetV(0, k, in);
            d.GetV(1, k, out);
            channels[c].v.push_back(kf.v);
            channels[c].smooth.push_back(kf.c1continuous);
            channels[c].time.push_back(kf.time);
            channels[c].in.push_back(in);
            channels[c].out.push_back(out);
        }
    }
    std::vector<int> cursor(kChannels);
    for (auto _ : state) {
        std::fill(cursor.begin(), cursor.end(), 0);
        for (float t = 0.0f; t <= float(kFrames - 1); t += 0.5f) {
            for (int c = 0; c < kChannels; ++c) benchmark::DoNotOptimize(HostVecAt(channels[c], cursor[c], t));
        }
    }
}

BENCHMARK(BM_RotationDecoders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotationHostArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorDecoders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorHostArrays)->Unit(benchmark::kMillisecond);

// Only the decoder rows get a peer. The names are compared whole, so a renamed benchmark, or one
// given an argument suffix, would lose its ratio until this is changed too.
std::vector<RatioOf> Peers(const std::string& row)
{
    if (row == "BM_RotationDecoders") return {"BM_RotationHostArrays"};
    if (row == "BM_VectorDecoders") return {"BM_VectorHostArrays"};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio to keys decoded once into host arrays");
}
