// The frame's pose: each contributing track's clip evaluated at its
// position into a node state per skeleton node and up to 24 morph weights,
// then blended or layered by the tracks' weights in a fixed order, with the
// root node's heading and place kept where a blend would drag them, and the
// pose mirrored across the skeleton's pairs where the tracks ask for it.
#include "common/engine/graphics/EAnimController.h"

#include "common/base/core/Numeric.h"
#include "common/base/core/RotDecomp.h"
#include "common/base/core/ScalarDecomp.h"
#include "common/base/core/Vec3Decomp.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACScratchPoses.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The two skeletons whose shuffles turn the root by the blend weight alone.
constexpr uint32_t kSpecialSkeletons[] = {0x12003CA9u, 0x887CF042u};
// Largest height gap at which a partly weighted track may still blend the root's z; beyond it
// BlendTrackAttributes restores the height the pose had.
constexpr float kRootHeightTolerance = 0.35f;
// The square of 0.35, compared with dx * dx + dy * dy so that no square root is needed; change it
// together with the height tolerance if both are to keep the same reach.
constexpr float kRootDistanceSqTolerance = 0.1225f;
constexpr float kPoseFullTurn = 6.28318530718f;
constexpr float kPoseHalfTurn = 3.14159265359f;

const EVec3 kPoseAxisX(1.0f, 0.0f, 0.0f), kPoseAxisY(0.0f, 1.0f, 0.0f), kPoseAxisZ(0.0f, 0.0f, 1.0f);

// The sum is made in 64 bits so that a large p cannot wrap round and pass the test. In a pool of
// 10 floats p = 7 with count = 3 fits exactly, p = 8 gives null. A negative p is not caught here:
// callers pass only positive ones.
const float* ClipConstantsAt(const ERAnim& clip, int32_t p, int32_t count)
{
    return int64_t(p) + count <= clip.m_constantData.GetSize() ? &clip.m_constantData[p] : nullptr;
}

// A vector channel at frame t: constants, its decoder, or the fallback
// where neither is there.
EVec3 VectorChannel(const ERAnim& clip, int32_t p, EVec3Decomp* decoder, float t, const EVec3& fallback)
{
    // The sign of a channel position picks its source: positive is an index into the clip's
    // constants, negative means streamed through a decoder, 0 means the clip has no such channel.
    // Index 0 of the pool can therefore not serve as a constant.
    if (p > 0) {
        const float* const v = ClipConstantsAt(clip, p, 3);
        return v ? EVec3(v[0], v[1], v[2]) : fallback;
    }
    return p < 0 && decoder ? decoder->GetFrame(t) : fallback;
}

// Follows the sign rule of VectorChannel, but does not tell 0 from a streamed channel, so the
// caller must sort out p == 0 first. animated reports whether the value really came from the clip
// rather than from the fallback.
float ScalarChannel(const ERAnim& clip, int32_t p, ScalarDecomp* decoder, float t, float fallback, bool& animated)
{
    if (p > 0) {
        const float* const c = ClipConstantsAt(clip, p, 1);
        animated = c != nullptr;
        return c ? c[0] : fallback;
    }
    animated = decoder != nullptr;
    return decoder ? decoder->GetFrame(t) : fallback;
}

// Reflects the state in the plane across the axis: the translation along it and the two rotation
// components off it change sign. With axis 0, (1, 2, 3) becomes (-1, 2, 3) and the rotation (x, y,
// z, w) becomes (x, -y, -z, w). The enum's value is used as a component index, so it must be 0, 1
// or 2. Applying it twice restores the state.
void MirrorState(EACNodeState& s, eAnimMirrorAxis axis)
{
    const int m = int(axis);
    s.vTrans[m] = -s.vTrans[m];
    for (int k = 0; k < 3; ++k) {
        if (k != m) s.qRot[k] = -s.qRot[k];
    }
}

// The rotation with its angles about x and y kept and z replaced.
EQuat WithHeading(const EQuat& q, float z)
{
    return EQuat(q.ExtractAxisRotation(kPoseAxisX), q.ExtractAxisRotation(kPoseAxisY), z);
}

}  // namespace

void EAnimController::Compute(const EMat4& mOrient) { Compute(mOrient, int32_t(_framecount)); }

void EAnimController::Compute(const EMat4& mOrient, int32_t frameStamp)
{
    int32_t firstActive = 0;
    if (!IsComputeNeeded(firstActive, frameStamp) || firstActive >= m_numAllTracks) return;
    EACAttributeStates& result = m_currentFrameAttributeStates;
    // Cleared here because the leading track may have no morph channels, and last frame's weights
    // would otherwise stay in the result.
    std::memset(result.m_morphWeightStates, 0, sizeof(float) * kEACMaxMorphWeights);

    int32_t index = 0;
    EACTrack* const first = GetFirstTrack(index);
    AvoidInitialization(index, first);
    // Must be cleared before the first track is evaluated: Animate only ever raises it, and
    // ComputeMatrices reads it at the end to choose its pass.
    m_nonUniformScale = false;
    // Points at the caller's matrix and so is valid only during this call; it is reset to null
    // once the last track has been evaluated.
    m_pComputeOrient = &mOrient;
    // The leading track is written straight into the result, not blended: its weight only decides
    // whether it poses at all. The tracks that follow are mixed over it by their own weights.
    EvaluateTrack(first, result, mOrient);
    FindAndBlendStaticallyBlendedTracks(first);
    EACAttributeStates outgoing;
    // The combined outgoing pose goes over the leading one with the newest outgoing track's
    // weight: at 0.25 a node ends a quarter outgoing and three quarters leading, and the share
    // shrinks as that track fades.
    if (EACTrack* const newest = ComputeBlendOutgoingTracks(outgoing)) BlendTrackAttributes(newest, outgoing, result);
    // Has to come before the overlays, which are layered on unmirrored unless they ask for
    // mirroring themselves.
    if (IsMirrorNeeded()) MirrorBones(result.m_nodeStates);
    BlendAllOverlayTracks(mOrient);
    m_pComputeOrient = nullptr;
    // Comes last because it replaces each node state's vTrans with the node's world position; a
    // track blended in afterwards would mix offsets with world places.
    ComputeMatrices(mOrient);
    if (m_pfnPostComputeCallback) m_pfnPostComputeCallback(m_postComputeUserParam, mOrient, Character(), m_mNodes);
}

// A controller whose node states or scratch poses could not be had is never
// posed.
bool EAnimController::IsComputeNeeded(int32_t& firstActive, int32_t frameStamp)
{
    if (frameStamp == m_lastComputeFrame && !m_drawOverride) return false;
    // The stamp is noted before the remaining checks, so a call refused by one of them also uses
    // up this frame.
    m_lastComputeFrame = frameStamp;
    if (!IsEnabled() || !m_bDoUpdate || !m_pTracks) return false;
    const int32_t n = GetNodeCount();
    if (!m_currentFrameAttributeStates.m_morphWeightStates) return false;
    if (n > 0 && (!m_currentFrameAttributeStates.m_nodeStates || EACScratchPoses::Capacity() < n)) return false;
    // Starts one past the last slot, so with no active track the caller sees a value equal to
    // m_numAllTracks and leaves the last pose standing.
    firstActive = m_numAllTracks;
    for (int32_t i = 0; i < m_numAllTracks; ++i) {
        if (m_pTracks[i].active) {
            firstActive = i;
            break;
        }
    }
    return true;
}

EACTrack* EAnimController::GetFirstTrack(int32_t& slot) const
{
    slot = 0;
    if (EACTrack* const e = GetExecutingTrack(); e && e->pRAnim) {
        slot = e->id;
        return e;
    }
    // Position 0 is the newest outgoing track; ComputeBlendOutgoingTracks walks the same order
    // from the other end.
    for (int32_t k = 0; k < m_numOutgoingTracks; ++k) {
        EACTrack* const t = GetTrack(GetOutgoingSlot(k));
        if (t && t->active && t->pRAnim) {
            slot = t->id;
            return t;
        }
    }
    // This may be an idle track, or null when there are no tracks; EvaluateTrack turns both away.
    return GetTrack(0);
}

// Puts the node states back to their defaults unless the leading clip will replace them all. Nodes
// it passes over would otherwise start from last frame's states, whose vTrans ComputeMatrices has
// turned into world positions.
void EAnimController::AvoidInitialization(int32_t, const EACTrack* pTrack)
{
    // A clip at full weight on every node overwrites the whole pose.
    if (pTrack && pTrack->pRAnim && pTrack->intensity == 1.0f && !pTrack->blendFactors) return;
    EACNodeState* const states = m_currentFrameAttributeStates.m_nodeStates;
    const int32_t n = GetNodeCount();
    for (int32_t i = 0; states && i < n; ++i) states[i].SetDefault();
}

// True tells the caller to blend pose in by the track's weight. False means there is nothing to
// blend: the track is null, suspended, inactive or at weight 0, or its procedure has already
// written into the result.
bool EAnimController::EvaluateTrack(EACTrack* pTrack, EACAttributeStates& pose, const EMat4& mOrient)
{
    if (!pTrack || (pTrack->flags & E_AC_SUSPENDED_TRACK)) return false;
    if (pTrack->active && pTrack->pRAnim && pTrack->intensity > 0.0f) {
        Animate(pTrack, pose);
        // Mirrors the track's own pose before it meets any other, independently of the mirroring
        // of the whole result in Compute.
        if (pTrack->flags & E_AC_MIRROR_IMMEDIATE) MirrorBones(pose.m_nodeStates);
        return true;
    }
    // An inactive track keeps its callbacks until reused: only a playing
    // procedure is asked for its pose.
    if (pTrack->active && pTrack->pfnComputeCallback) {
        // The procedure gets the frame's result, not pose, so it sees and changes what has been
        // blended so far, and the caller applies no weight to what it writes.
        pTrack->pfnComputeCallback(pTrack->userParam, pTrack, mOrient, Character(),
                                   m_currentFrameAttributeStates.m_nodeStates);
    }
    return false;
}

// Fills a state per node from the clip at pTrack->pos. The weight is only tested against 0 here;
// BlendTrackAttributes applies it, and passes over the same nodes of weight 0 that are left
// untouched here.
void EAnimController::Animate(EACTrack* pTrack, EACAttributeStates& destAttributes)
{
    const ERAnim& clip = *pTrack->pRAnim.Ptr();
    const int32_t n = GetNodeCount();
    // A clip with fewer nodes than the skeleton, or a track without node streams, moves no node;
    // its morph weights are still evaluated below.
    if (pTrack->nodeStreams && destAttributes.m_nodeStates && clip.m_nodes.GetSize() >= n) {
        const float t = pTrack->pos;
        for (int32_t i = 0; i < n; ++i) {
            EACNodeState& dest = destAttributes.m_nodeStates[i];
            const float wi = pTrack->intensity * pTrack->BlendFactor(i);
            if (wi == 0.0f) continue;
            const EAnimNodeDataPos& c = clip.m_nodes[i];
            const EACTrackNodeStreams& s = pTrack->nodeStreams[i];
            EACNodeState N;
            N.lightColor[0] = N.lightColor[1] = N.lightColor[2] = 0;
            N.pad0 = 0;
            // A node with locked visibility carries over its lock and its hidden bit; all other
            // flags start clear and are earned channel by channel.
            N.flags = (dest.flags & EACNodeState::kVisibilityLocked)
                          ? dest.flags & (EACNodeState::kVisibilityLocked | EACNodeState::kHidden)
                          : 0;

            N.qRot = EQuat(0.0f, 0.0f, 0.0f, 1.0f);
            if (c.rot > 0) {
                if (const float* const q = ClipConstantsAt(clip, c.rot, 4)) N.qRot = EQuat(q[0], q[1], q[2], q[3]);
                N.flags |= EACNodeState::kTransformAnimated;
            } else if (c.rot < 0) {
                // With neither decoder the rotation stays the identity, yet the node still counts
                // as animated.
                if (s.pRotDecomp) N.qRot = s.pRotDecomp->GetFrame(t);
                else if (s.pRotDecomp1Dof) N.qRot = s.pRotDecomp1Dof->GetFrame(t);
                N.flags |= EACNodeState::kTransformAnimated;
            }

            // Translations are offsets from the bind-pose position, since the matrix pass adds
            // vPivot to them; the fallback of zero therefore leaves the node in its bind place.
            N.vTrans = VectorChannel(clip, c.trans, s.pTransDecomp, t, EVec3(0.0f));
            if (c.trans != 0) {
                N.flags |= EACNodeState::kTransformAnimated;
                if (pTrack->scale != 1.0f) N.vTrans *= pTrack->scale;
                // Applies to node indices up to m_RootTransBone, so at its default of -1 to none.
                // A track with both flags loses only its y movement.
                if (i <= m_RootTransBone) {
                    if (pTrack->flags & E_AC_WALK_TRACK) N.vTrans.y = 0.0f;
                    else if (pTrack->flags & E_AC_SIDESTEP_TRACK) N.vTrans.x = 0.0f;
                }
            }

            N.vScale = VectorChannel(clip, c.scale, s.pScaleDecomp, t, EVec3(1.0f));
            if (c.scale != 0) {
                N.flags |= EACNodeState::kTransformAnimated | EACNodeState::kScaleAnimated;
                // A single unevenly scaled node is enough to send the whole skeleton through the
                // non-uniform matrix pass, which then treats each node by its own flags.
                if (N.vScale.x != N.vScale.y || N.vScale.y != N.vScale.z) {
                    N.flags |= EACNodeState::kNonUniformScale;
                    m_nonUniformScale = true;
                }
            }

            if (c.visibility || c.lightColor || c.lightIntensity || c.lightAttenuationStart || c.cameraFOV) {
                AnimateSpecial(pTrack, s, dest, c, N);
            } else {
                // The same values as the fallbacks in AnimateSpecial's table; keep the two in
                // step.
                N.lightIntensity = 1.0f;
                N.lightAttenuationStart = 10.0f;
                N.cameraFOV = 0.0f;
            }

            // The root stays where the clip started on its root-motion axes:
            // that movement reaches the object through Update.
            if (i == 0) {
                for (int k = 0; k < 3; ++k) {
                    // Needs the flags for x, y and z to be neighbouring bits starting at
                    // kAnimDefRootX. The stored start translation replaces the value whole, after
                    // scaling and the walk or sidestep rule have been applied.
                    if (pTrack->animDef.flags & (kAnimDefRootX << k)) N.vTrans[k] = pTrack->vInitialRootTrans[k];
                }
            }
            // Stored only now because the old state's lock and hidden flags are read above, both
            // here and in AnimateSpecial.
            dest = N;
            m_nAccumNodeStateFlags |= N.flags;
        }
    }
    AnimateMorphChannels(pTrack, destAttributes);
}

void EAnimController::AnimateSpecial(const EACTrack* pTrack, const EACTrackNodeStreams& streams,
                                     const EACNodeState& current, const EAnimNodeDataPos& channels,
                                     EACNodeState& newState) const
{
    const ERAnim& clip = *pTrack->pRAnim.Ptr();
    const float t = pTrack->pos;
    EACNodeState& N = newState;

    // Without a visibility channel, or with the lock set, the hidden bit stays as Animate prepared
    // it. A channel whose constant or decoder is not there counts as visible.
    if (channels.visibility != 0 && !(current.flags & EACNodeState::kVisibilityLocked)) {
        bool visible = true;
        if (channels.visibility > 0) {
            const float* const c = ClipConstantsAt(clip, channels.visibility, 1);
            visible = !c || c[0] != 0.0f;
        } else if (streams.pVisInfoDecomp) {
            visible = streams.pVisInfoDecomp->GetFrame(t);
        }
        if (visible) N.flags &= ~EACNodeState::kHidden;
        else N.flags |= EACNodeState::kHidden;
    }

    if (channels.lightColor != 0) {
        const int32_t p = channels.lightColor;
        const EVec3 color = VectorChannel(clip, p, streams.pLightColorDecomp, t, EVec3(1.0f));
        // Repeats VectorChannel's own test, since that returns only a colour and cannot say
        // whether it was the fallback.
        const bool animated = p > 0 ? ClipConstantsAt(clip, p, 3) != nullptr : streams.pLightColorDecomp != nullptr;
        if (animated) N.flags |= EACNodeState::kLightColorAnimated;
        // Colours are kept in 16 bits per component: 1.0 becomes 65535, the same white that a node
        // without a colour channel gets below.
        for (int k = 0; k < 3; ++k) N.lightColor[k] = ConsoleFloatToU16(color[k] * 65535.0f);
    } else {
        N.lightColor[0] = N.lightColor[1] = N.lightColor[2] = 0xFFFF;
    }

    const struct {
        int32_t channel;
        ScalarDecomp* decoder;
        float fallback;
        uint32_t flag;
        float* out;
    } scalars[] = {
        {channels.lightIntensity, streams.pLightIntensityDecomp, 1.0f, EACNodeState::kLightIntensityAnimated,
         &N.lightIntensity},
        {channels.lightAttenuationStart, streams.pLightAttenuationStartDecomp, 10.0f,
         EACNodeState::kLightAttenuationAnimated, &N.lightAttenuationStart},
        {channels.cameraFOV, streams.pCameraFOVDecomp, 0.0f, EACNodeState::kCameraFOVAnimated, &N.cameraFOV},
    };
    for (const auto& s : scalars) {
        bool animated = false;
        *s.out = s.channel != 0 ? ScalarChannel(clip, s.channel, s.decoder, t, s.fallback, animated) : s.fallback;
        if (animated) N.flags |= s.flag;
    }
}

// Channels past the pose's 24 weights have no decoder and are not read.
void EAnimController::AnimateMorphChannels(EACTrack* pTrack, EACAttributeStates& destAttributes)
{
    const ERAnim& clip = *pTrack->pRAnim.Ptr();
    const int32_t c = pTrack->morphWeightStreams.GetSize();
    // Tells BlendTrackAttributes whether this pose's weights count; with no channels it leaves the
    // other pose's weights alone.
    destAttributes.m_usingMorphWeights = c > 0;
    for (int32_t k = 0; k < c && k < kEACMaxMorphWeights && k < clip.m_morphWeightChannels.GetSize(); ++k) {
        const int32_t p = clip.m_morphWeightChannels[k].m_morphWeightChannelPos;
        float v = 0.0f;
        if (p > 0) {
            if (const float* const constant = ClipConstantsAt(clip, p, 1)) v = constant[0];
        } else if (p < 0) {
            if (ScalarDecomp* const d = pTrack->morphWeightStreams[k].pMorphWeightDecomp) v = d->GetFrame(pTrack->pos);
        }
        if (pTrack->scale != 1.0f) v *= pTrack->scale;
        // Stored weights are twice the channel's value: 0.5 gives 1.0 at scale 1, and 0.5 again at
        // a track scale of 0.5.
        destAttributes.m_morphWeightStates[k] = 2.0f * v;
    }
}

EACTrack* EAnimController::StaticBlendSlave(const EACTrack* pTrack)
{
    for (auto it = pTrack->slaveTracks.Head(); it; it = pTrack->slaveTracks.Next(it)) {
        EACTrack* const slave = TRedBlackTree<int32_t, EACTrack*>::GetValue(it);
        if (slave->flags & E_AC_STATIC_BLEND_TRACK) return slave;
    }
    return nullptr;
}

// Goes into the owner's pose before that pose is blended any further, so under an outgoing owner
// the two weights multiply: a slave at 0.4 under an owner at 0.5 contributes 0.2.
void EAnimController::BlendStaticSlave(const EACTrack* pOwner, EACAttributeStates& pose, const EMat4& mOrient)
{
    EACTrack* const slave = StaticBlendSlave(pOwner);
    if (!slave) return;
    // Has a buffer of its own because the owner's pose may be sitting in buffer 0 or 1 at this
    // moment.
    EACAttributeStates buffer = EACScratchPoses::Buffer(EACScratchPoses::kStaticBlendBuffer);
    if (!EvaluateTrack(slave, buffer, mOrient)) return;
    // A static blend mirrored otherwise than its owner is matched to it.
    if (((pOwner->flags ^ slave->flags) & E_AC_IS_MIRRORED) != 0) MirrorBones(buffer.m_nodeStates);
    BlendTrackAttributes(slave, buffer, pose);
}

void EAnimController::FindAndBlendStaticallyBlendedTracks(EACTrack* pTrack)
{
    if (pTrack) BlendStaticSlave(pTrack, m_currentFrameAttributeStates, ComputeOrient());
}

// Oldest first, each outgoing pose goes into the next newer one with the
// older track's weight; a track that made no pose this frame takes no part.
EACTrack* EAnimController::ComputeBlendOutgoingTracks(EACAttributeStates& srcTrackAttributes)
{
    EACTrack* newest = nullptr;
    int32_t b = 0;
    for (int32_t k = m_numOutgoingTracks - 1; k >= 0; --k) {
        EACTrack* const t = GetTrack(GetOutgoingSlot(k));
        if (!t) continue;
        EACAttributeStates pose = EACScratchPoses::Buffer(b);
        if (!EvaluateTrack(t, pose, ComputeOrient())) continue;
        BlendStaticSlave(t, pose, ComputeOrient());
        // The weight used is the older track's. With A oldest at 0.2, then B at 0.5, then C, the
        // blend is 0.2 A + 0.8 B after B, and 0.1 A + 0.4 B + 0.5 C after C; Compute then applies
        // C's own weight.
        if (newest) BlendTrackAttributes(newest, srcTrackAttributes, pose);
        srcTrackAttributes = pose;
        newest = t;
        // Alternates between two buffers so that the next newer pose is not written over the
        // running blend it is about to receive. A track that made no pose does not switch them.
        b ^= 1;
    }
    return newest;
}

void EAnimController::BlendAllOverlayTracks(const EMat4& mOrient)
{
    // Slot order is blending order: a later role at full weight that is not additive replaces what
    // earlier ones left on its nodes.
    for (int32_t slot = m_numMainTracks; slot < m_numAllTracks; ++slot) {
        EACTrack* const t = &m_pTracks[slot];
        // These are mixed in through their owner by BlendStaticSlave; taking them here as well
        // would apply them twice.
        if (t->flags & E_AC_STATIC_BLEND_TRACK) continue;
        // Buffer 0 is free again, since the outgoing blend has already gone into the result.
        EACAttributeStates pose = EACScratchPoses::Buffer(0);
        if (EvaluateTrack(t, pose, mOrient)) BlendTrackAttributes(t, pose, m_currentFrameAttributeStates);
    }
}

const EMat4& EAnimController::ComputeOrient() const
{
    static EMat4 s_identity;
    return m_pComputeOrient ? *m_pComputeOrient : s_identity.Id();
}

bool EAnimController::IsSpecialSkeleton() const
{
    const uint32_t id = GetCharacterId();
    for (const uint32_t special : kSpecialSkeletons) {
        if (id == special) return true;
    }
    return false;
}

void EAnimController::BlendTrackAttributes(const EACTrack* pTrack, const EACAttributeStates& srcAttributeStates,
                                           EACAttributeStates& destAttributeStates)
{
    const float w = pTrack->intensity;
    const bool additive = pTrack->IsAdditive();
    // Such skeletons get a plain blend without the root limits further down; only a shuffle
    // track's heading is treated specially.
    const bool alternativeRoot = m_RootRotBone != m_RootTransBone || IsSpecialSkeleton();
    const int32_t n = GetNodeCount();
    EACNodeState* const dest = destAttributeStates.m_nodeStates;
    const EACNodeState* const src = srcAttributeStates.m_nodeStates;
    for (int32_t i = 0; dest && src && i < n; ++i) {
        const float wi = w * pTrack->BlendFactor(i);
        if (wi == 0.0f) continue;
        // Tested before the full-weight shortcut, because an additive track must add to the pose
        // even at weight 1, not replace it.
        if (additive) {
            Layer(wi, dest[i], src[i]);
            continue;
        }
        // Copies the whole state, including the light and camera values that Blend leaves alone,
        // and bypasses the root limits.
        if (wi == 1.0f) {
            dest[i] = src[i];
            continue;
        }
        // Place and headings are taken before Blend overwrites dest, as the root rules below
        // compare the pose before the blend with the source.
        const EVec3 kept = dest[i].vTrans;
        const float zDest = dest[i].qRot.ExtractAxisRotation(kPoseAxisZ);
        const float zSrc = src[i].qRot.ExtractAxisRotation(kPoseAxisZ);
        Blend(wi, dest[i], src[i]);
        if (alternativeRoot) {
            // The whole track weight scales the turn, not the node's.
            if (i == m_RootRotBone && (pTrack->flags & E_AC_SHUFFLE_TRACK)) {
                // The heading dest had is dropped, not blended: a weight of 0.5 and a source
                // heading of 1.2 give 0.6.
                dest[i].qRot = WithHeading(dest[i].qRot, w * zSrc);
            }
            continue;
        }
        if (i <= m_RootTransBone) {
            const float dx = kept.x - src[i].vTrans.x, dy = kept.y - src[i].vTrans.y;
            // x and y are judged together and kept together: an offset of (0.3, 0.2) gives 0.13
            // and keeps the old place, (0.3, 0.1) gives 0.10 and lets the blend stand. Height is
            // judged on its own.
            if (dx * dx + dy * dy > kRootDistanceSqTolerance) {
                dest[i].vTrans.x = kept.x;
                dest[i].vTrans.y = kept.y;
            }
            if (std::fabs(kept.z - src[i].vTrans.z) > kRootHeightTolerance) dest[i].vTrans.z = kept.z;
        }
        if (i <= m_RootRotBone) {
            float d = std::fabs(zDest - zSrc);
            while (d > kPoseHalfTurn) d -= kPoseFullTurn;
            if (d > kBlendZRotationCutoff) dest[i].qRot = WithHeading(dest[i].qRot, zDest);
        }
    }

    float* const dw = destAttributeStates.m_morphWeightStates;
    const float* const sw = srcAttributeStates.m_morphWeightStates;
    if (!srcAttributeStates.m_usingMorphWeights || !dw || !sw) return;
    if (!destAttributeStates.m_usingMorphWeights) {
        std::memcpy(dw, sw, sizeof(float) * kEACMaxMorphWeights);
        destAttributeStates.m_usingMorphWeights = true;
        return;
    }
    if (w == 0.0f) return;
    // Morph weights follow the track's weight alone; per-node factors play no part. From 0.2
    // towards a source of 1.0 at w = 0.25, a blend gives 0.4 and an additive track 0.45.
    for (int32_t k = 0; k < kEACMaxMorphWeights; ++k) {
        if (additive) dw[k] += w * sw[k];
        else if (w == 1.0f) dw[k] = sw[k];
        else dw[k] += w * (sw[k] - dw[k]);
    }
}

// Flags are joined, not weighted, so a node hidden in either pose is hidden at any u. Light and
// camera values stay those of curState.
void EAnimController::Blend(float u, EACNodeState& curState, const EACNodeState& newState)
{
    curState.flags |= newState.flags;
    // Slerp writes into curState.qRot, so the starting rotation is handed over as a separate copy.
    const EQuat from = curState.qRot;
    curState.qRot.Slerp(u, from, newState.qRot);
    curState.vTrans += u * (newState.vTrans - curState.vTrans);
    curState.vScale += u * (newState.vScale - curState.vScale);
}

// Adds the fraction u of newState on top. The identity rotation, zero translation and unit scale
// change nothing. Scales multiply: a current 2 with a new 1.5 at u = 0.5 gives 2 + 0.5 * (3 - 2) =
// 2.5.
void EAnimController::Layer(float u, EACNodeState& curState, const EACNodeState& newState)
{
    curState.flags |= newState.flags;
    EQuat part;
    part.Scale(u, newState.qRot);
    // The part turns after the current rotation: part ⊗ current.
    curState.qRot = curState.qRot * part;
    curState.vTrans += u * newState.vTrans;
    curState.vScale += u * (curState.vScale.Mult(newState.vScale) - curState.vScale);
}

void EAnimController::MirrorBones(EACNodeState* pNodeStates) const
{
    const int32_t n = GetNodeCount();
    if (!pNodeStates) return;
    // Each pair must be entered under one of its nodes only: with both (a, b) and (b, a) in the
    // map, the second visit would swap and reflect the two back. Nodes that are not in the map
    // keep their pose.
    for (auto it = m_mirrorBoneMap.Head(); it; it = m_mirrorBoneMap.Next(it)) {
        const uint32_t a = TRedBlackTree<uint32_t, uint32_t>::GetKey(it);
        const uint32_t b = TRedBlackTree<uint32_t, uint32_t>::GetValue(it);
        if (a >= uint32_t(n) || b >= uint32_t(n)) continue;
        // A node paired with itself has nothing to swap and is only reflected.
        if (a != b) {
            std::swap(pNodeStates[a], pNodeStates[b]);
            MirrorState(pNodeStates[b], m_mirrorAxis);
        }
        MirrorState(pNodeStates[a], m_mirrorAxis);
    }
}

bool EAnimController::IsMirrorNeeded() const
{
    bool anyMirrored = false;
    // Only main slots count, since the blend roles are layered on after the mirroring.
    for (int32_t i = 0; i < m_numMainTracks; ++i) {
        if (m_pTracks[i].active && (m_pTracks[i].flags & E_AC_IS_MIRRORED)) anyMirrored = true;
    }
    if (!anyMirrored) return false;
    const EACTrack* const e = GetExecutingTrack();
    // An executing skill track decides by its own flag, so an unmirrored one prevents mirroring
    // even while a mirrored track fades out under it. With any other executing track, or none, one
    // mirrored main track mirrors the whole pose.
    if (!e || !(e->flags & E_AC_IS_SKILL_TRACK)) return true;
    return (e->flags & E_AC_IS_MIRRORED) != 0;
}
