// LotPictureProbe: the host's views of the lot for the lot picture test,
// when the game runs with "-lotpictures". From live play's start it holds
// the player camera still: on the lot's building, looking at its centre
// from 10 up and 8 back along the lot's +x; then level from the same eye;
// then on the object nearest the building; then on the building in the
// rain; then at 22:00. For each view it prints the number of a shown frame
// taken under it, and where the view's named points fall on the screen
// (fractions of its width and height), so the test reads their colours from
// the frame. Application thread only, once a frame before the frame is
// drawn; nothing without the argument.
#pragma once

void UpdateLotPictureProbe();
