// LoadingScreenStateMachine: the screen that covers every long load with an
// iris. Until the game flow lands this is its least stand-in: it records the
// modes loads were started in and the times it was told a load is
// finishing; a load stays in progress until then, and its iris-in completes
// only when a test says so.
#pragma once

#include <cstdint>
#include <vector>

enum eLoadingScreenMode : int32_t {
    eLoadingScreenMode_to_main = 0,
    eLoadingScreenMode_to_lot = 1,
    eLoadingScreenMode_to_dov = 2,
};

class LoadingScreenStateMachine {
public:
    static void StartingLoad(eLoadingScreenMode mode)
    {
        s_Starts.push_back(mode);
        s_bLoadInProgress = true;
    }
    static void LoadFinishing()
    {
        ++s_Finishings;
        s_bLoadInProgress = false;
        s_bIrisInComplete = false;
    }
    static bool LoadInProgress() { return s_bLoadInProgress; }
    static bool IsIrisTransitionInComplete() { return s_bIrisInComplete; }

    static void SetIrisTransitionInCompleteForTest(bool on) { s_bIrisInComplete = on; }
    static void ResetForTest()
    {
        s_Starts.clear();
        s_Finishings = 0;
        s_bLoadInProgress = false;
        s_bIrisInComplete = false;
    }

    static inline std::vector<eLoadingScreenMode> s_Starts;
    static inline int32_t s_Finishings = 0;

private:
    static inline bool s_bLoadInProgress = false;
    static inline bool s_bIrisInComplete = false;
};
