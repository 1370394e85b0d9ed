// EIFenceWall: one fence piece, a wall piece with the fence model of its
// style, placed by the fence placements. It never occludes, casts by its
// two rooms alone and is counted while alive (m_nInstances), with or
// without geometry.
#pragma once

#include "target/game/level/EIWallPart.h"

class EIFenceWall : public EIWallPart {
    ESTORABLE_DECLARE(EIFenceWall)

public:
    EIFenceWall();
    EIFenceWall(TileWallsSegment& seg, CTilePt& pt, WallStyle style);
    ~EIFenceWall() override;

    // The box test alone: a fence has no back face.
    uint32_t VisibilityTest(E3DWindow& window) override;
    void Draw(ELevelDrawData& dd) override;
    bool IsOpaque() const override { return false; }

    // The fence budget's share in use.
    static float GetFenceMeterValue();

    static inline int32_t m_nInstances = 0;
};
