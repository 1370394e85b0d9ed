// cFixedWorld: the lot's tile grid. Until the lot grid and rooms land this
// is its least stand-in: a grid of a given size (64 x 64 unless a test says
// otherwise) with its bounds tests, one room that every location inside the
// lot resolves to (none until set), and the interaction influence map. GetFixedWorld answers
// the one grid.
#pragma once

#include "target/game/level/InfluenceMap.h"
#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/simulator/utility/FTilePt.h"

#include <cstdint>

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

private:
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
