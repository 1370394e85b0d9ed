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

#include "common/base/core/EVec.h"

void UpdateLotPictureProbe();

// What the other picture probes share: the player camera held at eye
// looking at at (call it every frame), and where a point falls on the
// screen, (-1, -1) behind the camera.
void HoldProbeCamera(const EVec3& eye, const EVec3& at);
EVec2 ProbeScreenPoint(const EVec3& at);
