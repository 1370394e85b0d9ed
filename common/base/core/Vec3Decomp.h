// The vector and visibility channel decoders of an animation clip.
// EVec3Decomp plays a node's translation, scale or light colour: three
// components with a range and offset each, straight between keys unless a
// key of the segment asks for a curve. EVisInfoDecomp reads a node's
// visibility, one bit a frame. Created by the animation controller over the
// clip's bit array, which stays the clip's.
#pragma once

#include "common/base/core/BitArray.h"
#include "common/base/core/EVec.h"

#include <cstddef>
#include <cstdint>

struct EVec3Keyframe {
    EVec3 v;
    int time;
    float bias;
    bool c1continuous;
};

class EVec3Decomp {
public:
    // From MainHeap; null when it refuses.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    EVec3Decomp() = default;
    ~EVec3Decomp();
    EVec3Decomp(const EVec3Decomp&) = delete;
    EVec3Decomp& operator=(const EVec3Decomp&) = delete;

    // A channel the decoders cannot play is not bound: GetFrame then answers
    // the zero vector. The keys and their tangents are decoded once here
    // into host arrays where MainHeap has room, so playing only
    // interpolates; otherwise they are read from the stream as needed.
    void Init(EBitArray* data, int startBit);
    // (0, 0, 0) outside 0 .. m_nFrames - 1, for NaN and without data.
    EVec3 GetFrame(float t);
    void Reset();
    void ResetEnd();
    void NextSegment(float t);
    void LastSegment(float t);
    void ReadAllVs();
    void GetKeyframe(int k, EVec3Keyframe& out);
    void GetVecVal(int bit, EVec3& out) const;
    void GetVPoint(int k, EVec3& out, bool& c1continuous) const;
    void GetV(int which, int k, EVec3& out);

    static bool ChannelFits(const EBitArray& data, int64_t startBit);

    EBitArray* m_pData = nullptr;
    int m_startDataPos = 0;
    int m_currentKeyframe = 0;
    int m_currentSplineStartFrame = 0;
    int m_currentSplineEndFrame = 0;
    int m_nFrames = 0;
    int m_nKeyframes = 0;
    int16_t m_nBitsKeyframe = 0;
    int8_t m_nBitsDeltaTime = 0;
    int8_t m_nBitsVec = 0;
    int8_t m_nBitsBias = 0;
    float m_biasScale = 0.0f;
    EVec3 m_vn{0.0f};
    bool m_vnContinuous = false;
    EVec3 m_bn{0.0f};
    EVec3 m_anp1{0.0f};
    EVec3 m_vnp1{0.0f};
    bool m_vnp1Continuous = false;
    EVec3 m_vScale{0.0f};
    EVec3 m_vOffset{0.0f};

private:
    // The last four keys decoded: a step's tangents need the keys around the
    // cursor again and again, and the stream never changes under a decoder.
    struct KeyMemo {
        EVec3Keyframe kf;
        int key;
    };

    // One key as playing reads it.
    struct DecodedKey {
        EVec3 v, in, out;
        int delta;
        bool continuous;
    };

    int RecordOf(int k) const { return m_startDataPos + k * m_nBitsKeyframe; }
    int DeltaOf(int k) const;
    const KeyMemo* FindKey(int k) const;
    const DecodedKey* DecodedAt(int k) const
    {
        return m_decoded && k >= 0 && k < m_nKeyframes ? &m_decoded[k] : nullptr;
    }
    void DecodeAllKeys();
    void ReleaseDecodedKeys();

    // Both tangents of the last four keys they were built for: a step needs
    // one key's incoming and the next key's outgoing tangent.
    struct TangentMemo {
        EVec3 in, out;
        int key;
    };
    void BuildTangents(int k, EVec3& in, EVec3& out);

    KeyMemo m_keyMemo[4] = {{{}, -1}, {{}, -1}, {{}, -1}, {{}, -1}};
    int m_keyMemoNext = 0;
    TangentMemo m_tangentMemo[4] = {{EVec3(0.0f), EVec3(0.0f), -1}, {EVec3(0.0f), EVec3(0.0f), -1},
                                    {EVec3(0.0f), EVec3(0.0f), -1}, {EVec3(0.0f), EVec3(0.0f), -1}};
    int m_tangentMemoNext = 0;
    DecodedKey* m_decoded = nullptr;
};

class EVisInfoDecomp {
public:
    void Init(EBitArray* data, int startBit)
    {
        m_pData = data;
        m_startDataPos = startBit;
    }
    // The bit of frame t (truncated). Frames past the channel read on into
    // the stream, as the console did; past the stream they read hidden.
    bool GetFrame(float t) const;

    EBitArray* m_pData = nullptr;
    int m_startDataPos = 0;
};
