// LiveModeCalls: what the lot start and the house change ask of live mode
// beyond what live mode's stand-in declares. Each is one line; when live
// mode lands each is pointed at live mode's own operation. Until then they
// keep what they were asked in one record, for the tests to read.
#pragma once

#include <cstdint>

class CameraDirector;
class ELiveMode;

namespace LiveModeCalls {

struct Record {
    int32_t introTriggers = 0;
    CameraDirector* introDirector = nullptr;
    bool storyModeIntroScreenUp = false;
    bool goingToNeighborhoodMode = false;
    int32_t levelDataLoads = 0;
    int32_t levelDataUnloads = 0;
};
const Record& GetRecord();
void ResetForTest();

void TriggerIntroCamera(ELiveMode* mode, CameraDirector* director);
void SetStoryModeIntroScreenUp(ELiveMode* mode);
void SetGoingToNeighborhoodMode(ELiveMode* mode, bool on);
// The data every lot shares (level shaders, ceiling shader, wall pieces,
// path and collision data).
void LoadLevelGlobalData();
void UnloadLevelGlobalData();

}  // namespace LiveModeCalls
