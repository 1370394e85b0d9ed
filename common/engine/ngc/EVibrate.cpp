/*
 * Keeps a rumble switch per port and passes rumble requests on to the port's controller, looked up
 * anew on each call. TurnOn sets a port's switch from what its controller reports, and
 * StopAllVibration reads it; the two Vibrate calls go through without consulting it.
 */
#include "common/engine/ngc/EVibrate.h"

#include "common/engine/core/EControllerManager.h"

uint8_t EVibrate::s_u8SysAlign[6] = {};

namespace {

EController* ControllerAt(uint32_t port)
{
    return _pCtrlMan ? _pCtrlMan->GetController(port) : nullptr;
}

}  // namespace

void EVibrate::Enable()
{
    // A repeated call returns early, so ports already switched on stay on.
    if (m_Initialized) return;
    m_Initialized = 1;
    m_Pause = 0;
    for (VibrateControl& control : m_VControls) control.VibrationOn = 0;
}

bool EVibrate::TurnOn(uint32_t port)
{
    if (port >= kNumPorts) return false;
    const EController* const controller = ControllerAt(port);
    const bool on = controller && controller->HasVibration();
    // A failed attempt also clears the switch, so a port that was on goes off when its controller
    // is gone.
    m_VControls[port].VibrationOn = on;
    return on;
}

void EVibrate::TurnOff(uint32_t port)
{
    if (port < kNumPorts) m_VControls[port].VibrationOn = 0;
}

bool EVibrate::IsControllerOn(uint32_t port) const
{
    return port < kNumPorts && m_VControls[port].VibrationOn != 0;
}

bool EVibrate::VibrateMotorOne(uint32_t port, float intensity, float duration)
{
    EController* const controller = ControllerAt(port);
    return controller && controller->VibrateMotorOne(intensity, duration);
}

bool EVibrate::VibrateAll(uint32_t port, float intensityOne, float intensityTwo, float durationOne, float durationTwo)
{
    EController* const controller = ControllerAt(port);
    return controller && controller->VibrateAll(intensityOne, intensityTwo, durationOne, durationTwo);
}

// The ports past the two switches have none to read: they are skipped.
void EVibrate::StopAllVibration()
{
    for (uint32_t port = 0; port < kNumPorts; ++port) {
        EController* const controller = ControllerAt(port);
        if (m_VControls[port].VibrationOn && controller) controller->StopVibration();
    }
}
