// GameData: the game layer's settings that the simulator consults. Until
// the game layer lands this is its least stand-in: the authoring-mode and
// build/buy-mode switches, off unless a test turns them on.
#pragma once

class GameData {
public:
    static bool IsAuthorMode() { return s_bAuthorMode; }
    static void SetAuthorModeForTest(bool on) { s_bAuthorMode = on; }
    static bool IsBuildBuyMode() { return s_bBuildBuyMode; }
    static void SetBuildBuyModeForTest(bool on) { s_bBuildBuyMode = on; }

private:
    static inline bool s_bAuthorMode = false;
    static inline bool s_bBuildBuyMode = false;
};
