// PeoplePictureProbe: the host's view of the lot's people for the people
// picture test, when the game runs with "-peoplepictures". It leaves the
// player camera alone: 60 and 70 frames after live play's start it has the
// frame sink keep the frame about to be drawn and prints its number, then
// for every person of the lot its id, sex, whether it walks a route and
// where its pelvis falls on the screen (fractions of the screen), so the
// test reads the body's colour there and sees the walkers move; for the
// selected person also where the ground beside the feet falls, inside the
// shadow, and the ground well clear of it on both sides. Application
// thread only, once a frame after the game's update and before the frame is
// drawn; nothing without the argument.
#pragma once

void UpdatePeoplePictureProbe();
