// The game camera's shake (a smooth random path inside an amplitude box, or
// a small camera animation, chosen by priority among seven settings) and its
// information text. The shake moves the eye only, never the point looked at.
#include "common/base/core/SignedRndf.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/core/cSimulator.h"

// A request wins if its priority is equal to or higher than the active one's: with 3 active, a 2
// is ignored and another 3 takes over. Switching off skips the comparison, and author mode turns
// any new request into off.
void EVoksCam::SetActiveNoiseSetting(CameraNoiseSetting setting)
{
    if (setting == m_activeNoiseSetting) return;
    if (setting == CAMERA_NOISE_OFF || GameData::IsAuthorMode()) {
        m_activeNoiseSetting = CAMERA_NOISE_OFF;
        return;
    }
    // The setting indexes the priority and animation arrays below, so values out of range must
    // stop here.
    if (setting < 0 || setting >= CAMERA_MAX_NOISE_SETTINGS) return;
    const int32_t* const priority = m_params->m_noisePriority;
    if (m_activeNoiseSetting != CAMERA_NOISE_OFF && priority[setting] < priority[m_activeNoiseSetting]) return;
    m_activeNoiseSetting = setting;
    StartNoiseAnim(setting);
}

void EVoksCam::StartNoiseAnim(CameraNoiseSetting setting)
{
    const uint32_t anim = m_noiseCameraAnim[setting];
    // An animation already on the track is left running. ApplyNoise comes here on each call while
    // a setting is forced on, and restarting it each time would hold it at its first frame.
    if (!m_params->m_useNoiseAnim[setting] || anim == 0 || m_ac.GetTrackAnimId(E_AC_IDLE_TRACK) == anim) return;
    m_ac.StopAllTracks();
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, anim, -1, -1.0f, nullptr);
}

bool EVoksCam::CursorNotActive() const
{
    const InteractorModule::Interactor* const tool =
        InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1);
    return tool && tool->EitherStickCentered();
}

void EVoksCam::ResetNoisePath()
{
    m_noiseVel = EVec3(0.0f);
    m_noiseNewVel = EVec3(0.0f);
    m_noisePos = EVec3(0.0f);
    // The clock restarts at 0, so a full period has to pass before ApplyNoise draws its first
    // random point after a reset.
    m_noiseStartTime = 0.0f;
    m_noiseVelScale = 0.0f;
}

EVec3 EVoksCam::ApplyNoise(const EVec3& eye, const EVec3&, const EVec3&)
{
    const VoksCameraParameters& p = *m_params;
    // The first setting flagged on, by index, is forced active without regard to priority or
    // author mode. It stays active after its flag is cleared, until something else changes it.
    for (int32_t i = 0; i < CAMERA_MAX_NOISE_SETTINGS; ++i) {
        if (!p.m_noiseOn[i]) continue;
        m_activeNoiseSetting = CameraNoiseSetting(i);
        StartNoiseAnim(m_activeNoiseSetting);
        break;
    }
    const cSimulator* const sim = GetSimulator();
    const CameraNoiseSetting s = m_activeNoiseSetting;
    // Pausing drops the path but not the setting, so the shake begins afresh from the unshaken eye
    // when the simulator resumes.
    if (s == CAMERA_NOISE_OFF || (sim && sim->IsPaused())) {
        ResetNoisePath();
        return eye;
    }
    if (p.m_useNoiseAnim[s]) return eye + NoiseAnimOffset();

    const EVec4& a = p.m_vNoise[s];
    // A period of 0 or less (screens and tools overwrite the record) would
    // divide the path's progress into infinity or NaN: such a setting
    // shakes nothing.
    const bool stillDefault = a.x == 0.0f && a.y == 0.0f && a.z == 0.0f && a.w == 1.0f;
    if (stillDefault || !(a.w > 0.0f)) {
        ResetNoisePath();
        return eye;
    }
    if (m_noiseStartTime >= a.w) {
        // The finished leg is added before a new one is chosen. Progress was capped at 1 on the
        // last call, so this is exactly where the eye was drawn and there is no jump.
        m_noisePos += m_noiseVel * m_noiseVelScale;
        // Three statements fix the order of the draws; as arguments of one call their order would
        // be unspecified.
        const float rx = SignedRndf();
        const float ry = SignedRndf();
        const float rz = SignedRndf();
        // The random point is measured from the eye, and the position reached is subtracted to get
        // the leg. With an amplitude of 2, a draw of 0.5 and a position of 0.4, the leg is 0.6,
        // which pulls the path back towards the box instead of letting it wander off.
        m_noiseNewVel = EVec3(a.x * rx, a.y * ry, a.z * rz) - m_noisePos;
        m_noiseVelScale = m_noiseNewVel.Mag();
        m_noiseNewVel.Normalize();
        m_noiseStartTime = 0.0f;
    }
    // The direction is bent a little towards the new one on each call, which rounds the corner
    // between legs. This step is per call and not scaled by _dt.
    m_noiseVel += m_noiseNewVel * p.m_noiseTransScale[s];
    m_noiseVel.Normalize();
    m_noiseStartTime += _dt;
    const float progress = m_noiseStartTime / a.w;
    // A long frame must not overshoot the leg: with a period of 0.5 and 0.55 on the clock,
    // progress is 1.1 and is held at 1.
    const float k = progress < 1.0f ? progress : 1.0f;
    return eye + m_noisePos + m_noiseVel * (m_noiseVelScale * k);
}

EVec3 EVoksCam::NoiseAnimOffset()
{
    if (m_ac.GetTrackAnimId(E_AC_IDLE_TRACK) == 0) return EVec3(0.0f);
    m_ac.Update(nullptr, nullptr, EVec3(1.0f));
    EMat4 identity;
    identity.Id();
    // The order matters: the update advances the track, and this computes the node matrices from
    // it. The offset is then the translation in the fourth row of the first node.
    m_ac.Compute(identity);
    const EMat4* const nodes = m_ac.GetNodeMatrices();
    return nodes ? EVec3(nodes[0][3][0], nodes[0][3][1], nodes[0][3][2]) : EVec3(0.0f);
}

int32_t EVoksCam::FormatCameraInfo(CameraInfoLine (&lines)[kCameraInfoLines]) const
{
    const VoksCameraParameters& p = *m_params;
    if (!p.m_displayCameraInfo) return 0;
    const EVec3& look = m_ActualParams.m_vLookAt;
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    // The parameter is a reference to the array, so sizeof gives the real size of the text buffer
    // and bounds each line.
    const int32_t n = int32_t(sizeof(lines[0].text));
    lines[0].pos = EVec2(0.2f, 0.1f);
    Snprintf(lines[0].text, n, "Camera Pos: %.2f %.2f %.2f", double(m_vEye.x), double(m_vEye.y), double(m_vEye.z));
    lines[1].pos = EVec2(0.2f, 0.15f);
    Snprintf(lines[1].text, n, "Target Pos: %.2f %.2f %.2f", double(look.x), double(look.y), double(look.z));
    lines[2].pos = EVec2(0.2f, 0.2f);
    Snprintf(lines[2].text, n, "FOV: %.2f", double(GetFov()));
    lines[3].pos = EVec2(0.2f, 0.3f);
    Snprintf(lines[3].text, n, "MIN FOV: %.2f", double(p.m_minFov));
    lines[4].pos = EVec2(0.2f, 0.35f);
    Snprintf(lines[4].text, n, "MAX FOV: %.2f", double(p.m_maxFov));
    lines[5].pos = EVec2(0.2f, 0.4f);
    Snprintf(lines[5].text, n, "CAM DIR: %d", director && director->IsInControl() ? 1 : 0);
    return kCameraInfoLines;
}

void EVoksCam::DrawCameraInfo(ERC* rc) const
{
    CameraInfoLine lines[kCameraInfoLines];
    const int32_t count = FormatCameraInfo(lines);
    ERFont* const font = GetULMGlobals()->m_pFont;
    // With the display off no line has been filled in, so this return also keeps unset text from
    // being drawn.
    if (count == 0 || !font) return;
    font->Select(rc);
    font->SetSize(15.0f, 1.0f, true);
    font->SetColor(EVec4(1.0f, 1.0f, 1.0f, 1.0f));
    for (int32_t i = 0; i < count; ++i)
        font->Draw(rc, lines[i].text, lines[i].pos, E_FAX_LEFT, E_FAY_TOP, nullptr, nullptr, E_MATTYPE_APPLYCHAR,
                   nullptr, true);
}
