/*
 * Keeps what was asked in one file-wide record, counting the triggers, loads and unloads and
 * holding the latest director and neighbourhood flag.
 */
#include "target/game/statemachine/LiveModeCalls.h"

namespace LiveModeCalls {

namespace {
Record s_record;
}

const Record& GetRecord() { return s_record; }
void ResetForTest() { s_record = Record(); }

void TriggerIntroCamera(ELiveMode*, CameraDirector* director)
{
    ++s_record.introTriggers;
    s_record.introDirector = director;
}
// Only ever raises the flag; ResetForTest is what lowers it.
void SetStoryModeIntroScreenUp(ELiveMode*) { s_record.storyModeIntroScreenUp = true; }
void SetGoingToNeighborhoodMode(ELiveMode*, bool on) { s_record.goingToNeighborhoodMode = on; }
void LoadLevelGlobalData() { ++s_record.levelDataLoads; }
void UnloadLevelGlobalData() { ++s_record.levelDataUnloads; }

}  // namespace LiveModeCalls
