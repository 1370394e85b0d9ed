/*
 * Holds a settable state for each remote channel and turns it into samples: a read delivers the
 * remote library's waiting answers, runs the hook, then copies the channel's state into the first
 * sample. The hook comes before the probe and the copy, so a state it sets, and the plugging in
 * that goes with it, already count for that read.
 */
#include "platform/kpad/KPAD.h"
#include "platform/kpad/KPADHost.h"

#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

namespace {

struct Channel {
    KPADRemoteState state;
    uint32_t lastHold = 0;
    uint32_t reads = 0;
    bool dpdEnabled = true;
};

struct KpadState {
    Channel channels[WPAD_MAX_CONTROLLERS];
    KPADReadHook hook = nullptr;
};

KpadState& State()
{
    static KpadState state;
    return state;
}

bool IsChannel(int32_t chan)
{
    return chan >= 0 && chan < WPAD_MAX_CONTROLLERS;
}

}  // namespace

void KPADInit() {}

int32_t KPADRead(int32_t chan, KPADStatus* samples, uint32_t length)
{
    if (!IsChannel(chan) || !samples || length == 0) return 0;
    // The remote library's answers arrive between two reads, never during
    // the call that asked for them.
    WPADDeliverCallbacksForHost();
    Channel& c = State().channels[chan];
    if (State().hook) State().hook(chan, c.reads);
    // Reads count even with no remote plugged in, so a script's frames advance while a channel is
    // still empty.
    ++c.reads;
    if (WPADProbe(chan, nullptr) != WPAD_ERR_NONE) return 0;
    KPADStatus& s = samples[0];
    s = KPADStatus{};
    s.hold = c.state.hold;
    // With 0x0800 held before and 0x0900 now, trig is 0x0100 and release is 0.
    s.trig = c.state.hold & ~c.lastHold;
    s.release = c.lastHold & ~c.state.hold;
    s.pos = c.state.pos;
    s.dpdValid = c.dpdEnabled ? c.state.dpdValid : 0;
    s.devType = c.state.devType;
    s.wpadErr = c.state.wpadErr;
    s.stick = c.state.stick;
    s.accZ = c.state.accZ;
    // Left alone when a read finds no remote, so presses are measured from the last sample given.
    c.lastHold = c.state.hold;
    return 1;
}

void KPADSetPosParam(int32_t, float, float) {}

void KPADSetAccParam(int32_t, float, float) {}

void KPADEnableDPD(int32_t chan)
{
    if (IsChannel(chan)) State().channels[chan].dpdEnabled = true;
}

void KPADDisableDPD(int32_t chan)
{
    if (IsChannel(chan)) State().channels[chan].dpdEnabled = false;
}

void KPADSetStateForHost(int32_t chan, const KPADRemoteState& state)
{
    if (!IsChannel(chan)) return;
    State().channels[chan].state = state;
    WPADSetConnectedForHost(chan, true, state.devType);
}

void KPADSetReadHookForHost(KPADReadHook hook)
{
    State().hook = hook;
}

bool KPADIsDPDEnabledForTest(int32_t chan)
{
    return IsChannel(chan) && State().channels[chan].dpdEnabled;
}

void KPADResetForTest()
{
    State() = KpadState{};
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) WPADSetConnectedForHost(chan, false, WPAD_DEV_NONE);
}
