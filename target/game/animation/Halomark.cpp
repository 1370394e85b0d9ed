/*
 * Keeps the one marker instance, made on demand, and remembers which owner holds it. Callers set a
 * target position; Update copies it to the physics position and on to the model, and Draw lights
 * and draws the shadow and the model. Update works once for each ClearFrameUpdateCount, so that
 * call belongs between two frames. The model exists between Startup and Shutdown; outside that
 * span the setters that need it do nothing.
 */
#include "target/game/animation/Halomark.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/HalomarkModel.h"
#include "target/game/simulator/object/cXPerson.h"

#include <new>

namespace {

constexpr int32_t kShadowSortMode = 0x800;

// False as well when there is no director. While it is true the marker keeps scale 1 and Draw
// leaves out the shadow.
bool DirectorInControl()
{
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    return director && director->IsInControl();
}

}  // namespace

// ---------------------------------------------------------------- owner

Halomark* HalomarkOwner::GetHalomark() const { return Halomark::Instance(this); }

void HalomarkOwner::GrabHalomark(HalomarkOwner* me) const
{
    if (Halomark::GetCreateOwner() != me) Halomark::SetOwner(me);
}

// ---------------------------------------------------------------- statics

void Halomark::StartupAll()
{
    // A second call changes nothing: CreateInstance keeps the instance and Startup keeps its
    // model.
    CreateInstance();
    if (s_pHalomark) s_pHalomark->Startup();
}

void Halomark::ShutdownAll()
{
    if (!s_pHalomark) return;
    s_pHalomark->Shutdown();
    // The destructor deletes the model too; Shutdown has set it to null, so it is freed once. The
    // null pointer afterwards lets CreateInstance make a new marker.
    delete s_pHalomark;
    s_pHalomark = nullptr;
}

void Halomark::CreateInstance()
{
    if (s_pHalomark) return;
    s_pHalomark = new (std::nothrow) Halomark;
    if (s_pHalomark) s_pHalomark->SetPlayerColor();
}

Halomark* Halomark::Instance(const HalomarkOwner* owner)
{
    CreateInstance();
    // Another owner's marker answers null, so a caller that lost it cannot move it through this
    // call.
    return s_pHalomark && s_pHalomark->m_pOwner == owner ? s_pHalomark : nullptr;
}

void Halomark::SetOwner(HalomarkOwner* owner)
{
    CreateInstance();
    if (s_pHalomark) s_pHalomark->m_pOwner = owner;
}

HalomarkOwner* Halomark::GetCreateOwner()
{
    CreateInstance();
    return s_pHalomark ? s_pHalomark->m_pOwner : nullptr;
}

// ---------------------------------------------------------------- marker

Halomark::Halomark()
{
    m_flags.setFlag(kFlagDrawn);
    m_flags.setFlag(kFlagParticlesVisible);
    m_lights.numDir = 1;
    m_lights.numPoint = 0;
    m_shadowOtd.sortMode = kShadowSortMode;
}

Halomark::~Halomark() { delete m_pModel; }

void Halomark::Startup()
{
    if (m_pModel) return;
    m_pModel = new (std::nothrow) HalomarkModel;
    if (!m_pModel) return;
    m_pModel->SetModel(kModelId);
    m_pModel->SetShadow(0);
    m_pModel->m_baseHeightOffset = s_halomarkParms.m_height;
}

void Halomark::Shutdown()
{
    m_ownerStack.m_stackDepth = 0;
    m_pOwner = nullptr;
    delete m_pModel;
    m_pModel = nullptr;
}

void Halomark::SetState(Halomark_MotionState state)
{
    // Asking for the current state again does not restart a bounce. Only the two bounce states
    // below set motion values; the others are just recorded.
    if (state == m_state) return;
    m_state = state;
    if (state != HALOMARK_BOUNCE && state != HALOMARK_BOUNCE_AND_HOLD) return;
    // Update copies the target into the physics position, so taking the present position as the
    // target holds the marker where it is.
    m_targetPos = PhysicsGetPos();
    PhysicsSetDrag(0.0f);
    PhysicsSetVelocity(EVec3(0.0f, 0.0f, s_halomarkParms.m_bounceUpVel));
    PhysicsSetMaxVelocity(s_halomarkParms.m_bounceMaxVel);
    PhysicsSetAcceleration(EVec3(0.0f, 0.0f, s_halomarkParms.m_bounceGravity));
    m_bounceCnt = 0;
}

void Halomark::SetModel(unsigned int id)
{
    if (m_pModel) m_pModel->SetModel(id);
}

void Halomark::SetShadow(unsigned int id)
{
    if (m_pModel) m_pModel->SetShadow(id);
}

void Halomark::SetColor(const EVec3* color)
{
    m_lights.dir[0].vColor = *color;
    m_lights.amb.vColor = *color * s_halomarkParms.m_ambScale;
}

// Blends linearly from 1 at ratio 0 to m_zoomMaxScale at ratio 1: with 2.25, a ratio of 0.4 gives
// 1.5. The ratio is not clamped here.
void Halomark::SetScaleFromTween(float zoomRatio)
{
    SetScale(DirectorInControl() ? 1.0f : 1.0f + (s_halomarkParms.m_zoomMaxScale - 1.0f) * zoomRatio);
}

void Halomark::SetScale(float s)
{
    if (m_pModel) m_pModel->m_scale = s;
}

float Halomark::GetScale() const { return m_pModel ? m_pModel->m_scale : 1.0f; }

void Halomark::SetRotating(bool on)
{
    if (m_pModel) m_pModel->m_bRotate = on;
}

void Halomark::SetBobbing(bool on)
{
    if (m_pModel) m_pModel->m_bBob = on;
}

void Halomark::GetExtents(EVec2& out) const
{
    if (m_pModel) m_pModel->GetExtents(out);
}

void Halomark::Update(int)
{
    m_flags.clearFlag(kFlagUpdated);
    // The model's update advances bob and spin by the frame time, so a second run in one frame
    // would double their speed.
    if (++m_frameUpdateCount > 1) return;
    PhysicsSetPos(m_targetPos);
    const EVoksCam* const camera = GameData::GetPlayerCamera();
    SetScaleFromTween(camera ? camera->GetCurZoomRatio() : 0.0f);
    // Nothing starts an effect or a morph, so both rest at their first values.
    m_scaleDirection = 0;
    m_effectScale = 1.0f;
    m_morphDuration_secs = 0.0f;
    if (!m_pModel) return;
    m_pModel->m_position = PhysicsGetPos();
    m_pModel->Update();
}

bool Halomark::SelectedPersonHidesMarker()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!person) return false;
    if (const EVok* const vok = person->GetEVok(); vok && vok->ShowsSkillMeter()) return true;
    const int32_t type = person->GetVokType();
    return type == cXPerson::kCat || type == cXPerson::kLargeDog || type == cXPerson::kSmallDog;
}

void Halomark::Draw(ERC* rc)
{
    if (SelectedPersonHidesMarker()) return;
    if (!m_flags.testFlag(kFlagDrawn) || !m_pModel || !m_pModel->GetModel()) return;
    if (const EVoksCam* const cam = GetULMGlobals()->GetCam()) {
        EVec3 eye, target, up;
        cam->GetPos(eye, target, up);
        // The horizontal view direction turned a quarter turn: looking along +y lights along -x.
        // The light so stays to one side of the view as the camera turns.
        const EVec3 d = target - eye;
        EVec3 dir(-d.y, d.x, m_pModel->m_position.z);
        dir.Normalize();
        m_lights.dir[0].vDir = dir;
    }
    if (!DirectorInControl()) DrawShadow(rc);
    // DrawShadow sends the lights itself but is skipped while the director is in control, so they
    // are sent here for the model.
    if (rc) rc->Lights(&m_lights);
    m_pModel->Draw(rc);
}

void Halomark::DrawShadow(ERC* rc)
{
    if (rc) rc->Lights(&m_lights);
    if (!m_pModel) return;
    // Taken afresh because this method is public and may be called without Draw or Update before
    // it.
    m_pModel->m_position = PhysicsGetPos();
    m_pModel->DrawShadow(rc);
}
