// The linker: attaches loaded movie files to their targets (display
// levels or clips). Least stand-in: Load and CancelLoad record their
// requests and load nothing, and Update counts the player's frames; the
// movie loader and linker replace it. gpLinker lives from the
// runtime's start-up to its shut-down, null outside.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelCIH;

class KelLinker : public KelNonGCAllocated {
public:
    // Plays the movie file named fileName in target ("_level1" or a clip's
    // dotted path); an empty name unloads the target.
    void Load(const OvStringC& fileName, OvStringC target);
    // Drops any load aimed at target, which is leaving the stage.
    void CancelLoad(KelCIH* target);
    // Once a frame, after the player ran the queue.
    void Update();

    int32_t nLoadsForTest = 0;
    OvStringC lastFileNameForTest;
    OvStringC lastTargetForTest;
    int32_t nCancelLoadsForTest = 0;
    const KelCIH* pLastCancelledForTest = nullptr;
    int32_t nUpdatesForTest = 0;
};

extern KelLinker* gpLinker;
