// HalomarkModel: the drawn part of the selection marker, a model that bobs,
// spins, tilts and grows with the camera's zoom, and its optional shadow.
// It holds one reference on each model it shows. The marker drives it each
// frame; the catalogue screen may use one on its own. Application thread.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;
class ERModel;

class HalomarkModel {
public:
    HalomarkModel();
    ~HalomarkModel();
    HalomarkModel(const HalomarkModel&) = delete;
    HalomarkModel& operator=(const HalomarkModel&) = delete;

    // Both answer the id held before; the held id again changes nothing, 0
    // holds nothing.
    uint32_t SetModel(unsigned int id);
    uint32_t SetShadow(unsigned int id);
    ERModel* GetModel() const { return m_pModel; }
    ERModel* GetShadow() const { return m_pShadow; }

    void Update();
    void Draw(ERC* rc);
    void DrawShadow(ERC* rc);
    // Width and top height of the drawn marker; untouched without a model.
    void GetExtents(EVec2& out) const;

    float m_scale = 1.0f;
    float m_zScale = 1.0f;
    float m_tilt = 0.0f;
    EVec3 m_position{0.0f};
    float m_baseHeightOffset = 0.0f;
    float m_currentHeightOffset = 0.0f;
    bool m_bBob = false;
    bool m_bRotate = false;
    ERModel* m_pModel = nullptr;
    ERModel* m_pShadow = nullptr;
    float m_bobTime = 0.0f;
    float m_bobTheta = 0.0f;
    int32_t m_bobDir = 0;
    EMat4 m_modelMatrix;

private:
    static uint32_t Swap(ERModel*& held, unsigned int id);
};
