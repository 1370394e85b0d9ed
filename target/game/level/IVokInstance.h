// IVokInstance: the drawable of one simulated object, person or thing, as a
// static model of the level. It links back to its object, carries the cursor
// flags the player tools and the simulator mark it with, its animation
// controller, a window's two portal lights (owned) and the ray caches its
// placement on the ground reuses. The person drawable and the object models
// derive from it; the base answers most operations with nothing.
// IBaseVokInstance is all the simulator holds of a drawable: placing it,
// its flags, and the way back to the whole drawable.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/level/TreeInstance.h"

#include <cstddef>
#include <cstdint>
#include <new>

class EHouse;
class ERC;
class ERModel;
class EIPortalPointLight;
class ERLevel;
class IVokInstance;
class ObjSelector;
class cXObject;

class IBaseVokInstance {
public:
    virtual ~IBaseVokInstance() = default;
    virtual void SetObjOrient() = 0;
    virtual void SetCursFlags(uint32_t flags) = 0;
    virtual uint32_t GetCursFlags() const = 0;
    // The base part does not lie at the start of the drawable.
    virtual IVokInstance* GetVokInstance() = 0;
};

class IVokInstance : public EIStaticModel, public IBaseVokInstance {
    ESTORABLE_DECLARE(IVokInstance)

public:
    // Cursor, placement and carry flags.
    static constexpr uint32_t kCursorHighlight = 0x01;
    static constexpr uint32_t kPlacementValid = 0x02;
    static constexpr uint32_t kPlacementError = 0x04;
    static constexpr uint32_t kDirectHighlight = 0x08;
    static constexpr uint32_t kDirectHighlightExtra = 0x20;
    static constexpr uint32_t kHeld = 0x40;
    static constexpr uint32_t kHeldByHolder = 0x80;
    static constexpr uint32_t kCarry = kHeld | kHeldByHolder;
    static constexpr uint32_t kTurnsWithBone = 0x100;

    // Zero-filled, 16-aligned, from the main heap.
    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    static void* operator new(size_t, void* p) noexcept { return p; }
    static void operator delete(void* p) noexcept;

    IVokInstance();
    // Takes the window lights out of their level before deleting them.
    ~IVokInstance() override;
    IVokInstance(const IVokInstance&) = delete;
    IVokInstance& operator=(const IVokInstance&) = delete;

    virtual void Create(cXObject*, EHouse*) {}
    virtual void OrientSubObject(cXObject*) {}
    void SetObjOrient() override {}
    virtual void SetCarryOrient() {}
    virtual void CreateShadow() {}
    virtual void InsertSubModelsInHouse(ERLevel*) {}
    virtual void RemoveSubModelsFromHouse(ERLevel*) {}
    virtual void PropigateFlagsToSubModels() {}
    virtual EIStaticModel* GetShadow() { return nullptr; }
    virtual void CleanupStuff(ERLevel*) {}
    virtual void SetOutOfWorld() {}
    virtual void StartBurp() {}
    virtual WindTree::eTreeType GetTreeType() const { return WindTree::kErrorTree; }
    virtual EVec3 GetObCenter() const { return m_instanceData.m_boundSphere.vCenter; }
    void SetCursFlags(uint32_t flags) override { m_cursFlags = flags; }
    uint32_t GetCursFlags() const override { return m_cursFlags; }
    IVokInstance* GetVokInstance() override { return this; }
    virtual void SetPlacementError(bool on) { SetHighlight(kPlacementError, on); }
    virtual bool IsMultiTilePart() const { return false; }
    // Whether the selected person could do anything with the object, asked
    // again only every 10 to 25 frames.
    bool HasInteractions() const override;

    cXObject* GetXOb() const { return m_pXOb; }
    void SetXOb(cXObject* obj) { m_pXOb = obj; }
    EAnimController* GetAnimController() { return &m_AC; }
    uint32_t GetFlags() const { return m_cursFlags; }
    bool HasModel() const { return m_instanceData.m_pModel != nullptr; }
    void SetHighlight(uint32_t mask, bool on) { m_cursFlags = on ? (m_cursFlags | mask) : (m_cursFlags & ~mask); }
    bool GetIsPerson() const;
    ObjSelector* GetSelector() const;
    // The highlight ring under an object or person: the ring model at pos,
    // raised a little, at scale s (model units when its vertices are
    // integers), lit by the colour alone. Nothing without a context or ring.
    static void DrawHighlightRing(ERC* rc, ERModel* ring, const EVec3& pos, float s, const EVec3& colour);

    // Where the branches a tree carries hang: its last node, else the origin.
    // Virtual so a branch test can place the tip without a skeleton.
    virtual EVec3 GetLastNodePos() const;

    // The red light of an object that cannot be placed.
    static inline EVec3 _ERRORLight{2.0f, 0.0f, 0.0f};
    static inline ELights _ERRORLightCur;

    cXObject* m_pXOb = nullptr;
    uint32_t m_cursFlags = 0;
    float m_cursorLightTime = 0.0f;
    EAnimController m_AC;
    // The interaction answer is a cache, so asking may refresh it.
    mutable int32_t m_cachedInteractionExpires = 0;
    mutable bool m_cachedInterationPresent = false;
    EIPortalPointLight* m_pPortalLight[2] = {nullptr, nullptr};
    RaycastLastHit m_lastElevationHit;
    RaycastLastHit m_lastBoundsHit;
    RaycastLastHit m_lastBndSphereHit;
};
