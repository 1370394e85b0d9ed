// TRCStateMachine ('TRCS'): watches the player's remote on channel 0 and
// puts up the console's required system messages: remote disconnected,
// nunchuk disconnected (and back), battery low. The dialogs are the
// system-dialog screen's; this machine decides when each shows and goes.
// The application adds it last and disables it; the game flow arms and
// disarms it with Monitor around screens that must not be interrupted.
#pragma once

#include "common/engine/wii/EWiiController.h"
#include "target/game/statemachine/StateMachine.h"
#include "target/game/ui/targets/TRCTarget.h"

#include <cstdint>

enum _PADWiiBatteryStatus : uint32_t {
    PAD_BATTERY_LEVEL_CRITICAL = 0,
    PAD_BATTERY_LEVEL_LOW = 1,
    PAD_BATTERY_LEVEL_MEDIUM = 2,
    PAD_BATTERY_LEVEL_HIGH = 3,
    PAD_BATTERY_LEVEL_MAX = 4,
};

struct ControllerStatus {
    _WiiPadInfo vitalStats;
    bool coreConnected = false;
    uint32_t typeNotification = 0;
    uint32_t extensionType = 0;
    bool extensionConnected = false;
    uint32_t userTypeNotified = 0;
};

class TRCStateMachine : public StateMachine {
public:
    static constexpr uint32_t kMachineId = 0x54524353;  // 'TRCS'
    static constexpr int32_t kStateId = 7;
    static constexpr int32_t kNumChannels = 4;
    // The device type before every probe: nothing found.
    static constexpr uint32_t kNoPadType = 253;

    enum State : int32_t {
        kReady = 0,
        kDelay = 1,
        kCoreDisconnect = 2,
        kNunchukDisconnect = 3,
        kNunchukReconnect = 4,
        kBatteryLow = 5,
    };

    TRCStateMachine() : StateMachine(kStateId, kMachineId) {}
    ~TRCStateMachine() override { DeleteAllStates(); }

    // Arms or disarms the machine found in the manager; a non-zero delay
    // suspends its watching for that many seconds. No machine, no effect.
    static void Monitor(bool enable, uint32_t delaySeconds);

    void Startup() override;
    void Shutdown() override;
    void Reset() override;
    // Runs while disabled too: the loading screen's fade-in takes a dialog
    // down whatever the arming.
    void Update(float seconds) override;

    void EnableNotification(_PADDataType kind, int32_t channel);
    void DisableNotification(_PADDataType kind, int32_t channel);
    bool GetNotificationEnabled(_PADDataType kind, int32_t channel) const;
    uint32_t GetPadType() const { return mPadType; }
    const ControllerStatus& GetControllerStatus(int32_t channel) const { return mControllerStatus[channel & 3]; }
    void UpdateControllers(int32_t channel);

    static inline uint32_t s_batteryTimeout = 15;
    static inline uint32_t s_delayTimeout = 0;

private:
    static bool ValidChannel(int32_t channel) { return channel >= 0 && channel < kNumChannels; }

    float m_checkBatteryDelay = 0.0f;
    float m_checkNunchukDelay = 0.0f;
    ControllerStatus mControllerStatus[kNumChannels];
    uint32_t mPadType = kNoPadType;
};

// The system-dialog screen is loaded and not on its way out.
bool IsTRCShowing();
