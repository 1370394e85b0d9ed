// SAnimator2: a person's animator, and AnimatorFactory, which makes one of
// the four kinds (0 man, 1 woman, 5 chimp, 6 boar). Until the animators land
// these are headless least stand-ins: an animation, an idle animation or a
// change of suit completes at the call that starts it, awareness and the
// pixelation level are only kept, snaps and turns are counted, and the
// animator saves the record of an idle animator (worn props, the animate
// request's resume fields, the description from before a costume) so that a
// person's record reads and re-saves unchanged. Following walks the
// person's path (fDestList) headless at a fixed pace: every point but the
// last is walked to, and at the end the person turns towards the last one.
// A particle effect is only kept. Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/simulator/qdata/PrimParamRecords.h"

#include <cstdint>
#include <vector>

class DovVokDescription;
class ReconBuffer;
class PropRef;
class StackElem;
class cXObject;
class cXPerson;

class SAnimator2 {
public:
    enum Kind : int32_t { kMaleAdult = 0, kFemaleAdult = 1, kChimp = 5, kBoar = 6 };
    enum eFollowMode : int32_t {
        kFollowNone = 0,
        kFollowBegin = 1,
        kFollowStart = 2,
        kFollowMiddle = 3,
        kFollowEnd = 4,
    };
    enum eWalkRunStyle : int32_t { kDefaultWalkRunStyle = 0, kRunStyle = 1, kImmediateRunStyle = 2 };
    // How far a headless step goes along the path, in sixteenths of a tile.
    static constexpr int32_t kFollowStep = 8;

    explicit SAnimator2(int32_t kind = kMaleAdult) : m_Kind(kind) {}
    virtual ~SAnimator2();
    SAnimator2(const SAnimator2&) = delete;
    SAnimator2& operator=(const SAnimator2&) = delete;

    static void SetWallArrayDirty() { ++s_wallArrayDirtyCount; }
    // Whether it rains on the lot, for the people's animations; kept until
    // the animators read it.
    static void SetIsRaining(bool raining) { s_bIsRaining = raining; }
    static inline bool s_bIsRaining = false;
    static inline int32_t s_wallArrayDirtyCount = 0;
    // The wall pieces every person animator shares; headless, only whether
    // they are made.
    static void InitStaticAnimationElements() { s_bStaticElementsUp = true; }
    static void DeallocateStaticAnimationElements() { s_bStaticElementsUp = false; }
    static inline bool s_bStaticElementsUp = false;

    int32_t GetKind() const { return m_Kind; }
    cXPerson* GetPerson() const { return m_pPerson; }

    virtual void Initialize(cXPerson* person) { m_pPerson = person; }
    virtual void Reset() { ++m_Resets; }
    virtual void ResetSuits() { ++m_SuitResets; }
    virtual void ForceLocation() { SnapToGrid(); }
    // Headless, every request is done as soon as it is made.
    virtual TreeReturnCode TryAnimate(StackElem*, AnimateNewParam) { return kTrueComplete; }
    virtual TreeReturnCode TryIdleAnimate(StackElem*, XPrimParam) { return kTrueComplete; }
    virtual TreeReturnCode TryChangeSuit() { return kTrueComplete; }
    // A bad record (a prop count no stream could hold, a description that
    // does not read) fails the stream.
    virtual void ReconStream(ReconBuffer* r, int32_t version);
    virtual void SetPixelated(int32_t level) { m_Pixelated = level; }
    int32_t GetPixelated() const { return m_Pixelated; }
    virtual void SetIdleInitialized(bool on) { m_bIdleInitialized = on; }
    bool GetIdleInitialized() const { return m_bIdleInitialized; }
    virtual void SetAwareOfObject(cXObject* obj) { m_pAwareOf = obj; }
    virtual void SetAwareOfObjectKilled(cXObject* obj)
    {
        if (m_pAwareOf == obj) m_pAwareOf = nullptr;
    }
    virtual void ClearAwareOfObject(cXObject* obj) { SetAwareOfObjectKilled(obj); }
    virtual cXObject* GetAwareOfObject() const { return m_pAwareOf; }

    // Dressing: headless, a prop is worn (or taken off) at once and is
    // always loaded.
    virtual void Dress(const PropRef* prop);
    virtual bool PreloadDress(const PropRef* prop);
    virtual void Undress(const PropRef* prop);
    bool GetPlayerControl() const { return m_bPlayerControl; }
    void SetPlayerControl(bool on) { m_bPlayerControl = on; }

    // Following the person's path. BeginFollow is false when there is no
    // person or no path; FollowOneStep answers 1 once at the end of the path,
    // 2 while still walking and 0 when it is not following.
    virtual bool BeginFollow(float distance);
    virtual int32_t FollowOneStep();
    virtual bool EndFollow();
    virtual bool IsFollowing() const { return m_bFollowing; }
    virtual bool IsInterruptable() const { return true; }
    // The index in the path of the point being walked to.
    virtual int32_t GetCurDestNode() const { return m_CurDestNode; }
    eFollowMode GetFollowMode() const { return m_bFollowing ? kFollowMiddle : kFollowNone; }
    void EnableSmoothRoute() { m_bSmoothRoute = true; }
    bool IsSmoothRouteEnabled() const { return m_bSmoothRoute; }
    void SetWalkRunStyle(eWalkRunStyle style) { m_WalkRunStyle = style; }
    eWalkRunStyle GetWalkRunStyle() const { return m_WalkRunStyle; }
    bool IsSimulatorControlled() const { return !m_bPlayerControl; }
    uint8_t m_PortalWalkMode = 0;

    void SnapToGrid()
    {
        ++m_Snaps;
        PlaceBonesAtPerson();
    }
    void setAnimationDirectionToPersonDirection() { ++m_DirectionSyncs; }
    // The description saved when a costume went on; null when none is worn.
    DovVokDescription* GetNonCostumedVokDescription() const { return m_pNonCostumedVokDesc; }

    int32_t m_Snaps = 0;
    int32_t m_DirectionSyncs = 0;
    int32_t m_Resets = 0;
    int32_t m_SuitResets = 0;

    struct PropItem {
        bool drawInWindow = false;
        int32_t id = 0;
    };
    std::vector<PropItem> m_PropItemArray;

private:
    int32_t m_Kind;
    cXPerson* m_pPerson = nullptr;
    cXObject* m_pAwareOf = nullptr;
    int32_t m_Pixelated = 0;
    bool m_bIdleInitialized = false;
    bool m_bAnimatePrimitiveEntered = false;
    float m_fAnimInterval = 0.0f;
    int32_t m_iAnimDuration = 0;
    int32_t m_CurrentAnimationId = 0;
    int32_t m_SpecialOverrideAnimId = 0;
    bool m_bSpecialAnimOverride = false;
    int32_t m_iAnimatePrimitiveEventCount = 0;
    bool m_bCheckDrawCurtain = false;
    DovVokDescription* m_pNonCostumedVokDesc = nullptr;
    bool m_bPlayerControl = false;
    bool m_bFollowing = false;
    bool m_bSmoothRoute = false;
    int32_t m_CurDestNode = 0;
    float m_FollowDistance = 0.0f;
    eWalkRunStyle m_WalkRunStyle = kDefaultWalkRunStyle;

public:
    // Particle effects the trees start on the person: headless, nothing is
    // drawn; the request is kept and answered with what a test set (1,
    // started).
    virtual int32_t StartParticleEffectFromOrvelPrimitive(uint32_t guid, uint32_t duration)
    {
        ++m_ParticleEffects;
        m_LastParticleGuid = guid;
        m_LastParticleDuration = duration;
        return m_ParticleEffectAnswer;
    }
    int32_t m_ParticleEffects = 0;
    uint32_t m_LastParticleGuid = 0;
    uint32_t m_LastParticleDuration = 0;
    int32_t m_ParticleEffectAnswer = 1;

public:
    // A snap's offset of the drawn person from where it now stands (x and y
    // in sixteenths of a tile, facing in direction steps): headless, only
    // kept.
    void SetAnimDisplacements(float x, float y, float facing)
    {
        m_DisplaceX = x;
        m_DisplaceY = y;
        m_DisplaceFacing = facing;
        ++m_DisplacementSets;
    }
    float m_DisplaceX = 0.0f;
    float m_DisplaceY = 0.0f;
    float m_DisplaceFacing = 0.0f;
    int32_t m_DisplacementSets = 0;
    // Stand-in until the costumes land: the last costume, kept as given.
    int32_t GetLastCostume() const { return m_LastCostume; }
    void SetLastCostume(int32_t costume) { m_LastCostume = costume; }
    int32_t m_LastCostume = 0;

    // The live lot's save: what the head follows is forgotten.
    void ResetAwarenessManager() { m_pAwareOf = nullptr; }

public:
    // The drawn facing in radians (0 along +x, turning towards -y as it
    // grows). Headless nothing turns the drawing, so it is what was last set.
    float GetRealDir() const { return m_RealDir; }
    void SetRealDir(float radians) { m_RealDir = radians; }
    float m_RealDir = 0.0f;

public:
    enum BoneIdx : int32_t { kRightHandBoneID = 0, kLeftHandBoneID = 1, kHeadBoneID = 2, kPelvisBoneID = 3 };
    // Headless no skeleton moves: the head and pelvis stand over the
    // person's place at a standing person's heights, put there whenever the
    // person is snapped to the grid or steps along a route; the carry
    // position is what a test set, and a test may set the others after.
    // Any other bone leaves out unchanged.
    void GetBonePos(BoneIdx bone, EVec3& out) const;
    void PlaceBonesAtPerson();
    static constexpr float kHeadHeight = 1.6f;
    static constexpr float kPelvisHeight = 0.9f;
    EVec3 m_CarryPos{0.0f};
    EVec3 m_HeadPos{0.0f};
    EVec3 m_PelvisPos{0.0f};
    // Walking a route: headless, following the person's path.
    bool IsRouting() const { return m_bFollowing; }
    // The person's stored facing (object data 1, eight steps of 45 degrees,
    // step 2 along +x) in radians, -pi..pi; 0 without a person.
    float getPersonDirection() const;
};

class AnimatorFactory {
public:
    static AnimatorFactory& GetSingleton();
    // Null for a kind there is no animator of.
    SAnimator2* CreateAnimator(int32_t kind);
};
