// AwarenessManager: what a person notices without a tree asking. Each
// animated person's animator owns one; it turns the head, and past the
// head's limit the torso, towards the object the person is aware of through
// a procedural track of the person's controller; reacts to the selected
// person it remembers strongly with a thought sprite, an upper-body clip or
// a whole-body turn; looks at nearby passive influences and plays their
// overlay; and in the rain has an adult hold the family's umbrella or
// newspaper. The animator calls one update step per simulator frame and one
// render step; chimps and boars own one that does nothing.
#pragma once

#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"

#include <cstdint>

struct AnimRef;
struct EACNodeState;
struct EACTrack;
struct EMat4;
class EAnimController;
class ERCharacter;
class EVok;
class SAnimator2;
class cXObject;
class cXPerson;

class AwarenessManager {
public:
    enum eAwarenessAction : int32_t {
        kAwarenessNone = 0,
        kAwarenessHeadTurn = 1,
        kAwarenessUpperBodyAction = 2,
        kAwarenessWholeBodyAction = 3,
        kAwarenessNumAwarenessActions = 4,
    };

    // m_stateFlags bits.
    static constexpr uint32_t kPlayerControlBit = 0x1;
    static constexpr uint32_t kLookActiveBit = 0x2;
    static constexpr uint32_t kInstallTrackBit = 0x4;
    static constexpr uint32_t kLookReleasedBit = 0x8;
    static constexpr uint32_t kMemoryAnimLoadingBit = 0x10;
    static constexpr uint32_t kSimulatorTargetBit = 0x20;
    static constexpr uint32_t kInfluenceLoadingBit = 0x40;
    static constexpr uint32_t kInfluenceTargetBit = 0x80;
    static constexpr uint32_t kInfluenceTrackBit = 0x100;
    static constexpr uint32_t kAutoCarryBit = 0x200;
    static constexpr uint32_t kUmbrellaBit = 0x400;
    static constexpr uint32_t kTargetKilledBit = 0x800;
    static constexpr uint32_t kCarryAnimLoadingBit = 0x1000;

    static constexpr float kAwarenessSmallEpsilon = 0.0001f;

    // The rain props, by what the family holds.
    static constexpr uint32_t kUmbrellaPropId = 0x1F5AFFFD;
    static constexpr uint32_t kNewspaperPropId = 0x8919F4C7;
    static constexpr int32_t kUmbrellaHoldAnim = 11;
    static constexpr int32_t kNewspaperHoldAnim = 15;
    static constexpr int16_t kUmbrellaToken = 24;
    static constexpr int16_t kNewspaperToken = 139;
    static constexpr int32_t kUmbrellaRainCarry = 2;
    static constexpr int32_t kNewspaperRainCarry = 1;

    AwarenessManager();
    virtual void Init(SAnimator2* animator, EAnimController* controller);
    virtual ~AwarenessManager();
    AwarenessManager(const AwarenessManager&) = delete;
    AwarenessManager& operator=(const AwarenessManager&) = delete;
    virtual EQuat GetFirstNodeRotation(float dt, const EVec3& limit);
    virtual EQuat GetSecondNodeRotation(const EVec3& limit);
    virtual void handleAwarenessTurningAnimation();
    virtual bool SetAwarenessTargetAngle(cXObject* target);
    virtual void RelationshipAwarenessCheck(uint32_t animState);
    virtual void RainAwarenessCheck();
    virtual void PassiveInfluenceAwarenessCheck(uint32_t animState);
    virtual bool StartPassiveInfluenceAnimation(const AnimRef* skill);
    virtual int32_t CanSeePlayer();
    virtual void startAutoCarry();

    void Reset();

    // Per frame.
    void SetTimeMultiplier(float m) { m_timeMultiplier = m; }
    void AwarenessCheck(uint32_t animState);
    void handleAwarenessAnimations(uint32_t animState);

    // The object the simulator makes the person aware of.
    bool SetAwareOfObject(cXObject* obj);
    void SetAwareOfObjectKilled(cXObject* obj);
    bool ClearAwareOfObject(cXObject* obj);
    cXObject* GetAwareOfObject() const { return m_pAwareOfObject; }

    int32_t GetAwarenessAction() const { return m_awarenessAction; }
    bool IsMemoryAwarenessAnimPending() const { return (m_stateFlags & kMemoryAnimLoadingBit) != 0; }
    bool IsMemoryAwarenessAnimDone() const;
    bool IsAutoCarryActive() const { return (m_stateFlags & kAutoCarryBit) != 0; }
    void SetPlayerControl(bool on);
    bool AwarenessAutoRunCheck(float routeDistance) const;
    // Whether it rains on the lot is the simulator's global 2.
    static void SetIsRaining(bool raining);

    // The look's node callbacks; the user parameter names the manager.
    static void AwarenessAnimateHeadLeadsMotion(uintptr_t userParam, EACTrack* track, const EMat4& orient,
                                                ERCharacter* character, EACNodeState* nodeStates);
    static void AwarenessAnimateTorsoLeadsMotion(uintptr_t userParam, EACTrack* track, const EMat4& orient,
                                                 ERCharacter* character, EACNodeState* nodeStates);

    // The parts of the update step.
    void UpdateAwarenessAngle(uint32_t animState);
    bool ShouldAwarenessBeActive(uint32_t animState);
    float GetDeltaAngleToTargetObject(cXObject* target);
    cXPerson* GetPlayerObject(int32_t) const;

    // Memory reactions.
    bool IsTimeToCheckMemoryAwareness(uint32_t animState);
    void MemoryAwarenessCheck(uint32_t animState);
    void GetActiveMemoryCategory(cXObject* other, int32_t& category, int32_t& value);
    void SetMemoryAwarenessActionToTry(cXObject* other);
    void getAwarenessSkillID(int32_t action, int32_t category, const AnimRef*& ref);
    void StartMemoryAwarenessSprite();
    bool SetPendingMemoryAwarenessAnim(int32_t action, int32_t category);
    void StartMemoryAwarenessAnimation(int32_t action, int32_t category);
    void handleMemoryAwarenessAnimation(uint32_t animState);
    void ClearPendingMemoryAwarenessAnim();
    void MemoryAwarenessClearAction();
    // The reaction clip and thought sprite of a memory category (0 for
    // none outside 0..7).
    static int32_t MemoryAnimIndex(int32_t category);
    static int32_t MemorySpriteId(int32_t category);

    // Passive influences and the rain carry.
    void StopPassiveInfluenceAnimation();
    void handlePassiveInfluenceAnimation(uint32_t animState);
    void getPassiveInfluenceSkillID(int8_t kind, const AnimRef*& ref);
    bool shouldAutoCarry();
    void endAutoCarry();
    void ClearPendingCarryAnim();

    uint32_t m_stateFlags = 0;
    SAnimator2* m_pSAnimator = nullptr;
    EAnimController* m_pAC = nullptr;
    EVec3 m_faceRot{0.0f};
    float m_timeFromLastAwarenessCheck = 0.0f;
    int32_t m_activeMemoryCategory = -1;
    eAwarenessAction m_awarenessAction = kAwarenessNone;
    cXObject* m_pAwareOfObject = nullptr;
    EVec3 m_GoalAwarenessDirection{0.0f};
    int32_t m_headBoneIndex = 0;
    int32_t m_torsoBoneIndex = 0;
    float m_timeMultiplier = 0.0f;
    float m_pauseMultiplier = 0.0f;
    cXPerson* m_pPerson = nullptr;
    EVok* m_pVok = nullptr;
    uint32_t m_pendingAnim = 0;
    uint32_t m_pendingMemoryAwarenessAnim = 0;
    int32_t m_PropId = -1;
    float m_HungerTimer = 0.0f;
    const AnimRef* m_PassiveInfluenceSkill = nullptr;

private:
    // Chimps, boars and a manager not yet bound to a person.
    bool IsAnimal() const;
    void NewCheckPhase();
    // The look straight ahead, no target, no reaction, a new check phase.
    void ForgetReaction();
    void FollowDrawable();
    void NodeCallback(bool headLeads, EACNodeState* nodeStates);
    void PlaceNodeRotation(EACNodeState* nodeStates, int32_t node, const EQuat& q, bool replace) const;
};
