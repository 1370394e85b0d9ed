// The member dictionary of every value that has script members: names
// compared without regard to case (cached hash first), each member holding
// one reference on its value, in a power-of-two array of slots probed inside
// a window of 17 slots around the name's home slot. The "prototype" and
// "__proto__" links live beside the table and never take a slot; a mask
// records which event handlers the owner defines. The slot array, and a
// dictionary made on its own, come from the non-collected pool.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelValue;

// One slot. An invalid key: free, never used since the array was made; an
// empty key: deleted; any other key: live, and mValue holds the member.
struct KelHashItem {
    OvStringC Key;
    KelValue* mValue;
};

class KelNativeHash;

// One lookup's answer as a caller keeps it: the table asked, the table's
// change serial then, and what it answered.
struct KelLookupCache {
    const KelNativeHash* pHash = nullptr;
    uint32_t nSerial = 0;
    KelValue* pValue = nullptr;
};

class KelNativeHash : public KelNonGCAllocated {
public:
    // A table never doubles past this: a 16-bit hash has no more home slots to spread over.
    static constexpr int32_t kMaxTotalSize = 65536;
    static constexpr int32_t kWindowSize = 17;

    // The size is raised to a power of two (at most kMaxTotalSize; below 1
    // it is 0, and the first Set makes one slot). No slots until then.
    explicit KelNativeHash(int size);
    // Drops the keys without releasing the values: DestroyGCPointers has.
    ~KelNativeHash();
    KelNativeHash(const KelNativeHash&) = delete;
    KelNativeHash& operator=(const KelNativeHash&) = delete;

    // A null value removes the member; an empty name is ignored. A new
    // reference is taken before the old value is released. The table
    // doubles while the name's window has no free or deleted slot; a name
    // that finds none even at kMaxTotalSize slots is not stored.
    void Set(const OvStringC* name, KelValue* value);
    KelValue* Lookup(const OvStringC* name) const;
    // Lookup(name), answered from cache while this table is the one it was
    // filled from and has not changed since. The caller asks one name
    // through one cache. A table is changed by every Set and Unset, by
    // either link and by DestroyGCPointers, and each change takes a serial
    // no table had before; once the serials run out every table takes 0,
    // which no cache trusts, so a table at the address of a dead one is
    // never taken for it.
    [[gnu::always_inline]] KelValue* LookupCached(const OvStringC* name, KelLookupCache& cache) const
    {
        if (cache.pHash == this && cache.nSerial == mnSerial && mnSerial != 0) [[likely]] {
            return cache.pValue;
        }
        return LookupToCache(name, cache);
    }
    // The value of a member stored in the slots, or null: never a prototype link.
    KelValue* SlotValue(const OvStringC* name) const;
    // Turns the member's slot into a deleted one and releases its value.
    void Unset(const OvStringC* name);

    // The live slots in slot order; null at the end or without slots.
    KelHashItem* GetFirstItem();
    KelHashItem* GetNextItem(const KelHashItem* item);

    void SetPrototype(KelValue* value);
    KelValue* GetPrototype() const { return mpPrototype; }
    void UnsetPrototype() { SetPrototype(nullptr); }
    void Set__Proto__(KelValue* value);
    KelValue* Get__Proto__() const { return mp__proto__; }
    void Unset__Proto__() { Set__Proto__(nullptr); }

    void SetEventHandler(int flags) { nEventHandlers |= static_cast<uint32_t>(flags); }
    void RemoveEventHandler(int flags) { nEventHandlers &= ~static_cast<uint32_t>(flags); }
    int HasEventHandler(int flags) const { return static_cast<int>(nEventHandlers & static_cast<uint32_t>(flags)); }
    // Keeps the mask in step when a script assigns (or removes) a member
    // named after a clip event, unless the owner is a defined character
    // instance, whose members keep their own mask.
    void UpdateObjectMethods(KelValue* owner, const OvStringC* name, int removing);

    // Reports "__proto__", then "prototype", then each live member in slot
    // order through KelValue::sReferenceRegistrationCb.
    void RegisterReferences(const KelValue* owner) const;
    // Releases both links and every member's value (the keys stay) and clears the mask.
    void DestroyGCPointers();

    bool IsEmpty() const { return mpData == nullptr; }
    int32_t GetHashSize() const { return mnTotalSize; }

    // Names refused since start because their window stayed full at kMaxTotalSize slots.
    static uint32_t GetDroppedKeyCount() { return snDroppedKeys; }
    static void ResetForTest() { snDroppedKeys = 0; }

    // The slots a name with this home slot may take, in the order they are
    // tried: the home slot, then up to the window's top, then down from
    // below the home slot to its bottom. Returns how many (at most kWindowSize).
    static int ProbeOrder(int32_t home, int32_t size, int32_t (&order)[kWindowSize]);

private:
    // LookupCached's miss: the lookup, kept in cache.
    KelValue* LookupToCache(const OvStringC* name, KelLookupCache& cache) const;
    bool HashSet(const OvStringC& name, KelValue* value);
    KelHashItem* HashFindKey(const OvStringC& name) const;
    bool Expand();

    void Changed();

    int32_t mnTotalSize;
    KelHashItem* mpData;
    KelValue* mp__proto__;
    KelValue* mpPrototype;
    uint32_t nEventHandlers;
    uint32_t mnSerial = 0;

    static inline uint32_t snDroppedKeys = 0;
    // The last serial a change took.
    static inline uint32_t snLastSerial = 0;
};
