// The console's remote sample reader on the host: each read of a channel
// gives the samples taken since the last one, newest first. Here a remote
// is a state that a test or the input script sets (KPADHost.h), and each
// read takes one sample of it; the newly-pressed and released words come
// from the change of the held word since the channel's previous sample.
#pragma once

#include <cstdint>

// Remote buttons in the held, newly-pressed and released words.
enum : uint32_t {
    KPAD_BUTTON_LEFT = 0x0001,
    KPAD_BUTTON_RIGHT = 0x0002,
    KPAD_BUTTON_DOWN = 0x0004,
    KPAD_BUTTON_UP = 0x0008,
    KPAD_BUTTON_PLUS = 0x0010,
    KPAD_BUTTON_2 = 0x0100,
    KPAD_BUTTON_1 = 0x0200,
    KPAD_BUTTON_B = 0x0400,
    KPAD_BUTTON_A = 0x0800,
    KPAD_BUTTON_MINUS = 0x1000,
    KPAD_BUTTON_Z = 0x2000,
    KPAD_BUTTON_C = 0x4000,
    KPAD_BUTTON_HOME = 0x8000,
};

inline constexpr int32_t KPAD_MAX_READ_BUFS = 16;

struct KPADVec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct KPADStatus {
    uint32_t hold = 0;
    uint32_t trig = 0;     // newly pressed
    uint32_t release = 0;  // newly released
    KPADVec2 pos;          // pointer position
    int8_t dpdValid = 0;   // above 0 when the pointer is on the screen
    uint8_t devType = 0;   // extension: 1 the nunchuk
    int8_t wpadErr = 0;
    KPADVec2 stick;     // nunchuk stick, -1 to 1
    float accZ = 0.0f;  // nunchuk acceleration z
};

void KPADInit();
// Up to length samples of the channel, newest first; their number.
int32_t KPADRead(int32_t chan, KPADStatus* samples, uint32_t length);
void KPADSetPosParam(int32_t chan, float playRadius, float sensitivity);
void KPADSetAccParam(int32_t chan, float playRadius, float sensitivity);
void KPADEnableDPD(int32_t chan);
void KPADDisableDPD(int32_t chan);
