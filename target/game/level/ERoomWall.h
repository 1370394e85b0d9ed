// ERoomWall: one straight run of wall pieces of one segment kind and side
// along a line of tiles, facing one room; EFenceWall, a run of exactly one
// fence piece, which never occludes; ERoomWallPtr, the run being built
// during a scan; ERoomOcclude, a room's occlusion record per drawing
// context. The wall manager (ERoom) builds and owns them.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/NodeList.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class EIWallPart;
class EIFenceWall;
class ERC;

struct ERoomOcclude {
    float shortDistToCam[2] = {10000.0f, 10000.0f};
    float alpha[2] = {0.0f, 0.0f};
    bool isOpaque[2] = {false, false};
    bool isRoofOpaque[2] = {false, false};
};

class ERoomWall {
public:
    static constexpr float kFarAway = 10000.0f;

    ERoomWall(TileWallsSegment theSeg, DiagonalSideSelector side, const CTilePt& thePt, bool doAlloc);
    virtual ~ERoomWall();
    ERoomWall(const ERoomWall&) = delete;
    ERoomWall& operator=(const ERoomWall&) = delete;
    void SafeDelete() { delete this; }

    virtual bool IsWallsOpaque(int32_t context) const { return m_isWallsOpaque[context & 1]; }
    virtual bool CalWallsOpaque(int32_t context);
    virtual float CalShortDistToCam(int32_t context);

    void AddTile(const CTilePt& tilePt, TileWalls& walls, TileWallsSegment seg, DiagonalSideSelector side,
                 bool doAlloc);
    void SetWallUpDownMode(EWallUpDownStateType state, bool force);
    int32_t CountWalls() const;
    // Editing (ERoomEditing.cpp). The piece whose own tile is pt's; null
    // when none is.
    EIWallPart* GetWallAtTile(CTilePt& pt) const;
    // Both tiles lie on the run, its first tile included.
    bool HasSegment(TileWallsSegment seg, CTilePt& a, CTilePt& b) const;
    void RemoveWallsFromWorld();
    int32_t DeleteWallAtTile(CTilePt& pt);
    int32_t DrawWallpaperPreview(ERC* rc, const EVec2& cursor) const;
    // The face's ends from the tiles' centres, the house offset added.
    static void GetWallDims(TileWallsSegment seg, DiagonalSideSelector side, EVec3& start, EVec3& end);
    static void getWallNormalOnSideOfCursor(const EVec3& start, const EVec3& end, const EVec2& cursor, EVec2& normal);
    // The largest share of the budgets the last full build used, with the
    // used indoor rooms counted into totalRooms.
    static float GetWallMeterValue(int32_t& totalRooms);
    // Each piece's fade from the interest trapezoid.
    void FadeWalls(int32_t context);

    static inline int32_t m_wallCount = 0;
    static inline int32_t m_tileCount = 0;

    CTilePt m_c0;
    CTilePt m_c1;
    EVec3 m_vNormal{0.0f};
    TNodeList<EIWallPart*> m_wallInstances{true};
    TileWallsSegment m_seg;
    DiagonalSideSelector m_side;
    uint16_t m_roomId = 0;
    bool m_isWallsOpaque[2] = {false, false};
    float m_shortDistToCam[2] = {kFarAway, kFarAway};

protected:
    // A fence's run: no room lookup, no piece of its own kind.
    struct FenceTag {};
    ERoomWall(FenceTag, TileWallsSegment theSeg, const CTilePt& thePt);
};

class EFenceWall : public ERoomWall {
public:
    EFenceWall(TileWallsSegment seg, CTilePt pt, WallStyle style);
    bool IsWallsOpaque(int32_t) const override { return false; }
    bool CalWallsOpaque(int32_t) override { return m_bOpaque; }
    EIFenceWall* GetFence() const;

private:
    bool m_bOpaque = false;
};

class ERoomWallPtr {
public:
    void SetPtr(ERoomWall* p) { pCurEWall = p; }
    ERoomWall* GetPtr() const { return pCurEWall; }
    // The run goes and the pointer is cleared.
    void Delete()
    {
        if (pCurEWall) pCurEWall->SafeDelete();
        pCurEWall = nullptr;
    }

private:
    ERoomWall* pCurEWall = nullptr;
};
