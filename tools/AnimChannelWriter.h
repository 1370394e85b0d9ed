// Builds the packed channels of an animation clip's bit stream: a bit writer
// (least significant bit first, fields may straddle words) and one encoder
// per channel kind, each writing the header and key records from the fields
// it is given, at any widths, so tests can store what the decoders refuse
// too. Used by the decoder and clip tests, the fuzz target, the benchmark and
// the demo data set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class AnimBitWriter {
public:
    // The low n bits of value; bits past its 32 are zeros.
    void Put(uint32_t value, int n);
    void PutFloat(float f);
    void PutBit(bool b) { Put(b ? 1u : 0u, 1); }
    int64_t BitCount() const { return m_bits; }
    const std::vector<uint32_t>& Words() const { return m_words; }

private:
    std::vector<uint32_t> m_words;
    int64_t m_bits = 0;
};

// The widths a keyed channel's header names; a value width of 0 stores raw
// 32-bit floats. keyCount overrides the count the header stores.
struct AnimChannelHead {
    uint32_t deltaBits = 0;
    uint32_t biasBits = 0;
    uint32_t valueBits = 16;
    std::optional<uint32_t> keyCount;
};

// One key record's fields as stored: v[0] is a scalar's value or a
// single-axis angle, v[0..2] a vector's or a quaternion's x, y, z.
struct AnimChannelKey {
    uint32_t delta = 0;
    int32_t bias = 0;
    bool smooth = false;
    std::array<uint32_t, 3> v{};
    bool wNegative = false;
};

void WriteScalarChannel(AnimBitWriter& out, const AnimChannelHead& head, float range, float offset,
                        const std::vector<AnimChannelKey>& keys);
void WriteRotChannel(AnimBitWriter& out, const AnimChannelHead& head, const std::vector<AnimChannelKey>& keys);
void WriteRot1DofChannel(AnimBitWriter& out, const std::array<float, 3>& axis, const AnimChannelHead& head,
                         float range, float offset, const std::vector<AnimChannelKey>& keys);
void WriteVec3Channel(AnimBitWriter& out, const AnimChannelHead& head, const std::array<float, 3>& range,
                      const std::array<float, 3>& offset, const std::vector<AnimChannelKey>& keys);
// The bit in front of a rotation channel: 1 for a single-axis channel.
void WriteRotSelector(AnimBitWriter& out, bool oneAxis);
void WriteVisibilityChannel(AnimBitWriter& out, const std::vector<bool>& frames);

// Field values: a float's bits for raw widths, the nearest step of an
// unsigned field over [offset, offset + range], and a signed quaternion
// component in steps of 1 / (2^(bits - 1) - 1).
uint32_t RawFloatBits(float f);
uint32_t QuantiseUnsigned(float v, float range, float offset, uint32_t bits);
uint32_t QuantiseSigned(float c, uint32_t bits);
