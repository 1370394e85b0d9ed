/*
 * Gives the player tools their shared default behaviour. Command callbacks store stick and pointer
 * values in member fields, and later calls such as the centring test read them back, so input and
 * use are decoupled within a frame. The frame update saves the old position and passes on the
 * interest fade. Highlighting of the cursor depends on a static test of the HUD state, and results
 * go back to the starter through one static notification routine.
 */
#include "target/game/interactor/Interactor.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <cmath>

namespace InteractorModule {

using IIM = InteractorInputManager;

void Interactor::Update(float)
{
    // Taken before the derived tool moves m_pos, so the tool can compare both positions
    // afterwards. If this ran after the move, the two would be equal.
    m_lastPos = m_pos;
    g_pyramidFade.SetInterestFade(m_interestFade);
}

void Interactor::GetInteractorInfo(InteractorInfo& info)
{
    info.m_floorPos = EVec2(m_pos.x, m_pos.y);
    info.m_extents = m_extents;
}

void Interactor::UpdateObjectHighlights(EIObjectMan* objects)
{
    if (objects) objects->TurnOffAllHighlights(uint32_t(m_playerId));
}

void Interactor::OnCommandReleased(InteractorCommand command)
{
    switch (command) {
        case IIM::EICMD_CURSOR_TRANSLATE_X:
            m_StickInputValueRead[0] = EVec2(0.0f, 0.0f);
            break;
        case IIM::EICMD_CURSOR_TRANSLATE_Y:
            m_StickInputValueRead[1] = EVec2(0.0f, 0.0f);
            break;
        case IIM::EICMD_TRACK_CONTROLLER_CURSOR_X:
            m_ControllerCursorPosition.x = 0.0f;
            break;
        case IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y:
            m_ControllerCursorPosition.y = 0.0f;
            break;
        default:
            break;
    }
}

// The layout differs from OnCommandUpdate. Here a cursor y value belongs in element 0's y, while
// OnCommandUpdate writes it to both components of element 1. A tool has to keep to one of the two
// layouts.
float* Interactor::StickCommandValue(InteractorCommand command)
{
    switch (command) {
        case IIM::EICMD_CURSOR_TRANSLATE_X: return &m_StickInputValueRead[0].x;
        case IIM::EICMD_CURSOR_TRANSLATE_Y: return &m_StickInputValueRead[0].y;
        case IIM::EICMD_CAMERA_TRANSLATE_X: return &m_StickInputValueRead[1].x;
        case IIM::EICMD_CAMERA_TRANSLATE_Y: return &m_StickInputValueRead[1].y;
        case IIM::EICMD_TRACK_CONTROLLER_CURSOR_X: return &m_ControllerCursorPosition.x;
        case IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y: return &m_ControllerCursorPosition.y;
        default: return nullptr;
    }
}

void Interactor::OnCommandUpdate(InteractorCommand command, float value)
{
    switch (command) {
        case IIM::EICMD_CURSOR_TRANSLATE_X:
            m_StickInputValueRead[0] = EVec2(value, value);
            break;
        case IIM::EICMD_CURSOR_TRANSLATE_Y:
            m_StickInputValueRead[1] = EVec2(value, value);
            break;
        case IIM::EICMD_TRACK_CONTROLLER_CURSOR_X:
            m_ControllerCursorPosition.x = value;
            break;
        case IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y:
            m_ControllerCursorPosition.y = value;
            break;
        default:
            break;
    }
}

void Interactor::ResetInputState()
{
    m_StickInputValueRead[0] = EVec2(0.0f, 0.0f);
    m_StickInputValueRead[1] = EVec2(0.0f, 0.0f);
    // Zeroed sticks count as centred at once, without waiting for UpdateStickCentering to run
    // again. The pointer position is left as it was.
    m_bStickCentered[0] = true;
    m_bStickCentered[1] = true;
}

void Interactor::UpdateStickCentering()
{
    const float threshold = EVoksCam::s_newControlParms.m_cursorOffVokThreshold;
    for (int32_t i = 0; i < 2; ++i) {
        const EVec2& s = m_StickInputValueRead[i];
        // The comparison is strict: with a threshold of 0.2, a stick at (0.1, -0.15) is centred
        // and one at (0.1, 0.2) is not.
        m_bStickCentered[i] = std::fabs(s.x) < threshold && std::fabs(s.y) < threshold;
    }
}

float Interactor::GetSelectionRadius()
{
    const EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera();
    if (!camera) return 0.0f;
    return BlendFloat(camera->GetCurZoomRatio(), 0.35f, 1.0f);
}

void Interactor::SetBaseCursorStateAndHighlight(CursorState state, bool highlight)
{
    m_BaseCursorState = state;
    // The state is stored even while tools are blocked; only the change of highlight is dropped.
    if (!BlockInteractorUpdate()) CURTarget::Instance()->SetCursorHighlight(highlight);
}

bool Interactor::BlockInteractorUpdate()
{
    const H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (hud && hud->GetPauseMenuActive()) return true;
    // A missing HUD counts as blocked, so the lockout flag decides only when the menu is
    // available.
    if (!hud || !hud->m_pActionMenu || !hud->m_pActionMenu->IsMenuAvailable()) return true;
    return GetGameData()->m_VokSwitcherLockout;
}

void Interactor::NotifyClient(ClientNotificationState state, CallbackData& data, const InteractorParams& params)
{
    // Both base fields are overwritten here, so callers need to fill in only the fields of their
    // own derived record.
    data.state = state;
    data.uiUserData = params.uiCallbackUserData;
    if (params.fnNotificationCallBack) params.fnNotificationCallBack(&data);
}

}  // namespace InteractorModule
