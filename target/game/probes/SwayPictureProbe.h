// SwayPictureProbe: the host's view of the demo palm's fronds for the sway
// picture test, when the game runs with "-swaypictures". From live play's
// start it sets the wind to heavy and holds the player camera on the lot's
// palm; once the fronds have swung a while it prints, twice 30 frames
// apart, the number of the frame about to be drawn and where a rising
// frond across the view falls on the screen (its middle and its tip, as
// fractions of the screen), so the test reads the frames. Application
// thread only, once a frame after the game's update and before the frame
// is drawn; nothing without the argument.
#pragma once

void UpdateSwayPictureProbe();
