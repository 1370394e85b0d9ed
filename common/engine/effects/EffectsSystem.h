// The effects system's start and stop, as the engine's start-up and thread
// shut-down call them. The effects manager and its effects join here; until
// then starting the system only marks it started, once per run.
#pragma once

namespace Effects {

// True on the first call of the run, false after.
bool InitializeEffectsSystem();
// True when the system was started (and marks it stopped), else false.
bool ShutdownEffectsSystem();

}  // namespace Effects
