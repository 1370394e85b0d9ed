// ELiveMode: the game's live mode. Until the modes land this is its least
// stand-in: the intro camera that opens a lot, which never runs unless a
// test says so, the wait timer before the lot runs, and the flags the lot
// start sets: assembling, initialised and drawing nothing.
#pragma once

class ELiveMode {
public:
    static bool IsRunningIntroCamera() { return sRunningIntroCamera; }
    static void SetRunningIntroCameraForTest(bool on) { sRunningIntroCamera = on; }

    void SetInitialized(bool on) { m_bInitialized = on; }
    bool IsInitialized() const { return m_bInitialized; }
    void SetDontDraw(bool on) { m_bDontDraw = on; }

private:
    static inline bool sRunningIntroCamera = false;

public:
    // Seconds live mode still waits before it lets the lot run.
    float m_waitTimer = 0.0f;
    bool m_bSettingUp = false;
    bool m_bInitialized = false;
    bool m_bDontDraw = true;
};
