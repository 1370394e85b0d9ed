// The rotation channel decoders of an animation clip. ERotDecomp plays a free
// rotation stored as quaternion keys (w rebuilt from x, y, z and a sign),
// curved through control quaternions where a key asks for it, with the last
// four keys it decoded kept at hand; its objects come from a pool of 1,050.
// ERotDecomp1Dof plays a rotation about one fixed axis stored as angles. The
// animation controller picks one by the bit in front of the channel.
#pragma once

#include "common/base/core/BitArray.h"
#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"

#include <cstddef>
#include <cstdint>

struct ERotKeyframe {
    EQuat q;
    int time;
    float bias;
    bool c1continuous;
};

class ERotDecomp {
public:
    struct CachedKeyFrame {
        ERotKeyframe kf;
        int key;  // -1: empty
    };

    // From the rotation pool while it lasts, else MainHeap 16-aligned; null
    // when neither has room. delete gives each back where it came from.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    ERotDecomp();
    ~ERotDecomp();
    ERotDecomp(const ERotDecomp&) = delete;
    ERotDecomp& operator=(const ERotDecomp&) = delete;

    // A channel the decoders cannot play is not bound: GetFrame then answers
    // the identity. The keys and their control quaternions are decoded once
    // here into host arrays where MainHeap has room, so playing only
    // interpolates; otherwise they are read from the stream as needed.
    void Init(EBitArray* data, int startBit);
    // The identity outside 0 .. m_nFrames - 1, for NaN and without data.
    EQuat GetFrame(float t);
    void Reset();
    void ResetEnd();
    void NextSegment(float t);
    void LastSegment(float t);
    void ReadAllQs();
    void GetKeyframe(int k, ERotKeyframe& out);
    void GetQuatVal(int bit, EQuat& out) const;
    void GetQ(int which, int k, EQuat& out);
    const CachedKeyFrame* GetCachedKeyFrame(int k) const;
    void CacheKeyFrame(const ERotKeyframe& kf, int k);

    static bool ChannelFits(const EBitArray& data, int64_t startBit);

    EQuat m_qn{0.0f, 0.0f, 0.0f, 1.0f};
    EQuat m_bn{0.0f, 0.0f, 0.0f, 1.0f};
    EQuat m_anp1{0.0f, 0.0f, 0.0f, 1.0f};
    EQuat m_qnp1{0.0f, 0.0f, 0.0f, 1.0f};
    EBitArray* m_pData = nullptr;
    int m_startDataPos = 0;
    int m_currentSplineStartFrame = 0;
    int m_currentSplineEndFrame = 0;
    int m_nFrames = 0;
    int m_currentKeyframe = 0;
    int m_nKeyframes = 0;
    int16_t m_nBitsKeyframe = 0;
    int8_t m_nBitsDeltaTime = 0;
    int8_t m_nBitsQuat = 0;
    int8_t m_nBitsBias = 0;
    float m_quatScale = 0.0f;
    float m_biasScale = 0.0f;
    bool m_qnContinuous = false;
    bool m_qnp1Continuous = false;
    CachedKeyFrame m_CachedKeyFrames[4];
    int m_LastCacheInsertPosition = -1;

private:
    // Both control quaternions of the last keys they were built for, when
    // the keys are read from the stream: each step needs one key's incoming
    // and the next key's outgoing control, built from the same three keys.
    struct ControlMemo {
        EQuat in, out;
        int key;
    };
    // One key as playing reads it.
    struct DecodedKey {
        EQuat q, in, out;
        int delta;
        bool continuous;
    };

    int RecordOf(int k) const { return m_startDataPos + k * m_nBitsKeyframe; }
    int DeltaOf(int k) const;
    const DecodedKey* DecodedAt(int k) const
    {
        return m_decoded && k >= 0 && k < m_nKeyframes ? &m_decoded[k] : nullptr;
    }
    // A key's quaternion and smooth flag, from the decoded keys, the cache or
    // its record.
    void ReadKeyValue(int k, EQuat& q, bool& continuous) const;
    void BuildControls(int k, EQuat& in, EQuat& out);
    void DecodeAllKeys();
    void ReleaseDecodedKeys();

    ControlMemo m_controlMemo[3] = {};
    int m_controlMemoNext = 0;
    DecodedKey* m_decoded = nullptr;
};

struct ERotDecomp1DofKeyframe {
    float angle;
    int time;
    float bias;
};

class ERotDecomp1Dof {
public:
    // From MainHeap; null when it refuses.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    void Init(EBitArray* data, int startBit);
    EQuat GetFrame(float t);
    void Reset();
    void ResetEnd();
    void NextSegment(float t);
    void LastSegment(float t);
    void ReadAllAngles();
    void GetKeyframe(int k, ERotDecomp1DofKeyframe& out);
    float GetAngle(int which, int k);

    static bool ChannelFits(const EBitArray& data, int64_t startBit);

    EBitArray* m_pData = nullptr;
    int m_startDataPos = 0;
    int m_currentSplineStartFrame = 0;
    int m_currentSplineEndFrame = 0;
    int m_nFrames = 0;
    int m_currentKeyframe = 0;
    int m_nKeyframes = 0;
    int16_t m_nBitsKeyframe = 0;
    int8_t m_nBitsDeltaTime = 0;
    int8_t m_nBitsAngle = 0;
    int8_t m_nBitsBias = 0;
    float m_angleScale = 0.0f;
    float m_angleOffset = 0.0f;
    float m_biasScale = 0.0f;
    float m_qn = 0.0f;
    float m_bn = 0.0f;
    float m_anp1 = 0.0f;
    float m_qnp1 = 0.0f;
    EVec3 m_axis{0.0f};

private:
    int RecordOf(int k) const { return m_startDataPos + k * m_nBitsKeyframe; }
    int DeltaOf(int k) const;
    float AngleOf(int k) const;
};

// a moved by whole turns to within pi of ref (a difference of exactly pi
// stays).
float WrapAngle(float a, float ref);
