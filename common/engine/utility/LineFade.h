// The segment from the camera to the point of interest: a box the segment
// passes through, or whose ground rectangle holds the point of interest,
// fades. The game sets it up once a frame; the level asks it about each
// instance's box. A plain value: the engine keeps one, g_lineFade.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"

class LineFade {
public:
    constexpr LineFade() = default;

    void Setup(const EVec3& eye, const EVec3& interest);
    // A change re-runs Setup with the stored eye and interest points.
    void SetEnabled(bool enabled);

    bool IsLineIntersected(const EBound3& bounds) const;
    // Strictly inside in x and y: a point on an edge is not.
    bool IsInterestPointInside2D(const EBound3& bounds) const;

private:
    EVec3 m_eyePoint{0.0f};
    EVec3 m_interestPoint{0.0f};
    EVec3 m_eye2Interest{0.0f};
    EVec3 m_eye2InterestRecip{0.0f};
    EVec3 m_interestTestPoint{0.0f};
    bool m_isEnabled = true;
};
