// The effects system's start and stop, as the engine's start-up and thread
// shut-down call them. Starting builds the packet pool and the vertex buffer
// and initialises the effects manager; stopping leaves both in place, so the
// system starts once per run.
#pragma once

namespace Effects {

// The manager's Initialize on the first call of the run, false after.
bool InitializeEffectsSystem();
// True when the system was started (and marks it stopped), else false.
bool ShutdownEffectsSystem();

}  // namespace Effects
