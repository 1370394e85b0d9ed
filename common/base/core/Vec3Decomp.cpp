/*
 * Plays a three-component keyframe channel from a clip's bit stream, and reads a visibility track
 * holding one bit per frame. Init checks and binds the channel, then tries to unpack each key with
 * its tangents into a table; if that allocation fails, the same getters read the stream and keep
 * recent keys and tangents in two small rings. A cursor holds the current segment's end values and
 * tangents, which GetFrame blends after moving the cursor to the wanted time. Init must have bound
 * a channel before the cursor and key methods run, as they use the stream unchecked.
 */
#include "common/base/core/Vec3Decomp.h"

#include "common/base/core/AnimChannelBits.h"
#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"

#include <bit>

namespace {

// 35 bits of head fields, then a 32-bit scale and a 32-bit offset for each of three components: 35
// + 3 * 64 = 227.
constexpr int kVecHeadBits = 227;

// A record is the time delta, the bias, one continuity bit and three values, in that order. With 4
// delta bits, 4 bias bits and 10 value bits it takes 4 + 4 + 30 + 1 = 39 bits.
int32_t VecRecordBits(const anim_bits::KeyedHead& head) { return head.deltaBits + head.biasBits + 3 * head.valueBits + 1; }

}  // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* EVec3Decomp::operator new(size_t size) noexcept { return MainHeap()->MallocWrapper(size, 0); }

void EVec3Decomp::operator delete(void* p) { MainHeap()->Free(p); }

// Applies the same test as Init, so a channel accepted here is one Init will bind; the frame count
// is dropped.
bool EVec3Decomp::ChannelFits(const EBitArray& data, int64_t startBit)
{
    const anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(data, startBit);
    int32_t frames = 0;
    return anim_bits::KeyedChannelFits(data, startBit, startBit + kVecHeadBits, head, VecRecordBits(head), frames);
}

EVec3Decomp::~EVec3Decomp()
{
    ReleaseDecodedKeys();
}

void EVec3Decomp::ReleaseDecodedKeys()
{
    // The pointer is cleared after the free so that a later Init or the destructor does not free
    // the same table again.
    anim_bits::FreeDecodedKeys(m_decoded);
    m_decoded = nullptr;
}

// Needs the stream, bit widths and scales already set by Init, and at least two keys, since the
// end tangents read keys[1] and keys[n - 2]. When allocation fails m_decoded stays null and
// playback reads the stream instead.
void EVec3Decomp::DecodeAllKeys()
{
    auto* const keys = static_cast<DecodedKey*>(anim_bits::AllocateDecodedKeys(m_nKeyframes, sizeof(DecodedKey)));
    if (!keys) return;
    const int n = m_nKeyframes;
    for (int k = 0; k < n; ++k) {
        const int flag = RecordOf(k) + m_nBitsDeltaTime + m_nBitsBias;
        keys[k].delta = int(anim_bits::ReadField(*m_pData, RecordOf(k), m_nBitsDeltaTime));
        keys[k].continuous = anim_bits::ReadBit(*m_pData, flag);
        GetVecVal(flag + 1, keys[k].v);
    }
    // The inner keys first: each end key's tangent leans on its neighbour's.
    for (int k = 1; k < n - 1; ++k) {
        const int bias = RecordOf(k) + m_nBitsDeltaTime;
        const float b = anim_bits::BiasOf(*m_pData, bias, m_nBitsBias, m_biasScale);
        // A delta is stored as the gap to the previous key less one: a stored 4 means 5 frames,
        // and a stored 0 still gives a gap of 1. The gap after key k is therefore found in record
        // k + 1.
        const float dP = float(keys[k].delta + 1);
        const float dN = float(keys[k + 1].delta + 1);
        keys[k].in = anim_bits::InteriorTangent(0, keys[k - 1].v, keys[k].v, keys[k + 1].v, dP, dN, b);
        keys[k].out = anim_bits::InteriorTangent(1, keys[k - 1].v, keys[k].v, keys[k + 1].v, dP, dN, b);
    }
    // With two keys there is no inner neighbour, so a zero tangent is passed. An end key has a
    // segment on one side only and gets the same tangent both ways.
    const EVec3 first = anim_bits::EndTangent(n, keys[1].v - keys[0].v, n > 2 ? keys[1].in : EVec3(0.0f));
    const EVec3 last = anim_bits::EndTangent(n, keys[n - 1].v - keys[n - 2].v, n > 2 ? keys[n - 2].out : EVec3(0.0f));
    keys[0].in = keys[0].out = first;
    keys[n - 1].in = keys[n - 1].out = last;
    m_decoded = keys;
}

void EVec3Decomp::Init(EBitArray* data, int startBit)
{
    // The old channel is dropped before any test, so a null or refused one leaves the decoder
    // unbound and GetFrame answers zero.
    ReleaseDecodedKeys();
    m_pData = nullptr;
    if (!data) return;
    const anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(*data, startBit);
    int32_t frames = 0;
    if (!anim_bits::KeyedChannelFits(*data, startBit, int64_t(startBit) + kVecHeadBits, head, VecRecordBits(head),
                                     frames)) {
        return;
    }
    m_pData = data;
    m_nKeyframes = head.keys;
    m_nBitsDeltaTime = int8_t(head.deltaBits);
    m_nBitsBias = int8_t(head.biasBits);
    m_nBitsVec = int8_t(head.valueBits);
    m_biasScale = anim_bits::BiasScale(head.biasBits);
    // Maps the largest field to exactly 1 before scaling: 8 bits give 1 / 255, so 255 yields
    // offset + scale. Values of 32 bits are raw floats and need no such factor.
    const float f = head.valueBits == 32 ? 1.0f : 1.0f / (float(int64_t(1) << head.valueBits) - 1.0f);
    for (int i = 0; i < 3; ++i) {
        // The pairs start 35, 99 and 163 bits into the channel; the last ends at 227, where the
        // records begin.
        const int64_t pair = int64_t(startBit) + 35 + 64 * i;
        m_vScale[i] = anim_bits::ReadFloat(*data, pair) * f;
        m_vOffset[i] = anim_bits::ReadFloat(*data, pair + 32);
    }
    m_startDataPos = startBit + kVecHeadBits;
    m_nBitsKeyframe = int16_t(VecRecordBits(head));
    m_nFrames = frames;
    // Memos are matched by key index alone, so entries from an earlier channel would be taken for
    // this one's keys.
    for (KeyMemo& memo : m_keyMemo) memo.key = -1;
    for (TangentMemo& memo : m_tangentMemo) memo.key = -1;
    // Decoding comes before Reset so that the first segment can be loaded from the table. Both
    // need the widths and positions set above.
    DecodeAllKeys();
    Reset();
}

const EVec3Decomp::KeyMemo* EVec3Decomp::FindKey(int k) const
{
    for (const KeyMemo& memo : m_keyMemo) {
        if (memo.key == k) return &memo;
    }
    return nullptr;
}

int EVec3Decomp::DeltaOf(int k) const
{
    if (const DecodedKey* const key = DecodedAt(k)) return key->delta;
    return int(anim_bits::ReadField(*m_pData, RecordOf(k), m_nBitsDeltaTime));
}

void EVec3Decomp::GetVecVal(int bit, EVec3& out) const
{
    const int n = m_nBitsVec;
    for (int i = 0; i < 3; ++i) {
        const uint32_t field = anim_bits::ReadField(*m_pData, int64_t(bit) + int64_t(i) * n, n);
        // A 32-bit field holds the float's own bits, while a narrower one is an unsigned step
        // count.
        const float q = n == 32 ? std::bit_cast<float>(field) : float(field);
        out[i] = m_vOffset[i] + m_vScale[i] * q;
    }
}

// Tries the full table, then the memo ring, then the stream. It fills no memo itself; GetKeyframe
// does that once it has the whole key.
void EVec3Decomp::GetVPoint(int k, EVec3& out, bool& c1continuous) const
{
    if (const DecodedKey* const key = DecodedAt(k)) {
        out = key->v;
        c1continuous = key->continuous;
        return;
    }
    if (const KeyMemo* const memo = FindKey(k)) {
        out = memo->kf.v;
        c1continuous = memo->kf.c1continuous;
        return;
    }
    const int flag = RecordOf(k) + m_nBitsDeltaTime + m_nBitsBias;
    c1continuous = anim_bits::ReadBit(*m_pData, flag);
    GetVecVal(flag + 1, out);
}

void EVec3Decomp::GetKeyframe(int k, EVec3Keyframe& out)
{
    if (const KeyMemo* const memo = FindKey(k)) {
        out = memo->kf;
        return;
    }
    // The cursor's key and start frame are handed over as a known point in time, because records
    // hold gaps and not absolute frames.
    out.time = anim_bits::KeyFrameFrom(*m_pData, m_startDataPos, m_nBitsKeyframe, m_nBitsDeltaTime, m_currentKeyframe,
                                       m_currentSplineStartFrame, k);
    const int bias = RecordOf(k) + m_nBitsDeltaTime;
    out.bias = anim_bits::BiasOf(*m_pData, bias, m_nBitsBias, m_biasScale);
    GetVPoint(k, out.v, out.c1continuous);
    // The ring overwrites its oldest entry, so the four latest keys decoded stay available.
    m_keyMemo[m_keyMemoNext] = {out, k};
    m_keyMemoNext = (m_keyMemoNext + 1) % 4;
}

// A which of 0 asks for the tangent arriving at key k, any other value for the one leaving it.
// Both are built together and remembered as a pair.
void EVec3Decomp::GetV(int which, int k, EVec3& out)
{
    if (const DecodedKey* const key = DecodedAt(k)) {
        out = which == 0 ? key->in : key->out;
        return;
    }
    for (const TangentMemo& memo : m_tangentMemo) {
        if (memo.key == k) {
            out = which == 0 ? memo.in : memo.out;
            return;
        }
    }
    EVec3 in(0.0f), outgoing(0.0f);
    // For an end key this can call GetV again, which stores a memo and moves m_tangentMemoNext.
    // The slot for k must therefore be taken only after the call.
    BuildTangents(k, in, outgoing);
    m_tangentMemo[m_tangentMemoNext] = {in, outgoing, k};
    m_tangentMemoNext = (m_tangentMemoNext + 1) % 4;
    out = which == 0 ? in : outgoing;
}

void EVec3Decomp::BuildTangents(int k, EVec3& in, EVec3& out)
{
    EVec3Keyframe K{};
    GetKeyframe(k, K);
    if (k == 0) {
        EVec3Keyframe N{};
        GetKeyframe(1, N);
        EVec3 a(0.0f);
        // With more than two keys, key 1 is an inner key and the recursion ends there. With two,
        // key 0 and key 1 would ask each other without end, so the zero tangent stands.
        if (m_nKeyframes > 2) GetV(0, 1, a);
        in = out = anim_bits::EndTangent(m_nKeyframes, N.v - K.v, a);
        return;
    }
    EVec3Keyframe P{};
    GetKeyframe(k - 1, P);
    if (k == m_nKeyframes - 1) {
        EVec3 b(0.0f);
        if (m_nKeyframes > 2) GetV(1, k - 1, b);
        in = out = anim_bits::EndTangent(m_nKeyframes, K.v - P.v, b);
        return;
    }
    EVec3Keyframe N{};
    GetKeyframe(k + 1, N);
    const float dP = float(K.time - P.time);
    const float dN = float(N.time - K.time);
    in = anim_bits::InteriorTangent(0, P.v, K.v, N.v, dP, dN, K.bias);
    out = anim_bits::InteriorTangent(1, P.v, K.v, N.v, dP, dN, K.bias);
}

// Loads the segment from key k to k + 1: the tangent leaving the first and the one arriving at the
// second. The cursor must not stand on the last key.
void EVec3Decomp::ReadAllVs()
{
    const int k = m_currentKeyframe;
    GetVPoint(k, m_vn, m_vnContinuous);
    GetV(1, k, m_bn);
    GetV(0, k + 1, m_anp1);
    GetVPoint(k + 1, m_vnp1, m_vnp1Continuous);
}

void EVec3Decomp::Reset()
{
    // A jump shares no end with the old segment, so all four values are loaded again, unlike in a
    // single step.
    anim_bits::CursorToFirst(*this, [this](int key) { return DeltaOf(key); });
    ReadAllVs();
}

void EVec3Decomp::ResetEnd()
{
    anim_bits::CursorToLast(*this, [this](int key) { return DeltaOf(key); });
    ReadAllVs();
}

void EVec3Decomp::NextSegment(float)
{
    const int k = anim_bits::CursorForward(*this, [this](int key) { return DeltaOf(key); });
    GetV(1, k, m_bn);
    GetV(0, k + 1, m_anp1);
    // The old end key is the new start, so it is copied before m_vnp1 is overwritten with the next
    // key.
    m_vn = m_vnp1;
    m_vnContinuous = m_vnp1Continuous;
    GetVPoint(k + 1, m_vnp1, m_vnp1Continuous);
}

void EVec3Decomp::LastSegment(float)
{
    const int k = anim_bits::CursorBack(*this, [this](int key) { return DeltaOf(key); });
    GetV(1, k, m_bn);
    GetV(0, k + 1, m_anp1);
    // Mirror of the forward step: the old start becomes the end before m_vn is read anew.
    m_vnp1 = m_vn;
    m_vnp1Continuous = m_vnContinuous;
    GetVPoint(k, m_vn, m_vnContinuous);
}

EVec3 EVec3Decomp::GetFrame(float t)
{
    if (!anim_bits::TimeInRange(t, m_nFrames) || !m_pData) return EVec3(0.0f);
    // Must come before s is worked out, as it can change the segment's start and end frames. In a
    // segment from 10 to 20, t = 12.5 then gives s = 0.25.
    anim_bits::FollowTime(*this, t, m_nFrames);
    const float s = (t - float(m_currentSplineStartFrame)) / float(m_currentSplineEndFrame - m_currentSplineStartFrame);
    // The straight line is used only if neither end is flagged continuous; one flagged end is
    // enough for the curve. At s = 0.25, going from 2 to 6 gives 3.
    if (!m_vnContinuous && !m_vnp1Continuous) return m_vn + s * (m_vnp1 - m_vn);
    const anim_bits::Hermite h = anim_bits::HermiteBasis(s);
    // The tangents are not multiplied by the segment's length here, so they must already be in
    // units of the whole segment.
    return h.h00 * m_vn + h.h10 * m_bn + h.h01 * m_vnp1 + h.h11 * m_anp1;
}

bool EVisInfoDecomp::GetFrame(float t) const
{
    if (!m_pData) return false;
    const int64_t frame = ConsoleFloatToS32(t);
    // Frame 3 is the bit at m_startDataPos + 3. The sum is made in 64 bits so that a large frame
    // number cannot overflow an int.
    return anim_bits::ReadBit(*m_pData, int64_t(m_startDataPos) + frame);
}
