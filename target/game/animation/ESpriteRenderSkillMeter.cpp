// The skill gauge of a person's sprite renderer: the marker shrinks away,
// the gauge pops in with an overshoot, and on hiding it shrinks away before
// the marker pops back. While the gauge may be drawn the renderer is
// registered with the person's drawable, which calls DrawSkillMeter.
#include "target/game/animation/ESpriteRender.h"

#include "common/base/core/EMat4.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ESubModel.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SkillMeterParams.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/object/cXPerson.h"

namespace {

constexpr float kShrinkTime = 0.3f;
// The pop rises to 1.5 times full size at 0.21 s and settles back to 1 at 0.3 s.
constexpr float kPopPeakTime = 0.21f;
constexpr float kPopTime = 0.3f;
constexpr float kPopPeak = 1.5f;
constexpr float kUnselectedScale = 0.6f;
constexpr float kCaseAmbient = 0.3f;

bool IsGaugeDrawn(int32_t state)
{
    // The states before the gauge and after it are left out, since their scale belongs to the
    // marker.
    switch (state) {
    case ESpriteRender::kMeterSkill:
    case ESpriteRender::kMeterRepair:
    case ESpriteRender::kMeterSkillOut:
    case ESpriteRender::kMeterRepairOut:
    case ESpriteRender::kMeterSkillIn:
    case ESpriteRender::kMeterRepairIn:
        return true;
    default:
        return false;
    }
}

ELights GaugeLights(const EVec3& ambient, const EVec3& colour, const EVec3& direction)
{
    ELights lights;
    lights.amb.vColor = ambient;
    lights.numDir = 1;
    lights.dir[0].vColor = colour;
    lights.dir[0].vDir = direction;
    lights.numPoint = 0;
    return lights;
}

}  // namespace

void ESpriteRender::ReleaseSkillMeter()
{
    if (m_pSkillMeter) _modelman.DelRef(m_pSkillMeter, ENABLE_CACHING);
    m_pSkillMeter = nullptr;
}

void ESpriteRender::LoadSkillMeter()
{
    // Lets go of the old reference first, so the renderer never holds more than one to the model.
    ReleaseSkillMeter();
    m_pSkillMeter = _modelman.AddRef(kSkillMeterModelId);
}

void ESpriteRender::RegisterSkillMeter(bool on) const
{
    if (EVok* const vok = GetPersonDrawable()) vok->SetSkillMeterRenderer(on ? const_cast<ESpriteRender*>(this) : nullptr);
}

void ESpriteRender::SetSkillMeterState(int32_t request)
{
    const int32_t was = m_skillMeterState;
    switch (request) {
    case kRequestHide:
        // A gauge at rest shrinks away; one caught in another live state, such as popping in, is
        // dropped at once. The plain return for states already on the way out keeps their clock
        // running when the request repeats.
        if (was == kMeterSkill) m_skillMeterState = kMeterSkillOut;
        else if (was == kMeterRepair) m_skillMeterState = kMeterRepairOut;
        else if (was == kMeterNone || was == kMeterSkillOut || was == kMeterRepairOut || was == kMeterGone) return;
        else {
            ReleaseSkillMeter();
            RegisterSkillMeter(false);
            m_skillMeterState = kMeterGone;
        }
        break;
    case kRequestSkill:
        // Only from kMeterNone does the marker get to shrink first. From the states left to the
        // last branch, a repair gauge included, the new gauge pops in right away.
        if (was == kMeterNone) m_skillMeterState = kMeterBeforeSkill;
        else if (was == kMeterSkill || was == kMeterBeforeSkill || was == kMeterSkillIn) return;
        else {
            // Registered here too: a gauge asked for while the last one was
            // going away would otherwise never be drawn, the marker being
            // hidden already.
            RegisterSkillMeter(true);
            LoadSkillMeter();
            m_skillMeterState = kMeterSkillIn;
        }
        break;
    case kRequestRepair:
        if (was == kMeterNone) m_skillMeterState = kMeterBeforeRepair;
        else if (was == kMeterRepair || was == kMeterBeforeRepair || was == kMeterRepairIn) return;
        else {
            RegisterSkillMeter(true);
            LoadSkillMeter();
            m_skillMeterState = kMeterRepairIn;
        }
        break;
    case kRequestExternal:
        m_skillMeterState = kMeterExternal;
        break;
    default:
        return;
    }
    m_skillMeterTransitionTime = 0.0f;
}

void ESpriteRender::UpdateSkillMeter()
{
    // Relies on the enum's order: the moving states are 3 to 9, while the resting ones and
    // kMeterExternal need no clock.
    if (m_skillMeterState >= kMeterBeforeSkill && m_skillMeterState <= kMeterRepairIn)
        m_skillMeterTransitionTime += _dt;
    EVec3 inner, outer;
    // Called for its state changes; the scale and colours are used only by DrawSkillMeter.
    UpdateSkillMeter(inner, outer);
}

float ESpriteRender::UpdateSkillMeter(EVec3& inner, EVec3& outer)
{
    // The clock is read here but advanced only in the overload without arguments, so a drawing
    // that calls this again does not speed up the transition.
    const float t = m_skillMeterTransitionTime;
    float scale = 1.0f;
    switch (m_skillMeterState) {
    case kMeterBeforeSkill:
    case kMeterBeforeRepair:
        if (t < kShrinkTime) {
            scale = 1.0f - t / kShrinkTime;
            break;
        }
        // The marker has shrunk away by now, so the gauge is registered and loaded before its
        // first pop-in step, which starts from a clock of zero.
        RegisterSkillMeter(true);
        LoadSkillMeter();
        m_skillMeterState = m_skillMeterState == kMeterBeforeSkill ? kMeterSkillIn : kMeterRepairIn;
        m_skillMeterTransitionTime = 0.0f;
        break;
    case kMeterSkillOut:
    case kMeterRepairOut:
        if (t < kShrinkTime) {
            scale = 1.0f - t / kShrinkTime;
            break;
        }
        ReleaseSkillMeter();
        RegisterSkillMeter(false);
        m_skillMeterState = kMeterGone;
        m_skillMeterTransitionTime = 0.0f;
        scale = 0.0f;
        break;
    case kMeterGone:
    case kMeterSkillIn:
    case kMeterRepairIn:
        // Two straight lines that meet at the peak: 0.105 s gives 0.75, 0.21 s gives 1.5 and 0.255
        // s gives 1.25. kMeterGone shares them for the marker's return.
        if (t < kPopPeakTime) {
            scale = kPopPeak * t / kPopPeakTime;
        } else if (t < kPopTime) {
            scale = 1.0f + (kPopPeak - 1.0f) * (1.0f - (t - kPopPeakTime) / (kPopTime - kPopPeakTime));
        } else {
            m_skillMeterState = m_skillMeterState == kMeterGone    ? kMeterNone
                                : m_skillMeterState == kMeterSkillIn ? kMeterSkill
                                                                     : kMeterRepair;
        }
        break;
    default:
        break;
    }
    // Tested after the switch, so a state changed just now already has its colour. The states
    // before the pop-in get the repair colour, but the gauge is not drawn in them.
    const bool skill = m_skillMeterState == kMeterSkill || m_skillMeterState == kMeterSkillOut ||
                       m_skillMeterState == kMeterSkillIn;
    inner = skill ? SkillMeterParams::vSkillMeterColor : SkillMeterParams::vRepairMeterColor;
    outer = inner * SkillMeterParams::OuterColorScaler;
    return scale;
}

void ESpriteRender::DrawSkillMeter(ERC* rc)
{
    if (!rc || !m_pObj || !m_pObj->IsPerson()) return;
    EVec3 inner, outer;
    const float s = UpdateSkillMeter(inner, outer);
    // Checked after the step, which may have changed the state or released the model.
    if (s == 0.0f || !IsGaugeDrawn(m_skillMeterState) || !m_pSkillMeter) return;

    const EVec3 head = GetHeadPos();
    EVec3 d(0.0f);
    if (const EVoksCam* const camera = GetULMGlobals()->GetCam()) d = camera->GetTarget().m_vLookAt - camera->GetEye();
    // The level part is the viewing direction turned a quarter, (1, 0) becoming (0, 1), so the
    // gauge is lit from the side whichever way the camera faces.
    EVec3 direction(-d.y, d.x, head.z);
    direction.Normalize();
    const ELights fillLights = GaugeLights(inner, inner, direction);
    const ELights caseLights = GaugeLights(outer * kCaseAmbient, outer, direction);

    EMat4 m;
    m.Id();
    m.d[12] = head.x;
    m.d[13] = head.y;
    m.d[14] = head.z + SkillMeterParams::fTranslateZ + SkillMeterParams::fBobHeight;
    float k = m_pSkillMeter->m_scaler;
    if (static_cast<const cXObject*>(EGlobal::GetSelectedPerson()) != m_pObj) k *= kUnselectedScale;
    // The transition scales the height alone; the width stays the same through shrinking and
    // popping.
    m.PreScale(k, k, k * s);
    // Copied after the scaling, so the fill follows the case and is then cut to its value: 0.7
    // makes it 70% as high.
    EMat4 n = m;
    n.PreScale(1.0f, 1.0f, m_skillMeterValue);
    n.PreRotateZ(SkillMeterParams::fRotateZ);

    const int32_t parts = m_pSkillMeter->m_subModels.GetSize();
    rc->Lights(&fillLights);
    rc->ModelMatrix(&n);
    if (parts > 0) m_pSkillMeter->m_subModels[0].Draw(rc);
    rc->Lights(&caseLights);
    rc->ModelMatrix(&m);
    if (parts > 1) m_pSkillMeter->m_subModels[1].Draw(rc);
}
