// ELiveMode: the game's live mode. Until the modes land this is its least
// stand-in: the intro camera that opens a lot, which never runs unless a
// test says so, and the wait timer before the lot runs.
#pragma once

class ELiveMode {
public:
    static bool IsRunningIntroCamera() { return sRunningIntroCamera; }
    static void SetRunningIntroCameraForTest(bool on) { sRunningIntroCamera = on; }

private:
    static inline bool sRunningIntroCamera = false;

public:
    // Seconds live mode still waits before it lets the lot run.
    float m_waitTimer = 0.0f;
};
