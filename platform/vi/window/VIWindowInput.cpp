/*
 * Turns SDL keyboard, mouse and game controller events into the state of the console's remotes.
 * The window's thread records what each device holds in s_input, by way of one mapping table;
 * nothing is pushed to the remotes at that moment. When the program reads a channel, the read hook
 * composes the devices on it into one state and hands that to KPAD, plugging the channel in or out
 * as devices come and go. s_input is shared by the two sides and guarded by the interrupt lock.
 * Attaching must come before events are handled, and detaching removes the hook before the records
 * are cleared.
 */
#include "platform/vi/window/VIWindowInput.h"

#include "platform/kpad/KPADHost.h"
#include "platform/os/OSInterrupt.h"
#include "platform/wpad/WPADHost.h"

#include <algorithm>
#include <cstddef>

namespace {

// The kind is half of a row's key, because SDL's codes overlap between devices: 1 is both the left
// mouse button and controller button B.
enum class VIInputKind : uint8_t { Key, MouseButton, PadButton, PadAxis };

// One row: a key, mouse button, controller button or controller axis and
// what it drives: remote buttons (an axis presses them past half way) and
// the nunchuk's stick, whose y points up.
struct VIInputRow {
    VIInputKind kind;
    int32_t code;
    // 0 for a row that only moves the stick, so or-ing it into the held buttons changes nothing.
    uint32_t button;
    // For a key or button, the deflection added while it is held; for an axis, the factor its
    // value is multiplied by. The left stick's y has -1 because SDL's axis grows downwards: pushed
    // fully up it reads -1, which becomes +1.
    float stickX;
    float stickY;
};

// The one input-mapping table.
constexpr VIInputRow kVIInputMap[] = {
    // The remote's d-pad, buttons and the nunchuk on the keyboard.
    {VIInputKind::Key, SDL_SCANCODE_LEFT, KPAD_BUTTON_LEFT, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_RIGHT, KPAD_BUTTON_RIGHT, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_UP, KPAD_BUTTON_UP, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_DOWN, KPAD_BUTTON_DOWN, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_EQUALS, KPAD_BUTTON_PLUS, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_KP_PLUS, KPAD_BUTTON_PLUS, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_MINUS, KPAD_BUTTON_MINUS, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_KP_MINUS, KPAD_BUTTON_MINUS, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_HOME, KPAD_BUTTON_HOME, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_ESCAPE, KPAD_BUTTON_HOME, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_1, KPAD_BUTTON_1, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_2, KPAD_BUTTON_2, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_C, KPAD_BUTTON_C, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_Z, KPAD_BUTTON_Z, 0, 0},
    {VIInputKind::Key, SDL_SCANCODE_W, 0, 0, 1},
    {VIInputKind::Key, SDL_SCANCODE_S, 0, 0, -1},
    {VIInputKind::Key, SDL_SCANCODE_A, 0, -1, 0},
    {VIInputKind::Key, SDL_SCANCODE_D, 0, 1, 0},
    {VIInputKind::MouseButton, SDL_BUTTON_LEFT, KPAD_BUTTON_A, 0, 0},
    {VIInputKind::MouseButton, SDL_BUTTON_RIGHT, KPAD_BUTTON_B, 0, 0},
    // A game controller, by SDL's names for its buttons and axes.
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_A, KPAD_BUTTON_A, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_B, KPAD_BUTTON_B, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_X, KPAD_BUTTON_1, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_Y, KPAD_BUTTON_2, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_START, KPAD_BUTTON_PLUS, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_BACK, KPAD_BUTTON_MINUS, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_GUIDE, KPAD_BUTTON_HOME, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_DPAD_LEFT, KPAD_BUTTON_LEFT, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KPAD_BUTTON_RIGHT, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_DPAD_UP, KPAD_BUTTON_UP, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_DPAD_DOWN, KPAD_BUTTON_DOWN, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KPAD_BUTTON_C, 0, 0},
    {VIInputKind::PadButton, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KPAD_BUTTON_Z, 0, 0},
    {VIInputKind::PadAxis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, KPAD_BUTTON_C, 0, 0},
    {VIInputKind::PadAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, KPAD_BUTTON_Z, 0, 0},
    {VIInputKind::PadAxis, SDL_CONTROLLER_AXIS_LEFTX, 0, 1, 0},
    {VIInputKind::PadAxis, SDL_CONTROLLER_AXIS_LEFTY, 0, 0, -1},
};
constexpr size_t kVIInputRows = sizeof kVIInputMap / sizeof kVIInputMap[0];
static_assert(kVIInputRows <= 64, "a device's held rows are one 64-bit word");

// The comparison is strict: a trigger at 16384 gives just over 0.5 and presses, one at 16383 does
// not.
constexpr float kAxisPressed = 0.5f;
constexpr float kAxisFull = 32767.0f;

// What one device holds. The window's thread writes it; reads of the
// remotes take it; both under the interrupt lock.
struct WindowDevice {
    // Bit i stands for row i of kVIInputMap. Axis rows never set theirs; their value comes from
    // axes.
    uint64_t rowsHeld = 0;  // rows whose key or button is down
    // Indexed by SDL's axis number, each value from -1 to 1.
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    int32_t chan = -1;  // -1: not plugged in
    SDL_JoystickID id = -1;
};

// Written by the window's thread and only read by the read hook, so every access after the hook is
// installed needs the interrupt lock.
struct WindowInput {
    WindowDevice keyboard;  // with the mouse
    WindowDevice pads[WPAD_MAX_CONTROLLERS];
    KPADVec2 pointer;
    bool pointerInPicture = false;
    // Devices that came to each channel: a new one plugs in again a channel
    // the program disconnected.
    uint32_t arrivals[WPAD_MAX_CONTROLLERS] = {};
};

// The read hook's own record of what it plugged in; only reads touch it.
struct ChannelSeen {
    uint32_t arrivals = 0;
    bool plugged = false;
};

constinit WindowInput s_input;
// Indexed by channel and used without the lock, so attaching and detaching may touch it only while
// the hook is not installed.
constinit ChannelSeen s_seen[WPAD_MAX_CONTROLLERS];
// The controllers SDL opened, by pad slot; the window's thread only.
constinit SDL_GameController* s_controllers[WPAD_MAX_CONTROLLERS] = {};

// Sets or clears the device's rows of one kind and code; whether any matched.
bool SetRows(WindowDevice& device, VIInputKind kind, int32_t code, bool down)
{
    bool matched = false;
    for (size_t i = 0; i < kVIInputRows; ++i) {
        if (kVIInputMap[i].kind != kind || kVIInputMap[i].code != code) continue;
        matched = true;
        // Each row has its own bit, so two keys for one button do not disturb each other: with
        // both plus keys down, releasing one leaves plus held. A repeated key-down sets the same
        // bit again and changes nothing.
        const uint64_t bit = uint64_t(1) << i;
        device.rowsHeld = down ? device.rowsHeld | bit : device.rowsHeld & ~bit;
    }
    return matched;
}

// Adds to the state instead of replacing it, so several devices can share a channel. The stick may
// leave -1..1 here; ComposeChannel clamps it once all are added.
void AddDevice(const WindowDevice& device, KPADRemoteState& state)
{
    for (size_t i = 0; i < kVIInputRows; ++i) {
        const VIInputRow& row = kVIInputMap[i];
        if (row.kind == VIInputKind::PadAxis) {
            const float v = device.axes[row.code];
            if (v > kAxisPressed) state.hold |= row.button;
            state.stick.x += v * row.stickX;
            state.stick.y += v * row.stickY;
        } else if (device.rowsHeld & (uint64_t(1) << i)) {
            state.hold |= row.button;
            state.stick.x += row.stickX;
            state.stick.y += row.stickY;
        }
    }
}

// Under the interrupt lock: the remote every device on the channel makes
// together; false when none is there.
bool ComposeChannel(int32_t chan, KPADRemoteState* state)
{
    bool present = false;
    *state = KPADRemoteState{};
    // Always a remote with a nunchuk, since the table drives C, Z and the stick.
    state->devType = WPAD_DEV_NUNCHUK;
    if (s_input.keyboard.chan == chan) {
        present = true;
        AddDevice(s_input.keyboard, *state);
        // Only the keyboard's channel gets a pointer, as the mouse belongs to it.
        state->pos = s_input.pointer;
        state->dpdValid = s_input.pointerInPicture ? 1 : 0;
    }
    for (const WindowDevice& pad : s_input.pads) {
        if (pad.chan != chan) continue;
        present = true;
        AddDevice(pad, *state);
    }
    // Devices add up: W held (1) with a controller's stick at 0.8 up makes 1.8, cut to 1. Opposite
    // keys such as A and D cancel to 0.
    state->stick.x = std::clamp(state->stick.x, -1.0f, 1.0f);
    state->stick.y = std::clamp(state->stick.y, -1.0f, 1.0f);
    return present;
}

// Runs when a channel is read, so the remote's state is composed afresh for that read.
void OnWindowRemoteRead(int32_t chan, uint32_t)
{
    if (chan < 0 || chan >= WPAD_MAX_CONTROLLERS) return;
    KPADRemoteState state;
    // The state and the arrival count are taken in one hold of the lock so that they belong
    // together; the WPAD and KPAD calls come after its release.
    const bool level = OSDisableInterrupts();
    const bool present = ComposeChannel(chan, &state);
    const uint32_t arrivals = s_input.arrivals[chan];
    OSRestoreInterrupts(level);
    ChannelSeen& seen = s_seen[chan];
    if (!present) {
        // Disconnects only what this hook plugged in, and once: later reads of the empty channel
        // find plugged false.
        if (seen.plugged) WPADSetConnectedForHost(chan, false, WPAD_DEV_NONE);
        seen.plugged = false;
        return;
    }
    // Still recorded as plugged in with no new arrival, yet the probe fails: the program
    // disconnected the channel, and that is respected. With arrivals at 1, reads end here until
    // another device raises it to 2.
    if (seen.plugged && seen.arrivals == arrivals && WPADProbe(chan, nullptr) != WPAD_ERR_NONE) return;
    seen = ChannelSeen{arrivals, true};
    KPADSetStateForHost(chan, state);
}

// Under the interrupt lock.
WindowDevice* PadById(SDL_JoystickID id)
{
    // An empty slot has chan -1 and is passed over whatever its id. The pointer returned is good
    // only while the lock is held.
    for (WindowDevice& pad : s_input.pads)
        if (pad.chan >= 0 && pad.id == id) return &pad;
    return nullptr;
}

// The lowest channel no controller holds, or -1; the caller holds the interrupt lock. The keyboard
// is not counted, so the first controller shares channel 0 with it.
int32_t FreeChannel()
{
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
        bool held = false;
        for (const WindowDevice& pad : s_input.pads) held = held || pad.chan == chan;
        if (!held) return chan;
    }
    return -1;
}

void OnKeyOrMouseButton(VIInputKind kind, int32_t code, bool down)
{
    const bool level = OSDisableInterrupts();
    // The keyboard and mouse plug in on channel 0 at the first press of a mapped key or button; a
    // release or an unmapped key does not do it. SetRows stands first so that the rows are updated
    // in every case.
    if (SetRows(s_input.keyboard, kind, code, down) && down && s_input.keyboard.chan < 0) {
        s_input.keyboard.chan = 0;
        ++s_input.arrivals[0];
    }
    OSRestoreInterrupts(level);
}

// Takes picture pixels. Outside the picture the last position is kept and only marked invalid.
void OnPointer(int32_t x, int32_t y)
{
    const bool inside = x >= 0 && y >= 0 && x < VI_WINDOW_PICTURE_WIDTH && y < VI_WINDOW_PICTURE_HEIGHT;
    // The console's pointer runs from -1 to 1 across the picture, y down.
    constexpr float halfW = VI_WINDOW_PICTURE_WIDTH / 2.0f;
    constexpr float halfH = VI_WINDOW_PICTURE_HEIGHT / 2.0f;
    const bool level = OSDisableInterrupts();
    s_input.pointerInPicture = inside;
    // In a picture 640 wide, x = 0 gives -1, 320 gives 0 and 639 gives 0.997; at 512 high, y = 384
    // gives 0.5.
    if (inside) s_input.pointer = KPADVec2{(float(x) - halfW) / halfW, (float(y) - halfH) / halfH};
    OSRestoreInterrupts(level);
}

void OnPadAdded(int32_t deviceIndex)
{
    int32_t slot = 0;
    // s_controllers belongs to this thread, so the search for an empty slot needs no lock.
    for (; slot < WPAD_MAX_CONTROLLERS && s_controllers[slot]; ++slot) {}
    if (slot == WPAD_MAX_CONTROLLERS) return;
    SDL_GameController* const controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const bool level = OSDisableInterrupts();
    // SDL announces the controllers present at start-up as well; one opened
    // already keeps its channel.
    const bool known = PadById(id) != nullptr;
    // -1 also when every channel is taken; either way the controller is closed again below. SDL
    // counts openings, so closing one already known only undoes this call's opening.
    const int32_t chan = known ? -1 : FreeChannel();
    if (chan >= 0) {
        s_input.pads[slot] = WindowDevice{};
        s_input.pads[slot].id = id;
        s_input.pads[slot].chan = chan;
        ++s_input.arrivals[chan];
    }
    OSRestoreInterrupts(level);
    if (chan >= 0)
        s_controllers[slot] = controller;
    else
        SDL_GameControllerClose(controller);
}

void OnPadRemoved(SDL_JoystickID id)
{
    const bool level = OSDisableInterrupts();
    int32_t slot = -1;
    for (int32_t i = 0; i < WPAD_MAX_CONTROLLERS; ++i) {
        if (s_input.pads[i].chan >= 0 && s_input.pads[i].id == id) {
            slot = i;
            // Clearing the whole record drops held buttons and axes with the channel, so nothing
            // stays pressed. The next read finds the device gone.
            s_input.pads[i] = WindowDevice{};
        }
    }
    OSRestoreInterrupts(level);
    // A controller that was never given a slot has nothing to close.
    if (slot < 0) return;
    SDL_GameControllerClose(s_controllers[slot]);
    s_controllers[slot] = nullptr;
}

void OnPadButton(SDL_JoystickID id, int32_t button, bool down)
{
    const bool level = OSDisableInterrupts();
    // Events of a controller without a slot find no record and are dropped.
    if (WindowDevice* pad = PadById(id)) SetRows(*pad, VIInputKind::PadButton, button, down);
    OSRestoreInterrupts(level);
}

void OnPadAxis(SDL_JoystickID id, int32_t axis, int16_t value)
{
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
    // The negative end reaches -32768, which would give slightly less than -1.
    const float v = std::max(float(value) / kAxisFull, -1.0f);
    const bool level = OSDisableInterrupts();
    if (WindowDevice* pad = PadById(id)) pad->axes[axis] = v;
    OSRestoreInterrupts(level);
}

}  // namespace

void VIAttachWindowInputForHost()
{
    const bool level = OSDisableInterrupts();
    // Both records are reset before the hook is installed, so the first read finds no device and
    // nothing plugged in.
    s_input = WindowInput{};
    OSRestoreInterrupts(level);
    for (ChannelSeen& seen : s_seen) seen = ChannelSeen{};
    KPADSetReadHookForHost(OnWindowRemoteRead);
}

void VIHandleWindowEventForHost(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Scancodes name a key's place, not its letter, so W, A, S and D keep their positions on
        // other keyboard layouts.
        OnKeyOrMouseButton(VIInputKind::Key, event.key.keysym.scancode, event.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The position goes in before the button, so a read between the two never sees the press
        // at the old place.
        OnPointer(event.button.x, event.button.y);
        OnKeyOrMouseButton(VIInputKind::MouseButton, event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEMOTION: OnPointer(event.motion.x, event.motion.y); break;
    case SDL_WINDOWEVENT:
        // A point outside the picture marks the pointer invalid, as no motion event tells of
        // leaving the window.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) OnPointer(-1, -1);
        break;
    // Here which is a device index, good only for opening; in the other controller events it is
    // the instance id that the records keep.
    case SDL_CONTROLLERDEVICEADDED: OnPadAdded(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: OnPadRemoved(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnPadButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: OnPadAxis(event.caxis.which, event.caxis.axis, event.caxis.value); break;
    default: break;
    }
}

void VIDetachWindowInputForHost()
{
    // Removed first, because the loop below changes s_seen without a lock. No console thread may
    // still be reading the remotes.
    KPADSetReadHookForHost(nullptr);
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
        // Channels the hook plugged in are disconnected here, since no later read will do it.
        if (s_seen[chan].plugged) WPADSetConnectedForHost(chan, false, WPAD_DEV_NONE);
        s_seen[chan] = ChannelSeen{};
    }
    for (SDL_GameController*& controller : s_controllers) {
        if (controller) SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    const bool level = OSDisableInterrupts();
    s_input = WindowInput{};
    OSRestoreInterrupts(level);
}
