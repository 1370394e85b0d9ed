// The console's static objects: the controller manager, the save storage,
// the clock manager, the console engine, the graphics manager, the renderer,
// the scheduler, the keyboard and the audio, built in that order and reached through
// their global pointers. The program builds them first of all, before memory
// exists: no constructor here allocates or calls the platform. The save
// storage's count of operations under way is what holds a console reset
// back.
#pragma once

// Builds the objects on the first call; every call sets the pointers to them
// again (a test's shut-down may have cleared the engine's).
void BuildConsoleStaticObjects();
