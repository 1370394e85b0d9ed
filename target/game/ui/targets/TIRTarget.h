// TIRTarget: the iris screen the loading screen closes over the old picture
// and opens over the new one. Until the interface framework lands this is
// its least stand-in: it loads at once, and a transition in (closing) or out
// (opening) takes half a second of the frames the interface's update step
// gives it through UpdateAll. One iris lives at a time.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class TIRTarget : public UIObjectBase {
public:
    TIRTarget() { s_pLive = this; }
    ~TIRTarget() override
    {
        if (s_pLive == this) s_pLive = nullptr;
    }

    bool IsLoaded() const { return true; }
    bool IsInTransition() const { return m_direction != kNone && !Finished(); }
    bool IsTransitionInDone() const { return m_direction == kIn && Finished(); }
    bool IsTransitionOutDone() const { return m_direction == kOut && Finished(); }
    void TransitionIn() { Start(kIn); }
    void TransitionOut() { Start(kOut); }

    // The interface's per-frame update of the live iris.
    static void UpdateAll(float seconds)
    {
        if (s_pLive && s_pLive->m_direction != kNone) s_pLive->m_seconds += seconds;
    }
    static TIRTarget* GetLive() { return s_pLive; }

    // Half a second; a hair under so 25 frames of 0.02 s, summed in floats,
    // finish on the 25th.
    static constexpr float kTransitionSeconds = 0.5f - 1e-4f;

private:
    enum Direction { kNone, kIn, kOut };
    void Start(Direction d)
    {
        m_direction = d;
        m_seconds = 0.0f;
    }
    bool Finished() const { return m_seconds >= kTransitionSeconds; }

    Direction m_direction = kNone;
    float m_seconds = 0.0f;

    static inline TIRTarget* s_pLive = nullptr;
};
