// RoomManager and Room: the rooms of the current lot. The room computation
// of the world grid makes one Room per connected area and hands it its
// tiles; the manager keeps the rooms by id with the map of split tiles'
// halves, gathers each dirty room's statistics from its tiles, walls, floors
// and objects, and turns them into a light level and a score that motives
// read, plus one outdoor score by time of day and the indoor area (simulator
// global 27). The house makes and destroys the one manager.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/object/CollisionGrid.h"
#include "target/game/simulator/objectdata/GlobalConstantsClient.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class ObjectIterator;
class RoomManager;

// Tuning of the room scores, global constant set 3, read by key the first
// time a room is scored (or after a test reset).
class RoomScoreConstants : public GlobalConstantsClient {
public:
    RoomScoreConstants() : GlobalConstantsClient(3) {}
    void UpdateConstants() override;

    static RoomScoreConstants& GetClient();
    // Reads the set once.
    static void EnsureRead();
    // To be read anew. Test fixtures only.
    static void ResetForTest() { sUpdated = false; }

    static inline bool sUpdated = false;
    static inline float sLightContributionFactor;
    static inline float sAreaScoreClip;
    static inline float sAreaScoreLowLimit;
    static inline float sAreaScoreRange;
    static inline float sLightScoreLowLimit;
    static inline float sLightScoreRange;
    static inline float sEffectiveAreaLowClip;
    static inline float sEffectiveAreaHighClip;
    static inline float sRoomImpactMultiplier;
    static inline float sOutdoorBadMultiplier;
    static inline float sOutdoorGoodMultiplier;
    static inline float sOutdoorObjectDivisor;
    static inline float sOutdoorDaylightBonus;
    static inline float sOutdoorDawnDuskBonus;
    static inline float sOutdoorNightBonus;
    static inline float sFloorScoreLowLimit;
    static inline float sFloorScoreRange;
    static inline float sWallScoreLowLimit;
    static inline float sWallScoreRange;
};

class Room {
public:
    enum Sides : int32_t { kRoomNone = 0, kRoomLeft = 1, kRoomBelow = 2, kRoomRight = 3, kRoomAbove = 4 };

    Room(uint16_t id, RoomManager* manager);

    void Clear();
    // Entries stay as given, a tile met twice included.
    void AbsorbNewRoomList(const std::vector<CTilePt>& list);

    const std::vector<CTilePt>& GetTileList() const { return fRoomList; }
    uint16_t GetRoomID() const { return fRoomID; }
    bool Used() const { return fUsed != 0; }
    void SetUsed(bool on) { fUsed = on ? 1 : 0; }
    bool IsDirty() const { return fDirty; }
    void SetDirty(bool on) { fDirty = on; }
    float BasicScore() const { return fBasicScore; }
    float GetLightLevel() const { return fLightLevel; }
    void SetIsPool(bool on) { fIsPool = on; }
    uint16_t GetLightingGroup() const { return m_lightingGroup; }
    void SetLightingGroup(uint16_t group) { m_lightingGroup = group; }
    const EVec3& GetRoomIntensityScale() const { return m_roomIntensityColorScale; }
    void SetRoomIntensityScale(const EVec3& scale)
    {
        m_roomIntensityColorScale = scale;
        m_roomIntensityScaleDirty = true;
    }
    bool IsRoomIntensityScaleDirty() const { return m_roomIntensityScaleDirty; }
    void ClearRoomIntensityScaleDirty() { m_roomIntensityScaleDirty = false; }
    float GetPointLightDimmer() const { return m_pointLightDimmer; }
    void SetPointLightDimmer(float v) { m_pointLightDimmer = v; }
    const std::vector<EVec3>& GetLightPositions() const { return fLightPositions; }

    // In whole tiles: a split tile's half counts one half.
    int32_t GetArea() const { return fArea / 2; }
    float GetObjectDensity() const;
    bool IsTileInRoom(const CTilePt& t) const;
    bool IsOutside();
    int32_t GetPeopleCount() const;
    float GetAmbientLight() const;
    void SetOverheadLights(bool on);
    float GetAmbientLightMultiplier() const;
    const std::vector<PenaltyRect>& GetPartition();
    void ClearPartition() { fPartition.clear(); }

    void CollectTileStats(const CTilePt& t);
    void CollectObjectStats(ObjectIterator it);
    void ComputeRoom();

    int32_t m_LowestWallStyle = 0;
    int32_t m_LowestRoofStyle = 0;

    // The gathered statistics, read by the house drawables and tests.
    int32_t fArea = 0;
    int32_t fFlooredArea = 0;
    int32_t fObjectCount = 0;
    int32_t fWindowLightContribution = 0;
    int32_t fObjLightContribution = 0;
    int32_t fDirtyTotal = 0;
    int32_t fRoomImpactContribution = 0;
    int32_t fGoodObjectCount = 0;
    int32_t fBedCount = 0;
    int32_t fBathFixtureCount = 0;
    int32_t fWallSegmentCount = 0;
    int32_t fPatternedWallSegmentCount = 0;
    int32_t fLampCount = 0;
    int32_t fPeopleCount = 0;

private:
    uint16_t fRoomID;
    uint16_t m_lightingGroup = 0;
    std::vector<CTilePt> fRoomList;
    std::vector<EVec3> fLightPositions;
    std::vector<PenaltyRect> fPartition;
    int32_t fUsed = 0;
    EVec3 m_roomIntensityColorScale{1.0f, 1.0f, 1.0f};
    bool m_roomIntensityScaleDirty = false;
    float m_pointLightDimmer = 0.0f;
    float fBasicScore = 0.0f;
    float fLightLevel = 0.0f;
    bool fDirty = true;
    bool fKnowIfOutside = false;
    bool fOutside = false;
    bool fOverheadLightsOn = false;
    bool fIsPool = false;
    RoomManager* fRoomManager;
};

// The claim of one half of a split tile.
struct DiagonalNode {
    DiagonalNode(uint16_t id = 0xFFFF, Room::Sides side = Room::kRoomNone) : mID(id), mSide(side) {}
    uint16_t mID;
    Room::Sides mSide;
};

class RoomManager {
public:
    using RoomMap = std::map<uint16_t, Room*>;
    using DiagonalMap = std::map<CTilePt, std::pair<DiagonalNode, DiagonalNode>>;

    static RoomManager* CreateInstance();
    static void DestroyInstance(RoomManager* manager);
    static RoomManager* GetRoomManager() { return sRoomMgr; }
    // Test hook: no manager, and the score constants to be read again.
    static void ResetForTest();

    RoomManager();
    ~RoomManager();
    RoomManager(const RoomManager&) = delete;
    RoomManager& operator=(const RoomManager&) = delete;

    // Null for an invalid or unknown id.
    Room* GetRoom(uint16_t id) const;
    const RoomMap& GetRoomCollection() const { return fRooms; }
    // The room of the id cleared and reused, or made; null only when none
    // can be had.
    Room* GetNewRoom(uint16_t id);
    uint16_t GetMaxRoomId();

    void ResetRooms();
    void ClearRoomPartitions();
    void ResetRoomManager();
    void ResetRoomStyles();

    void RoomScoreChanged(int32_t id);
    void RoomLightingChanged(int32_t id);
    void AllRoomsScoreChanged();
    void AllRoomsLightingChanged();
    bool AreRoomsDirty() const { return areRoomsDirty; }

    void UpdateRooms();
    void ComputeRooms();

    float GetOutsideAmbientLevel() const;
    float GetRoomEnvironmentScore(uint16_t id) const;
    float GetOutdoorScore() const { return fOutdoorScore; }

    static void SetRoomIntensityScale(int32_t id, bool others, float v);
    static void SetRoomIntensityColorScale(int32_t id, bool others, int32_t channel, float v);
    void ChangeLightingGroup(uint16_t id, uint16_t group);

    // False when t is a split tile already claimed by id (the same room
    // reached both halves; its entry goes), true otherwise.
    bool ProcessDegenerateTile(const CTilePt& t, uint16_t id, Room::Sides side);
    // The two claims of a split tile; false with all four 0 when t is none.
    bool ResolveDiagonal(const CTilePt& t, uint16_t* id1, uint16_t* id2, Room::Sides* side1,
                         Room::Sides* side2) const;
    bool ResolveDiagonal(const CTilePt& t, Room** room1, Room** room2, Room::Sides* side1, Room::Sides* side2) const;
    const DiagonalMap& GetDiagonals() const { return fDiagonals; }

private:
    RoomMap fRooms;
    DiagonalMap fDiagonals;
    bool areRoomsDirty = false;
    float fOutdoorScore = 0.0f;
    float fOutdoorObjectScore = 0.0f;

    static RoomManager* sRoomMgr;
};

// The routing partition of a room: its walls and the tiles around it that
// a person may not walk, in units, grown by half a person (XRoute.cpp).
void BuildRoomPartition(uint16_t roomID, std::vector<PenaltyRect>& out);

inline RoomManager* GetRoomManager() { return RoomManager::GetRoomManager(); }
// The room whose id is room id's lighting group; id itself when either is
// unknown.
uint16_t GetLightRoomID(uint16_t id);
bool IsScoredStyle(int32_t style);
