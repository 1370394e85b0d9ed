// CachedVokRenderManager: the story sequences' family members, one renderer
// (owned) per slot 0..5 over the person model cache's entry of that number,
// each switched on or off by the sequence. A slot switched off keeps its
// renderer; every per-slot call on an empty slot or a number outside 0..5
// does nothing. The sequence manager owns it; application thread only.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class CachedVokRenderer;
class ERC;

class CachedVokRenderManager {
public:
    static constexpr int32_t kNumVoks = 6;

    CachedVokRenderManager() = default;
    ~CachedVokRenderManager();
    CachedVokRenderManager(const CachedVokRenderManager&) = delete;
    CachedVokRenderManager& operator=(const CachedVokRenderManager&) = delete;

    // The slot's toggle is left as it was.
    void AddVokForRendering(int32_t i);
    void AddAllCachedVoksForRendering();
    void RemoveOneRenderer(int32_t i);
    void TurnOffAllVoks();
    void SetVokRenderToggle(int32_t i, bool on);
    void SetVokPosition(int32_t i, const EVec3& pos);
    void SetVokAnimation(int32_t i, const char* name);
    // The identity unless the slot's renderer has the bone.
    void GetVokBoneOrientation(int32_t i, int32_t bone, EMat4& out) const;
    void Update();
    void Render(ERC* prc);
    void TurnOnBoneRendering();
    void TurnOffBoneRendering();

    // Null for an empty slot or a number outside 0..5.
    const CachedVokRenderer* GetRenderer(int32_t i) const { return Known(i) ? m_VokCacheRenderers[i] : nullptr; }
    bool IsVokOn(int32_t i) const { return Known(i) && m_bVokCacheRenderToggles[i]; }
    int32_t CountVoksOn() const;

private:
    static bool Known(int32_t i) { return i >= 0 && i < kNumVoks; }
    CachedVokRenderer* Renderer(int32_t i) const { return Known(i) ? m_VokCacheRenderers[i] : nullptr; }

    CachedVokRenderer* m_VokCacheRenderers[kNumVoks] = {};
    bool m_bVokCacheRenderToggles[kNumVoks] = {};
};
