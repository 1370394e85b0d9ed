// ELevelDrawData: the level's drawing state shared by every drawable's draw
// and order-table callback. It caches the shader, matrices, animation
// controller and lights last sent to the render context, so a run of entries
// that share them sends each once; the Dirty calls make the next call send
// again. Setup starts each frame from the window and the outdoor light.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class E3DWindow;
class EAnimController;
class ERC;
class ERShader;
struct ELights;

class ELevelDrawData {
public:
    ELevelDrawData();

    void Setup(ERC* rc, E3DWindow* win, const EVec3& light);
    void ChangeShader(ERShader* s, unsigned pass);
    void ChangeShaderShadow(ERShader* s);
    // The controller's node matrices, as a list when useList is non-zero.
    void AnimController(EAnimController* ac, int useList);
    void ModelMatrix(const EMat4* m);
    void ForceModelMatrix(const EMat4* m);
    void ViewMatrix(const EMat4* m);
    void Lights(ELights* l);
    void DirtyLights() { m_plCurrLights = nullptr; }
    void DirtyViewMatrix() { m_pmCurrViewMatrix = nullptr; }
    void DirtyModelMatrix()
    {
        m_pmCurrModelMatrix = nullptr;
        m_pCurrAnimController = nullptr;
    }
    void DirtyShader();
    bool IsSortEnabled() const { return m_nSortMask == 0; }

    EMat4 m_mSkyDome;
    EMat4 m_mShadowView;
    EVec3 vEyePos{0.0f};
    EVec3 m_vOutsideLight{0.0f};
    ERC* prc = nullptr;
    E3DWindow* pWin = nullptr;
    int32_t m_nSortMask = 0;
    uint8_t m_DOFBackgroundRendered = 0;
    // The shader's address with bit 0 set marks a shadow-mask selection, so
    // the next plain selection of the same shader is sent again.
    uintptr_t m_pCurrShader = 0;
    const EMat4* m_pmCurrModelMatrix = nullptr;
    const EMat4* m_pmCurrViewMatrix = nullptr;
    EAnimController* m_pCurrAnimController = nullptr;
    ELights* m_plCurrLights = nullptr;
};
