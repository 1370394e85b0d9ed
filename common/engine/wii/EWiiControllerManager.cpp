/*
 * Reads the four remote channels each frame and passes their samples to the controllers in the
 * slots. Init creates the remotes, runs the base class's Init, then forgets a remote that has lost
 * its slot. Update calls UpdateRemote for each channel, which leaves its read count in m_numReads
 * for the disconnect test. The samples stay in m_kpads between frames, where WasHomeButtonPressed
 * looks at them.
 */
#include "common/engine/wii/EWiiControllerManager.h"

#include "common/base/tovalloc/OvHeap.h"
#include "platform/wpad/WPAD.h"

namespace {

constexpr uint32_t kAlignment = 32;
constexpr float kPosPlayRadius = 0.2f;
constexpr float kPosSensitivity = 0.1f;
constexpr float kAccPlayRadius = 0.1f;
constexpr float kAccSensitivity = 1.0f;

}  // namespace

EWiiController* EWiiControllerManager::_wiiCtrlPads[kRemoteChannels] = {};

// Null for a channel out of range, for one with no remote, and for one whose slot holds another
// controller.
EWiiController* EWiiControllerManager::RemoteAt(int32_t channel)
{
    if (channel < 0 || channel >= kRemoteChannels) return nullptr;
    return _ctrlPads[channel] == _wiiCtrlPads[channel] ? _wiiCtrlPads[channel] : nullptr;
}

void* WPADalloc32(uint32_t size)
{
    OvHeap* const heap = ResourceHeap();
    return heap ? heap->MallocAlignedWrapper(size, kAlignment, 0, 0) : nullptr;
}

uint8_t WPADfree32(void* addr)
{
    if (OvHeap* const heap = ResourceHeap()) heap->Free(addr);
    return 1;
}

bool EWiiControllerManager::Init()
{
    // The allocator is registered first because KPADInit starts the remote library, which takes
    // its memory through it.
    WPADRegisterAllocator(WPADalloc32, WPADfree32);
    KPADInit();
    for (int32_t channel = 0; channel < kRemoteChannels; ++channel) {
        _wiiCtrlPads[channel] = new EWiiController(channel);
        SetSlot(uint32_t(channel), _wiiCtrlPads[channel]);
        KPADSetPosParam(channel, kPosPlayRadius, kPosSensitivity);
        KPADSetAccParam(channel, kAccPlayRadius, kAccSensitivity);
    }
    ENgcControllerManager::Init();
    // The pad's controller has taken slot 3 and its remote is gone.
    for (int32_t channel = 0; channel < kRemoteChannels; ++channel) {
        if (_ctrlPads[channel] != _wiiCtrlPads[channel]) _wiiCtrlPads[channel] = nullptr;
    }
    return true;
}

void EWiiControllerManager::UpdateRemote(int32_t channel)
{
    KPADStatus* const samples = m_kpads[channel];
    // A read that brings no samples leaves the old one in place, and its HOME press would be seen
    // again in this frame.
    samples[0].trig &= ~uint32_t(KPAD_BUTTON_HOME);
    m_numReads = KPADRead(channel, samples, KPAD_MAX_READ_BUFS);
    if (m_numReads <= 0) return;
    const KPADStatus sample = samples[0];
    // A remote on the pad's channel has no controller of its own: its
    // samples never reach the pad's.
    EWiiController* const remote = RemoteAt(channel);
    if (!remote) return;
    remote->UpdateWPADInfo();
    remote->UpdateVibration();
    // A sample with an error counts as no buttons, and GetButtons is not called, so the held C, Z
    // and B flags keep their values.
    if (!BeginSample(*remote, sample.wpadErr, sample.wpadErr == 0 ? remote->GetButtons(sample) : 0)) return;
    remote->UpdateStickData(0, 0, remote->GetStick(sample, 0, 0));
    remote->UpdateStickData(0, 1, remote->GetStick(sample, 0, 1));
    remote->UpdateStickData(1, 0, 0.0f);
    remote->UpdateStickData(1, 1, 0.0f);
    float x = 0.0f;
    float y = 0.0f;
    remote->GetControllerCursorPosition(sample, &x, &y);
    remote->UpdateCursorData(x, y);
    remote->UpdateNunchukTiltData(remote->GetNunchukTiltPosition(sample));
}

void EWiiControllerManager::Update()
{
    for (int32_t channel = 0; channel < kRemoteChannels; ++channel) {
        // The disconnect test below must follow at once, since the next channel's read overwrites
        // m_numReads.
        UpdateRemote(channel);
        // Only the remote on channel 0 stays connected.
        if (channel != 0 && m_numReads > 0) WPADDisconnect(channel);
    }
    ENgcControllerManager::Update();
}

void EWiiControllerManager::ToggleDPD(bool on)
{
    m_dpd1Enabled = on;
    for (int32_t channel = 0; channel < kRemoteChannels; ++channel) {
        if (on)
            KPADEnableDPD(channel);
        else
            KPADDisableDPD(channel);
    }
}

bool EWiiControllerManager::WasHomeButtonPressed(bool, int32_t channel) const
{
    const bool one = channel >= 0 && channel < kRemoteChannels;
    // Channel 2 checks only c = 2; channel -1 checks 0 to 3.
    for (int32_t c = one ? channel : 0; c < (one ? channel + 1 : kRemoteChannels); ++c) {
        if (m_kpads[c][0].trig & KPAD_BUTTON_HOME) return true;
    }
    return false;
}

const _WiiPadInfo& EWiiControllerManager::GetWPADInfo(int32_t channel)
{
    // Static, so the returned reference stays valid; its battery field holds the default 4.
    static const _WiiPadInfo none;
    const EWiiController* const remote = RemoteAt(channel);
    return remote ? remote->m_WiiPadInfo : none;
}
