// LotPictureProbe: the host's views of the lot for the lot picture test,
// when the game runs with "-lotpictures". From live play's start it holds
// the player camera still on the lot's building (looking at its centre
// from 10 up and 8 back along the lot's +x), then turned level, then at
// 22:00, then in the rain, and for each view prints the number of a shown
// frame taken under it with where the named points of the view fall on the
// screen (fractions of its width and height), so the test reads their
// colours from the frame. Application thread only, once a frame before the
// frame is drawn; nothing without the argument.
#pragma once

void UpdateLotPictureProbe();
