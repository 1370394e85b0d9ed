/*
 * Turns bit-packed rotation channels into a quaternion for a requested frame, for free rotations
 * and for turns about one fixed axis. Init checks the channel's head, works out scales and record
 * sizes and puts a cursor on the first segment; GetFrame brings the cursor to the segment around
 * the time and interpolates between its two keys. Both keys and the two controls or slopes between
 * them stay in members, so a step to a neighbouring segment reuses one key. Init must have bound a
 * channel before the cursor is moved, since only GetFrame tests m_pData.
 */
#include "common/base/core/RotDecomp.h"

#include "common/base/core/AnimChannelBits.h"
#include "common/base/core/MathUtil.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/base/tovalloc/RotAnimDecompPool.h"

#include <bit>
#include <cmath>
#include <iterator>

static_assert(sizeof(ERotDecomp) <= kRotAnimDecompObjectSize, "the rotation pool's blocks hold one decoder each");

namespace {

constexpr int kRotHeadBits = 35;
// Three axis floats (96 bits), the keyed head (35), then the range and offset of the angles (64):
// 96 + 35 + 64 = 195. Channels with raw angles keep the room for the last two but do not read
// them.
constexpr int kOneDofHeadBits = 195;
constexpr EQuat kIdentity{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

EQuat Add(const EQuat& a, const EQuat& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
EQuat Sub(const EQuat& a, const EQuat& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
EQuat Scale(float s, const EQuat& a) { return {s * a.x, s * a.y, s * a.z, s * a.w}; }
EQuat Lerp(const EQuat& a, const EQuat& b, float s) { return Add(a, Scale(s, Sub(b, a))); }

// Full precision; a quaternion of length 0 is the identity.
EQuat Normalize(const EQuat& q)
{
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len == 0.0f) return kIdentity;
    const float inv = 1.0f / len;
    return Scale(inv, q);
}

// A record holds the delta time, the bias, a smooth flag, x, y and z, and the sign of w; the flag
// and the sign are the 2. Widths of 4, 0 and 10 bits give 4 + 0 + 30 + 2 = 36.
int32_t RotRecordBits(const anim_bits::KeyedHead& head) { return head.deltaBits + head.biasBits + 3 * head.valueBits + 2; }

anim_bits::KeyedHead ReadOneDofHead(const EBitArray& a, int64_t startBit)
{
    anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(a, startBit + 96);
    return head;
}

int32_t OneDofRecordBits(const anim_bits::KeyedHead& head) { return head.deltaBits + head.biasBits + head.valueBits; }

// The incoming and outgoing control quaternions of key k of keys, from the
// key before it (P, unused for the first), the key itself (K) and the key
// after it (N, unused for the last).
void ControlsOf(int k, int keys, const ERotKeyframe& P, const ERotKeyframe& K, const ERotKeyframe& N, EQuat& in,
                EQuat& out)
{
    const float b = K.bias;
    // An end key has one neighbour, so both controls are the same point on the way to it: halfway
    // with bias 0, and 0.75 of the way for a first key with bias 0.5.
    if (k == 0) {
        in = out = Normalize(Add(K.q, Scale((1.0f + b) / 2.0f, Sub(N.q, K.q))));
        return;
    }
    if (k == keys - 1) {
        in = out = Normalize(Add(K.q, Scale((1.0f - b) / 2.0f, Sub(P.q, K.q))));
        return;
    }
    // A carries the incoming step on past K, B follows the outgoing one, and C between them gives
    // the direction through the key. The bias shifts the weight: 0.5 gives factors of 0.75 and
    // 0.25.
    const EQuat A = Normalize(Add(K.q, Scale((1.0f + b) / 2.0f, Sub(K.q, P.q))));
    const EQuat B = Normalize(Add(K.q, Scale((1.0f - b) / 2.0f, Sub(N.q, K.q))));
    const EQuat C = Normalize(Lerp(A, B, 0.5f));
    // Uneven spacing stretches the control on the longer side: gaps of 2 and 6 frames give 2 * 2 /
    // 8 = 0.5 for in and 2 * 6 / 8 = 1.5 for out. Equal gaps give 1 for both.
    const float dP = float(K.time - P.time);
    const float dN = float(N.time - K.time);
    in = Normalize(Sub(K.q, Scale(2.0f * dP / (dP + dN), Sub(C, K.q))));
    out = Normalize(Add(K.q, Scale(2.0f * dN / (dP + dN), Sub(C, K.q))));
}

}  // namespace

// Raw angles from a stream can be as large as a float goes, where stepping by
// a turn no longer moves them: past a few turns the remainder is taken at
// once, so no angle keeps a decoder turning forever.
float WrapAngle(float a, float ref)
{
    constexpr int kStepsBeforeRemainder = 16;
    // 7.0 against 0 becomes 0.717 on the first pass and is returned on the second. NaN fails both
    // comparisons and comes back at once.
    for (int i = 0; i < kStepsBeforeRemainder; ++i) {
        if (a - ref > kPi) a -= kTwoPi;
        else if (a - ref < -kPi) a += kTwoPi;
        else return a;
    }
    // An infinite difference has no remainder, so the angle is handed back instead of turning into
    // NaN.
    if (!std::isfinite(a - ref)) return a;
    float d = float(std::remainder(double(a) - double(ref), double(kTwoPi)));
    if (d > kPi) d -= kTwoPi;
    if (d < -kPi) d += kTwoPi;
    return ref + d;
}

// ERotDecomp ----------------------------------------------------------------

void* ERotDecomp::operator new(size_t size) noexcept
{
    // An object of another size, such as a derived class, goes to the heap because the pool's
    // blocks are made for this one. Null may be returned: the operator is noexcept, so the new
    // expression then yields null without running the constructor.
    if (size == sizeof(ERotDecomp)) {
        if (void* const p = g_poolRotAnimDecompObjects.AllocProtected()) return p;
    }
    return MainHeap()->MallocAlignedWrapper(size, 16, 0, 0);
}

void ERotDecomp::operator delete(void* p)
{
    if (!p) return;
    // Blocks from both sources arrive here, and the address alone tells which one has to take the
    // block back.
    if (g_poolRotAnimDecompObjects.BlockIsInPool(p)) g_poolRotAnimDecompObjects.FreeProtected(p);
    else MainHeap()->Free(p);
}

ERotDecomp::ERotDecomp()
{
    // Key -1 marks an entry as empty. The memos need it too, since their zero initializer leaves
    // key 0, which would pass for the controls of the first key.
    for (CachedKeyFrame& entry : m_CachedKeyFrames) entry = {{kIdentity, 0, 0.0f, false}, -1};
    for (ControlMemo& memo : m_controlMemo) memo = {kIdentity, kIdentity, -1};
}

ERotDecomp::~ERotDecomp()
{
    ReleaseDecodedKeys();
}

void ERotDecomp::ReleaseDecodedKeys()
{
    anim_bits::FreeDecodedKeys(m_decoded);
    // Cleared so that DecodedAt sends readers back to the stream and a second release does not
    // free the same array.
    m_decoded = nullptr;
}

// Works in two passes, because the controls of a key need the key after it. Init must have set the
// layout members and released the old array, whose pointer is overwritten here.
void ERotDecomp::DecodeAllKeys()
{
    auto* const keys = static_cast<DecodedKey*>(anim_bits::AllocateDecodedKeys(m_nKeyframes, sizeof(DecodedKey)));
    // Without room m_decoded stays null, and playing falls back to the key cache, the control
    // memos and the stream.
    if (!keys) return;
    for (int k = 0; k < m_nKeyframes; ++k) {
        const int flag = RecordOf(k) + m_nBitsDeltaTime + m_nBitsBias;
        keys[k].delta = int(anim_bits::ReadField(*m_pData, RecordOf(k), m_nBitsDeltaTime));
        keys[k].continuous = anim_bits::ReadBit(*m_pData, flag);
        GetQuatVal(flag + 1, keys[k].q);
    }
    // Only the differences of the key times shape the controls.
    const auto keyframe = [&](int k, int time) {
        return ERotKeyframe{keys[k].q, time,
                            anim_bits::BiasOf(*m_pData, RecordOf(k) + m_nBitsDeltaTime, m_nBitsBias, m_biasScale),
                            keys[k].continuous};
    };
    // A window of three keys slides along the channel from time 0. A delta field holds the gap
    // minus 1, so deltas of 4 and 9 in the second and third records put those keys at 5 and 15.
    ERotKeyframe P{}, K = keyframe(0, 0);
    for (int k = 0; k < m_nKeyframes; ++k) {
        const ERotKeyframe N = k + 1 < m_nKeyframes ? keyframe(k + 1, K.time + keys[k + 1].delta + 1) : K;
        ControlsOf(k, m_nKeyframes, P, K, N, keys[k].in, keys[k].out);
        P = K;
        K = N;
    }
    m_decoded = keys;
}

// Makes the same test as Init without binding anything. The 64-bit start keeps the sum with the
// head size from overflowing.
bool ERotDecomp::ChannelFits(const EBitArray& data, int64_t startBit)
{
    const anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(data, startBit);
    int32_t frames = 0;
    return anim_bits::KeyedChannelFits(data, startBit, startBit + kRotHeadBits, head, RotRecordBits(head), frames);
}

void ERotDecomp::Init(EBitArray* data, int startBit)
{
    // The old keys go first and m_pData stays null on the early returns, so a rejected channel
    // does not leave the previous one playing.
    ReleaseDecodedKeys();
    m_pData = nullptr;
    if (!data) return;
    const anim_bits::KeyedHead head = anim_bits::ReadKeyedHead(*data, startBit);
    int32_t frames = 0;
    if (!anim_bits::KeyedChannelFits(*data, startBit, int64_t(startBit) + kRotHeadBits, head, RotRecordBits(head),
                                     frames)) {
        return;
    }
    m_pData = data;
    m_nKeyframes = head.keys;
    m_nBitsDeltaTime = int8_t(head.deltaBits);
    m_nBitsBias = int8_t(head.biasBits);
    m_nBitsQuat = int8_t(head.valueBits);
    m_biasScale = anim_bits::BiasScale(head.biasBits);
    // Components are signed, so 8 bits get a scale of 1 / 127 and -127 .. 127 becomes -1 .. 1. Raw
    // 32-bit floats do not use the scale.
    m_quatScale = 1.0f / (float(int64_t(1) << (head.valueBits - 1)) - 1.0f);
    m_startDataPos = startBit + kRotHeadBits;
    m_nBitsKeyframe = int16_t(RotRecordBits(head));
    m_nFrames = frames;
    // Reset does not clear these memos, so controls of the previous channel have to go here.
    // DecodeAllKeys then needs the layout members set above, and Reset comes last because it loads
    // the first segment from the decoded keys.
    for (ControlMemo& memo : m_controlMemo) memo.key = -1;
    DecodeAllKeys();
    Reset();
}

int ERotDecomp::DeltaOf(int k) const
{
    if (const DecodedKey* const key = DecodedAt(k)) return key->delta;
    return int(anim_bits::ReadField(*m_pData, RecordOf(k), m_nBitsDeltaTime));
}

// bit is the first bit of x, so callers step over the smooth flag. y, z and the sign of w follow.
void ERotDecomp::GetQuatVal(int bit, EQuat& out) const
{
    const int n = m_nBitsQuat;
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t field = anim_bits::ReadField(*m_pData, int64_t(bit) + int64_t(i) * n, n);
        c[i] = n == 32 ? std::bit_cast<float>(field) : float(anim_bits::SignExtend(field, n)) * m_quatScale;
    }
    // w follows from the length being 1. Rounding can push x, y and z beyond that: 90, 90 and 0
    // out of 127 make r about -0.004, whose root would be NaN, so w becomes 0.
    const float r = 1.0f - (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    float w = r > 0.0f ? std::sqrt(r) : 0.0f;
    // q and -q are the same rotation, but the blends take the keys as they stand, so this sign
    // decides which way round a blend between two keys goes.
    if (anim_bits::ReadBit(*m_pData, int64_t(bit) + 3 * int64_t(n))) w = -w;
    out = {c[0], c[1], c[2], w};
}

// Takes the cheapest source first. A value read from the record is not cached, since a cache entry
// also needs the time and the bias.
void ERotDecomp::ReadKeyValue(int k, EQuat& q, bool& continuous) const
{
    if (const DecodedKey* const key = DecodedAt(k)) {
        q = key->q;
        continuous = key->continuous;
        return;
    }
    if (const CachedKeyFrame* const cached = GetCachedKeyFrame(k)) {
        q = cached->kf.q;
        continuous = cached->kf.c1continuous;
        return;
    }
    const int flag = RecordOf(k) + m_nBitsDeltaTime + m_nBitsBias;
    continuous = anim_bits::ReadBit(*m_pData, flag);
    GetQuatVal(flag + 1, q);
}

// k must not be negative, as -1 would match an empty entry.
const ERotDecomp::CachedKeyFrame* ERotDecomp::GetCachedKeyFrame(int k) const
{
    for (const CachedKeyFrame& entry : m_CachedKeyFrames) {
        if (entry.key == k) return &entry;
    }
    return nullptr;
}

void ERotDecomp::CacheKeyFrame(const ERotKeyframe& kf, int k)
{
    if (GetCachedKeyFrame(k)) return;
    // The slots are filled in turn, so a new key replaces the oldest of the four.
    m_LastCacheInsertPosition = (m_LastCacheInsertPosition + 1) % 4;
    m_CachedKeyFrames[m_LastCacheInsertPosition] = {kf, k};
}

void ERotDecomp::GetKeyframe(int k, ERotKeyframe& out)
{
    if (const CachedKeyFrame* const cached = GetCachedKeyFrame(k)) {
        out = cached->kf;
        return;
    }
    // The time is counted from the cursor's key and that key's frame, so the two must belong
    // together whenever this is called.
    out.time = anim_bits::KeyFrameFrom(*m_pData, m_startDataPos, m_nBitsKeyframe, m_nBitsDeltaTime, m_currentKeyframe,
                                       m_currentSplineStartFrame, k);
    const int bias = RecordOf(k) + m_nBitsDeltaTime;
    out.bias = anim_bits::BiasOf(*m_pData, bias, m_nBitsBias, m_biasScale);
    out.c1continuous = anim_bits::ReadBit(*m_pData, bias + m_nBitsBias);
    GetQuatVal(bias + m_nBitsBias + 1, out.q);
    CacheKeyFrame(out, k);
}

void ERotDecomp::GetQ(int which, int k, EQuat& out)
{
    if (const DecodedKey* const key = DecodedAt(k)) {
        out = which == 0 ? key->in : key->out;
        return;
    }
    for (const ControlMemo& memo : m_controlMemo) {
        if (memo.key == k) {
            out = which == 0 ? memo.in : memo.out;
            return;
        }
    }
    // Both controls are built at once. Stepping forward from segment k therefore finds key k + 1
    // here and builds only key k + 2.
    ControlMemo& memo = m_controlMemo[m_controlMemoNext];
    m_controlMemoNext = (m_controlMemoNext + 1) % int(std::size(m_controlMemo));
    BuildControls(k, memo.in, memo.out);
    memo.key = k;
    out = which == 0 ? memo.in : memo.out;
}

void ERotDecomp::BuildControls(int k, EQuat& in, EQuat& out)
{
    ERotKeyframe P{}, K{}, N{};
    GetKeyframe(k, K);
    // The neighbour that an end key lacks stays zeroed, and ControlsOf does not read it. The first
    // key still needs a key 1 to aim at.
    if (k == 0) {
        GetKeyframe(1, N);
    } else {
        GetKeyframe(k - 1, P);
        if (k != m_nKeyframes - 1) GetKeyframe(k + 1, N);
    }
    ControlsOf(k, m_nKeyframes, P, K, N, in, out);
}

// Loads both ends of the segment afresh, for a cursor that has jumped and has no neighbouring
// segment to take values from.
void ERotDecomp::ReadAllQs()
{
    const int k = m_currentKeyframe;
    ReadKeyValue(k, m_qn, m_qnContinuous);
    GetQ(1, k, m_bn);
    // On the last key the segment ends in that same key, so no record past the end is read.
    const int k1 = k + 1 < m_nKeyframes - 1 ? k + 1 : m_nKeyframes - 1;
    ReadKeyValue(k1, m_qnp1, m_qnp1Continuous);
    GetQ(0, k1, m_anp1);
}

void ERotDecomp::Reset()
{
    anim_bits::CursorToFirst(*this, [this](int key) { return DeltaOf(key); });
    // Init relies on this to drop the previous channel's keys, so it has to precede ReadAllQs. An
    // insert position of -1 makes slot 0 the next to be filled.
    for (CachedKeyFrame& entry : m_CachedKeyFrames) entry.key = -1;
    m_LastCacheInsertPosition = -1;
    ReadAllQs();
}

void ERotDecomp::ResetEnd()
{
    anim_bits::CursorToLast(*this, [this](int key) { return DeltaOf(key); });
    ReadAllQs();
}

void ERotDecomp::NextSegment(float)
{
    const int k = anim_bits::CursorForward(*this, [this](int key) { return DeltaOf(key); });
    GetQ(1, k, m_bn);
    const int k1 = k + 1 < m_nKeyframes - 1 ? k + 1 : m_nKeyframes - 1;
    GetQ(0, k1, m_anp1);
    // The old end key is the new start and must be moved before m_qnp1 is overwritten below.
    m_qn = m_qnp1;
    m_qnContinuous = m_qnp1Continuous;
    ReadKeyValue(k1, m_qnp1, m_qnp1Continuous);
}

void ERotDecomp::LastSegment(float)
{
    const int k = anim_bits::CursorBack(*this, [this](int key) { return DeltaOf(key); });
    GetQ(1, k, m_bn);
    GetQ(0, k + 1, m_anp1);
    // The mirror of NextSegment: the old start becomes the end, and only the start key is read.
    m_qnp1 = m_qn;
    m_qnp1Continuous = m_qnContinuous;
    ReadKeyValue(k, m_qn, m_qnContinuous);
}

EQuat ERotDecomp::GetFrame(float t)
{
    // m_pData is tested too, because a rejected Init leaves the m_nFrames of an earlier channel in
    // place.
    if (!anim_bits::TimeInRange(t, m_nFrames) || !m_pData) return kIdentity;
    anim_bits::FollowTime(*this, t, m_nFrames);
    const float s = (t - float(m_currentSplineStartFrame)) / float(m_currentSplineEndFrame - m_currentSplineStartFrame);
    // One smooth end is enough to get the curve; the blend is straight only between two plain
    // keys.
    if (!m_qnContinuous && !m_qnp1Continuous) return Normalize(Lerp(m_qn, m_qnp1, s));
    // M slides from one control to the other, and the result weighs m_qn by (1 - s)^2, M by 2s(1 -
    // s) and m_qnp1 by s^2. At s = 0.5 each of the four quaternions counts a quarter; at 0 and 1
    // only the key is left.
    const EQuat M = Lerp(m_bn, m_anp1, s);
    const EQuat L = Lerp(m_qn, M, s);
    const EQuat R = Lerp(M, m_qnp1, s);
    return Normalize(Lerp(L, R, s));
}

// ERotDecomp1Dof ------------------------------------------------------------

void* ERotDecomp1Dof::operator new(size_t size) noexcept { return MainHeap()->MallocWrapper(size, 0); }

void ERotDecomp1Dof::operator delete(void* p) { MainHeap()->Free(p); }

bool ERotDecomp1Dof::ChannelFits(const EBitArray& data, int64_t startBit)
{
    const anim_bits::KeyedHead head = ReadOneDofHead(data, startBit);
    int32_t frames = 0;
    return anim_bits::KeyedChannelFits(data, startBit, startBit + kOneDofHeadBits, head, OneDofRecordBits(head),
                                       frames);
}

void ERotDecomp1Dof::Init(EBitArray* data, int startBit)
{
    m_pData = nullptr;
    if (!data) return;
    const anim_bits::KeyedHead head = ReadOneDofHead(*data, startBit);
    int32_t frames = 0;
    if (!anim_bits::KeyedChannelFits(*data, startBit, int64_t(startBit) + kOneDofHeadBits, head,
                                     OneDofRecordBits(head), frames)) {
        return;
    }
    m_pData = data;
    m_axis = EVec3(anim_bits::ReadFloat(*data, startBit), anim_bits::ReadFloat(*data, int64_t(startBit) + 32),
                   anim_bits::ReadFloat(*data, int64_t(startBit) + 64));
    m_nKeyframes = head.keys;
    m_nBitsDeltaTime = int8_t(head.deltaBits);
    m_nBitsBias = int8_t(head.biasBits);
    m_nBitsAngle = int8_t(head.valueBits);
    m_biasScale = anim_bits::BiasScale(head.biasBits);
    // Packed angles are unsigned steps above the offset: 8 bits over a range of 5.1 make steps of
    // 5.1 / 255 = 0.02. AngleOf returns raw angles unscaled.
    if (head.valueBits < 32) {
        m_angleScale = anim_bits::ReadFloat(*data, int64_t(startBit) + 131) /
                       (float(int64_t(1) << head.valueBits) - 1.0f);
        m_angleOffset = anim_bits::ReadFloat(*data, int64_t(startBit) + 163);
    } else {
        m_angleScale = 1.0f;
        m_angleOffset = 0.0f;
    }
    m_startDataPos = startBit + kOneDofHeadBits;
    m_nBitsKeyframe = int16_t(OneDofRecordBits(head));
    m_nFrames = frames;
    Reset();
}

int ERotDecomp1Dof::DeltaOf(int k) const
{
    return int(anim_bits::ReadField(*m_pData, RecordOf(k), m_nBitsDeltaTime));
}

float ERotDecomp1Dof::AngleOf(int k) const
{
    const uint32_t field = anim_bits::ReadField(*m_pData, RecordOf(k) + m_nBitsDeltaTime + m_nBitsBias, m_nBitsAngle);
    if (m_nBitsAngle == 32) return std::bit_cast<float>(field);
    return m_angleOffset + m_angleScale * float(field);
}

void ERotDecomp1Dof::GetKeyframe(int k, ERotDecomp1DofKeyframe& out)
{
    out.time = anim_bits::KeyFrameFrom(*m_pData, m_startDataPos, m_nBitsKeyframe, m_nBitsDeltaTime, m_currentKeyframe,
                                       m_currentSplineStartFrame, k);
    out.bias = anim_bits::BiasOf(*m_pData, RecordOf(k) + m_nBitsDeltaTime, m_nBitsBias, m_biasScale);
    out.angle = AngleOf(k);
}

// Gives the slope at key k, arriving for which 0 and leaving for 1. Nothing is cached, so each
// call reads its keys from the stream.
float ERotDecomp1Dof::GetAngle(int which, int k)
{
    ERotDecomp1DofKeyframe K{};
    GetKeyframe(k, K);
    if (k == 0) {
        ERotDecomp1DofKeyframe N{};
        GetKeyframe(1, N);
        // Wrapping keeps the chord short across the seam: from 3.0 to -3.0 it is 3.283 - 3.0 =
        // 0.283, not -6.0.
        const float chord = WrapAngle(N.angle, K.angle) - K.angle;
        // With three or more keys, key 1 is an inner key and the recursion ends there. With two it
        // is the other end, which would ask back for this one without end, so 0 is passed.
        const float a = m_nKeyframes > 2 ? WrapAngle(GetAngle(0, 1), K.angle) : 0.0f;
        return anim_bits::EndTangent(m_nKeyframes, chord, a);
    }
    ERotDecomp1DofKeyframe P{};
    GetKeyframe(k - 1, P);
    if (k == m_nKeyframes - 1) {
        const float chord = WrapAngle(K.angle, P.angle) - P.angle;
        const float b = m_nKeyframes > 2 ? WrapAngle(GetAngle(1, k - 1), P.angle) : 0.0f;
        return anim_bits::EndTangent(m_nKeyframes, chord, b);
    }
    ERotDecomp1DofKeyframe N{};
    GetKeyframe(k + 1, N);
    const float k1 = WrapAngle(K.angle, P.angle);
    const float n1 = WrapAngle(N.angle, P.angle);
    return anim_bits::InteriorTangent(which, P.angle, k1, n1, float(K.time - P.time), float(N.time - K.time), K.bias);
}

// Key k + 1 is read without a clamp, so the cursor must stand before the last key.
void ERotDecomp1Dof::ReadAllAngles()
{
    const int k = m_currentKeyframe;
    m_qn = AngleOf(k);
    m_bn = GetAngle(1, k);
    m_qnp1 = AngleOf(k + 1);
    m_anp1 = GetAngle(0, k + 1);
}

void ERotDecomp1Dof::Reset()
{
    anim_bits::CursorToFirst(*this, [this](int key) { return DeltaOf(key); });
    ReadAllAngles();
}

void ERotDecomp1Dof::ResetEnd()
{
    anim_bits::CursorToLast(*this, [this](int key) { return DeltaOf(key); });
    ReadAllAngles();
}

void ERotDecomp1Dof::NextSegment(float)
{
    const int k = anim_bits::CursorForward(*this, [this](int key) { return DeltaOf(key); });
    m_bn = GetAngle(1, k);
    m_anp1 = GetAngle(0, k + 1);
    m_qn = m_qnp1;
    m_qnp1 = AngleOf(k + 1);
}

void ERotDecomp1Dof::LastSegment(float)
{
    const int k = anim_bits::CursorBack(*this, [this](int key) { return DeltaOf(key); });
    m_bn = GetAngle(1, k);
    m_anp1 = GetAngle(0, k + 1);
    m_qnp1 = m_qn;
    m_qn = AngleOf(k);
}

EQuat ERotDecomp1Dof::GetFrame(float t)
{
    if (!anim_bits::TimeInRange(t, m_nFrames) || !m_pData) return kIdentity;
    anim_bits::FollowTime(*this, t, m_nFrames);
    const float s = (t - float(m_currentSplineStartFrame)) / float(m_currentSplineEndFrame - m_currentSplineStartFrame);
    // a0 is brought within pi of 0 and a1 within pi of a0, so the turn takes the short way: 3.0
    // and -2.5 become 3.0 and 3.783.
    const float a0 = WrapAngle(m_qn, 0.0f);
    const float a1 = WrapAngle(WrapAngle(m_qnp1, 0.0f), a0);
    float b = m_bn;
    float a = m_anp1;
    if (std::fabs(b - a) == kPi) b = a;
    b = WrapAngle(b, a0);
    a = WrapAngle(a, a0);
    const anim_bits::Hermite h = anim_bits::HermiteBasis(s);
    const float theta = h.h00 * a0 + h.h10 * b + h.h01 * a1 + h.h11 * a;
    // A turn by theta about a unit axis is the axis times sin(theta / 2), with cos(theta / 2) as
    // w. The result is not normalized, so the stored axis must have length 1.
    const float half = theta / 2.0f;
    const float sine = MathSin(half);
    return {m_axis.x * sine, m_axis.y * sine, m_axis.z * sine, MathCos(half)};
}
