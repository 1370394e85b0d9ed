/*
 * Runs one floor square's show and fade: StartDraw sets the state, Update counts the time down
 * once fading is on, and Draw turns the time left into size and alpha. Update also fetches the
 * model under a single reference. Until the model is there, Draw does nothing.
 */
#include "target/game/interactor/FadeSquare.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/interactor/ToolLighting.h"

namespace InteractorModule {

void FadeSquare::StartDraw(const EVec3& pos, bool init)
{
    m_pos = pos;
    m_fading = false;
    m_time = kShowTime;
    m_initEffect = init;
}

void FadeSquare::StopDraw()
{
    m_fading = true;
    m_time = 0.0f;
}

void FadeSquare::Update(float dt)
{
    if (!m_model) {
        // One reference for the square's life; until the load lands the
        // manager only answers whether the model is there yet.
        if (!m_modelRequested) {
            m_modelRequested = true;
            m_model = static_cast<ERModel*>(_modelman.AddRefAsync(kModelId));
        } else {
            m_model = static_cast<ERModel*>(_modelman.GetRef(kModelId));
        }
    }
    if (!m_fading) return;
    m_time -= dt;
    if (m_initEffect && m_time <= 0.0f) {
        m_initEffect = false;
        // Added rather than assigned, so the overshoot counts: -0.02 becomes 0.48.
        m_time += kShowTime;
    }
}

void FadeSquare::Draw(ERC* rc, const EVec3& colour) const
{
    if (!m_model || !rc) return;
    ELights lights;
    SetToolLight(lights, colour);
    // The blink goes from scale 3 and alpha 0 at 0.5 s left to scale 1 and alpha 0.5 at 0 s. The
    // ordinary fade starts from those same values, so the handover does not jump.
    const float grow = m_initEffect ? 1.0f + 4.0f * m_time : 0.5f + m_time;
    EMat4 matrix;
    matrix.Id();
    matrix.PostTranslate(m_pos);
    matrix.PreScale(m_model->m_scaler * grow);
    rc->Lights(&lights);
    rc->SetAlpha(m_initEffect ? 0.5f - m_time : m_time);
    rc->ModelMatrix(&matrix);
    m_model->Draw(rc);
}

void FadeSquare::ReleaseModel()
{
    if (m_modelRequested) _modelman.DelRefAsync(kModelId, ENABLE_CACHING);
    m_modelRequested = false;
    m_model = nullptr;
}

}  // namespace InteractorModule
