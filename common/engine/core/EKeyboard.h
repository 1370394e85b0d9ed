// EKeyboard and EMouse: the engine's keyboard and mouse interfaces. The
// console has neither, so every operation gives its fixed answer; only the
// keyboard's hold flag, which the text-entry screens take and give back,
// keeps a state. The console's keyboard object is ENgcKeyboard; no mouse
// object is made.
#pragma once

#include <cstdint>

struct EKeyboardEvent;
struct EMouseEvent;

class EKeyboard {
public:
    virtual ~EKeyboard() = default;
    virtual void LoadKeyboard() {}
    virtual void UnloadKeyboard() {}
    virtual void UpdateKeyboard() {}
    virtual bool IsKeyboardPresent() const { return false; }
    virtual uint32_t GetToggles() const { return 0; }
    virtual uint32_t GetModifiers() const { return 0; }
    virtual bool ReadKeyboardEvent(EKeyboardEvent*) { return false; }
    virtual void SetLayout(int32_t) {}
    virtual bool GetKeyboardState() const { return m_bKeyboardHold != 0; }
    // False when already held.
    virtual bool HoldKeyboard();
    // False when not held.
    virtual bool ReleaseKeyboard();

    uint8_t m_bKeyboardHold = 0;
};

class EMouse {
public:
    virtual ~EMouse() = default;
    virtual void LoadMouse() {}
    virtual void UnloadMouse() {}
    virtual void UpdateMouse() {}
    virtual bool IsMousePresent() const { return false; }
    virtual int32_t GetMouseDPI() const { return 72; }
    virtual uint32_t GetButtons() const { return 0; }
    virtual int32_t GetX() const { return 0; }
    virtual int32_t GetY() const { return 0; }
    virtual int32_t GetW() const { return 0; }
    virtual bool ReadMouseEvent(EMouseEvent*) { return false; }
};

extern EKeyboard* _pKeyboard;
