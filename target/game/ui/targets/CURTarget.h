// CURTarget: the pointer cursor, drawn by the root movie. The game moves
// it (kept inside the screen's bounds when clamping is on), changes its
// shape, highlight and alpha, and many owners ask for it to be shown or
// hidden at once through a stack of requests: the cursor shows while the
// request on top says so. Each change reaches the movie through its four
// cursor functions only when it changes something. One instance, from the
// first Instance() to Shutdown() at the hub's reset.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum CursorState : int32_t {
    kCursorState_Arrow = 0,
    kCursorState_Feet = 1,
    kCursorState_Grab = 2,
    kCursorState_Place = 3,
    kCursorState_Copy = 4,
    kCursorState_Paste = 5,
    kCursorState_Floor = 6,
    kCursorState_Wall = 7,
    kCursorState_Wallpaper = 8,
    kCursorState_Demolish = 9,
    kCursorState_Family = 10,
    kCursorState_Panning = 11,
    kCursorState_Disabled = 12,
};

struct CursorStackItem {
    int32_t m_refId = 0;  // 0: free
    bool m_bOn = false;
    const char* m_pDebugString = nullptr;  // the requester, for reading in a debugger

    void Reset() { Set(0, false, nullptr); }
    void Set(int32_t id, bool on, const char* label)
    {
        m_refId = id;
        m_bOn = on;
        m_pDebugString = label;
    }
};

class CURTarget : public UIObjectBase {
public:
    static constexpr int32_t kStackSize = 30;
    static constexpr int32_t kAlphaLow = 35;
    static constexpr int32_t kAlphaMax = 100;
    // What a request gets when the stack has no room: every later call
    // with it does nothing.
    static constexpr int32_t kRefused = -1;

    static CURTarget* Instance();
    static void Shutdown();

    CURTarget();
    ~CURTarget() override;

    // True when the point had to be clamped.
    bool SetPosition(int32_t x, int32_t y);
    void GetPosition(int32_t& x, int32_t& y) const;
    // A show (Add) or hide (Del) request: ref starts at 0 and the call keeps
    // the request's id in it; the same call with the opposite sense
    // withdraws the request and sets ref back to 0.
    void AddVisibilityRef(int32_t& ref, const char* label);
    void DelVisibilityRef(int32_t& ref, const char* label);
    void SetCursorState(CursorState state);
    CursorState GetCursorState() const { return m_CursorState; }
    void SetCursorAlpha(int32_t alpha);
    void SetCursorAlpha_Low() { SetCursorAlpha(kAlphaLow); }
    void SetCursorAlpha_Max() { SetCursorAlpha(kAlphaMax); }
    void SetCursorHighlight(bool on);
    bool GetCursorHighlight() const { return m_bHighlighted; }
    bool IsVisible() const { return m_bIsVisible; }
    void SetUseClamping(bool on) { m_bUseClamping = on; }
    void SetCursorCutoffs(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // The movie's frame for a shape, highlighted or not.
    static int32_t CursorFrame(CursorState state, bool highlighted);
    int32_t GetTopRefForTest() const { return m_currentCURRefID; }

private:
    bool ClampCursor();
    int32_t DoAddRemoveFromStack(bool show, int32_t ref, const char* label);
    int32_t PushRequest(bool show, const char* label);
    void ShowTopRequest();
    void SetVisible(bool on);
    void UpdateFlashCursor();
    void UpdateFlashWithPosition();

    static inline CURTarget* s_SingletonCURTarget = nullptr;

    bool m_bIsVisible = false;
    int32_t m_CurrentPixelX = 0;
    int32_t m_CurrentPixelY = 0;
    int32_t m_PreviousPixelX = 0;
    int32_t m_PreviousPixelY = 0;
    int32_t m_ScreenLeftCursorCutoff = 0;
    int32_t m_ScreenRightCursorCutoff = 640;
    int32_t m_ScreenTopCursorCutoff = 0;
    int32_t m_ScreenBottomCursorCutoff = 448;
    int32_t m_AlphaValue = kAlphaMax;
    CursorState m_CursorState = kCursorState_Arrow;
    bool m_bHighlighted = false;
    bool m_bUseClamping = false;
    int32_t m_currentCURRefID = 0;
    CursorStackItem m_cursorStack[kStackSize];
};
