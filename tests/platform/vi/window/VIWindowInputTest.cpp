// The window's devices as the console's remotes: each SDL event of the
// keyboard and mouse reaches channel 0's buttons, stick and pointer through
// the one mapping table, and game controllers, here SDL's virtual ones,
// come and go as the console's connect and disconnect.
#include "platform/kpad/KPADHost.h"
#include "platform/vi/window/VIWindowInput.h"
#include "platform/wpad/WPADHost.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

namespace {

// Everything but the type and scancode stays zero, so the key is known by its place on the
// keyboard and not by the layout's symbol.
SDL_Event KeyEvent(SDL_Scancode key, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    return e;
}

SDL_Event MouseButtonEvent(uint8_t button, bool down, int32_t x, int32_t y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotionEvent(int32_t x, int32_t y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL detaches a virtual controller by its device index, which moves as
// others come and go.
int DeviceIndexOf(SDL_JoystickID id)
{
    // The index is looked up right before each use, because an instance id stays with its device
    // while indices shift.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

class VIWindowInputTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SDL reads this hint when it starts, so it has to come before SDL_Init. Without it SDL
        // would turn an interrupt from the terminal into a quit event, and the test program would
        // not stop on it.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A failed start is remembered and not treated as a failure: the keyboard and mouse tests
        // hand over events they build themselves, and only the pad tests skip.
        s_controllers = SDL_Init(SDL_INIT_GAMECONTROLLER) == 0;
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override { VIAttachWindowInputForHost(); }
    void TearDown() override
    {
        // The input is detached first, then the pads a test left plugged in. Pumping afterwards
        // empties SDL's queue of their removal events, which would otherwise reach the next test,
        // and the resets come last so that nothing handled here outlives them.
        VIDetachWindowInputForHost();
        for (SDL_JoystickID id : m_pads) SDL_JoystickDetachVirtual(DeviceIndexOf(id));
        PumpEvents();
        KPADResetForTest();
        WPADResetForTest();
    }

    static void Send(const std::vector<SDL_Event>& events)
    {
        // The events go straight to the handler, past SDL's queue, so they arrive in the order
        // listed and need no window.
        for (const SDL_Event& e : events) VIHandleWindowEventForHost(e);
    }
    static void PumpEvents()
    {
        // Virtual pads report through SDL's queue, so a change to one reaches the channels only
        // after this runs.
        for (SDL_Event e; SDL_PollEvent(&e);) VIHandleWindowEventForHost(e);
    }
    // One frame's read of the channel; count is the samples read.
    static KPADStatus Read(int32_t chan, int32_t* count = nullptr)
    {
        KPADStatus s;
        // Presses and releases are reported against the read before, so each call uses up one step
        // of that history. With no sample read, s is not looked at and a zeroed status is
        // returned.
        const int32_t n = KPADRead(chan, &s, 1);
        if (count) *count = n;
        return n > 0 ? s : KPADStatus{};
    }
    // This is a read too: a press it sees is no longer a new one for the next Read, though a held
    // button still shows in hold.
    static bool Answers(int32_t chan)
    {
        int32_t count = 0;
        Read(chan, &count);
        return count > 0;
    }

    // A controller SDL recognises, plugged in; its joystick instance.
    SDL_Joystick* AttachPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Declaring every axis and button lets the tests use SDL's controller codes directly as
        // the virtual joystick's own indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return nullptr;
        SDL_Joystick* const joystick = SDL_JoystickOpen(index);
        // The instance id is kept rather than the index, which is out of date as soon as another
        // device comes or goes.
        m_pads.push_back(SDL_JoystickInstanceID(joystick));
        // The arrival is handled before returning, so callers can read the new pad's channel at
        // once.
        PumpEvents();
        return joystick;
    }
    void DetachPad(SDL_Joystick* joystick)
    {
        // The id is taken while the joystick is still open, since the pointer is not to be used
        // after the close.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(DeviceIndexOf(id));
        // Forgetting the id keeps TearDown from detaching the same pad a second time, when its
        // index lookup would give -1.
        std::erase(m_pads, id);
        PumpEvents();
    }

    static bool s_controllers;
    std::vector<SDL_JoystickID> m_pads;
};

bool VIWindowInputTest::s_controllers = false;

// A button of 0 marks a key that moves only the stick; the stick values are those expected while
// the key is held.
struct KeyCase {
    SDL_Scancode key;
    uint32_t button;
    float stickX;
    float stickY;
};

TEST_F(VIWindowInputTest, EachKeyDrivesItsButtonOrStickOnChannelZero)
{
    const KeyCase cases[] = {
        {SDL_SCANCODE_LEFT, KPAD_BUTTON_LEFT, 0, 0},   {SDL_SCANCODE_RIGHT, KPAD_BUTTON_RIGHT, 0, 0},
        {SDL_SCANCODE_UP, KPAD_BUTTON_UP, 0, 0},       {SDL_SCANCODE_DOWN, KPAD_BUTTON_DOWN, 0, 0},
        {SDL_SCANCODE_EQUALS, KPAD_BUTTON_PLUS, 0, 0}, {SDL_SCANCODE_KP_PLUS, KPAD_BUTTON_PLUS, 0, 0},
        {SDL_SCANCODE_MINUS, KPAD_BUTTON_MINUS, 0, 0}, {SDL_SCANCODE_HOME, KPAD_BUTTON_HOME, 0, 0},
        {SDL_SCANCODE_ESCAPE, KPAD_BUTTON_HOME, 0, 0}, {SDL_SCANCODE_1, KPAD_BUTTON_1, 0, 0},
        {SDL_SCANCODE_2, KPAD_BUTTON_2, 0, 0},         {SDL_SCANCODE_C, KPAD_BUTTON_C, 0, 0},
        {SDL_SCANCODE_Z, KPAD_BUTTON_Z, 0, 0},         {SDL_SCANCODE_W, 0, 0, 1},
        {SDL_SCANCODE_S, 0, 0, -1},                    {SDL_SCANCODE_A, 0, -1, 0},
        {SDL_SCANCODE_D, 0, 1, 0},
    };
    // Each key is let go before the next is pressed, so hold must equal one button exactly; a key
    // left down would add its bit to the later cases. The first press also connects the remote,
    // and its trig shows that this press is not lost.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        Send({KeyEvent(c.key, true)});
        const KPADStatus held = Read(0);
        EXPECT_EQ(held.hold, c.button);
        EXPECT_EQ(held.trig, c.button);
        // The nunchuk is reported for every key, including those that press a button on the remote
        // itself.
        EXPECT_EQ(held.devType, WPAD_DEV_NUNCHUK);
        EXPECT_FLOAT_EQ(held.stick.x, c.stickX);
        EXPECT_FLOAT_EQ(held.stick.y, c.stickY);
        Send({KeyEvent(c.key, false)});
        const KPADStatus let = Read(0);
        EXPECT_EQ(let.hold, 0u);
        EXPECT_EQ(let.release, c.button);
        EXPECT_FLOAT_EQ(let.stick.x, 0.0f);
    }
}

TEST_F(VIWindowInputTest, KeysHeldTogetherAddUpAndTheStickStaysInRange)
{
    Send({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_D, true), KeyEvent(SDL_SCANCODE_C, true),
          KeyEvent(SDL_SCANCODE_Z, true)});
    KPADStatus s = Read(0);
    EXPECT_EQ(s.hold, uint32_t(KPAD_BUTTON_C | KPAD_BUTTON_Z));
    // The axes are limited separately: W and D together give (1, 1), not a diagonal shortened to
    // length 1.
    EXPECT_FLOAT_EQ(s.stick.x, 1.0f);
    EXPECT_FLOAT_EQ(s.stick.y, 1.0f);
    // Opposite keys cancel rather than one winning.
    Send({KeyEvent(SDL_SCANCODE_S, true), KeyEvent(SDL_SCANCODE_A, true)});
    // W and D are still held from above, so each axis now sums +1 and -1 to 0.
    s = Read(0);
    EXPECT_FLOAT_EQ(s.stick.x, 0.0f);
    EXPECT_FLOAT_EQ(s.stick.y, 0.0f);
}

// The position is compared only where valid is 1; for a place outside the picture only the flag
// matters.
struct PointerCase {
    int32_t x;
    int32_t y;
    int8_t valid;
    float posX;
    float posY;
};

TEST_F(VIWindowInputTest, TheMouseButtonsAreAAndBAndItsPlaceInThePictureIsThePointer)
{
    Send({MouseButtonEvent(SDL_BUTTON_LEFT, true, 320, 256)});
    KPADStatus s = Read(0);
    EXPECT_EQ(s.hold, uint32_t(KPAD_BUTTON_A));
    // Both events fall between two reads, so a single read has to show B held and A released.
    Send({MouseButtonEvent(SDL_BUTTON_RIGHT, true, 320, 256), MouseButtonEvent(SDL_BUTTON_LEFT, false, 320, 256)});
    s = Read(0);
    EXPECT_EQ(s.hold, uint32_t(KPAD_BUTTON_B));
    EXPECT_EQ(s.release, uint32_t(KPAD_BUTTON_A));
    // The middle button is not mapped: nothing changes.
    Send({MouseButtonEvent(SDL_BUTTON_MIDDLE, true, 320, 256)});
    EXPECT_EQ(Read(0).hold, uint32_t(KPAD_BUTTON_B));

    const PointerCase cases[] = {
        {320, 256, 1, 0.0f, 0.0f},   {0, 0, 1, -1.0f, -1.0f},      {639, 511, 1, 319.0f / 320, 255.0f / 256},
        {160, 384, 1, -0.5f, 0.5f},  {640, 100, 0, 0, 0},           {100, 512, 0, 0, 0},
        {-1, 100, 0, 0, 0},          {100, -20, 0, 0, 0},
    };
    // The picture is 640 x 512 with its centre at 0: x becomes (x - 320) / 320 and y becomes (y -
    // 256) / 256, growing downwards. So 160,384 gives -0.5 and 0.5, and the last column, 639,
    // gives 319/320. Column 640 and row 512 are already outside.
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Send({MouseMotionEvent(c.x, c.y)});
        s = Read(0);
        EXPECT_EQ(s.dpdValid, c.valid);
        if (c.valid) {
            EXPECT_FLOAT_EQ(s.pos.x, c.posX);
            EXPECT_FLOAT_EQ(s.pos.y, c.posY);
        }
    }
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    // The last case left the pointer outside the picture. Moving it inside first makes it valid
    // again, so the 0 can come only from the leave event.
    Send({MouseMotionEvent(10, 10), leave});
    EXPECT_EQ(Read(0).dpdValid, 0);
}

TEST_F(VIWindowInputTest, TheKeyboardRemoteConnectsAtItsFirstPressOfAMappedKey)
{
    EXPECT_FALSE(Answers(0));
    // Moving the mouse or pressing a key the table does not know wakes nothing.
    Send({MouseMotionEvent(10, 10), KeyEvent(SDL_SCANCODE_Q, true)});
    EXPECT_FALSE(Answers(0));
    // The key is already up when the channel is first read, so the answer shows that the
    // connection outlasts the press that made it.
    Send({KeyEvent(SDL_SCANCODE_1, true), KeyEvent(SDL_SCANCODE_1, false)});
    EXPECT_TRUE(Answers(0));
    EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);
    for (int32_t chan = 1; chan < WPAD_MAX_CONTROLLERS; ++chan) EXPECT_FALSE(Answers(chan)) << chan;
}

TEST_F(VIWindowInputTest, APadConnectingMidRunIsANewControllerAndLeavingDisconnectsIt)
{
    if (!s_controllers) GTEST_SKIP() << "SDL's game controllers cannot start here: " << SDL_GetError();
    // Frames go by with no controller at all.
    for (int frame = 0; frame < 3; ++frame) ASSERT_FALSE(Answers(0));
    SDL_Joystick* const first = AttachPad();
    ASSERT_NE(first, nullptr) << SDL_GetError();
    EXPECT_TRUE(Answers(0));
    // Starting from no device shows that the probe really writes the type.
    uint32_t type = WPAD_DEV_NONE;
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_NUNCHUK);
    EXPECT_FALSE(Answers(1));

    SDL_Joystick* const second = AttachPad();
    ASSERT_NE(second, nullptr) << SDL_GetError();
    EXPECT_TRUE(Answers(1)) << "a second pad is a controller of its own";

    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    // The two ends of an axis differ in size, -32768 and 32767, yet both must come out as exactly
    // 1 in magnitude.
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    PumpEvents();
    KPADStatus s = Read(1);
    EXPECT_EQ(s.hold, uint32_t(KPAD_BUTTON_A));
    EXPECT_FLOAT_EQ(s.stick.x, -1.0f);
    EXPECT_FLOAT_EQ(s.stick.y, -1.0f) << "the nunchuk's y points up, the controller's down";
    EXPECT_EQ(Read(0).hold, 0u) << "the first pad's channel is its own";

    // The second pad keeps channel 1 when the first leaves; channels do not close up, so channel 0
    // stays empty until another pad arrives.
    DetachPad(first);
    EXPECT_FALSE(Answers(0));
    EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NO_CONTROLLER);
    EXPECT_TRUE(Answers(1));
    // A pad coming now takes the lowest free channel again.
    SDL_Joystick* const third = AttachPad();
    ASSERT_NE(third, nullptr) << SDL_GetError();
    EXPECT_TRUE(Answers(0));
    DetachPad(second);
    EXPECT_FALSE(Answers(1));
    DetachPad(third);
}

// The axis flag says whether code is one of SDL's axes or one of its buttons, since the two number
// ranges overlap.
struct PadCase {
    bool axis;
    int32_t code;
    int16_t value;
    uint32_t button;
};

TEST_F(VIWindowInputTest, PadButtonsAndTriggersDriveTheRemoteButtons)
{
    if (!s_controllers) GTEST_SKIP() << "SDL's game controllers cannot start here: " << SDL_GetError();
    SDL_Joystick* const pad = AttachPad();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // Not the guide button: SDL holds it down for a while after its release.
    const PadCase cases[] = {
        {false, SDL_CONTROLLER_BUTTON_A, 1, KPAD_BUTTON_A},
        {false, SDL_CONTROLLER_BUTTON_B, 1, KPAD_BUTTON_B},
        {false, SDL_CONTROLLER_BUTTON_X, 1, KPAD_BUTTON_1},
        {false, SDL_CONTROLLER_BUTTON_Y, 1, KPAD_BUTTON_2},
        {false, SDL_CONTROLLER_BUTTON_START, 1, KPAD_BUTTON_PLUS},
        {false, SDL_CONTROLLER_BUTTON_BACK, 1, KPAD_BUTTON_MINUS},
        {false, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, KPAD_BUTTON_UP},
        {false, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, KPAD_BUTTON_LEFT},
        {false, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, KPAD_BUTTON_C},
        {false, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, KPAD_BUTTON_Z},
        {true, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, KPAD_BUTTON_C},
        {true, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, KPAD_BUTTON_Z},
    };
    // C and Z are each reached from a shoulder button and from a trigger. Reading 0 after every
    // release keeps one source from hiding a failure of the other.
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.axis ? SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(c.code))
                            : SDL_GameControllerGetStringForButton(SDL_GameControllerButton(c.code)));
        if (c.axis)
            SDL_JoystickSetVirtualAxis(pad, c.code, c.value);
        else
            SDL_JoystickSetVirtualButton(pad, c.code, uint8_t(c.value));
        PumpEvents();
        EXPECT_EQ(Read(0).hold, c.button);
        // A trigger is let go at the low end of its joystick axis, -32768; 0 would be the middle
        // of its travel.
        if (c.axis)
            SDL_JoystickSetVirtualAxis(pad, c.code, -32768);
        else
            SDL_JoystickSetVirtualButton(pad, c.code, 0);
        PumpEvents();
        EXPECT_EQ(Read(0).hold, 0u);
    }
}

TEST_F(VIWindowInputTest, AChannelTheProgramDisconnectsStaysOffUntilADeviceComesToItAgain)
{
    if (!s_controllers) GTEST_SKIP() << "SDL's game controllers cannot start here: " << SDL_GetError();
    // This key is never released: it connects channel 0 before the pad arrives, and is still down
    // for the last check.
    Send({KeyEvent(SDL_SCANCODE_UP, true)});
    SDL_Joystick* const pad = AttachPad();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(Answers(0));
    WPADDisconnect(0);
    EXPECT_FALSE(Answers(0));
    // The second read shows that the channel does not come back by itself a frame later, even with
    // the key held and the pad still plugged in.
    EXPECT_FALSE(Answers(0));
    // The pad leaving keeps it off; one arriving plugs it in again.
    DetachPad(pad);
    EXPECT_FALSE(Answers(0));
    SDL_Joystick* const again = AttachPad();
    ASSERT_NE(again, nullptr) << SDL_GetError();
    EXPECT_TRUE(Answers(0));
    // The key went down before the disconnect and no event has repeated it since, so its state was
    // kept while the channel was off.
    EXPECT_EQ(Read(0).hold, uint32_t(KPAD_BUTTON_UP)) << "the keyboard shares channel 0";
    DetachPad(again);
}

}  // namespace
