// EIObjectMan: the drawables of one house's simulated objects. It picks the
// drawable class of a new object, binds it, registers it under a handle
// that is never reused and puts it into the house's level with its room
// and visibility functions and, for a window, its two window lights. It
// lists and un-highlights drawables for the player tools, re-places them
// after a load and counts objects, nodes and model memory for the meter.
// The house owns it; the drawables are deleted by FreeVoksObjectInstance
// and RemoveObjectsFromHouse, never by the manager's destructor.
// ThisSide, OtherSide, PortalRoom and Hidden are the room and visibility
// functions drawables (and people and their shadows) are registered with.
#pragma once

#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"
#include "target/game/level/IVokInstance.h"

#include <cstdint>

class EHouse;
class ERLevel;
class cXObject;

// data is a cXObject: its room, lit by the room's lighting group when the
// room is known.
void ThisSide(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup);
// data is an IVoksObjectModel: the room beyond its wall piece, -1 for none.
void OtherSide(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup);
// data is a room id.
void PortalRoom(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup);
// data is a cXObject: whether it is hidden (its data field 34 set).
bool Hidden(uintptr_t data);
// Whether the type stands in for a hut while the hut is placed.
bool APlacementObject(uint32_t guid);

class EIObjectMan {
public:
    static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

    class IVokInstanceHandleGenerator {
    public:
        ~IVokInstanceHandleGenerator() { m_lastHandle = 0; }
        uint32_t GetNewHandle() { return m_lastHandle++; }
        uint32_t m_lastHandle = 0;
    };

    explicit EIObjectMan(EHouse* house) : m_pHouse(house) {}
    // Virtual so the meter's tests can give their own counts.
    virtual ~EIObjectMan() = default;
    EIObjectMan(const EIObjectMan&) = delete;
    EIObjectMan& operator=(const EIObjectMan&) = delete;

    void Init() {}
    // Made, bound and shadowed; null for an object without usable graphics.
    IVokInstance* AllocVoksObjectInstance(cXObject* obj);
    // Null when no drawable is made or it cannot be registered.
    IVokInstance* AddObject(cXObject* obj, ERLevel* level);
    void AttachObject(IVokInstance* instance);
    // Deletes the drawable even when it is not registered.
    void FreeVoksObjectInstance(IVokInstance* instance);
    uint32_t GetHandle(const IVokInstance* instance) const;
    void GetObjects(TNodeList<IVokInstance*>& out) const;
    // Kind 0 clears 0x01 and 0x04, kind 1 0x08 and 0x20; any other nothing.
    void TurnOffAllHighlights(uint32_t kind);
    void GetObjectsWithCursorHighlight(uint32_t mask, TNodeList<IVokInstance*>& out) const;
    // Every drawable leaves the level and is deleted; the objects they
    // showed, which outlive them, are left without one.
    void RemoveObjectsFromHouse(ERLevel* level);
    void PostLoad() { ReOrientHouse(false); }
    // Persons are placed by their own drawables.
    void ReOrientHouse(bool);
    virtual void CountObjects(float& uniqueObjects, float& totalObjects, float& totalObjectsNodes,
                              float& totalStructureObjects, float& modelRam) const;

private:
    static void Unlink(IVokInstance* d);

public:
    IVokInstanceHandleGenerator m_handleGen;
    TRedBlackTree<uint32_t, IVokInstance*> m_objects;
    EHouse* m_pHouse = nullptr;
};
