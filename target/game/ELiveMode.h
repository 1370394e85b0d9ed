// ELiveMode: the game's live mode. Until the modes land this is its least
// stand-in: the intro camera that opens a lot, which never runs unless a
// test says so.
#pragma once

class ELiveMode {
public:
    static bool IsRunningIntroCamera() { return sRunningIntroCamera; }
    static void SetRunningIntroCameraForTest(bool on) { sRunningIntroCamera = on; }

private:
    static inline bool sRunningIntroCamera = false;
};
