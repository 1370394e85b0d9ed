/*
 * Brings together two events that may come in either order for a file: its checkpoint record being
 * reached and its load being announced. Whichever comes first creates the entry, and the other
 * moves it to ReadyToBeLinked. Playback polls the entries to decide whether its clock may run, and
 * AllLinked drops them once the linker is done.
 */
#include "target/external/kel/source/Kel/KelSavedInputCheckpoints.h"

#include "target/external/kel/source/Kel/KelLoader.h"
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"

#include <algorithm>

KelSavedInputCheckpoints* gpSavedInputCheckpoints = nullptr;

void KelSavedInputCheckpoints::Checkpoint(const OvStringC& name)
{
    // The loader's answer matters only for a name without an entry; an existing entry moves by its
    // own state.
    const bool loaded = gpLoader != nullptr && gpLoader->IsLoaded(name);
    updateState(name, LoadedButNotAtCheckpoint, ReadyToBeLinked,
                loaded ? ReadyToBeLinked : ExpectedBySavedInputButUnavailable);
}

void KelSavedInputCheckpoints::FileLoaded(const OvStringC& name)
{
    updateState(name, ExpectedBySavedInputButUnavailable, ReadyToBeLinked, LoadedButNotAtCheckpoint);
}

bool KelSavedInputCheckpoints::CanContinueSavedInputs() const
{
    return allStatesAre2(Linked, LoadedButNotAtCheckpoint);
}

bool KelSavedInputCheckpoints::CanLinkPendingFiles() const
{
    return allStatesAre2(ReadyToBeLinked, LoadedButNotAtCheckpoint);
}

bool KelSavedInputCheckpoints::IsHeldForCheckpoint(const OvStringC& name) const
{
    return GetState(name) == LoadedButNotAtCheckpoint && KelSavedInputCheckpointAhead(name);
}

void KelSavedInputCheckpoints::AllLinked()
{
    // A held file keeps its entry, so that its later checkpoint still finds
    // LoadedButNotAtCheckpoint and makes it ready.
    std::erase_if(mPending, [this](const KelFileSavedInputState& entry) { return !IsHeldForCheckpoint(entry.mName); });
}

KelSavedInputCheckpoints::State KelSavedInputCheckpoints::GetState(const OvStringC& name) const
{
    for (const KelFileSavedInputState& entry : mPending) {
        if (entry.mName == name) return entry.mState;
    }
    return Invalid;
}

bool KelSavedInputCheckpoints::allStatesAre2(State a, State b) const
{
    return std::all_of(mPending.begin(), mPending.end(),
                       [a, b](const KelFileSavedInputState& entry) { return entry.mState == a || entry.mState == b; });
}

// Keeps at most one entry per name, because a push happens only when no name matches. An entry in
// a state other than from stays as it is, so a second checkpoint for a ready file changes nothing.
void KelSavedInputCheckpoints::updateState(const OvStringC& name, State from, State to, State stateIfAbsent)
{
    for (KelFileSavedInputState& entry : mPending) {
        if (!(entry.mName == name)) continue;
        if (entry.mState == from) entry.mState = to;
        return;
    }
    mPending.push_back({name, stateIfAbsent});
}
