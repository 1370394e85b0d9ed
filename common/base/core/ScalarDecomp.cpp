/*
 * Plays a bit-packed channel of single floats, returning for a frame the value interpolated
 * between the two keys around it. Init checks and binds the channel and loads its first segment;
 * GetFrame has the cursor follow the time and evaluates a Hermite curve from two values and two
 * slopes. When playing strides over the keys in large steps, the slopes are not fetched and the
 * segment becomes a straight line. That choice rests on m_lastFrame, the time of the previous
 * sample, so a result can depend on the calls before it.
 */
#include "common/base/core/ScalarDecomp.h"

#include "common/base/core/AnimChannelBits.h"
#include "common/base/tovalloc/OvHeap.h"

#include <bit>
#include <cfloat>

namespace {

// The keyed head (35 bits) and two floats, the range at bit 35 and the offset at bit 67: 35 + 32 +
// 32 = 99.
constexpr int kScalarHeadBits = 99;
constexpr float kFastStep = 0.33333334f;

int32_t ScalarRecordBits(const anim_bits::KeyedHead& head) { return head.deltaBits + head.biasBits + head.valueBits; }

}  // namespace

void* ScalarDecomp::operator new(size_t size) noexcept { return MainHeap()->MallocWrapper(size, 0); }

void ScalarDecomp::operator delete(void* p) { MainHeap()->Free(p); }

bool ScalarDecomp::ChannelFits(const EBitArray& data, int64_t startBit)
{
    const anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(data, startBit);
    int32_t frames = 0;
    return anim_bits::KeyedChannelFits(data, startBit, startBit + kScalarHeadBits, head, ScalarRecordBits(head), frames);
}

void ScalarDecomp::Init(EBitArray* data, int startBit)
{
    m_pData = nullptr;
    m_fast = false;
    if (!data) return;
    const anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(*data, startBit);
    int32_t frames = 0;
    if (!anim_bits::KeyedChannelFits(*data, startBit, int64_t(startBit) + kScalarHeadBits, head,
                                     ScalarRecordBits(head), frames)) {
        return;
    }
    m_pData = data;
    m_nKeyframes = int16_t(head.keys);
    m_nBitsDeltaTime = int8_t(head.deltaBits);
    m_nBitsBias = int8_t(head.biasBits);
    m_nBitsScalar = int8_t(head.valueBits);
    m_biasScale = anim_bits::BiasScale(head.biasBits);
    const float range = anim_bits::ReadFloat(*data, int64_t(startBit) + 35);
    // A raw float is still scaled by the range and shifted by the offset.
    m_scale = range * (head.valueBits == 32 ? 1.0f : 1.0f / (float(int64_t(1) << head.valueBits) - 1.0f));
    m_offset = anim_bits::ReadFloat(*data, int64_t(startBit) + 67);
    m_startDataPos = startBit + kScalarHeadBits;
    m_nBitsKeyframe = int16_t(ScalarRecordBits(head));
    m_nFrames = int16_t(frames);
    // Reset keeps the memos, so keys of the previous channel have to be dropped before it reads
    // the first segment.
    for (KeyMemo& memo : m_keyMemo) memo.key = -1;
    Reset();
}

const ScalarDecomp::KeyMemo* ScalarDecomp::FindKey(int k) const
{
    for (const KeyMemo& memo : m_keyMemo) {
        if (memo.key == k) return &memo;
    }
    return nullptr;
}

int ScalarDecomp::DeltaOf(int k) const { return int(anim_bits::ReadField(*m_pData, RecordOf(k), m_nBitsDeltaTime)); }

void ScalarDecomp::GetVal(int bit, float& out) const
{
    const uint32_t field = anim_bits::ReadField(*m_pData, bit, m_nBitsScalar);
    const float q = m_nBitsScalar == 32 ? std::bit_cast<float>(field) : float(field);
    out = m_offset + m_scale * q;
}

// Needs no time or bias, so a key that is not in the memo is read straight from its record and not
// stored.
void ScalarDecomp::GetVPoint(int k, float& out) const
{
    if (const KeyMemo* const memo = FindKey(k)) {
        out = memo->kf.v;
        return;
    }
    GetVal(RecordOf(k) + m_nBitsDeltaTime + m_nBitsBias, out);
}

void ScalarDecomp::GetKeyframe(int k, ScalarKeyframe& out)
{
    if (const KeyMemo* const memo = FindKey(k)) {
        out = memo->kf;
        return;
    }
    out.time = anim_bits::KeyFrameFrom(*m_pData, m_startDataPos, m_nBitsKeyframe, m_nBitsDeltaTime, m_currentKeyframe,
                                       m_currentSplineStartFrame, k);
    const int record = RecordOf(k);
    const int32_t bias = anim_bits::SignExtend(
        anim_bits::ReadField(*m_pData, record + m_nBitsDeltaTime, m_nBitsBias), m_nBitsBias);
    // The bias is signed, and a channel without bias bits plays with bias 0.
    out.bias = m_nBitsBias > 0 ? m_biasScale * float(bias) : 0.0f;
    GetVal(record + m_nBitsDeltaTime + m_nBitsBias, out.v);
    // The four memos are overwritten in turn. Neighbouring slopes share keys, so most of their
    // reads end in FindKey.
    m_keyMemo[m_keyMemoNext] = {out, k};
    m_keyMemoNext = (m_keyMemoNext + 1) % 4;
}

void ScalarDecomp::GetV(int which, int k, float& out)
{
    ScalarKeyframe K{};
    GetKeyframe(k, K);
    if (k == 0) {
        ScalarKeyframe N{};
        GetKeyframe(1, N);
        float a = 0.0f;
        // Key 1 is an inner key only when there are more than two. With two keys each end would
        // ask the other for its slope without end.
        if (m_nKeyframes > 2) GetV(0, 1, a);
        out = anim_bits::EndTangent(m_nKeyframes, N.v - K.v, a);
        return;
    }
    ScalarKeyframe P{};
    GetKeyframe(k - 1, P);
    if (k == m_nKeyframes - 1) {
        float b = 0.0f;
        if (m_nKeyframes > 2) GetV(1, k - 1, b);
        out = anim_bits::EndTangent(m_nKeyframes, K.v - P.v, b);
        return;
    }
    ScalarKeyframe N{};
    GetKeyframe(k + 1, N);
    out = anim_bits::InteriorTangent(which, P.v, K.v, N.v, float(K.time - P.time), float(N.time - K.time), K.bias);
}

void ScalarDecomp::ReadAllVs()
{
    GetVPoint(m_currentKeyframe, m_vn);
    GetV(1, m_currentKeyframe, m_bn);
    GetV(0, m_currentKeyframe + 1, m_anp1);
    GetVPoint(m_currentKeyframe + 1, m_vnp1);
}

void ScalarDecomp::Reset()
{
    anim_bits::CursorToFirst(*this, [this](int key) { return DeltaOf(key); });
    // Makes t - m_lastFrame hugely negative, so the first step forward after a reset is not taken
    // for a large one and fetches its slopes.
    m_lastFrame = FLT_MAX;
    ReadAllVs();
}

void ScalarDecomp::ResetEnd()
{
    anim_bits::CursorToLast(*this, [this](int key) { return DeltaOf(key); });
    // The same for stepping back, where the difference is taken the other way round.
    m_lastFrame = -FLT_MAX;
    ReadAllVs();
}

void ScalarDecomp::NextSegment(float t)
{
    const int k = anim_bits::CursorForward(*this, [this](int key) { return DeltaOf(key); });
    // Measured against the new segment, so the cursor has to move first. In a segment of 12 frames
    // a step of 5 since the last sample plays straight and a step of 3 curved.
    m_fast = t - m_lastFrame >= float(m_currentSplineEndFrame - m_currentSplineStartFrame) * kFastStep;
    // Skipped slopes leave m_bn and m_anp1 from an older segment. m_fast keeps GetFrame off them
    // until a later step fetches both.
    if (!m_fast) {
        GetV(1, k, m_bn);
        GetV(0, k + 1, m_anp1);
    }
    m_vn = m_vnp1;
    GetVPoint(k + 1, m_vnp1);
}

void ScalarDecomp::LastSegment(float t)
{
    const int k = anim_bits::CursorBack(*this, [this](int key) { return DeltaOf(key); });
    m_fast = m_lastFrame - t >= float(m_currentSplineEndFrame - m_currentSplineStartFrame) * kFastStep;
    if (!m_fast) {
        GetV(1, k, m_bn);
        GetV(0, k + 1, m_anp1);
    }
    m_vnp1 = m_vn;
    GetVPoint(k, m_vn);
}

float ScalarDecomp::GetFrame(float t)
{
    if (!anim_bits::TimeInRange(t, m_nFrames) || !m_pData) return 0.0f;
    anim_bits::FollowTime(*this, t, m_nFrames);
    const float s = (t - float(m_currentSplineStartFrame)) / float(m_currentSplineEndFrame - m_currentSplineStartFrame);
    // Stored only after the cursor has moved, since NextSegment and LastSegment measure the step
    // from the previous sample.
    m_lastFrame = t;
    if (m_fast) return m_vn + s * (m_vnp1 - m_vn);
    const anim_bits::Hermite h = anim_bits::HermiteBasis(s);
    return h.h00 * m_vn + h.h10 * m_bn + h.h01 * m_vnp1 + h.h11 * m_anp1;
}
