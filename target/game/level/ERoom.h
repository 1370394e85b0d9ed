// ERoom: the house's wall manager. It turns the world's tile walls into
// straight runs of wall pieces, filed in eight lists by direction and side,
// plus one run per fence piece; per room it keeps the room's runs and an
// occlusion record (walls opaque, roof opaque, nearest visible piece and
// the fade weight that follows). It applies the house's wall mode to every
// piece and, in fade mode, fades the pieces by the interest trapezoid each
// frame. The house creates, builds and deletes it; the camera reads the
// room records.
#pragma once

#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/ERoomWall.h"
#include "target/game/level/WallFadeParms.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>

class EIWallPart;
class ERC;

enum ERoomWallBuildReturnCode : int32_t {
    kERoomWallBuild_Success = 0,
    kERoomWallBuild_TooManyRooms = 1,
    kERoomWallBuild_TooManyFences = 2,
    kERoomWallBuild_TooManyWalls = 3,
    kERoomWallBuild_Count = 4,
};

class ERoom {
public:
    static constexpr int32_t kNumLists = 9;
    static constexpr int32_t kNumDirectionLists = 8;

    ERoom();
    ~ERoom();
    ERoom(const ERoom&) = delete;
    ERoom& operator=(const ERoom&) = delete;

    // Builds every run from the world's walls and applies the house's mode.
    void Init();
    void SetWallState(EWallUpDownStateType state);
    void UpdateWallFade(int32_t context);

    void CalAllRoomOpaque(int32_t context);
    void CalRoofOpaque(int32_t context);
    void CalShortDistToCam(int32_t context);
    // False for an unknown room.
    bool IsRoomWallsOpaque(int32_t roomId, int32_t context) const;
    bool IsRoomRoofOpaque(int32_t roomId, int32_t context) const;
    const ERoomOcclude* GetRoomOcclude(int32_t roomId) const;
    int32_t CountRooms() const { return m_roomOcclude.GetSize(); }
    // Null outside 0..8.
    TNodeList<ERoomWall*>* GetWallListByDirection(int32_t index) const;

    // The build limits (ERoomEditing.cpp): the highest room id, the used
    // indoor rooms, the fence pieces and the wall runs and tiles a lot may
    // hold.
    static constexpr int32_t kMaxRoomId = 39;
    static constexpr int32_t kMaxRooms = 20;
    static constexpr int32_t kMaxFences = 200;
    static constexpr int32_t kMaxWallRuns = 500;
    static constexpr int32_t kMaxWallTiles = 1000;

    // Whether the world's walls, as the wall tool has changed them, fit the
    // lot; the rooms are recomputed first.
    ERoomWallBuildReturnCode PreviewWallBuild(bool testFences);
    // The pieces of the room's runs; 0 for an unknown room.
    int32_t GetNumWalls(uint16_t roomId) const;
    // The piece on the tile of the first non-diagonal list whose runs have
    // the segment; null for a diagonal or nothing there.
    EIWallPart* GetWallFromTileAndSegment(TileWallsSegment seg, CTilePt& pt) const;
    // The run of the segment's list that holds both dragged end tiles leaves
    // the world.
    void DeleteERoomWallContainingSegment(TileWallsSegment seg, CTilePt& a, CTilePt& b);
    ERoomWall* FindWallContainingSegment(TNodeList<ERoomWall*>& list, TileWallsSegment seg, CTilePt& a,
                                         CTilePt& b) const;
    // The segment out of the tile's walls and back into the world: 0, or
    // the GUID of the door or window holding it, which stays.
    static int32_t DeleteWallAtTile(const CTilePt& tile, TileWalls& walls, TileWallsSegment seg);
    // The first portal object on the tile whose cut-out faces the segment:
    // its GUID, and it dies when kill is set.
    static bool KillArchitecturalObject(const CTilePt& tile, TileWallsSegment seg, int32_t& guid, bool kill);
    // The wallpaper over the room's runs: their length in whole tiles.
    int32_t DrawWallpaperPreview(ERC* rc, uint16_t roomId, const EVec2& cursor) const;

    static constinit inline WallFadeParms s_wallFadeParmsDC{"DC Wall Fade Tunning", -0.75f, 0.15f, false};
    static constinit inline WallFadeParms s_wallFadeParmsClassic{"Classic Wall Fade Tunning", -1.71f, 1.5f, false};
    static inline WallFadeParms* s_wallFadeParms = &s_wallFadeParmsClassic;

    bool m_bInit = false;
    TNodeList<ERoomWall*> m_kBottomLeftWalls{true};
    TNodeList<ERoomWall*> m_kBottomRightWalls{true};
    TNodeList<ERoomWall*> m_kTopRightWalls{true};
    TNodeList<ERoomWall*> m_kTopLeftWalls{true};
    TNodeList<ERoomWall*> m_kHorizDiagWallskTop{true};
    TNodeList<ERoomWall*> m_kHorizDiagWallskBottom{true};
    TNodeList<ERoomWall*> m_kVertDiagWallskLeft{true};
    TNodeList<ERoomWall*> m_kVertDiagWallskRight{true};
    TNodeList<ERoomWall*> m_fenceWalls{true};
    TNodeList<ERoomWall*>* m_listTab[kNumLists];
    TRedBlackTree<int32_t, TNodeList<ERoomWall*>*> m_roomLookup;
    TRedBlackTree<int32_t, ERoomOcclude*> m_roomOcclude;
    float m_occlusionFadeBeginDist = 300.0f;
    float m_occlusionFadeEndDist = 200.0f;

private:
    void ProcStandardWalls(bool xMajor, int32_t& wallCount, int32_t& tileCount, bool doAlloc);
    void ProcDiagonalWalls(int32_t& wallCount, int32_t& tileCount, bool doAlloc);
    void ProcessCell(TNodeList<ERoomWall*>& curList, ERoomWallPtr& curEWall, const CTilePt& thePt,
                     TileWallsSegment theSeg, DiagonalSideSelector side, int32_t segidx, int32_t& wallCount,
                     int32_t& tileCount, bool doAlloc);
    // Whether a run of that split index must break at the tile.
    static bool SplitsAt(int32_t segidx, const CTilePt& t, const TileWalls& walls);
    void InitRoomLookupTab();
    void ClearRoomTabs();
    template <class Fn>
    void ForEachDirectionRun(Fn fn) const;
};
