// ENgcController: the pad in controller slot 3, fed by the pad back end of
// ENgcControllerManager from each frame's clamped pad read. Its two logical
// motors drive the pad's one motor, which runs only while both are above 0.
#pragma once

#include "common/engine/core/EController.h"
#include "platform/pad/PAD.h"

#include <cstdint>

class ENgcController : public EController {
public:
    explicit ENgcController(int32_t channel) : m_channel(channel) {}

    bool HasVibration() const override { return true; }
    using EController::StopMotorOne;
    using EController::StopMotorTwo;
    using EController::VibrateMotorOne;
    using EController::VibrateMotorTwo;
    bool VibrateMotorOne(float intensity) override;
    bool VibrateMotorTwo(float intensity) override;
    bool StopMotorOne() override;
    bool StopMotorTwo() override;

    // The engine's button bits of a clamped pad read.
    uint32_t GetButtons(const PADStatus& status) const;
    // Main stick (0) / 40 and C-stick (1) / 28, each clamped to -1 to 1.
    float GetStick(const PADStatus& status, int32_t stick, int32_t axis) const;

    int32_t m_channel;

private:
    void SwitchMotor() const;
};
