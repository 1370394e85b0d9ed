// SmoothRouteTester: a walker that keeps its heading from one route segment
// to the next and turns no faster than its speed allows, used to find the
// corners of a route that cannot be rounded. Its speed is its animator's
// current walk style; its only obstacle is the impassable rectangles of the
// people's static collision grid. Owned by the route interpolator.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/utility/TilePt.h"

#include <cstdint>
#include <vector>

class SAnimator2;

class SmoothRouteTester {
public:
    static constexpr float kPi = 3.1415927f;
    static constexpr float kTwoPi = 2.0f * kPi;

    explicit SmoothRouteTester(SAnimator2* animator) : m_pAnimator(animator) {}
    virtual ~SmoothRouteTester() = default;

    // Records in noSmooth the segments from first on whose end corner the
    // walker cannot round; false when fewer than two segments follow first.
    bool MomentumSmooth(TileList* list, std::vector<int32_t>& noSmooth, int32_t first);
    // Walks from start towards end, turning at the rate the deviation needs;
    // the final heading. ok turns false when the turn is too sharp, the path
    // meets an impassable point, the speed is not positive or the walker
    // never reaches the end.
    float SimulateWalk(const EVec2& start, const EVec2& end, float heading, bool& ok, float timeStep);
    // The turn rate of the arc from the heading to a point distance away at
    // deviation delta; ok turns false when that rate exceeds 2 pi.
    static float GetAngularVelocity(float speed, float distance, float delta, bool& ok);
    // Brings a into (-pi, pi].
    static void FixAngle(float& a);
    // atan2(-dy, dx): the animator's heading of a vector.
    static float Heading(const EVec2& v);
    static bool CanPlace(const EVec2& p);
    static FTilePt GetFTilePt(const EVec2& p);
    static EVec2 ConvertFTilePtToEVec2(const FTilePt& p);

    SAnimator2* m_pAnimator;
};
