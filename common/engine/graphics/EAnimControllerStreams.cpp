// The channel decoders a track owns while it plays a clip (one per channel
// the clip streams), and the reads of the clip's root translation and of a
// phase-locked slave's position that the decoders and locks serve.
#include "common/engine/graphics/EAnimController.h"

#include "common/base/core/AnimChannelBits.h"
#include "common/base/core/RotDecomp.h"
#include "common/base/core/ScalarDecomp.h"
#include "common/base/core/Vec3Decomp.h"
#include "common/base/tovalloc/OvHeap.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// A decoder of kind D over the stream at bit start, or null when none can
// be had. The clip's reader checked every streamed channel against the
// stream's bits.
template <class D>
D* NewDecoder(EBitArray& stream, int32_t start)
{
    // The keyed decoders' own allocation answers null when refused.
    D* d = nullptr;
    if constexpr (std::is_same_v<D, EVisInfoDecomp>) d = new (std::nothrow) D;
    else d = new D;
    if (d) d->Init(&stream, start);
    return d;
}

// Whether the channel at position p, when streamed, got its decoder.
template <class D>
bool MakeStream(EBitArray& stream, int32_t p, D*& out)
{
    if (p >= 0) return true;
    out = NewDecoder<D>(stream, -p);
    return out != nullptr;
}

// Subtracting whole turns as the console did, with a bound for absurd
// phases.
float WrapPhase(float f)
{
    for (int i = 0; f > 1.0f && i < 64; ++i) f -= 1.0f;
    if (f > 1.0f) f = std::fmod(f, 1.0f);
    return f;
}

}  // namespace

void EAnimController::CreateStreams(EACTrack* pTrack)
{
    if (!pTrack || !pTrack->pRAnim) return;
    const int32_t n = GetNodeCount();
    if (n <= 0 || pTrack->pRAnim->m_nodes.GetSize() < n) return;
    if (!CreateNodeStreams(pTrack, n)) return;
    pTrack->vInitialRootTrans = RootTransAt(pTrack, 0.0f);
    CreateMorphStreams(pTrack);
}

bool EAnimController::CreateNodeStreams(EACTrack* pTrack, int32_t n)
{
    auto* const sets = static_cast<EACTrackNodeStreams*>(MainHeap()->MallocWrapper(sizeof(EACTrackNodeStreams) * size_t(n), 0));
    if (!sets) return false;
    std::memset(sets, 0, sizeof(EACTrackNodeStreams) * size_t(n));
    pTrack->nodeStreams = sets;
    ERAnim& clip = *pTrack->pRAnim.Ptr();
    EBitArray& stream = clip.m_streamData;
    for (int32_t i = 0; i < n; ++i) {
        const EAnimNodeDataPos& c = clip.m_nodes[i];
        EACTrackNodeStreams& s = sets[i];
        if (c.rot < 0) {
            const bool oneAxis = anim_bits::ReadBit(stream, -int64_t(c.rot));
            const bool made = oneAxis ? (s.pRotDecomp1Dof = NewDecoder<ERotDecomp1Dof>(stream, -c.rot + 1)) != nullptr
                                      : (s.pRotDecomp = NewDecoder<ERotDecomp>(stream, -c.rot + 1)) != nullptr;
            if (!made) return false;
        }
        if (!MakeStream(stream, c.trans, s.pTransDecomp) || !MakeStream(stream, c.scale, s.pScaleDecomp) ||
            !MakeStream(stream, c.visibility, s.pVisInfoDecomp) ||
            !MakeStream(stream, c.lightColor, s.pLightColorDecomp) ||
            !MakeStream(stream, c.lightIntensity, s.pLightIntensityDecomp) ||
            !MakeStream(stream, c.lightAttenuationStart, s.pLightAttenuationStartDecomp) ||
            !MakeStream(stream, c.cameraFOV, s.pCameraFOVDecomp)) {
            return false;
        }
    }
    return true;
}

// Channels past the pose's 24 weights are never evaluated: they get no
// decoder.
void EAnimController::CreateMorphStreams(EACTrack* pTrack)
{
    ERAnim& clip = *pTrack->pRAnim.Ptr();
    int32_t count = clip.m_morphWeightChannels.GetSize();
    if (count > kEACMaxMorphWeights) count = kEACMaxMorphWeights;
    pTrack->morphWeightStreams.SetSize(count, 0);
    if (pTrack->morphWeightStreams.GetSize() != count) return;
    for (int32_t k = 0; k < count; ++k) {
        ScalarDecomp* decoder = nullptr;
        MakeStream(clip.m_streamData, clip.m_morphWeightChannels[k].m_morphWeightChannelPos, decoder);
        pTrack->morphWeightStreams[k].pMorphWeightDecomp = decoder;
    }
}

void EAnimController::DestroyStreams(EACTrack* pTrack)
{
    if (!pTrack) return;
    if (EACTrackNodeStreams* const sets = pTrack->nodeStreams) {
        const int32_t n = GetNodeCount();
        for (int32_t i = 0; i < n; ++i) {
            EACTrackNodeStreams& s = sets[i];
            delete s.pRotDecomp;
            delete s.pRotDecomp1Dof;
            delete s.pTransDecomp;
            delete s.pScaleDecomp;
            delete s.pVisInfoDecomp;
            delete s.pLightColorDecomp;
            delete s.pLightIntensityDecomp;
            delete s.pLightAttenuationStartDecomp;
            delete s.pCameraFOVDecomp;
            std::memset(&s, 0, sizeof s);
        }
        MainHeap()->Free(sets);
        pTrack->nodeStreams = nullptr;
    }
    for (int32_t k = 0; k < pTrack->morphWeightStreams.GetSize(); ++k) {
        delete pTrack->morphWeightStreams[k].pMorphWeightDecomp;
    }
    pTrack->morphWeightStreams.Deallocate();
}

EVec3 EAnimController::GetAnimRootNodeTrans(const EACTrack* pTrack) const
{
    const EVec3 zero(0.0f);
    if (!pTrack || !pTrack->pRAnim || GetNodeCount() <= 0) return zero;
    const ERAnim& clip = *pTrack->pRAnim.Ptr();
    if (clip.m_nodes.GetSize() <= 0) return zero;
    const int32_t p = clip.m_nodes[0].trans;
    if (p > 0) {
        if (int64_t(p) + 3 > clip.m_constantData.GetSize()) return zero;
        return {clip.m_constantData[p], clip.m_constantData[p + 1], clip.m_constantData[p + 2]};
    }
    if (p < 0 && pTrack->nodeStreams && pTrack->nodeStreams[0].pTransDecomp) {
        return pTrack->nodeStreams[0].pTransDecomp->GetFrame(pTrack->pos);
    }
    return zero;
}

EVec3 EAnimController::RootTransAt(EACTrack* pTrack, float pos) const
{
    const float kept = pTrack->pos;
    pTrack->pos = pos;
    const EVec3 v = GetAnimRootNodeTrans(pTrack);
    pTrack->pos = kept;
    return v;
}

float EAnimController::GetSlavePos(const EACTrack* pSlave, const EACTrack* pMaster) const
{
    if (!pSlave || !pMaster || pMaster->LastFrame() <= 0) return 0.0f;
    const float f = WrapPhase(pMaster->pos / float(pMaster->LastFrame()) + pSlave->phaseLockOffset);
    return f * float(pSlave->LastFrame());
}
