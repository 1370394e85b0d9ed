/*
 * Packs animation channels into a stream of 32-bit words, lowest bit first. Keyed channels share a
 * head that gives the bit widths, and each key is then written with those widths, so head and keys
 * must go in together and in the order used here. The quantising functions turn floats into the
 * integers that keys hold.
 */
#include "tools/AnimChannelWriter.h"

#include <bit>
#include <cmath>

// Appends the low n bits, opening a new word at each multiple of 32, so a value may straddle two
// words. From a word boundary, Put(5, 3) then Put(1, 2) sets bits 0, 2 and 3, giving 13. Bits past
// the 32nd are written as zero, since shifting that far is undefined.
void AnimBitWriter::Put(uint32_t value, int n)
{
    for (int i = 0; i < n; ++i, ++m_bits) {
        if (m_bits % 32 == 0) m_words.push_back(0);
        if (i < 32 && ((value >> i) & 1u)) m_words.back() |= 1u << (m_bits % 32);
    }
}

void AnimBitWriter::PutFloat(float f) { Put(std::bit_cast<uint32_t>(f), 32); }

namespace {

// The width is stored in 5 bits, which cannot hold 32, so 0 stands for it.
uint32_t FieldWidth(const AnimChannelHead& head) { return head.valueBits == 0 ? 32 : head.valueBits; }

void PutKeyedHead(AnimBitWriter& out, const AnimChannelHead& head, size_t keys)
{
    // A count set in the head replaces the real number of keys, and the two may then differ. Only
    // the low 20 bits are kept.
    out.Put(head.keyCount.value_or(uint32_t(keys)), 20);
    out.Put(head.deltaBits, 5);
    out.Put(head.biasBits, 5);
    out.Put(head.valueBits, 5);
}

void PutDeltaAndBias(AnimBitWriter& out, const AnimChannelHead& head, const AnimChannelKey& key)
{
    out.Put(key.delta, int(head.deltaBits));
    // A negative bias keeps the low bits of its two's complement: -1 in 4 bits is 1111.
    out.Put(uint32_t(key.bias), int(head.biasBits));
}

}  // namespace

void WriteScalarChannel(AnimBitWriter& out, const AnimChannelHead& head, float range, float offset,
                        const std::vector<AnimChannelKey>& keys)
{
    PutKeyedHead(out, head, keys.size());
    out.PutFloat(range);
    out.PutFloat(offset);
    for (const AnimChannelKey& key : keys) {
        PutDeltaAndBias(out, head, key);
        out.Put(key.v[0], int(FieldWidth(head)));
    }
}

// No w value is stored, only its sign after the other components.
void WriteRotChannel(AnimBitWriter& out, const AnimChannelHead& head, const std::vector<AnimChannelKey>& keys)
{
    PutKeyedHead(out, head, keys.size());
    for (const AnimChannelKey& key : keys) {
        PutDeltaAndBias(out, head, key);
        out.PutBit(key.smooth);
        for (const uint32_t c : key.v) out.Put(c, int(FieldWidth(head)));
        out.PutBit(key.wNegative);
    }
}

// The axis comes before the head here, unlike in the other keyed channels.
void WriteRot1DofChannel(AnimBitWriter& out, const std::array<float, 3>& axis, const AnimChannelHead& head,
                         float range, float offset, const std::vector<AnimChannelKey>& keys)
{
    for (const float a : axis) out.PutFloat(a);
    PutKeyedHead(out, head, keys.size());
    out.PutFloat(range);
    out.PutFloat(offset);
    for (const AnimChannelKey& key : keys) {
        PutDeltaAndBias(out, head, key);
        out.Put(key.v[0], int(FieldWidth(head)));
    }
}

void WriteVec3Channel(AnimBitWriter& out, const AnimChannelHead& head, const std::array<float, 3>& range,
                      const std::array<float, 3>& offset, const std::vector<AnimChannelKey>& keys)
{
    PutKeyedHead(out, head, keys.size());
    // Range and offset alternate for each axis rather than forming two runs.
    for (int i = 0; i < 3; ++i) {
        out.PutFloat(range[i]);
        out.PutFloat(offset[i]);
    }
    for (const AnimChannelKey& key : keys) {
        PutDeltaAndBias(out, head, key);
        out.PutBit(key.smooth);
        for (const uint32_t c : key.v) out.Put(c, int(FieldWidth(head)));
    }
}

void WriteRotSelector(AnimBitWriter& out, bool oneAxis) { out.PutBit(oneAxis); }

// No count is written, so a reader must know the number of frames from elsewhere.
void WriteVisibilityChannel(AnimBitWriter& out, const std::vector<bool>& frames)
{
    for (const bool visible : frames) out.PutBit(visible);
}

uint32_t RawFloatBits(float f) { return std::bit_cast<uint32_t>(f); }

// Maps offset..offset + range onto 0..2^bits - 1 and clamps what falls outside. With v 2, range 4,
// offset 1 and 2 bits: (2 - 1) / 4 * 3 = 0.75, which rounds to 1. The 64-bit shift keeps a width
// of 32 valid.
uint32_t QuantiseUnsigned(float v, float range, float offset, uint32_t bits)
{
    const double steps = double((uint64_t(1) << bits) - 1);
    // A zero range would divide by zero; the offset alone then gives the value.
    if (range == 0.0f) return 0;
    const double q = std::nearbyint((double(v) - offset) / range * steps);
    return q <= 0.0 ? 0u : q >= steps ? uint32_t(steps) : uint32_t(q);
}

// Expects c within -1..1 and bits from 1 to 32. With 8 bits there are 127 steps each way, so -1
// becomes -127 and is masked to 0x81; -128 is not used.
uint32_t QuantiseSigned(float c, uint32_t bits)
{
    const double steps = double((uint64_t(1) << (bits - 1)) - 1);
    const int64_t q = int64_t(std::nearbyint(double(c) * steps));
    return uint32_t(q) & uint32_t((uint64_t(1) << bits) - 1);
}
