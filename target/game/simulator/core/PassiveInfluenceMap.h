// Passive influence items and the per-tile index of the area items of the
// current lot. The five item kinds say what an object does to what is near
// it without an interaction: push the motives of people on its tiles
// (person), run the influence tree of target objects on its tiles (object),
// push the motives of people within a radius wherever it goes (movable),
// take people to another lot (portal), or receive object influences
// (target). PassiveInfluenceSystem owns the items; the world owns the map,
// which only lists them by tile. Each keeps its live instance in a static.
#pragma once

#include "target/game/simulator/object/PersonRecords.h"
#include "target/game/simulator/utility/TilePt.h"

#include <cstdint>
#include <utility>
#include <vector>

struct AnimRef;
class cXObject;
class cXPerson;

using PassiveInfluenceTileVector = std::vector<TilePt>;
// (object, count): who may not act again yet, and for how long or why.
using PassiveInfluenceLockoutList = std::vector<std::pair<cXObject*, int32_t>>;

class PassiveInfluenceItem {
public:
    enum Type : int32_t { kPerson = 0, kObject = 1, kTarget = 2, kMovable = 3, kPortal = 4 };

    virtual cXObject* GetObject() const = 0;
    virtual int32_t GetType() const = 0;
    virtual PassiveInfluenceTileVector& GetTileVector() = 0;
    virtual ~PassiveInfluenceItem() = default;
};

class PassiveInfluencePerson : public PassiveInfluenceItem {
public:
    cXObject* GetObject() const override { return m_pObj; }
    int32_t GetType() const override { return kPerson; }
    PassiveInfluenceTileVector& GetTileVector() override { return m_TileVector; }
    int8_t GetAnimation() const { return m_animationOverlay; }
    const AnimRef* GetSkillName() const { return m_skillName; }
    bool NoEffectToHolder() const { return (m_flags & 0x01) != 0; }
    bool NoEffectWhenHeld() const { return (m_flags & 0x02) != 0; }

    cXObject* m_pObj = nullptr;
    PassiveInfluenceTileVector m_TileVector;
    int8_t m_areaType = 0;
    int8_t m_areaSize = 0;
    int8_t m_animationOverlay = 0;
    int8_t m_flags = 0;
    const AnimRef* m_skillName = nullptr;
    std::vector<TypedMotiveInc> m_motiveEffects;
};

class PassiveInfluenceObject : public PassiveInfluenceItem {
public:
    cXObject* GetObject() const override { return m_pObj; }
    int32_t GetType() const override { return kObject; }
    PassiveInfluenceTileVector& GetTileVector() override { return m_TileVector; }

    cXObject* m_pObj = nullptr;
    PassiveInfluenceTileVector m_TileVector;
    int8_t m_areaType = 0;
    int8_t m_areaSize = 0;
    int8_t m_flags = 0;
    int8_t m_category = 0;
};

class PassiveInfluenceTarget : public PassiveInfluenceItem {
public:
    cXObject* GetObject() const override { return m_pObj; }
    int32_t GetType() const override { return kTarget; }
    PassiveInfluenceTileVector& GetTileVector() override { return m_TileVector; }

    cXObject* m_pObj = nullptr;
    PassiveInfluenceTileVector m_TileVector;
    int8_t m_category = 0;
    PassiveInfluenceLockoutList m_lockoutList;
};

class PassiveInfluenceMovable : public PassiveInfluenceItem {
public:
    cXObject* GetObject() const override { return m_pObj; }
    int32_t GetType() const override { return kMovable; }
    // Movables act by distance and have no tiles: every one answers the
    // same empty vector.
    PassiveInfluenceTileVector& GetTileVector() override { return m_TileVector; }
    int32_t GetRadius() const { return m_radius; }

    cXObject* m_pObj = nullptr;
    std::vector<TypedMotiveInc> m_motiveEffects;
    int32_t m_radius = 0;
    uint8_t m_useMFJHrules = 0;
    static inline PassiveInfluenceTileVector m_TileVector;
};

class PassiveInfluencePortal : public PassiveInfluenceItem {
public:
    cXObject* GetObject() const override { return m_pObj; }
    int32_t GetType() const override { return kPortal; }
    PassiveInfluenceTileVector& GetTileVector() override { return m_TileVector; }
    // Both radii are squared sub-unit distances (r tiles is r * r * 256).
    int32_t GetTextRadius() const { return m_textRadius; }
    int32_t GetTriggerRadius() const { return m_triggerRadius; }

    cXObject* m_pObj = nullptr;
    PassiveInfluenceLockoutList m_lockoutList;
    int32_t m_textRadius = 0;
    int32_t m_triggerRadius = 0;
    int16_t lotID = 0;

    // The lot whose name the heads-up display shows because the selected
    // person is near its portal; 0 for none.
    static inline int16_t lotToDisplayTextFor = 0;

    static inline PassiveInfluenceTileVector m_TileVector;
};

// Whether the object with that id is still the module's: a tree run may
// kill the objects it was run for, and a kill deletes at once.
bool PassiveInfluenceObjectStillExists(const cXObject* obj, int16_t id);

// A polygon corner in tile units.
struct vert2 {
    float x = 0.0f;
    float y = 0.0f;
};

class PassiveInfluenceMap {
public:
    static constexpr int32_t kMaxPolygonVertices = 7;

    // Becomes the registered map.
    PassiveInfluenceMap(int32_t xSize, int32_t ySize);
    ~PassiveInfluenceMap();
    PassiveInfluenceMap(const PassiveInfluenceMap&) = delete;
    PassiveInfluenceMap& operator=(const PassiveInfluenceMap&) = delete;

    static PassiveInfluenceMap* GetInstance() { return s_passiveInfluenceMap; }
    // Forgets the registered map without touching it.
    static void ResetForTest() { s_passiveInfluenceMap = nullptr; }

    int32_t GetXSize() const { return m_xSize; }
    int32_t GetYSize() const { return m_ySize; }
    // Null outside the map.
    std::vector<PassiveInfluenceItem*>* GetListForTile(int32_t x, int32_t y);

    void AddItemToMap(PassiveInfluenceItem* item);
    void RemoveItemFromMap(PassiveInfluenceItem* item);
    void EmptyMap();

    void CalculateAffectedArea(PassiveInfluenceItem* item);
    void CalculateTargetArea(PassiveInfluenceItem* item);
    void FilledArc(int32_t kind, int32_t radius, int32_t angle, int32_t cx, int32_t cy, PassiveInfluenceItem* item);
    static void FilledArc_Polygon(int32_t kind, int32_t radius, int32_t angle, int32_t cx, int32_t cy, int32_t& count,
                                  vert2* vertices);
    void FilledArc_Line(int32_t x0, int32_t x1, int32_t y, PassiveInfluenceItem* item);

    bool CheckObjectInfluence(PassiveInfluenceTarget* target);
    bool ApplyInfluence(PassiveInfluenceObject* influence, PassiveInfluenceTarget* target);

    // Null when there is no registered system.
    static PassiveInfluencePerson* NotifySimulator(cXPerson* person, int32_t x, int32_t y);

private:
    bool InMap(int32_t x, int32_t y) const { return x >= 0 && x < m_xSize && y >= 0 && y < m_ySize; }
    void AddSquare(int32_t size, int32_t direction, int32_t tx, int32_t ty, PassiveInfluenceItem* item);
    bool InObjectsRoom(int32_t x, int32_t y, const PassiveInfluenceItem* item) const;

    int32_t m_xSize = 0;
    int32_t m_ySize = 0;
    std::vector<std::vector<PassiveInfluenceItem*>> m_map;

    static inline PassiveInfluenceMap* s_passiveInfluenceMap = nullptr;
};
