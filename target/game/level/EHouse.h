// EHouse: the drawable side of the lot being played, the hub's current
// house. It owns the lot's level scene (one reference), the wall manager,
// the object drawable manager and one ambient light per lit room; it builds
// them from the simulator's world, drives the weather, the lighting and the
// level each frame, sets up the interest fades that cut walls away between
// the camera and the player's point of interest, and draws the level.
// A house made without arguments holds a level of its own and builds
// nothing, for tests and tools that need a current house; it also counts
// the calls other subsystems make on it, which their tests read.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/Level.h"

#include <cstdint>

class EIAmbLight;
class EIObjectMan;
class ERC;
class ERModel;
class ERoom;

class EHouse {
public:
    static constexpr int32_t kNumHouseNames = 27;

    EHouse();
    // The third flag is not used.
    EHouse(const EVec2& vOff, int32_t lot, ERLevel* pLevel, bool bObjects, bool bWalls, bool,
           bool bForNeighborHoodMode);
    // Stores the lot's exit time and cleans up.
    ~EHouse();
    EHouse(const EHouse&) = delete;
    EHouse& operator=(const EHouse&) = delete;

    void Init();
    void BuildHouse();
    void Cleanup();
    void ReCalcHouse();
    void DestroyWalls();
    void Update();
    void Draw(ERC* rc);
    void SetNextWallMode();
    void InsertHouseObject(EOrderTableData* entry);

    void UpdateRoomAmbient(const Level::CreatedLightingEntry& entry) const;
    void UpdateRoomLights();
    void InitRoomLighting();
    void CleanUpRoomLights();
    // Asks the quick-data manager to free what nothing references.
    void Refresh() const;
    static void LightLocation(uintptr_t id, bool reset, int16_t& room, int16_t& group);

    ERLevel* GetRLevel() const { return m_pLevel; }
    // The offset exchanged: component 0 is added to a tile's x, 1 to its y.
    EVec2 GetHouseOff() const { return m_vHouse_off; }
    int32_t GetLotNum() const { return m_lotNum; }
    void SetLotNum(int32_t lot) { m_lotNum = lot; }
    bool IsBuilt() const { return m_bIsBuilt; }
    bool IsInit() const { return m_bAmInit; }
    EWallUpDownStateType GetWallUpDownState() const { return m_wallUpDownState; }
    ERModel* GetERModel() const { return m_pLevelModel; }
    ERoom* GetWallMan() const { return m_pWallMan; }
    int32_t GetRoomCount() const { return m_roomCount; }
    EIAmbLight* GetRoomLight(int32_t room) const
    {
        return m_roomAmbientLights && room >= 0 && room < m_roomCount ? m_roomAmbientLights[room] : nullptr;
    }
    float GetTimeInHours() const { return m_timeInHours; }
    bool IsForNeighborhood() const { return m_bForNeighborHoodMode; }
    // Entry lot - 1 of the 27 names, held to the houses the neighbourhood
    // counts and to the table.
    static const char* GetHouseNameText(int32_t lot);
    const char* GetHouseName() const { return GetHouseNameText(m_lotNum); }

    static int32_t CountLive() { return s_Live; }
    int32_t CountInits() const { return m_Inits; }
    int32_t CountRecalcs() const { return m_Recalcs; }
    int32_t CountUpdates() const { return m_Updates; }
    int32_t CountDraws() const { return m_Draws; }
    int32_t CountWallDestroys() const { return m_WallDestroys; }
    // Counts every house's wall teardowns, so a holder of a wall piece can
    // tell that the piece has been freed since it took it.
    static uint32_t GetWallGeneration() { return s_WallGeneration; }

    bool m_bForNeighborHoodMode = false;
    EIObjectMan* m_pObjectMan = nullptr;
    ERoom* m_pWallMan = nullptr;
    bool m_binUpdate = false;
    bool m_forceLightUpdate = true;
    bool m_bAmInit = false;
    bool m_bIsBuilt = false;
    ERLevel* m_pLevel = nullptr;
    ERModel* m_pLevelModel = nullptr;
    EWallUpDownStateType m_wallUpDownState = WallFade;
    EIAmbLight** m_roomAmbientLights = nullptr;
    int32_t m_roomCount = 0;
    float m_timeInHours = 0.0f;
    EVec2 m_vHouse_off{0.0f, 0.0f};
    int32_t m_lotNum = 0;
    EInstance m_cursorInstance;
    EOrderTableData m_cursorOrderTableData;
    EVec3 m_cursorPosition{0.0f};

private:
    // The level reads its day-night table through a pointer: the house
    // keeps the view it gives.
    Level::LightingSequence m_lightingSequence;
    void HoldLevel(ERLevel* level);
    void ReleaseLevel();
    int32_t UsedRoomCount() const;

    static inline int32_t s_Live = 0;
    static inline uint32_t s_WallGeneration = 0;
    // Whether m_pLevel carries one reference of ours; a house made without
    // arguments draws on its own level instead.
    bool m_bLevelRef = false;
    ERLevel m_ownLevel;
    int32_t m_Inits = 0;
    int32_t m_Recalcs = 0;
    int32_t m_Updates = 0;
    int32_t m_Draws = 0;
    int32_t m_WallDestroys = 0;
};

// Once a frame before the house draws: the four interest fades from the
// camera, the director, player 0's tool and the selected person.
void SetupInterestFade();
