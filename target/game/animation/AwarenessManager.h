// AwarenessManager: what a person looks at and reacts to. Until awareness
// lands this is its least stand-in: it is bound to its animator and
// controller, keeps the object the person is aware of and the time
// multiplier it was given, and its per-frame calls do nothing. Rain is
// already the simulator's global 2, which the trees read.
#pragma once

#include "target/game/simulator/core/cSimulator.h"

class EAnimController;
class SAnimator2;
class cXObject;

class AwarenessManager {
public:
    void Init(SAnimator2* animator, EAnimController* controller)
    {
        m_pAnimator = animator;
        m_pAC = controller;
    }
    void Reset() { m_pAwareOf = nullptr; }
    void SetTimeMultiplier(float m) { m_TimeMultiplier = m; }
    void AwarenessCheck(int) {}
    void handleAwarenessAnimations(int) {}
    static void SetIsRaining(bool raining)
    {
        if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(2, raining ? 1 : 0);
    }
    bool IsAutoCarryActive() const { return false; }
    // No awareness runs yet, so nobody runs of their own accord and no
    // reaction holds up an awareness turn.
    bool AwarenessAutoRunCheck(float) const { return false; }
    int32_t GetAwarenessAction() const { return 0; }
    bool IsMemoryAwarenessAnimPending() const { return false; }
    bool IsMemoryAwarenessAnimDone() const { return false; }

    void SetAwareOfObject(cXObject* obj) { m_pAwareOf = obj; }
    void SetAwareOfObjectKilled(cXObject* obj)
    {
        if (m_pAwareOf == obj) m_pAwareOf = nullptr;
    }
    void ClearAwareOfObject(cXObject* obj) { SetAwareOfObjectKilled(obj); }
    cXObject* GetAwareOfObject() const { return m_pAwareOf; }

    SAnimator2* m_pAnimator = nullptr;
    EAnimController* m_pAC = nullptr;
    cXObject* m_pAwareOf = nullptr;
    float m_TimeMultiplier = 0.0f;
};
