// What the animation channel decoders share: bounded reads of the packed
// fields of a clip's bit stream, the channel head common to the keyed
// channels, the check that a whole channel lies in its stream, the Hermite
// basis and the rule by which a decoder's segment cursor follows the time it
// is asked for. Used by ScalarDecomp, the rotation and the vector decoders.
#pragma once

#include "common/base/core/BitArray.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace anim_bits {

// The n-bit field (n 0..32) whose least significant bit is bit pos. Bits
// outside the array's size read as 0, so no channel, however it is stored,
// takes a decoder past its stream.
uint32_t ReadFieldBounded(const EBitArray& a, int64_t pos, int32_t n);

inline uint32_t ReadField(const EBitArray& a, int64_t pos, int32_t n)
{
    if (n <= 0) return 0;
    if (pos < 0 || pos + n > a.GetSize()) return ReadFieldBounded(a, pos, n);
    const uint32_t* const words = a.GetWords();
    const uint32_t word = uint32_t(pos >> 5);
    const uint32_t shift = uint32_t(pos & 31);
    uint64_t v = words[word];
    if (shift + uint32_t(n) > 32) v |= uint64_t(words[word + 1]) << 32;
    v >>= shift;
    return n == 32 ? uint32_t(v) : uint32_t(v) & ((1u << n) - 1u);
}

inline bool ReadBit(const EBitArray& a, int64_t pos) { return ReadField(a, pos, 1) != 0; }

inline float ReadFloat(const EBitArray& a, int64_t pos) { return std::bit_cast<float>(ReadField(a, pos, 32)); }

// A two's-complement field of n bits (n 1..32) widened to 32; 0 for no bits.
inline int32_t SignExtend(uint32_t field, int32_t n)
{
    if (n <= 0) return 0;
    if (n >= 32) return int32_t(field);
    const uint32_t sign = 1u << (n - 1);
    return int32_t((field ^ sign) - sign);
}

// 1 / (2^(w - 1) - 1) for a bias width w above 0; 0 without bias.
float BiasScale(int32_t biasBits);

// The bias of the bits-wide field at pos, scaled by BiasScale's scale; 0
// without bias.
inline float BiasOf(const EBitArray& a, int64_t pos, int32_t bits, float scale)
{
    if (bits <= 0) return 0.0f;
    return scale * float(SignExtend(ReadField(a, pos, bits), bits));
}

// The first 35 bits of every keyed channel but the single-axis rotation.
struct KeyedHead {
    int32_t keys;
    int32_t deltaBits;
    int32_t biasBits;
    int32_t valueBits;  // 0 already read as 32
};
KeyedHead ReadKeyedHead(const EBitArray& a, int64_t pos);

// Whether a channel with this head, whose key records of recordBits start at
// firstRecord, is one the decoders can play: at least 2 and at most 32,767
// keys, a bias width other than 1 (whose scale would be 1/0), every record
// inside the stream and at most 32,767 frames. Gives the frame count.
bool KeyedChannelFits(const EBitArray& a, int64_t headStart, int64_t firstRecord, const KeyedHead& head,
                      int32_t recordBits, int32_t& frames);

// The frame of key k, walked over the delta fields from key fromKey, whose
// frame is fromFrame: one delta read per key between them.
int KeyFrameFrom(const EBitArray& a, int64_t firstRecord, int32_t recordBits, int32_t deltaBits, int fromKey,
                 int fromFrame, int k);

// The bias-only Kochanek-Bartels tangent at an interior key K between P and N,
// in value units per segment: the incoming one (which 0) or the outgoing one.
template <class V>
V InteriorTangent(int which, const V& P, const V& K, const V& N, float dP, float dN, float bias)
{
    const float d = which == 0 ? dP : dN;
    return (d / (dP + dN)) * ((1.0f + bias) * (K - P) + (1.0f - bias) * (N - K));
}

// The tangent at an end key: the chord with 2 keys, else 1.5 chord less half
// the neighbour's tangent.
template <class V>
V EndTangent(int keys, const V& chord, const V& neighbour)
{
    if (keys == 2) return chord;
    return 1.5f * chord - 0.5f * neighbour;
}

struct Hermite {
    float h00, h10, h01, h11;
};
inline Hermite HermiteBasis(float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return {2.0f * s3 - 3.0f * s2 + 1.0f, s3 - 2.0f * s2 + s, -2.0f * s3 + 3.0f * s2, s3 - s2};
}

// Moves a decoder's segment cursor so that the segment holds t (0 <= t <=
// frames - 1): from the cursor when that end is nearer, otherwise from the
// nearer end of the channel.
template <class Decoder>
void FollowTime(Decoder& d, float t, int32_t frames)
{
    const float last = float(frames - 1);
    if (t > float(d.m_currentSplineEndFrame)) {
        if (t - float(d.m_currentSplineEndFrame) <= last - t) {
            while (t > float(d.m_currentSplineEndFrame) && d.m_currentKeyframe < d.m_nKeyframes - 2) d.NextSegment(t);
        } else {
            d.ResetEnd();
            while (t < float(d.m_currentSplineStartFrame) && d.m_currentKeyframe > 0) d.LastSegment(t);
        }
    } else if (t < float(d.m_currentSplineStartFrame)) {
        if (float(d.m_currentSplineStartFrame) - t <= t) {
            while (t < float(d.m_currentSplineStartFrame) && d.m_currentKeyframe > 0) d.LastSegment(t);
        } else {
            d.Reset();
            while (t > float(d.m_currentSplineEndFrame) && d.m_currentKeyframe < d.m_nKeyframes - 2) d.NextSegment(t);
        }
    }
}

// The segment cursor's moves that FollowTime makes: to the first or the last
// segment, or one segment on or back. The segment from key k to k + 1 spans
// deltaOf(k + 1) + 1 frames; a step gives the cursor's new key.
template <class Decoder, class DeltaOf>
void CursorToFirst(Decoder& d, DeltaOf deltaOf)
{
    d.m_currentKeyframe = 0;
    d.m_currentSplineStartFrame = 0;
    d.m_currentSplineEndFrame = deltaOf(1) + 1;
}

template <class Decoder, class DeltaOf>
void CursorToLast(Decoder& d, DeltaOf deltaOf)
{
    d.m_currentKeyframe = d.m_nKeyframes - 2;
    d.m_currentSplineEndFrame = d.m_nFrames - 1;
    d.m_currentSplineStartFrame = d.m_currentSplineEndFrame - (deltaOf(d.m_nKeyframes - 1) + 1);
}

template <class Decoder, class DeltaOf>
int CursorForward(Decoder& d, DeltaOf deltaOf)
{
    const int k = ++d.m_currentKeyframe;
    d.m_currentSplineStartFrame = d.m_currentSplineEndFrame;
    d.m_currentSplineEndFrame += deltaOf(k + 1) + 1;
    return k;
}

template <class Decoder, class DeltaOf>
int CursorBack(Decoder& d, DeltaOf deltaOf)
{
    const int k = --d.m_currentKeyframe;
    d.m_currentSplineEndFrame = d.m_currentSplineStartFrame;
    d.m_currentSplineStartFrame -= deltaOf(k + 1) + 1;
    return k;
}

// Host memory from MainHeap for a channel's keys decoded once, keys of
// keySize bytes each; null when MainHeap has no room, and for channels of
// more than 1,024 keys, which are read from the stream as they play so that
// a decoder's memory stays bounded.
void* AllocateDecodedKeys(int32_t keys, size_t keySize);
void FreeDecodedKeys(void* block);

// Whether t is a time a channel of this many frames has a value at; NaN is not.
inline bool TimeInRange(float t, int32_t frames) { return t >= 0.0f && t <= float(frames - 1); }

}  // namespace anim_bits

