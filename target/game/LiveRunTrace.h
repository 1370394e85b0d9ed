// LiveRunTrace: the host's record of live play, for runs that are compared
// line by line. One line when live mode becomes initialised (its frame, the
// game clock and the simulator's tick then), and one at the end of a run
// that reached live play: the clock, the ticks since the lot started, the
// selected person with their head and the player camera's eye and look-at.
// Application thread only.
#pragma once

void TraceLiveModeInitialised();
// Silent unless live mode is initialised.
void TraceLivePlayAtEnd();
