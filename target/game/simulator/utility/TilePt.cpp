// The nearest point of a walk's waypoints, for the animator following it.
#include "target/game/simulator/utility/TilePt.h"

#include <algorithm>

void TileList::FindNearestPoint(FTilePt* p, int32_t n) const
{
    const int32_t last = int32_t(size()) - 3;
    int32_t first = n < 0 ? 0 : n == 0 ? 0 : n - 1;
    const int32_t end = n < 0 ? last : first;
    if (first > end || first < 0 || end > last) return;
    FTilePt best = (*this)[size_t(first)];
    int32_t bestD = p->SquareDist(best);
    for (int32_t s = first; s <= end; ++s) {
        const FTilePt& a = (*this)[size_t(s)];
        const FTilePt& b = (*this)[size_t(s + 1)];
        const float abx = float(a.x.whole - b.x.whole);
        const float aby = float(a.y.whole - b.y.whole);
        const float len2 = abx * abx + aby * aby;
        // A segment of one point has no direction to project on.
        float t = 0.0f;
        if (len2 > 0.0f)
            t = (float(p->x.whole - b.x.whole) * abx + float(p->y.whole - b.y.whole) * aby) / len2;
        t = std::clamp(t, 0.0f, 1.0f);
        const FTilePt q(b, a, t);
        const int32_t d = p->SquareDist(q);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    *p = best;
}
