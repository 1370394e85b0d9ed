// CachedVokRenderManager: draws the household's six people from the person
// cache, each with a place, an animation, an on/off toggle and, while bone
// rendering is on, the orientation the story sequence gives it. Until the
// person drawables land this is its least stand-in: it keeps what it is told
// per person (an index outside 0..5 changes nothing) and counts its frames.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>
#include <string>

class ERC;

class CachedVokRenderManager {
public:
    static constexpr int32_t kNumVoks = 6;

    void AddAllCachedVoksForRendering() { ++m_addAllCalls; }
    void TurnOffAllVoks()
    {
        for (bool& on : m_toggles) on = false;
    }
    void SetVokRenderToggle(int32_t n, bool on)
    {
        if (Known(n)) m_toggles[n] = on;
    }
    void SetVokPosition(int32_t n, const EVec3& place)
    {
        if (Known(n)) m_places[n] = place;
    }
    void SetVokAnimation(int32_t n, const char* name)
    {
        if (Known(n)) m_animations[n] = name ? name : "";
    }
    void TurnOnBoneRendering() { m_boneRendering = true; }
    void TurnOffBoneRendering() { m_boneRendering = false; }
    // The bone's orientation of person n: the identity moved to the person's
    // place, as no skeleton is posed here.
    void GetVokBoneOrientation(int32_t n, int32_t, EMat4& out) const
    {
        out.Id();
        if (Known(n)) out.PostTranslate(m_places[n]);
    }
    void Update() { ++m_updates; }
    void Render(ERC*) { ++m_renders; }

    bool IsVokOn(int32_t n) const { return Known(n) && m_toggles[n]; }
    int32_t CountVoksOn() const
    {
        int32_t count = 0;
        for (const bool on : m_toggles) count += on ? 1 : 0;
        return count;
    }

    bool m_toggles[kNumVoks] = {};
    EVec3 m_places[kNumVoks] = {EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f), EVec3(0.0f)};
    std::string m_animations[kNumVoks];
    bool m_boneRendering = false;
    int32_t m_addAllCalls = 0;
    int32_t m_updates = 0;
    int32_t m_renders = 0;

private:
    static bool Known(int32_t n) { return n >= 0 && n < kNumVoks; }
};
