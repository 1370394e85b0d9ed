// cFixedWorld: the tile grid of the current lot, 8 to 64 tiles a side, one
// cell per tile in four layers (floor, room id, flags, packed walls), with
// the lot's influence map, its passive-influence map (the registered one
// while it lives) and one undo buffer each for walls and floors. The
// house makes the one world (CreateTheWorld) and saves and loads the floor,
// wall and flag layers; the room computation fills the room layer; routing,
// placement, motives and the player tools read and edit it. It lives beside
// the objects because it moves them and reads them for room styles, and
// they read it. Cell accessors other than GetFloor, GetRoom, SetFlag and
// ResolveRoomID do not check bounds: callers test OutOfGrid or OutOfBounds.
#pragma once

#include "target/game/hub/EGlobal.h"
#include "target/game/level/InfluenceMap.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/core/TileWallStorage.h"
#include "target/game/simulator/core/cArray.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/simulator/utility/FTileRect.h"

#include <cstdint>

class PassiveInfluenceMap;
class iResFile;

using CFloorArray = cArray<uint8_t>;
using CWallArray = cArray<TileWallStorage>;

// A tile split by a diagonal wall whose halves belong to two rooms.
inline constexpr uint16_t kSplitTileRoomID = 0xFFFB;
inline bool VALIDROOMID(uint16_t id) { return id < kSplitTileRoomID; }

class cFixedWorld : public Commander {
public:
    static constexpr int32_t kMinSize = 8;
    static constexpr int32_t kStartSize = 39;
    static constexpr int32_t kArryType = 0x41727279;  // 'Arry'
    enum : int16_t { kFlagLayrerRsrcID = 8, kExtFloorRsrcID = 11, kExtWallRsrcID = 12 };

    cFixedWorld(int32_t xs, int32_t ys);
    ~cFixedWorld() override;

    // The world GetFixedWorld answers, 39 x 39; a world already made goes
    // first.
    static cFixedWorld* CreateTheWorld();
    static void DestroyTheWorld();
    static cFixedWorld* GetTheWorld() { return sTheWorld; }

    void DeleteArrays();
    // False, and nothing changes, for a side outside 8..64; keep copies the
    // cells both sizes share and clears the walls of the last shared column
    // and row, which may have become border.
    bool SetSize(int32_t xs, int32_t ys, bool keep);
    int32_t GetXSize() const { return fXSize; }
    int32_t GetYSize() const { return fYSize; }
    static int32_t GetMaxSize() { return 64; }

    bool OutOfGrid(const CTilePt& t) const { return t.mX < 0 || t.mX >= fXSize || t.mY < 0 || t.mY >= fYSize; }
    // The outermost ring carries no walls and no rooms of its own.
    bool OutOfBounds(const CTilePt& t) const
    {
        return t.mX <= 0 || t.mX >= fXSize - 1 || t.mY <= 0 || t.mY >= fYSize - 1;
    }
    bool OutOfBuildingBounds(const CTilePt& t, bool = false) const
    {
        return t.mX < 2 || t.mX >= fXSize - 2 || t.mY < 2 || t.mY >= fYSize - 2;
    }
    void ClampToGrid(CTilePt& t) const;

    // Tile flags: 0x01 buildable, 0x02 reached by the outdoor fill, 0x04
    // outside, 0x08 under a roof, 0x10 blocked, 0x20 locked, 0x40 left out of
    // autonomous gathering, 0x80 water.
    uint8_t GetFlags(const CTilePt& t) const { return (*m_FlagLayer)(t); }
    void SetFlags(const CTilePt& t, uint8_t flags) { (*m_FlagLayer)(t) = flags; }
    void SetFlag(int32_t x, int32_t y, int32_t level, uint8_t mask, bool on);
    bool IsBuildable(const CTilePt& t) const { return (GetFlags(t) & 0xA1) == 0x01; }
    bool IsPlaceable(const CTilePt& t) const { return (GetFlags(t) & 0xA0) == 0; }
    bool HasRoof(const CTilePt& t) const { return (GetFlags(t) & 0x08) != 0; }
    bool IsOutside(const CTilePt& t) const { return (GetFlags(t) & 0x04) != 0; }
    bool MayEditTile(const CTilePt& t) const
    {
        return GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable || (GetFlags(t) & 0x20) == 0;
    }

    // Clamped to the grid; never fails.
    uint8_t GetFloor(const CTilePt& t) const;
    // The previous floor.
    uint8_t SetFloor(const CTilePt& t, FloorPattern p);
    bool IsGrassAt(const CTilePt& t) const;

    // 0 without a room layer or outside it.
    uint16_t GetRoom(const CTilePt& t) const;
    void SetRoom(const CTilePt& t, uint16_t id) { (*m_RoomLayer)(t) = id; }
    uint16_t GetRoomIdFromPoint(const CTilePt& t) const;
    // The room under a point; a split tile answers by the side of its
    // diagonal the point lies on, a tile out of bounds kSplitTileRoomID.
    uint16_t ResolveRoomID(const FTilePt& p, int32_t level) const;

    bool HasWalls(const CTilePt& t) const { return GetWallStorage(t).Byte(TileWallStorage::mSegments) != 0; }
    TileWallStorage& GetWallStorage(const CTilePt& t) { return (*m_WallLayer)(t); }
    const TileWallStorage& GetWallStorage(const CTilePt& t) const { return (*m_WallLayer)(t); }
    // The tile's walls with the segments its neighbours keep; empty outside
    // the wall layer.
    TileWalls GetWall(const CTilePt& t) const;
    // Nothing while a placement object is being handled.
    void SetWall(const CTilePt& t, TileWalls w);

    InfluenceMap* GetInfluenceMap() { return m_influenceMap; }
    PassiveInfluenceMap* GetPassiveInfluenceMap() { return m_passiveInfluenceMap; }
    int32_t ComputeArchValue(bool* out) const
    {
        *out = false;
        return 0;
    }

    bool DoCommand(int16_t command, int32_t argument) override;

    void OffsetWorld(const CTilePt& d);
    // Roof flags and the rooms' lowest wall and roof styles, from the level's
    // built walls and roofs.
    void UpdateRoomStyles();
    // Fills the room layer and the outside flags; level 0 means 1.
    void ComputeRooms(int32_t level);

    CWallArray* CreateWallUndoBuffer() const;
    void PrepareWallUndoBuffer(CWallArray* from);
    void DestroyWallUndoBuffer(CWallArray* a);
    void CommitWallChanges();
    void UndoWallChanges();
    void PrepareFloorUndoBuffer();
    static void CommitFloorChanges();
    void UndoFloorChanges();
    void DestroyFloorUndoBuffer();
    bool HasWallUndoBuffer() const { return m_WallUndoBuffer != nullptr; }
    bool HasFloorUndoBuffer() const { return m_FloorUndoBuffer != nullptr; }

    // The floor, wall and flag layers as 'Arry' 11, 12 and 8: 0, or the
    // first failing write's error.
    int32_t Save(iResFile* file, int32_t);
    // 0, the first failing read's error, or -1 for layers whose sizes are
    // not one size of 8..64 a side; on any failure the old layers stay.
    int32_t Load(iResFile* file, int32_t);

    const CFloorArray* GetFloorLayer() const { return m_FloorLayer; }
    const CWallArray* GetWallLayer() const { return m_WallLayer; }
    const cArray<uint8_t>* GetFlagLayer() const { return m_FlagLayer; }

    // Test hook: no world.
    static void ResetForTest() { DestroyTheWorld(); }

private:
    template <class A>
    bool HasSizeOf(const A* a) const
    {
        return a && a->GetXSize() == fXSize && a->GetYSize() == fYSize;
    }
    // Null outside the grid.
    TileWallStorage* CellOrNull(int32_t x, int32_t y);
    const TileWallStorage* CellOrNull(int32_t x, int32_t y) const;
    void ApplyLevelTileMaps(int32_t xs, int32_t ys);
    void ClearBorderWalls();

    int32_t fXSize = 0;
    int32_t fYSize = 0;
    CFloorArray* m_FloorLayer = nullptr;
    cArray<uint16_t>* m_RoomLayer = nullptr;
    cArray<uint8_t>* m_FlagLayer = nullptr;
    CWallArray* m_WallLayer = nullptr;
    InfluenceMap* m_influenceMap = nullptr;
    CWallArray* m_WallUndoBuffer = nullptr;
    CFloorArray* m_FloorUndoBuffer = nullptr;
    PassiveInfluenceMap* m_passiveInfluenceMap = nullptr;

    static cFixedWorld* sTheWorld;
};

// Whether a wall other than a door or gate lies strictly inside the
// rectangle (raw sub-unit coordinates).
bool SectWall(const FTileRect* r, int32_t level);
// Whether the tile of p satisfies the object's wall-placement flags in its
// facing; false with gPlacementError set to the rule's code otherwise.
bool CheckWallFlags(const FTilePt& p, int32_t level, int32_t direction, int32_t flags);

// The one world; null before CreateTheWorld.
inline cFixedWorld* GetFixedWorld() { return cFixedWorld::GetTheWorld(); }
