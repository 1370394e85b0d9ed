// Conversions between the simulator's lot coordinates and the renderer's
// world: positions, altitudes, the eight object directions and their
// rotations, used when objects are placed, snapped and turned. One tile is
// 16 sub-units and 3 world units; tile x runs along world z and tile y along
// world x, y up. Object directions 0..7 are 45 degrees apart.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "target/game/simulator/utility/FTilePt.h"

enum RotationAxis {
    kXAxis = 0,
    kYAxis = 1,
    kZAxis = 2,
};

// inAlt / (2 * sqrt 6).
float AltToIso(float inAlt);
float AltToWorld(float alt);
EVec3 IsoToWorld(const FTilePt& inLoc, const float& alt);
// For positions in fractional sixteenths.
EVec3 IsoFracsToWorld(float x, float y, float alt);
// The nearest sixteenth, halves away from zero; the altitude is dropped.
FTilePt WorldToIso(const EVec3& inLoc);

// A rotation by inAngle radians about one axis; any other axis gives the
// identity.
void RotationTf(EMat4& result, RotationAxis inAxis, float inAngle);
// dir x 45 degrees about the up axis.
EMat4 ObjectRotationTf(int dir);

// (0, 0, 0) for a direction outside 0..7.
EVec3 GetWorldDirectionVectorFromObjectDirection(int dir);
int GetObjectDirectionFromWorldDirectionVector(const EVec3& v3Direction);
