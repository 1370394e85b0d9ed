// SAnimator: what the simulator asks of a person's animator. The person
// owns one, made by the animator factory; SAnimator2 implements it and is
// the base of the concrete animators.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include <cstdint>

struct EMat4;
class ERC;
class EShader;
class PropRef;
class ReconBuffer;
class StackElem;
class cXObject;
class cXPerson;

class SAnimator {
public:
    // Values run from 0 without gaps, so kBoneIDMax can size an array with a slot for each bone; a
    // new bone goes before it.
    enum BoneIdx : int32_t {
        kRightHandBoneID = 0,
        kLeftHandBoneID = 1,
        kHeadBoneID = 2,
        kPelvisBoneID = 3,
        kTorsoBoneID = 4,
        kSpineBone0ID = 5,
        kSpineBone1ID = 6,
        kSpineBone2ID = 7,
        kNeckBone0ID = 8,
        kNeckBone1ID = 9,
        kLeftFootBoneID = 10,
        kRightFootBoneID = 11,
        kBoneIDMax = 12,
    };

    // Virtual, so deleting through this interface runs the animator's own cleanup of particles,
    // costume and props.
    virtual ~SAnimator() = default;
    // Binds the animator to its person. SAnimator2 also accepts null and may be initialised again.
    virtual bool Initialize(cXPerson* person) = 0;
    virtual void Render(int32_t) = 0;
    virtual void Update() = 0;
    virtual void Reset() = 0;
    virtual void ResetSuits() = 0;
    virtual void SnapToGrid() = 0;
    virtual void ForceLocation() = 0;
    virtual TreeReturnCode TryAnimate(StackElem* elem, AnimateNewParam param) = 0;
    virtual TreeReturnCode TryIdleAnimate(StackElem* elem, XPrimParam param) = 0;
    // SAnimator2 answers kEngaged while the model loads or the change runs, and kTrueComplete once
    // there is nothing left to wait for.
    virtual TreeReturnCode TryChangeSuit() = 0;
    virtual void SetAnimDisplacements(float x, float y, float facing) = 0;
    virtual bool BeginFollow(float routeDistance) = 0;
    virtual TreeReturnCode FollowOneStep() = 0;
    virtual bool EndFollow() = 0;
    virtual bool IsFollowing() const = 0;
    virtual bool IsInterruptable() const = 0;
    // Takes the oldest event off the queue; false when it is empty. SAnimator2 lets event be null
    // to discard one.
    virtual bool DequeueAnimEvent(int32_t* event) = 0;
    // One routine both saves and loads, depending on the buffer's direction. In SAnimator2 the
    // version matters only when reading.
    virtual void ReconStream(ReconBuffer* r, int32_t version) = 0;
    virtual void ResetCensorship() = 0;
    virtual void SetPixelated(int32_t level) = 0;
    virtual void Dress(const PropRef* prop) = 0;
    virtual bool PreloadDress(const PropRef* prop) = 0;
    virtual void Undress(const PropRef* prop) = 0;
    virtual void GetCarryHandPosAndDir(EVec3& pos, EVec3& dir, EMat4& orient, uint32_t flags) = 0;
    virtual void DrawProps(ERC* rc, bool inWindow, EShader* shader) = 0;
    virtual void DrawCensor(ERC* rc) = 0;
    // SAnimator2 answers for the right hand, head and pelvis and leaves out as it was for other
    // bones, so callers should set it beforehand.
    virtual void GetBonePos(BoneIdx bone, EVec3& out) const = 0;
    virtual EVec3* GetPos() = 0;
    virtual void GetBonePosAndDirForParticle(uint32_t node, EMat4& out) = 0;
    virtual void AttachParticleEffect(uint32_t bone, uint32_t effect, int32_t relationship) = 0;
    virtual void DetachParticleEffect(uint32_t bone, uint32_t effect, int32_t relationship) = 0;
    virtual int32_t StartParticleEffectFromOrvelPrimitive(uint32_t guid, uint32_t duration) = 0;
    // In SAnimator2 this also turns the animation's facing to the person's, whichever value is
    // passed.
    virtual void SetIdleInitialized(bool on) = 0;
    virtual float GetRealDir() const = 0;
    virtual void SetAwareOfObject(cXObject* obj) = 0;
    virtual void SetAwareOfObjectKilled(cXObject* obj) = 0;
    virtual void ClearAwareOfObject(cXObject* obj) = 0;
};
