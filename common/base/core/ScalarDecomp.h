// ScalarDecomp: plays one single-float channel of an animation clip (a light's
// intensity or attenuation start, a camera's field of view, a morph weight)
// straight from the clip's bit stream, with a cursor on the current Hermite
// segment so that playing on costs constant work a frame. The animation
// controller creates one per animated scalar; the bit array stays the clip's.
#pragma once

#include "common/base/core/BitArray.h"

#include <cstddef>
#include <cstdint>

struct ScalarKeyframe {
    float v;
    int time;
    float bias;
};

class ScalarDecomp {
public:
    // From MainHeap; null when it refuses.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);

    // A channel that is not one the decoders play (see KeyedChannelFits) is
    // not bound: GetFrame then answers 0.
    void Init(EBitArray* data, int startBit);
    // 0 outside 0 .. m_nFrames - 1, for NaN and without data; the cursor stays.
    float GetFrame(float t);
    void Reset();
    void ResetEnd();
    void NextSegment(float t);
    void LastSegment(float t);
    void ReadAllVs();
    void GetKeyframe(int k, ScalarKeyframe& out);
    void GetVal(int bit, float& out) const;
    void GetVPoint(int k, float& out) const;
    void GetV(int which, int k, float& out);

    // Whether a scalar channel starts at startBit of data and plays.
    static bool ChannelFits(const EBitArray& data, int64_t startBit);

    EBitArray* m_pData = nullptr;
    int m_startDataPos = 0;
    int m_currentKeyframe = 0;
    int m_currentSplineStartFrame = 0;
    int m_currentSplineEndFrame = 0;
    float m_biasScale = 0.0f;
    float m_lastFrame = 0.0f;
    float m_vn = 0.0f;
    float m_bn = 0.0f;
    float m_anp1 = 0.0f;
    float m_vnp1 = 0.0f;
    float m_scale = 0.0f;
    float m_offset = 0.0f;
    int16_t m_nFrames = 0;
    int16_t m_nKeyframes = 0;
    int16_t m_nBitsKeyframe = 0;
    int8_t m_nBitsDeltaTime = 0;
    int8_t m_nBitsScalar = 0;
    int8_t m_nBitsBias = 0;
    bool m_fast = false;

private:
    // The last four keys decoded: a step's tangents need the keys around the
    // cursor again and again, and the stream never changes under a decoder.
    struct KeyMemo {
        ScalarKeyframe kf;
        int key;
    };

    int RecordOf(int k) const { return m_startDataPos + k * m_nBitsKeyframe; }
    int DeltaOf(int k) const;
    const KeyMemo* FindKey(int k) const;

    KeyMemo m_keyMemo[4] = {{{}, -1}, {{}, -1}, {{}, -1}, {{}, -1}};
    int m_keyMemoNext = 0;
};
