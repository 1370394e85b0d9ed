// EVibrate: the game's rumble by controller port, owned by the global hub.
// It keeps the rumble switch and, for ports 0 and 1, whether the port's
// controller rumbles, and forwards rumble requests to the controllers of
// the controller manager. Ports 2 and above have no switch of their own.
#pragma once

#include <cstdint>

class EVibrate {
public:
    static constexpr uint32_t kNumPorts = 2;

    struct ActState {
        float Duration = 0.0f;
        float Intensity = 0.0f;
        uint8_t Actuator = 0;
        uint8_t Function = 0;
        uint8_t SubFunction = 0;
        uint8_t DataLength = 0;
    };
    // Only VibrationOn is used; the rest stays zero.
    struct VibrateControl {
        ActState Actuators[2];
        uint8_t Port = 0;
        uint8_t Slot = 0;
        uint8_t NumActuators = 0;
        uint8_t VibrationOn = 0;
        uint8_t Direct[6] = {};
        uint8_t LastDirect[6] = {};
    };

    // Turns the switch on, clearing the pause and both ports.
    void Enable();
    void Disable() { m_Initialized = 0; }
    bool IsOn() const { return m_Initialized != 0; }
    // The port rumbles when its controller can; the answer.
    bool TurnOn(uint32_t port);
    void TurnOff(uint32_t port);
    bool IsControllerOn(uint32_t port) const;
    bool IsControllerReady(uint32_t port) const { return IsControllerOn(port); }
    // Forwarded whatever the switches say; false without a controller.
    bool VibrateMotorOne(uint32_t port, float intensity, float duration);
    bool VibrateAll(uint32_t port, float intensityOne, float intensityTwo, float durationOne, float durationTwo);
    // Stops every port whose rumble is on.
    void StopAllVibration();
    bool UpdateVibration() { return true; }

    static uint8_t s_u8SysAlign[6];

    uint8_t m_Initialized = 0;
    uint8_t m_Pause = 0;
    VibrateControl m_VControls[kNumPorts];
};
