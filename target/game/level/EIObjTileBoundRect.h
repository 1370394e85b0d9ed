// EIObjTileBoundRect: the rectangle of tiles an object covers, in tile
// units, grown tile by tile; whole tile numbers are the centres of the tiles
// it covers. Wall objects over several tiles find their centre with it.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/utility/CTilePt.h"

class EIObjTileBoundRect {
public:
    EIObjTileBoundRect() : m_vLRBT(0.0f, 0.0f, 0.0f, 0.0f) {}
    explicit EIObjTileBoundRect(const CTilePt& t) { Set(t); }

    void Set(const CTilePt& t);
    // Strictly inside.
    bool PtInRect(float x, float y) const;
    bool PtInRect(const CTilePt& t) const { return PtInRect(t.GetXf(), t.GetYf()); }
    // Nothing when the tile's centre lies inside; otherwise the union with
    // the tile's rectangle.
    void AddTilePt(const CTilePt& t);
    void GetCenter(EVec2& c) const;

    // Left, right, bottom, top.
    EVec4 m_vLRBT;
};
