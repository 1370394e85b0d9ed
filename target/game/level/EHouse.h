// EHouse: the drawn house of the shown lot. Until house rendering lands this
// is its least stand-in: it counts its recalculations, updates and draws
// and the times its walls were let go, and holds its lot
// number and its level, its own unless a test points it at another (or at
// none, as headless), and its offset in world space, which a test sets. Its
// object drawable manager and its model are none unless a test gives them.
// It counts the live houses, so a test sees one let go.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/level/ERLevel.h"

#include <cstdint>

class EIObjectMan;
class ERC;
class ERModel;

class EHouse {
public:
    EHouse() { ++s_Live; }
    // The house of a lot at its world offset; no level given keeps its own.
    // The flags choose what the real house builds and are only kept.
    EHouse(int32_t lot, float offx, float offy, ERLevel* level, bool walls, bool floors, bool objects, bool preview)
        : m_LotNum(lot), m_Flags{walls, floors, objects, preview}, m_HouseOff{offx, offy}
    {
        ++s_Live;
        if (level) m_pLevel = level;
    }
    ~EHouse() { --s_Live; }
    static int32_t CountLive() { return s_Live; }
    EHouse(const EHouse&) = delete;
    EHouse& operator=(const EHouse&) = delete;

    void ReCalcHouse() { ++m_Recalcs; }
    // A save lets the walls go; the next recalculation builds them again.
    void DestroyWalls() { ++m_WallDestroys; }
    int32_t CountWallDestroys() const { return m_WallDestroys; }
    void Init() { ++m_Inits; }
    int32_t CountInits() const { return m_Inits; }
    int32_t CountRecalcs() const { return m_Recalcs; }
    void Update() { ++m_Updates; }
    int32_t CountUpdates() const { return m_Updates; }
    void Draw(ERC* /*rc*/) { ++m_Draws; }
    int32_t CountDraws() const { return m_Draws; }
    ERLevel* GetRLevel() { return m_pLevel; }
    int32_t GetLotNum() const { return m_LotNum; }
    void SetLotNum(int32_t lot) { m_LotNum = lot; }

private:
    static inline int32_t s_Live = 0;
    int32_t m_Recalcs = 0;
    int32_t m_Updates = 0;
    int32_t m_Draws = 0;
    int32_t m_WallDestroys = 0;
    int32_t m_Inits = 0;
    int32_t m_LotNum = 0;
    ERLevel m_Level;

public:
    bool m_Flags[4] = {};

public:
    ERLevel* m_pLevel = &m_Level;

    // Where the lot lies in world space (x and y).
    EVec2 GetHouseOff() const { return m_HouseOff; }
    EVec2 m_HouseOff{0.0f, 0.0f};

    EIObjectMan* m_pObjectMan = nullptr;
    ERModel* GetERModel() const { return m_pModel; }
    ERModel* m_pModel = nullptr;
};
