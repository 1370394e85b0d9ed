// The two logical motors every controller keeps; the back ends override the
// operations to drive the device's motor switch after these have run.
#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"

// Refused, with the old intensity kept, when the controller is unstable or vibration is off. The
// motor's remaining time is left alone, so with none running the intensity holds until a stop.
bool EController::VibrateMotorOne(float intensity)
{
    if (!IsStable() || !m_bEnableVibration) return false;
    m_MotorStates.m_IntensityOne = intensity;
    return true;
}

bool EController::VibrateMotorTwo(float intensity)
{
    if (!IsStable() || !m_bEnableVibration) return false;
    m_MotorStates.m_IntensityTwo = intensity;
    return true;
}

// The duration is stored before the controller's own answer: an unstable
// controller refuses the intensity but keeps the time.
bool EController::VibrateMotorOne(float intensity, float duration)
{
    if (!m_bEnableVibration) return false;
    m_MotorStates.m_DelayOne = duration;
    return VibrateMotorOne(intensity);
}

bool EController::VibrateMotorTwo(float intensity, float duration)
{
    if (!m_bEnableVibration) return false;
    m_MotorStates.m_DelayTwo = duration;
    return VibrateMotorTwo(intensity);
}

// The second motor is tried only when the first accepts. The timed form below calls both before
// combining the answers, so a refusal by the first does not keep the second from storing its time.
bool EController::VibrateAll(float intensityOne, float intensityTwo)
{
    return VibrateMotorOne(intensityOne) && VibrateMotorTwo(intensityTwo);
}

bool EController::VibrateAll(float intensityOne, float intensityTwo, float durationOne, float durationTwo)
{
    const bool one = VibrateMotorOne(intensityOne, durationOne);
    const bool two = VibrateMotorTwo(intensityTwo, durationTwo);
    return one && two;
}

// Clears the time as well, so that UpdateVibration has nothing left to count for a motor that is
// off.
bool EController::StopMotorOne()
{
    m_MotorStates.m_IntensityOne = 0.0f;
    m_MotorStates.m_DelayOne = 0.0f;
    return true;
}

bool EController::StopMotorTwo()
{
    m_MotorStates.m_IntensityTwo = 0.0f;
    m_MotorStates.m_DelayTwo = 0.0f;
    return true;
}

// Sets only the time left: the motor keeps its intensity until UpdateVibration has counted the
// delay down.
bool EController::StopMotorOne(float delay)
{
    m_MotorStates.m_DelayOne = delay;
    return true;
}

bool EController::StopMotorTwo(float delay)
{
    m_MotorStates.m_DelayTwo = delay;
    return true;
}

bool EController::StopVibration()
{
    return StopMotorOne() && StopMotorTwo();
}

// Takes the frame time off each running countdown and stops the motor when it reaches 0. A time of
// 0 means no countdown, not an expired one. With 0.04 s left and a _dt of 1/60 s, the motor stops
// on the third call.
bool EController::UpdateVibration()
{
    if (m_MotorStates.m_DelayOne != 0.0f) {
        m_MotorStates.m_DelayOne -= _dt;
        if (m_MotorStates.m_DelayOne <= 0.0f) {
            m_MotorStates.m_DelayOne = 0.0f;
            StopMotorOne();
        }
    }
    if (m_MotorStates.m_DelayTwo != 0.0f) {
        m_MotorStates.m_DelayTwo -= _dt;
        if (m_MotorStates.m_DelayTwo <= 0.0f) {
            m_MotorStates.m_DelayTwo = 0.0f;
            StopMotorTwo();
        }
    }
    return true;
}

void EController::PauseMotors()
{
    // Copied before the stop, which zeroes the states that ResumeMotors needs.
    m_MotorStatesBackup = m_MotorStates;
    StopVibration();
}

void EController::ResumeMotors()
{
    const EVibrateState& b = m_MotorStatesBackup;
    // Goes through VibrateAll instead of copying the states back, so the enable and stability
    // checks apply again.
    VibrateAll(b.m_IntensityOne, b.m_IntensityTwo, b.m_DelayOne, b.m_DelayTwo);
}
