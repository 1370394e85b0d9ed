// cFixedWorld: the lot's tile grid. Until the lot grid and rooms land this
// is its least stand-in: a grid of a given size (64 x 64 unless a test says
// otherwise) with its bounds tests, one room that every location inside the
// lot resolves to (none until set), the interaction influence map, per tile
// and level a flag byte, grass and walls, and the wall tests of placement,
// which pass unless a test marks the tile. GetFixedWorld answers the one
// grid.
#pragma once

#include "target/game/EGlobal.h"
#include "target/game/level/InfluenceMap.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/core/TileWallStorage.h"
#include "target/game/simulator/utility/FTileRect.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>
#include <map>

class cFixedWorld {
public:
    static constexpr int16_t kNoRoom = -5;

    int32_t GetXSize() const { return m_XSize; }
    int32_t GetYSize() const { return m_YSize; }
    void SetSize(int32_t x, int32_t y)
    {
        m_XSize = x;
        m_YSize = y;
    }
    // Inside the lot means off the grid's border tiles.
    bool OutOfBounds(const CTilePt& p) const
    {
        return !(p.mX > 0 && p.mX < m_XSize - 1 && p.mY > 0 && p.mY < m_YSize - 1);
    }
    bool OutOfGrid(const CTilePt& p) const { return !(p.mX >= 0 && p.mX < m_XSize && p.mY >= 0 && p.mY < m_YSize); }
    int16_t ResolveRoomID(const FTilePt& p, int32_t level) const
    {
        return OutOfBounds(CTilePt(p.x.Integer(), p.y.Integer(), level)) ? kNoRoom : m_Room;
    }
    void SetRoom(int16_t room) { m_Room = room; }
    InfluenceMap* GetInfluenceMap() { return &m_Influence; }
    // The stand-in has no rooms to restyle.
    void UpdateRoomStyles() {}

    // Tile flags: 0x01 multi-tile parts may stand, 0x04 outdoors, 0x08
    // roofed, 0x10 impassable, 0x20 not editable, 0x80 special placement.
    uint8_t GetFlags(const CTilePt& p) const { return Tile(p).flags; }
    void SetFlags(const CTilePt& p, uint8_t flags) { m_Tiles[Key(p)].flags = flags; }
    bool IsOutside(const CTilePt& p) const { return (GetFlags(p) & 0x04) != 0; }
    bool HasRoof(const CTilePt& p) const { return (GetFlags(p) & 0x08) != 0; }
    bool IsGrassAt(const CTilePt& p) const { return Tile(p).grass; }
    void SetGrass(const CTilePt& p, bool on) { m_Tiles[Key(p)].grass = on; }
    bool MayEditTile(const CTilePt& p) const
    {
        return EGlobal::Cheats.m_cheatEnableAllObjectsMoveable || (GetFlags(p) & 0x20) == 0;
    }
    TileWalls GetWall(const CTilePt& p) const { return Tile(p).walls; }
    void SetWall(const CTilePt& p, const TileWalls& walls) { m_Tiles[Key(p)].walls = walls; }
    TileWallStorage GetWallStorage(const CTilePt& p) const
    {
        TileWallStorage s{};
        s.mSegments = uint8_t(Tile(p).walls.mSegments & 0x0F);
        return s;
    }

    // Tests mark a tile whose wall flags fail with a code, or whose walls
    // cut every rectangle over it.
    void SetWallFlagsFailure(const CTilePt& p, int32_t code) { m_Tiles[Key(p)].wallFlagsFailure = code; }
    void SetWallCutsRects(const CTilePt& p, bool on) { m_Tiles[Key(p)].cutsRects = on; }
    int32_t WallFlagsFailure(const CTilePt& p) const { return Tile(p).wallFlagsFailure; }
    bool WallCutsRects(const CTilePt& p) const { return Tile(p).cutsRects; }

    void ResetTilesForTest()
    {
        m_Tiles.clear();
        m_XSize = 64;
        m_YSize = 64;
    }

private:
    struct TileState {
        uint8_t flags = 0;
        bool grass = false;
        TileWalls walls;
        int32_t wallFlagsFailure = 0;
        bool cutsRects = false;
    };
    // Level 0 (an offset's level) reads the ground floor.
    static int32_t Key(const CTilePt& p)
    {
        const int32_t level = p.mLevel < 1 ? 1 : p.mLevel;
        return (level * 256 + (p.mX & 0xFF)) * 256 + (p.mY & 0xFF);
    }
    const TileState& Tile(const CTilePt& p) const
    {
        static const TileState kNone;
        const auto it = m_Tiles.find(Key(p));
        return it == m_Tiles.end() ? kNone : it->second;
    }

    std::map<int32_t, TileState> m_Tiles;

    int32_t m_XSize = 64;
    int32_t m_YSize = 64;
    InfluenceMap m_Influence;
    int16_t m_Room = kNoRoom;
};

inline cFixedWorld* GetFixedWorld()
{
    static cFixedWorld s_world;
    return &s_world;
}

// The wall test of a placement against the object's wall placement flags;
// the stand-in fails only on a tile a test marked, with the marked code.
inline bool CheckWallFlags(const FTilePt& loc, int32_t level, int32_t, int32_t)
{
    const int32_t code = GetFixedWorld()->WallFlagsFailure(CTilePt(loc.x.Integer(), loc.y.Integer(), level));
    if (code == 0) return true;
    gPlacementError = code;
    return false;
}

// Whether a wall runs through the rectangle: the stand-in says so when any
// tile under it was marked.
inline bool SectWall(const FTileRect* rect, int32_t level)
{
    const int32_t x0 = rect->left.whole >> 4, x1 = (rect->right.whole - 1) >> 4;
    const int32_t y0 = rect->top.whole >> 4, y1 = (rect->bottom.whole - 1) >> 4;
    for (int32_t x = x0; x <= x1 && x - x0 < 64; ++x)
        for (int32_t y = y0; y <= y1 && y - y0 < 64; ++y)
            if (GetFixedWorld()->WallCutsRects(CTilePt(x, y, level))) return true;
    return false;
}
