// PassiveInfluenceSystem: the lot's registry of passive influence items, in
// registration order per kind, which it owns. Trees register and clear an
// object's influences; the object layer re-files them when the object moves
// and drops them when it goes; the awareness layer asks what reaches a
// person (NotifySimulator) and the simulator runs the target pass once a tick
// (CheckObjects). Nothing is saved: the object layer's calls rebuild it.
#pragma once

#include "target/game/simulator/core/PassiveInfluenceMap.h"

#include <cstdint>
#include <vector>

struct AnimRef;
class ReconBuffer;
class cXObject;
class cXPerson;

class PassiveInfluenceSystem {
public:
    // Registration flags: the kind in bits 2-3.
    static constexpr int8_t kKindMask = 0x0C;
    static constexpr int8_t kKindPerson = 0x00;
    static constexpr int8_t kKindObject = 0x04;
    static constexpr int8_t kKindMovable = 0x08;
    static constexpr int8_t kKindPortal = 0x0C;
    static constexpr int8_t kUseRelationshipRules = 0x10;
    static constexpr int32_t kNumMotives = 16;

    // Becomes the registered system when none is.
    PassiveInfluenceSystem();
    ~PassiveInfluenceSystem();
    PassiveInfluenceSystem(const PassiveInfluenceSystem&) = delete;
    PassiveInfluenceSystem& operator=(const PassiveInfluenceSystem&) = delete;

    static PassiveInfluenceSystem* GetInstance() { return s_passiveInfluenceSystem; }
    // Forgets the registered system and the shown lot name.
    static void ResetForTest()
    {
        s_passiveInfluenceSystem = nullptr;
        PassiveInfluencePortal::lotToDisplayTextFor = 0;
    }

    void FlushSystem();
    void DoStream(ReconBuffer* rb, int32_t version);

    bool AddObjectToMap(cXObject* obj, int8_t value, int8_t areaType, int8_t areaSize, int8_t flags,
                        int16_t triggerRadius, int16_t lockoutID);
    bool RemoveObjectFromMap(cXObject* obj);
    void MoveObjectInWorld(cXObject* obj);
    // A target must not outlive its object: the object's destruction drops
    // it.
    void RemoveTargetOfObject(cXObject* obj);

    PassiveInfluencePerson* NotifySimulator(cXPerson* person, int32_t x, int32_t y);
    bool ShouldItemAffectPerson(PassiveInfluenceItem* item, cXPerson* person);
    bool CheckObjects(int32_t ticks);

    bool SetInfluenceMotiveDelta(cXObject* obj, uint8_t whichMotive, float incPerTick, int16_t limit,
                                 int8_t typeToAffectFlags);
    void ClearInfluenceMotiveDeltas(cXObject* obj);
    bool SetSkillNameID(cXObject* obj, const AnimRef* ref);

    // The object's item of each kind; null when it has none.
    PassiveInfluencePerson* FindPerson(const cXObject* obj) const { return Find(m_personList, obj); }
    PassiveInfluenceObject* FindObject(const cXObject* obj) const { return Find(m_objectList, obj); }
    PassiveInfluenceTarget* FindTarget(const cXObject* obj) const { return Find(m_targetList, obj); }
    PassiveInfluenceMovable* FindMovable(const cXObject* obj) const { return Find(m_movableList, obj); }
    PassiveInfluencePortal* FindPortal(const cXObject* obj) const { return Find(m_portalList, obj); }
    const std::vector<PassiveInfluenceTarget*>& GetTargetList() const { return m_targetList; }

private:
    template <class T>
    static T* Find(const std::vector<T*>& list, const cXObject* obj)
    {
        for (T* const item : list)
            if (item->m_pObj == obj) return item;
        return nullptr;
    }
    bool AddPortal(cXObject* obj, int8_t areaSize, int16_t triggerRadius, int16_t lockoutID);
    bool RunPortals(cXPerson* person);
    void RefileArea(PassiveInfluenceItem* item);

    std::vector<PassiveInfluencePerson*> m_personList;
    std::vector<PassiveInfluenceObject*> m_objectList;
    std::vector<PassiveInfluenceTarget*> m_targetList;
    std::vector<PassiveInfluenceMovable*> m_movableList;
    std::vector<PassiveInfluencePortal*> m_portalList;

    static inline PassiveInfluenceSystem* s_passiveInfluenceSystem = nullptr;
};
