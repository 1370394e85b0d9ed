// EIStaticModel: a drawable made of one model, placed in the world by its
// draw matrix; a person's body parts are such drawables. Until the drawables
// land this is its least stand-in: it holds the model (not owned), its
// model id and the matrix a test gives it. It is one of the level's instances.
#pragma once

#include "common/base/core/EMat4.h"
#include "target/game/level/EInstance.h"

class ELevelDrawData;
class ERModel;
struct EOrderTableData;

class EIStaticModel : public EInstance {
public:
    EIStaticModel() { m_DrawMatrix.Id(); }

    // Null when the part has no model loaded.
    ERModel* GetModel() const { return m_pModel; }
    uint32_t GetModelId() const { return m_modelId; }
    const EMat4& GetDrawMatrix() const { return m_DrawMatrix; }
    // The order-table callback of animated parts; the level sends the
    // controller it carries before calling it. Draws nothing until the
    // drawables land.
    static void AnimOrderTableCallback(ELevelDrawData&, EOrderTableData*) {}

    ERModel* m_pModel = nullptr;
    uint32_t m_modelId = 0;
    EMat4 m_DrawMatrix;
};
