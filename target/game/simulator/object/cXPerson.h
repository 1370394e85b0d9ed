// cXPerson: a person on the lot, an object with motives, person data and a
// neighbour record. Until people land this is its least stand-in: 16
// motives, 36 person-data values, the neighbour it stands for, an empty
// action queue, no appearance description, the old person-data numbering
// taken as the new one, a cleanup that only marks itself running, and the
// ghost, chimp and boar marks and the object it ignores when routing, as
// tests set them.
#pragma once

#include "target/game/simulator/object/cXObject.h"

#include <cstdint>

class DovVokDescription;
class Neighbor;

class cXPerson : public cXObject, public PersonPrimitives {
public:
    static constexpr int32_t kNumMotives = 16;
    static constexpr int32_t kNumPersonData = 36;

    static bool sbAllowingCheckTreeAds;

    cXPerson(ObjSelector* selector, ObjectModule* module);

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        return DispatchPersonPrimitive(elem, opcode, param);
    }
    void Cleanup(cXObject* respect) override;

    float GetMotive(int32_t i) const { return m_Motives[i]; }
    float* GetMotiveRef(int32_t i) { return &m_Motives[i]; }
    void SetMotive(int32_t i, float v) { m_Motives[i] = v; }
    int16_t GetPersonData(int32_t i) const { return m_PersonData[i]; }
    int16_t* GetPersonDataArray() { return m_PersonData; }
    Neighbor* GetNeighbor() const { return m_pNeighbor; }
    void SetNeighbor(Neighbor* n) { m_pNeighbor = n; }
    // The stand-in has no appearance descriptions.
    const DovVokDescription* GetVokDescription() const { return nullptr; }

    static bool isValidPersonDataField(int32_t i) { return i >= 0 && i < kNumPersonData; }
    static bool isValidNeighborPersonDataField(int32_t i);
    static int32_t TranslasteToNewPersonDataIndex(int32_t i, bool) { return i; }
    static int32_t TranslasteToNewNeighborPersonDataIndex(int32_t i) { return i; }

    bool IsGhost() const { return m_bGhost; }
    void SetIsGhost(bool on) { m_bGhost = on; }
    bool IsChimp() const { return m_bChimp; }
    bool IsBoar() const { return m_bBoar; }
    void SetSpeciesForTest(bool chimp, bool boar)
    {
        m_bChimp = chimp;
        m_bBoar = boar;
    }
    cXObject* IgnoringObject() const { return m_ignoringThisObjectWhenRouting; }
    void SetIgnoringObject(cXObject* o) { m_ignoringThisObjectWhenRouting = o; }
    void SetPersonData(int32_t i, int16_t v) { m_PersonData[i] = v; }

    int32_t m_CleanupCalls = 0;

private:
    float m_Motives[kNumMotives] = {};
    int16_t m_PersonData[kNumPersonData] = {};
    Neighbor* m_pNeighbor = nullptr;
    bool m_bGhost = false;
    bool m_bChimp = false;
    bool m_bBoar = false;
    cXObject* m_ignoringThisObjectWhenRouting = nullptr;

public:
    // The room the person stands in; until people land, the object's room
    // (data field 29).
    uint16_t GetCurrentRoom() const { return GetRoom(); }
};
