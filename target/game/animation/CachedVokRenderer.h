// CachedVokRenderer: one family member of the person model cache shown by a
// story sequence without a simulated person: the cached model (not owned),
// its own animation controller on the adult skeleton, a place and a turn,
// or the pose the sequence gives bone by bone. The renderer manager owns it;
// application thread only.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/EAnimController.h"

#include <cstdint>

class ERC;
class VokModelMorvo;

class CachedVokRenderer {
public:
    static constexpr uint32_t kSkeletonId = 0x1FB80AF4;
    static constexpr uint32_t kDefaultIdleAnimId = 0xC00A15D1;
    // The controller works in model units, 4096 to a world unit.
    static constexpr float kModelScaler = 1.0f / 4096.0f;

    // A null model leaves the controller unset: such a renderer poses and
    // draws nothing.
    explicit CachedVokRenderer(VokModelMorvo* model);
    ~CachedVokRenderer() { m_AC.Shutdown(); }
    CachedVokRenderer(const CachedVokRenderer&) = delete;
    CachedVokRenderer& operator=(const CachedVokRenderer&) = delete;

    void SetPos(const EVec3& pos) { m_vPos = pos; }
    void SetAnim(const char* name);
    void Update();
    void Render(ERC* prc);
    // Leaves out as it was for a bone past the skeleton.
    void GetBoneOrientation(int32_t bone, EMat4& out) const;
    void SetIndex(unsigned int index) { m_index = index; }
    void TurnOnBoneRendering() { m_bUseBoneRendering = true; }
    void TurnOffBoneRendering() { m_bUseBoneRendering = false; }

    VokModelMorvo* GetModel() const { return m_pVokModel; }
    const EVec3& GetPos() const { return m_vPos; }
    const char* GetAnim() const { return m_szAnim; }
    unsigned int GetIndex() const { return m_index; }
    bool UsesBoneRendering() const { return m_bUseBoneRendering; }
    const EAnimController& GetAnimController() const { return m_AC; }

private:
    VokModelMorvo* m_pVokModel = nullptr;
    EAnimController m_AC;
    EVec3 m_vPos{0.0f};
    float m_fRot = 0.0f;
    const char* m_szAnim = nullptr;
    unsigned int m_index = 0;
    bool m_bUseBoneRendering = false;
};
