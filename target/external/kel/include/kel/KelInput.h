// The runtime's input vocabulary: input codes, states and controllers, and
// the packed 32-bit word that carries one input through the queue and into
// the actions it runs (the interpreter's input word). A word of 0 is the
// null input.
#pragma once

#include <cstdint>

enum KelInputType : int32_t {
    KelInputType_MouseButton0 = 0,
    KelInputType_Left = 1,
    KelInputType_Right = 2,
    KelInputType_Home = 3,
    KelInputType_End = 4,
    KelInputType_Insert = 5,
    KelInputType_Delete = 6,
    KelInputType_Backspace = 8,
    KelInputType_Enter = 13,
    KelInputType_Up = 14,
    KelInputType_Down = 15,
    KelInputType_PgUp = 16,
    KelInputType_PgDn = 17,
    KelInputType_Tab = 18,
    KelInputType_Escape = 19,
    KelInputType_ASCII32 = 32,
    KelInputType_ASCII126 = 126,
    KelInputType_MouseMovement = 200,
    KelInputType_PadSelect = 300,
    KelInputType_PadBack = 300,
    KelInputType_PadStart = 301,
    KelInputType_PadCross = 302,
    KelInputType_PadA = 302,
    KelInputType_PadCircle = 303,
    KelInputType_PadB = 303,
    KelInputType_PadTriangle = 304,
    KelInputType_PadX = 304,
    KelInputType_PadSquare = 305,
    KelInputType_PadY = 305,
    KelInputType_PadL1 = 306,
    KelInputType_PadBlack = 306,
    KelInputType_PadR1 = 307,
    KelInputType_PadWhite = 307,
    KelInputType_PadZTrigger = 307,
    KelInputType_PadL2 = 308,
    KelInputType_PadL = 308,
    KelInputType_PadR2 = 309,
    KelInputType_PadR = 309,
    KelInputType_PadL3 = 310,
    KelInputType_PadR3 = 311,
    KelInputType_Connected = 400,
    KelInputType_Disconnected = 401,
    KelInputType_LeftAnalogStick = 501,
    KelInputType_RightAnalogStick = 502,
    KelInputType_NumInputs = 503,
};

enum KelInputState : int32_t {
    KelInputState_Pressed = 0,
    KelInputState_Released = 1,
    KelInputState_NumStates = 2,
    KelInputState_WheelUp = 3,
    KelInputState_WheelDown = 4,
    KelInputState_MouseMove = 5,
};

enum KelInputController : int32_t {
    KelInputController_Keyboard = 0,
    KelInputController_Mouse = 1,
    KelInputController_Gamepad0 = 2,
    KelInputController_Gamepad7 = 9,
    KelInputController_NumControllers = 10,
};

// From the least significant bit: 1 (an input is present), a 0 bit, the
// controller (8 bits), the state (7 bits), the input code (15 bits).
constexpr uint32_t KelPackInput(KelInputType type, KelInputState state, KelInputController controller)
{
    return (static_cast<uint32_t>(type) << 17) | 1u | ((static_cast<uint32_t>(state) & 0x7Fu) << 10) |
           ((static_cast<uint32_t>(controller) & 0xFFu) << 2);
}

constexpr bool KelInputIsPresent(uint32_t packed)
{
    return (packed & 3u) == 1u;
}
constexpr int32_t KelInputCode(uint32_t packed)
{
    return static_cast<int32_t>(packed >> 17);
}
constexpr int32_t KelInputControllerOf(uint32_t packed)
{
    return static_cast<int32_t>((packed >> 2) & 0xFFu);
}
