// GameData: the game layer's settings that the simulator consults. Until
// the game layer lands this is its least stand-in: only the authoring-mode
// switch, off unless a test turns it on.
#pragma once

class GameData {
public:
    static bool IsAuthorMode() { return s_bAuthorMode; }
    static void SetAuthorModeForTest(bool on) { s_bAuthorMode = on; }

private:
    static inline bool s_bAuthorMode = false;
};
