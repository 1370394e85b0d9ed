// ObjectDataID: where an object-data resource comes from, a namespace (a data
// file of the object database, or the global one) and a 16-bit resource id in
// it. Ordered by namespace, then resource, both unsigned.
#pragma once

#include <cstdint>

class ObjectDataID {
public:
    static constexpr uint32_t kNoNamespace = 0xFFFFFFFF;

    // The id of data not yet loaded.
    ObjectDataID() = default;
    ObjectDataID(uint32_t namespaceID, uint16_t resourceID) : mNamespaceID(namespaceID), mResourceID(resourceID) {}

    uint32_t GetNamespaceID() const { return mNamespaceID; }
    uint16_t GetResourceID() const { return mResourceID; }
    void SetNamespaceID(uint32_t id) { mNamespaceID = id; }
    void SetResourceID(uint16_t id) { mResourceID = id; }

    friend bool operator==(const ObjectDataID& a, const ObjectDataID& b)
    {
        return a.mNamespaceID == b.mNamespaceID && a.mResourceID == b.mResourceID;
    }
    friend bool operator<(const ObjectDataID& a, const ObjectDataID& b)
    {
        if (a.mNamespaceID != b.mNamespaceID) return a.mNamespaceID < b.mNamespaceID;
        return a.mResourceID < b.mResourceID;
    }

private:
    uint32_t mNamespaceID = kNoNamespace;
    uint16_t mResourceID = 0;
};
