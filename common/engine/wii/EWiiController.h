// EWiiController: a remote with its nunchuk in one of controller slots 0 to
// 2, fed from each frame's newest sample by EWiiControllerManager. It also
// keeps the remote's information, asked of the remote library every 400
// frames, and drives the remote's one motor from the two logical ones.
#pragma once

#include "common/engine/core/EController.h"
#include "platform/kpad/KPAD.h"

#include <cstdint>

struct _WiiPadInfo {
    uint8_t dpd = 0;
    uint8_t speaker = 0;
    uint8_t attach = 0;
    uint8_t lowBat = 0;
    uint8_t nearempty = 0;
    uint32_t battery = 4;
    uint8_t led = 0;
    uint8_t reserved = 0;
};

class EWiiController : public EController {
public:
    // Frames between two information requests of a channel.
    static constexpr int32_t _wpadInfoPollTime = 400;

    explicit EWiiController(int32_t channel) : m_channel(channel) {}

    bool HasVibration() const override { return true; }
    using EController::StopMotorOne;
    using EController::StopMotorTwo;
    using EController::VibrateMotorOne;
    using EController::VibrateMotorTwo;
    bool VibrateMotorOne(float intensity) override;
    bool VibrateMotorTwo(float intensity) override;
    bool StopMotorOne() override;
    bool StopMotorTwo() override;
    bool IsMotorOneActive() const override { return m_bMotorOneActive != 0; }
    bool IsMotorTwoActive() const override { return m_bMotorTwoActive != 0; }

    // The engine's button bits of a sample; notes the held C, Z and B first.
    uint32_t GetButtons(const KPADStatus& status);
    // Stick 0 is the nunchuk's stick while one is attached; else 0.
    float GetStick(const KPADStatus& status, int32_t stick, int32_t axis) const;
    // The pointer while it is on the screen, else (-1000, -1000).
    void GetControllerCursorPosition(const KPADStatus& status, float* x, float* y) const;
    float GetNunchukTiltPosition(const KPADStatus& status) const;
    // Once a frame while the remote answers: asks for, and takes in, the
    // remote's information.
    void UpdateWPADInfo();

    // Test hook: no request in flight, no reply waiting, counters at 0.
    static void ResetWPADInfoForTest();

    uint8_t m_bIsButtonCHold = 0;
    uint8_t m_bIsButtonZHold = 0;
    uint8_t m_bIsButtonBHold = 0;
    _WiiPadInfo m_WiiPadInfo;
    int32_t m_channel;
    uint8_t m_bMotorOneActive = 0;
    uint8_t m_bMotorTwoActive = 0;

private:
    void SwitchMotor() const;
};
