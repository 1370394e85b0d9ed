/*
 * Turns one KPAD sample into button bits, stick, pointer and tilt values, polls the remote's
 * information, and maps two logical motors onto the one real motor. All channels share one request
 * record: UpdateWPADInfo sends a request, InfoCallback marks the reply, and a later UpdateWPADInfo
 * copies it into the controller. The motor methods let the base class act first, then have
 * SwitchMotor choose run or stop.
 */
#include "common/engine/wii/EWiiController.h"

#include "common/engine/ngc/ControllerMotor.h"
#include "common/engine/ngc/ControllerStick.h"
#include "platform/wpad/WPAD.h"

namespace {

constexpr float kStickDeadZone = 0.25f;
constexpr float kNoPointer = -1000.0f;

struct ButtonRow {
    uint32_t remote;
    uint32_t engine;
};

// Held buttons repeat and auto-repeat; the others show only in the frame of
// their press.
constexpr ButtonRow kHeld[] = {
    {KPAD_BUTTON_C, 0x200},      {KPAD_BUTTON_B, 0x10},      {KPAD_BUTTON_Z, 0x400},   {KPAD_BUTTON_LEFT, 0x8000},
    {KPAD_BUTTON_RIGHT, 0x2000}, {KPAD_BUTTON_DOWN, 0x4000}, {KPAD_BUTTON_UP, 0x1000},
};
constexpr ButtonRow kNewlyPressed[] = {
    {KPAD_BUTTON_MINUS, 0x80}, {KPAD_BUTTON_PLUS, 0x800}, {KPAD_BUTTON_1, 0x2},
    {KPAD_BUTTON_A, 0x40},     {KPAD_BUTTON_2, 0x100},
};

// The information request of the remote library, shared by the channels:
// one request in flight at a time.
struct InfoRequests {
    // The library fills these after the asking call has returned, so they need static storage.
    WPADInfo info[WPAD_MAX_CONTROLLERS];
    int32_t update[WPAD_MAX_CONTROLLERS] = {};
    uint8_t replied[WPAD_MAX_CONTROLLERS] = {};
    uint8_t pending = 0;
};

InfoRequests s_requests;

// A failed request clears pending too, or it would block the polling of every channel from then
// on. Only a success sets replied.
void InfoCallback(int32_t chan, int32_t result)
{
    if (chan >= 0 && chan < WPAD_MAX_CONTROLLERS && result == WPAD_ERR_NONE) s_requests.replied[chan] = 1;
    s_requests.pending = 0;
}

bool IsNunchuk(const KPADStatus& status)
{
    return status.devType == WPAD_DEV_NUNCHUK;
}

}  // namespace

// Holding B while newly pressing A gives 0x10 | 0x40 = 0x50 in the first frame and 0x10 after it,
// stick bits aside. HOME is in neither table, so it sets no engine bit.
uint32_t EWiiController::GetButtons(const KPADStatus& status)
{
    m_bIsButtonCHold = (status.hold & KPAD_BUTTON_C) != 0;
    m_bIsButtonZHold = (status.hold & KPAD_BUTTON_Z) != 0;
    m_bIsButtonBHold = (status.hold & KPAD_BUTTON_B) != 0;
    uint32_t bits = 0;
    for (const ButtonRow& row : kHeld)
        if (status.hold & row.remote) bits |= row.engine;
    for (const ButtonRow& row : kNewlyPressed)
        if (status.trig & row.remote) bits |= row.engine;
    return bits | StickDirectionBits(GetStick(status, 0, 0), GetStick(status, 0, 1), kStickDeadZone, kStickDeadZone);
}

float EWiiController::GetStick(const KPADStatus& status, int32_t stick, int32_t axis) const
{
    if (stick != 0 || !IsNunchuk(status)) return 0.0f;
    return axis == 0 ? status.stick.x : status.stick.y;
}

void EWiiController::GetControllerCursorPosition(const KPADStatus& status, float* x, float* y) const
{
    const bool onScreen = status.dpdValid > 0;
    *x = onScreen ? status.pos.x : kNoPointer;
    *y = onScreen ? status.pos.y : kNoPointer;
}

float EWiiController::GetNunchukTiltPosition(const KPADStatus& status) const
{
    return IsNunchuk(status) ? status.accZ : 0.0f;
}

void EWiiController::UpdateWPADInfo()
{
    if (m_channel < 0 || m_channel >= WPAD_MAX_CONTROLLERS) return;
    if ((uint32_t(GetStatus()) & kStatusAnswers) != kStatusAnswers) return;
    int32_t& frames = s_requests.update[m_channel];
    // The counter climbs from 0 to 401 over 401 calls; the next call gets past this test.
    if (frames <= _wpadInfoPollTime) {
        ++frames;
        return;
    }
    // The counter stays at 401 here, so the channel tries again on its next call.
    if (s_requests.pending) return;
    // A reply is taken in only after the counter has run out again. That call does not ask; the
    // following one does.
    if (s_requests.replied[m_channel]) {
        const WPADInfo& info = s_requests.info[m_channel];
        m_WiiPadInfo =
            _WiiPadInfo{info.dpd, info.speaker, info.attach, info.lowBat, info.nearempty, info.battery, info.led, 0};
        s_requests.replied[m_channel] = 0;
        return;
    }
    // A refused request leaves the counter alone, so the next call asks again.
    if (WPADGetInfoAsync(m_channel, &s_requests.info[m_channel], InfoCallback) == WPAD_ERR_NONE) {
        s_requests.pending = 1;
        frames = 0;
    }
}

void EWiiController::ResetWPADInfoForTest()
{
    s_requests = InfoRequests{};
}

// The motor is left alone while either logical motor is marked active: the
// first start switches it, later changes do not until both are stopped.
void EWiiController::SwitchMotor() const
{
    const bool mayRun = ControllerMotorMayRun();
    if (m_bMotorOneActive || m_bMotorTwoActive) return;
    const bool run = mayRun && (m_MotorStates.m_IntensityOne > 0.0f || m_MotorStates.m_IntensityTwo > 0.0f);
    WPADControlMotor(m_channel, run ? WPAD_MOTOR_RUMBLE : WPAD_MOTOR_STOP);
}

bool EWiiController::VibrateMotorOne(float intensity)
{
    if (!EController::VibrateMotorOne(intensity)) return false;
    // This must come before the flag is set: SwitchMotor does nothing while a flag is set, so the
    // motor would not start.
    SwitchMotor();
    m_bMotorOneActive = 1;
    return true;
}

bool EWiiController::VibrateMotorTwo(float intensity)
{
    if (!EController::VibrateMotorTwo(intensity)) return false;
    SwitchMotor();
    m_bMotorTwoActive = 1;
    return true;
}

bool EWiiController::StopMotorOne()
{
    EController::StopMotorOne();
    // The flag is cleared first so that SwitchMotor can act. If motor two is still active, the
    // real motor is left as it is.
    m_bMotorOneActive = 0;
    SwitchMotor();
    return true;
}

bool EWiiController::StopMotorTwo()
{
    EController::StopMotorTwo();
    m_bMotorTwoActive = 0;
    SwitchMotor();
    return true;
}
