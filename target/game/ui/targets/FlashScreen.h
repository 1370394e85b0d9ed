// FlashScreen: what the in-level screens' least stand-ins share. A screen
// shows a movie; before it can be shown again, the movie of its last showing
// must have unloaded, which FlashScreenReady tells. The stand-ins are ready
// unless a test holds one back. A real screen asks the screen manager
// instead, through FlashScreenReady(id) of TargetAnswers.h.
#pragma once

template <class Screen>
class FlashScreen {
public:
    static bool FlashScreenReady() { return s_bReady; }
    static void SetFlashScreenReadyForTest(bool ready) { s_bReady = ready; }

private:
    static inline bool s_bReady = true;
};
