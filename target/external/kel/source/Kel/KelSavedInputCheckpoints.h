// The checkpoints of saved-input playback (gpSavedInputCheckpoints, from the
// runtime's start-up to its shut-down): one entry per movie file that a
// checkpoint record named or that the loader announced during playback, so
// that a file is linked at the movie time it was linked when the stream
// was recorded. Names are compared byte for byte.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>
#include <vector>

class KelSavedInputCheckpoints : public KelNonGCAllocated {
public:
    enum State : int32_t {
        Invalid,
        ExpectedBySavedInputButUnavailable,
        LoadedButNotAtCheckpoint,
        ReadyToBeLinked,
        Linked,
    };

    // A checkpoint record names the file: a file loaded earlier becomes
    // ready; a new entry is ready when the loader has the file loaded, else
    // expected.
    void Checkpoint(const OvStringC& name);
    // The loader announced the file: an expected file becomes ready; a new
    // entry is loaded but not at its checkpoint.
    void FileLoaded(const OvStringC& name);
    // Every entry linked or loaded ahead of its checkpoint (true for none).
    bool CanContinueSavedInputs() const;
    // Every entry ready or loaded ahead of its checkpoint (true for none).
    bool CanLinkPendingFiles() const;
    // Whether the linker keeps the file back: it loaded before a
    // checkpoint that lies ahead in the stream names it.
    bool IsHeldForCheckpoint(const OvStringC& name) const;
    // The linker attached what was pending: the entries go, except those
    // of the files it keeps back.
    void AllLinked();

    // The state of the file's entry; Invalid when it has none.
    State GetState(const OvStringC& name) const;

private:
    struct KelFileSavedInputState {
        OvStringC mName;
        State mState;
    };

    bool allStatesAre2(State a, State b) const;
    void updateState(const OvStringC& name, State from, State to, State stateIfAbsent);

    std::vector<KelFileSavedInputState> mPending;
};

extern KelSavedInputCheckpoints* gpSavedInputCheckpoints;
