// EACTrack: one track of the animation controller, playing a clip (or a
// procedural callback) with its own position, speed, weight, fade and
// phase lock, and owning one channel decoder per streamed channel of its
// clip. The flags name a track's kind and blend role and select tracks in
// every by-flag operation of EAnimController, which owns the tracks.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/EVec.h"
#include "common/base/core/RedBlackTree.h"
#include "common/engine/graphics/EACNodeState.h"
#include "common/engine/resource/Anim.h"

#include <cstdint>

class ERCharacter;
class ERotDecomp;
class ERotDecomp1Dof;
class EVec3Decomp;
class EVisInfoDecomp;
class ScalarDecomp;
struct EMat4;

enum eTrackFlags : uint32_t {
    E_AC_NO_TRACK = 0,
    E_AC_IDLE_TRACK = 1,
    E_AC_GENERIC_IDLE_TRACK = 1,
    E_AC_WALK_TRACK = 2,
    E_AC_STANDING_START_SHUFFLE_TRACK = 4,
    E_AC_MOVING_START_SHUFFLE_TRACK = 8,
    E_AC_SHUFFLE_TRACK = 12,
    E_AC_NON_SKILL_TRACKS = 15,
    E_AC_SKILL_TRACK = 16,
    E_AC_SKILL_IDLE_TRACK = 32,
    E_AC_IS_IDLE_TRACK = 33,
    E_AC_IS_SKILL_TRACK = 48,
    E_AC_SIDESTEP_TRACK = 64,
    E_AC_FULL_BODY_AWARENESS_TRACK = 128,
    E_AC_IDLE_OVERLAY_TRACK = 256,
    E_AC_GENERIC_OVERLAY_TRACK = 256,
    E_AC_GENERIC_PROCEDURAL_OVERLAY_TRACK = 256,
    E_AC_PASSIVE_INFLUENCE_TRACK = 512,
    E_AC_AWARENESS_ANIM_TRACK = 1024,
    E_AC_CARRY_TRACK = 2048,
    E_AC_AUTO_CARRY_TRACK = 4096,
    E_AC_HAPPY_SAD_TRACK = 8192,
    E_AC_AWARENESS_PROCEDURAL_TRACK = 16384,
    E_AC_FX_TRACK = 32768,
    E_AC_MOVE_CURVE_TRACK = 65536,
    E_AC_MAIN_TRACK = 0x20000,
    E_AC_RUNS_ON_MAIN_TRACK = 0x200FF,
    E_AC_TRACK_NEWLY_STARTED = 0x40000,
    E_AC_OUTGOING_TRACK = 0x80000,
    E_AC_MIRROR_IMMEDIATE = 0x2000000,
    E_AC_STATIC_BLEND_TRACK = 0x4000000,
    E_AC_BACKWARDS_TRACK = 0x8000000,
    E_AC_SUSPENDED_TRACK = 0x10000000,
    E_AC_IS_MIRRORED = 0x20000000,
    // Never written: the outgoing position lives in EACTrack::outgoingPos,
    // since six main tracks need positions 0 to 4.
    E_AC_OUTGOING_INDEX_MASK = 0xC0000000,
};

enum eAnimatedObjectType : int32_t {
    E_AC_VOK_TYPE = 0,
    E_AC_OBJECT_TYPE = 1,
    E_AC_CAMERA_TYPE = 2,
    E_AC_DOV_TYPE = 3,
    E_AC_HOUSE_SELECT_MAP_TYPE = 4,
    E_AC_SINGLE_ANIM_TYPE = 5,
    E_AC_OBJECT_WITH_OVERLAY_TYPE = 6,
};

enum eAnimMirrorAxis : int32_t { E_AC_X_AXIS = 0, E_AC_Y_AXIS = 1, E_AC_Z_AXIS = 2 };

// The fade, in seconds, a caller gets by passing -1.
inline constexpr float kEACDefaultBlendTime = 0.2f;
inline constexpr int32_t kEACMaxMorphWeights = 24;
inline constexpr int32_t kEACBlendRoles = 9;

// Bits of a clip definition's flags that the controller reads.
inline constexpr uint32_t kAnimDefRootX = 0x1;
inline constexpr uint32_t kAnimDefRootY = 0x2;
inline constexpr uint32_t kAnimDefRootZ = 0x4;
inline constexpr uint32_t kAnimDefRootAxes = 0x7;
inline constexpr uint32_t kAnimDefAdditive = 0x100;
inline constexpr uint32_t kAnimDefOwnFadeOut = 0x400;

struct EACTrackNodeStreams {
    ERotDecomp* pRotDecomp;
    ERotDecomp1Dof* pRotDecomp1Dof;
    EVec3Decomp* pTransDecomp;
    EVec3Decomp* pScaleDecomp;
    EVisInfoDecomp* pVisInfoDecomp;
    EVec3Decomp* pLightColorDecomp;
    ScalarDecomp* pLightIntensityDecomp;
    ScalarDecomp* pLightAttenuationStartDecomp;
    ScalarDecomp* pCameraFOVDecomp;
};

struct EACTrackMorphWeightChannelStreams {
    ScalarDecomp* pMorphWeightDecomp = nullptr;
};

// One pose: a state per skeleton node and the morph weights.
struct EACAttributeStates {
    EACNodeState* m_nodeStates = nullptr;
    bool m_usingMorphWeights = false;
    float* m_morphWeightStates = nullptr;
};

struct EACTrack;

using EACUpdateCallback = void (*)(uintptr_t userParam, EACTrack* track, ERCharacter* character, EVec3& vTransDelta,
                                   EVec3& vRotDelta);
using EACComputeCallback = void (*)(uintptr_t userParam, EACTrack* track, const EMat4& mOrient,
                                    ERCharacter* character, EACNodeState* nodeStates);
using EACCleanupCallback = void (*)(uintptr_t cleanupParam, uint32_t cleanupFlags);

struct EACTrack {
    EACTrack() = default;
    EACTrack(const EACTrack&) = delete;
    EACTrack& operator=(const EACTrack&) = delete;

    bool HasRootMotion() const { return (animDef.flags & kAnimDefRootAxes) != 0; }
    bool IsAdditive() const { return (animDef.flags & kAnimDefAdditive) != 0; }
    // The clip's last frame; 0 without a clip or with a single frame.
    int32_t LastFrame() const { return pRAnim && pRAnim->m_nFrames > 1 ? pRAnim->m_nFrames - 1 : 0; }
    float BlendFactor(int32_t node) const { return blendFactors ? blendFactors[node] : 1.0f; }

    EAnimDef animDef;
    EACUpdateCallback pfnUpdateCallback = nullptr;
    EACComputeCallback pfnComputeCallback = nullptr;
    EACCleanupCallback pfnCleanupCallback = nullptr;
    uintptr_t userParam = 0;
    uint32_t flags = 0;
    // The track's place in the controller's outgoing order while it carries
    // E_AC_OUTGOING_TRACK.
    uint8_t outgoingPos = 0;
    uintptr_t cleanupParam = 0;
    uint32_t cleanupFlags = 0;
    int32_t id = 0;
    int32_t lastSetPosFrame = 0;
    float time = 0.0f;
    float pos = 0.0f;
    float lastPos = -1.0f;
    float lastEventPos = -1.0f;
    float speed = 1.0f;
    float intensity = 1.0f;
    float blendSpeed = 0.0f;
    float blendThreshold = 0.0f;
    float blendU = 0.0f;
    float blendStart = 0.0f;
    float blendTarget = 0.0f;
    float blendDuration = 0.0f;
    float blendM1 = 0.0f;
    float blendM2 = 0.0f;
    int32_t phaseLockMaster = -1;
    float phaseLockOffset = 0.0f;
    TRPtr<ERAnim> pRAnim;
    EVec3 vInitialRootTrans{0.0f};
    TRedBlackTree<int32_t, EACTrack*> slaveTracks;
    EACTrackNodeStreams* nodeStreams = nullptr;
    TArray<EACTrackMorphWeightChannelStreams> morphWeightStreams;
    const float* blendFactors = nullptr;
    uint8_t blendType = 0;
    bool animComplete = false;
    bool active = false;
    uint32_t animID = 0;
    float scale = 1.0f;
};
