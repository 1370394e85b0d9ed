// SmoothRouteInterpolator: edits a person's route in place before an adult
// walks it: merges nodes that lie too close, drops middle nodes where the
// path runs straight or can be cut without meeting an impassable rectangle,
// pushes the remaining sharp corners slightly outwards, and remembers the
// corners a walker with momentum cannot round. The route motion rounds all
// other corners. One per animator, owned by it; it owns its tester.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/utility/TilePt.h"

#include <cstdint>
#include <vector>

class SAnimator2;
class SmoothRouteTester;

class SmoothRouteInterpolator {
public:
    explicit SmoothRouteInterpolator(SAnimator2* animator);
    virtual ~SmoothRouteInterpolator();
    SmoothRouteInterpolator(const SmoothRouteInterpolator&) = delete;
    SmoothRouteInterpolator& operator=(const SmoothRouteInterpolator&) = delete;

    // From the animator's first movable node on.
    void SmoothRouteList(TileList* list);
    bool SmoothRouteList(TileList* list, std::vector<int32_t>& noSmooth, int32_t first);
    // Whether the corner that ends segment may be rounded.
    bool SmoothThisSegment(int32_t segment) const;

    void TrimTileList(int32_t first, TileList* list);
    void TrimNearPoints(int32_t first, TileList* list);
    void TrimNearLinearSegments(int32_t first, TileList* list);
    // Whether m may go from a-m-e; may push m outwards when it stays.
    bool ShouldRemoveMiddle(const EVec2& a, EVec2& m, const EVec2& e);
    EVec2 MoveMiddlePoint(const EVec2& a, const EVec2& m, const EVec2& e);
    // Eleven samples of a-e across a window of a tenth of its length on
    // either side of share.
    static bool ClearPathBetweenEndPoints(const EVec2& a, const EVec2& e, float share);
    static bool ClearPathBetweenEndPointsApproximateTest(const EVec2& a, const EVec2& e, float step);
    // u - v, normalised unless u is zero: outwards from a corner u then v.
    static EVec2 FindIntermediateUnitVector(const EVec2& u, const EVec2& v);
    static bool CanPlace(const EVec2& p);
    static EVec2 ConvertFTilePtToEVec2(const FTilePt& p);

    const std::vector<int32_t>& NoSmoothSegments() const { return m_NoSmoothIdxArr; }

    SAnimator2* m_pAnimator;
    SmoothRouteTester* m_pRouteTester;
    std::vector<int32_t> m_NoSmoothIdxArr;
};
