// OVLTarget: the maker's logo screen. Until the front end lands this is its
// least stand-in: it shows from construction and is done once the frames
// the interface's update step gives it through UpdateAll add up to its three
// seconds. One logo screen lives at a time.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class OVLTarget : public UIObjectBase {
public:
    // Three seconds; a hair under so 150 frames of 0.02 s, summed in floats,
    // finish on the 150th.
    static constexpr float kShowSeconds = 3.0f - 1e-4f;

    OVLTarget()
    {
        s_pLive = this;
        ++s_Created;
    }
    ~OVLTarget() override
    {
        if (s_pLive == this) s_pLive = nullptr;
    }

    bool IsDone() const { return m_seconds >= kShowSeconds; }

    static void UpdateAll(float seconds)
    {
        if (s_pLive) s_pLive->m_seconds += seconds;
    }
    static int32_t CountCreated() { return s_Created; }

private:
    float m_seconds = 0.0f;

    static inline OVLTarget* s_pLive = nullptr;
    static inline int32_t s_Created = 0;
};
