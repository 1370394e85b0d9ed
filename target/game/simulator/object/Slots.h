// The slots of an object type: containment slots (ObjectSlot; element 0 of
// an object's list is its sibling link), the places people stand to use it
// (RoutingSlot) and the balloons over it (SpriteSlot), loaded by SlotLoader
// from the type's slot resource. Until slots and routing land these are
// least stand-ins: the containment slot's fields the object code reads, and
// a loader that finds no slot resource but the routing slots a test names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class cXObject;

enum StdHeight : int32_t {
    kHeightUndefined = 0,
    kHeightGround = 1,
    kHeightLowTable = 2,
    kHeightTable = 3,
    kHeightCounter = 4,
    kHeightNonStandard = 5,
    kHeightHand = 6,
    kHeightSitting = 7,
    kHeightEndTable = 8,
};

class ObjectSlot {
public:
    static constexpr uint32_t kBrellFormatFlag = 1u << 17;

    int16_t GetObjectID() const { return objectID; }
    void SetObjectID(int16_t id) { objectID = id; }
    StdHeight GetHeight() const { return height; }
    static int32_t GetHeightMask(int32_t h) { return h >= 1 && h <= 16 ? 1 << (h - 1) : 0; }
    float GetXOffset() const { return xoffset; }
    float GetYOffset() const { return yoffset; }
    bool IsBrellObjectSlot() const { return (flags & kBrellFormatFlag) != 0; }

    int16_t objectID = 0;
    StdHeight height = kHeightUndefined;
    int32_t maximumSize = 50;
    uint32_t flags = 0;
    int32_t facing = 0;
    float xoffset = 0.0f;
    float yoffset = 0.0f;
    float altOffset = 0.0f;
};

class RoutingSlot {
public:
    int32_t flags = 0;
    float xoffset = 0.0f;
    float yoffset = 0.0f;
};

// Until slots land, a sprite slot only counts its ticks and knows whether
// it is showing something.
class SpriteSlot {
public:
    void Tick() { ++m_Ticks; }
    bool IsActive() const { return m_Active; }
    void Deactivate() { m_Active = false; }
    void SetActiveForTest(bool on) { m_Active = on; }
    int32_t m_Ticks = 0;

private:
    bool m_Active = false;
};

class SlotLoader {
public:
    explicit SlotLoader(uint32_t namespaceID) : m_NamespaceID(namespaceID) {}
    // Appends the slots of resource slotsID to the lists given; the stand-in
    // has no slot resources and knows only the routing slots a test names
    // for one namespace and resource.
    bool Load(int16_t slotsID, std::vector<ObjectSlot>*, std::vector<RoutingSlot>* routing,
              std::vector<SpriteSlot>*, cXObject*)
    {
        if (!routing || m_NamespaceID != s_TestNamespace || slotsID != s_TestSlotsID || s_TestCount <= 0) return false;
        routing->resize(routing->size() + std::size_t(s_TestCount));
        return true;
    }
    static void SetRoutingSlotsForTest(uint32_t namespaceID, int16_t slotsID, int32_t count)
    {
        s_TestNamespace = namespaceID;
        s_TestSlotsID = slotsID;
        s_TestCount = count;
    }

private:
    uint32_t m_NamespaceID;
    static inline uint32_t s_TestNamespace = 0;
    static inline int16_t s_TestSlotsID = 0;
    static inline int32_t s_TestCount = 0;
};
