// EWiiControllerManager: the console's controller manager, the object behind
// `_pCtrlMan`. Once a frame it reads every remote channel and feeds channel
// 0's newest sample into slot 0 (remotes on channels 1 to 3 are
// disconnected at once), then runs the pad back end for slot 3, and
// publishes all four slots.
#pragma once

#include "common/engine/ngc/ENgcControllerManager.h"
#include "common/engine/wii/EWiiController.h"
#include "platform/kpad/KPAD.h"

#include <cstdint>

class EWiiControllerManager : public ENgcControllerManager {
public:
    static constexpr int kRemoteChannels = 4;

    bool Init() override;
    void Update() override;
    void Shutdown() override {}
    // Switches the pointer of every remote channel on or off.
    void ToggleDPD(bool on) override;
    bool IsDPDEnabled() const override { return m_dpd1Enabled != 0; }

    // Whether the newest sample of the channel (of every channel for a value
    // outside 0 to 3) has HOME newly pressed; the press stays visible until
    // the next Update.
    bool WasHomeButtonPressed(bool consume, int32_t channel) const;
    // The information of that slot's remote; a fixed empty one for any other.
    static const _WiiPadInfo& GetWPADInfo(int32_t channel);

    KPADStatus m_kpads[kRemoteChannels][KPAD_MAX_READ_BUFS];
    int m_numControllers = kRemoteChannels;
    int m_numReads = 0;
    uint8_t m_dpd1Enabled = 1;

private:
    void UpdateRemote(int32_t channel);

    // The remote made for each channel, null for the channel whose slot the
    // pad took; a remote is fed only while it still holds its slot.
    static EWiiController* _wiiCtrlPads[kRemoteChannels];
    static EWiiController* RemoteAt(int32_t channel);
};

// The remote library's memory: 32-byte aligned blocks of the resource heap.
void* WPADalloc32(uint32_t size);
uint8_t WPADfree32(void* addr);
