// IVokInstance: an object's drawable, one of the level's instances. Until
// drawables land this is its least stand-in: the object it shows, the cursor
// flags and a count of the times it was reoriented to its object, which is
// all placement asks of it, the colour it was last given, and counts of the
// clean-ups it was asked for when it leaves the house; whether it is an
// object model is asked of its type.
// IBaseVokInstance is the interface an object holds its
// drawable through; it only leads to it.
#pragma once

#include "common/engine/graphics/EAnimController.h"
#include "target/game/level/EInstance.h"

#include <cstdint>

class IVokInstance;
class IVoksObjectModel;
class ERLevel;
class cXObject;

class IBaseVokInstance {
public:
    virtual ~IBaseVokInstance() = default;
    virtual IVokInstance* GetVokInstance() = 0;
};

class IVokInstance : public IBaseVokInstance, public EInstance {
public:
    IVokInstance* GetVokInstance() override { return this; }
    uint32_t GetCursFlags() const { return m_CursFlags; }
    void SetCursFlags(uint32_t flags) { m_CursFlags = flags; }
    void SetObjOrient() { ++m_OrientCalls; }
    void ModifyColor(uint32_t index) override { m_ColorIndex = uint8_t(index); }
    // The drawable as an object model; null for any other kind.
    virtual IVoksObjectModel* AsObjectModel() { return nullptr; }
    // A tree's wind type; 4, no tree, for every other drawable.
    virtual int32_t GetTreeType() const { return 4; }
    // Where the branches it carries hang; the origin until drawables land.
    virtual EVec3 GetLastNodePos() const { return EVec3(0.0f); }

    cXObject* GetXOb() const { return m_pXOb; }
    void SetXOb(cXObject* obj) { m_pXOb = obj; }
    void CleanupStuff(ERLevel*) { ++m_Cleanups; }
    void RemoveSubModelsFromHouse(ERLevel*) { ++m_SubModelRemovals; }

    uint32_t m_CursFlags = 0;
    int32_t m_OrientCalls = 0;
    uint8_t m_ColorIndex = 0;
    cXObject* m_pXOb = nullptr;
    int32_t m_Cleanups = 0;
    int32_t m_SubModelRemovals = 0;
    EAnimController m_AC;
};
