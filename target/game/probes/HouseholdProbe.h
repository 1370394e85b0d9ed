// HouseholdProbe: the host's household for the person switcher's run, when
// the game runs with "-householdprobe". A new game spreads the demo family
// over the starting lots, each member a family of its own, so the player's
// household on lot 1 is the first member alone; and the demo's people are
// types of the database, which carry no names. A few frames into live play
// the probe moves the other people on the lot into the selected person's
// family, as a story's tree moves a neighbour in, and names every member
// of the household, tracing each with the frame. Application thread only,
// once a frame after the game's update; nothing without the argument.
#pragma once

void UpdateHouseholdProbe();
