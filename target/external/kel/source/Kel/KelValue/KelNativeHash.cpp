/*
 * Stores a value's members in an open-addressed slot array, with the two link values kept beside
 * it. Set sends the link names to their own fields and tries HashSet for the rest, growing the
 * table through Expand until the name fits or the size limit is reached; Lookup asks the slots
 * first and then the links. Changes to members or links run through Changed, whose serial lets
 * cached lookups notice them. References are exchanged with KelReplaceReference, except that
 * Expand moves the pointers as they are.
 */
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

#include "target/external/kel/source/Kel/KelSpriteMembers.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

// The cached hashes of the two link names, tested before their bytes.
constexpr uint16_t kPrototypeHash = 0x0699;
constexpr uint16_t k__proto__Hash = 0x6BBD;

bool IsPrototypeName(const OvStringC& name, uint16_t hash)
{
    return hash == kPrototypeHash && name.EqualNoCase("prototype");
}

bool Is__proto__Name(const OvStringC& name, uint16_t hash)
{
    return hash == k__proto__Hash && name.EqualNoCase("__proto__");
}

bool IsFree(const KelHashItem& item)
{
    return !item.Key.IsValid();
}

// A search steps over a deleted slot instead of stopping, because the name it seeks may have been
// stored further on while this slot was live.
bool IsDeleted(const KelHashItem& item)
{
    return item.Key.IsValid() && item.Key.GetLength() == 0;
}

bool IsLive(const KelHashItem& item)
{
    return item.Key.IsValid() && item.Key.GetLength() != 0;
}

uint32_t SlotBytes(int32_t size)
{
    return static_cast<uint32_t>(size) * static_cast<uint32_t>(sizeof(KelHashItem));
}

KelHashItem* NewSlots(int32_t size)
{
    auto* slots = static_cast<KelHashItem*>(gpNonGCPoolManager->Allocate(SlotBytes(size)));
    for (int32_t i = 0; i < size; ++i) new (&slots[i]) KelHashItem{OvStringC(nullptr), nullptr};
    return slots;
}

// Drops the keys; the values are the caller's business.
void DeleteSlots(KelHashItem* slots, int32_t size)
{
    for (int32_t i = 0; i < size; ++i) slots[i].~KelHashItem();
    gpNonGCPoolManager->Deallocate(slots, SlotBytes(size));
}

// A power of two up to the largest table; 0 below 1.
int32_t TableSize(int size)
{
    if (size < 1) return 0;
    // Capping first keeps bit_ceil in range: 5 becomes 8, and 70000 becomes 65536.
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::min(size, KelNativeHash::kMaxTotalSize))));
}

// The mask works only for a power of two, which TableSize and the doubling keep; hash 0x1234 in 16
// slots gives 4.
int32_t HomeSlot(uint16_t hash, int32_t size)
{
    return hash & (size - 1);
}

// Copies every live member of from, key and value pointer, into a table of
// size slots; false when one finds no free slot (DeleteSlots then drops
// what was copied). The caller keeps one of the two arrays' pointers.
bool Rehash(const KelHashItem* from, int32_t fromSize, KelHashItem* to, int32_t size)
{
    int32_t order[KelNativeHash::kWindowSize];
    for (int32_t i = 0; i < fromSize; ++i) {
        if (!IsLive(from[i])) continue;
        const int count = KelNativeHash::ProbeOrder(HomeSlot(from[i].Key.UpdateHashValue(), size), size, order);
        // Keys are unique in the old table, so the first free slot will do and no names are
        // compared.
        const int32_t* const slot =
            std::find_if(order, order + count, [to](int32_t index) { return IsFree(to[index]); });
        if (slot == order + count) return false;
        to[*slot] = from[i];
    }
    return true;
}

}  // namespace

KelNativeHash::KelNativeHash(int size)
    : mnTotalSize(TableSize(size)), mpData(nullptr), mp__proto__(nullptr), mpPrototype(nullptr), nEventHandlers(0)
{
}

KelNativeHash::~KelNativeHash()
{
    if (mpData != nullptr) DeleteSlots(mpData, mnTotalSize);
}

// The window never wraps round; near an edge it shifts inward to keep its 17 slots. In 64 slots,
// home 30 gives 22 to 38, home 3 gives 0 to 16, and home 60 gives 47 to 63. A table of 17 slots or
// fewer is covered whole.
int KelNativeHash::ProbeOrder(int32_t home, int32_t size, int32_t (&order)[kWindowSize])
{
    constexpr int32_t kHalf = kWindowSize / 2;
    int32_t low = 0;
    int32_t high = 0;
    if (home < kHalf) {
        high = std::min(kWindowSize - 1, size - 1);
    } else if (home + kHalf > size - 1) {
        low = std::max(0, size - kWindowSize);
        high = size - 1;
    } else {
        low = home - kHalf;
        high = home + kHalf;
    }
    int count = 0;
    order[count++] = home;
    for (int32_t i = home + 1; i <= high; ++i) order[count++] = i;
    for (int32_t i = home - 1; i >= low; --i) order[count++] = i;
    return count;
}

// Needs a slot array, so callers test mpData first. Slots never turn free again within one array
// and a name is never stored beyond a free slot, so meeting one proves the name absent.
KelHashItem* KelNativeHash::HashFindKey(const OvStringC& name) const
{
    // Most lookups end at the home slot: it is tried before the window's order is made.
    const int32_t home = HomeSlot(name.GetHashValue(), mnTotalSize);
    KelHashItem& homeItem = mpData[home];
    if (IsFree(homeItem)) return nullptr;
    if (IsLive(homeItem) && homeItem.Key.EqualNoCaseHash(name)) return &homeItem;
    int32_t order[kWindowSize];
    const int count = ProbeOrder(home, mnTotalSize, order);
    for (int i = 1; i < count; ++i) {
        KelHashItem& item = mpData[order[i]];
        if (IsFree(item)) return nullptr;
        if (IsLive(item) && item.Key.EqualNoCaseHash(name)) return &item;
    }
    return nullptr;
}

bool KelNativeHash::HashSet(const OvStringC& name, KelValue* value)
{
    // A member written again, or a name whose home slot is free, is
    // settled at the home slot, before the window's order is made.
    const int32_t home = HomeSlot(name.GetHashValue(), mnTotalSize);
    KelHashItem& homeItem = mpData[home];
    if (IsLive(homeItem) && homeItem.Key.EqualNoCaseHash(name)) {
        KelReplaceReference(homeItem.mValue, value);
        return true;
    }
    if (IsFree(homeItem)) {
        homeItem.Key = name;
        KelReplaceReference(homeItem.mValue, value);
        return true;
    }
    int32_t order[kWindowSize];
    const int count = ProbeOrder(HomeSlot(name.GetHashValue(), mnTotalSize), mnTotalSize, order);
    KelHashItem* target = nullptr;
    for (int i = 0; i < count; ++i) {
        KelHashItem& item = mpData[order[i]];
        if (IsFree(item)) {
            // A free slot replaces any deleted one remembered so far, so deleted slots are reused
            // only when the window holds no free one.
            target = &item;
            break;
        }
        if (IsDeleted(item)) {
            // The search goes on past it, as the name may be live further along and storing it
            // here would make a duplicate.
            if (target == nullptr) target = &item;
            continue;
        }
        if (item.Key.EqualNoCaseHash(name)) {
            KelReplaceReference(item.mValue, value);
            return true;
        }
    }
    // The whole window holds other live names. Nothing has been changed, so Set can expand and try
    // again.
    if (target == nullptr) return false;
    target->Key = name;
    KelReplaceReference(target->mValue, value);
    return true;
}

// Doubles until every member and the window of the name being stored have
// room. The members move with their references, so no count changes. At
// kMaxTotalSize the table stays as it was: a 16-bit hash has no more home
// slots, so doubling further would spread nothing.
bool KelNativeHash::Expand()
{
    for (int32_t size = mnTotalSize * 2; size <= kMaxTotalSize; size *= 2) {
        KelHashItem* const slots = NewSlots(size);
        // A larger table can still crowd one window; the old array is untouched until a copy
        // succeeds.
        if (!Rehash(mpData, mnTotalSize, slots, size)) {
            DeleteSlots(slots, size);
            continue;
        }
        // Drops only the old keys: the copied pointers now carry the references.
        DeleteSlots(mpData, mnTotalSize);
        mpData = slots;
        mnTotalSize = size;
        return true;
    }
    return false;
}

// The counter is shared by all tables and stops instead of wrapping. UINT32_MAX - 1 is thus the
// last serial handed out; the change after it gives 0.
void KelNativeHash::Changed()
{
    if (snLastSerial != UINT32_MAX) ++snLastSerial;
    mnSerial = snLastSerial == UINT32_MAX ? 0 : snLastSerial;
}

void KelNativeHash::Set(const OvStringC* name, KelValue* value)
{
    Changed();
    if (value == nullptr) {
        Unset(name);
        return;
    }
    if (name->GetLength() == 0) return;
    const uint16_t hash = name->UpdateHashValue();
    if (IsPrototypeName(*name, hash)) {
        SetPrototype(value);
        return;
    }
    if (Is__proto__Name(*name, hash)) {
        Set__Proto__(value);
        return;
    }
    if (mpData == nullptr) {
        // A size of 0 would break HomeSlot's mask, so the first array has at least one slot.
        mnTotalSize = std::max(mnTotalSize, 1);
        mpData = NewSlots(mnTotalSize);
    }
    // Each turn stores the name or doubles the table, so the loop ends at the latest when Expand
    // gives up at kMaxTotalSize.
    while (!HashSet(*name, value)) {
        if (Expand()) continue;
        ++snDroppedKeys;
        return;
    }
}

// The pointer is borrowed: no reference is taken for the caller.
KelValue* KelNativeHash::Lookup(const OvStringC* name) const
{
    const uint16_t hash = name->UpdateHashValue();
    if (mpData != nullptr) {
        if (const KelHashItem* item = HashFindKey(*name)) return item->mValue;
    }
    if (IsPrototypeName(*name, hash)) return mpPrototype;
    if (Is__proto__Name(*name, hash)) return mp__proto__;
    return nullptr;
}

KelValue* KelNativeHash::LookupToCache(const OvStringC* name, KelLookupCache& cache) const
{
    KelValue* const value = Lookup(name);
    // A null answer is cached as well, so a repeated miss is answered without a search. A table
    // never changed has serial 0, and its cache is not used.
    cache = KelLookupCache{this, mnSerial, value};
    return value;
}

KelValue* KelNativeHash::SlotValue(const OvStringC* name) const
{
    const KelHashItem* const item = mpData != nullptr ? HashFindKey(*name) : nullptr;
    return item != nullptr ? item->mValue : nullptr;
}

void KelNativeHash::Unset(const OvStringC* name)
{
    Changed();
    if (name->GetLength() == 0) return;
    const uint16_t hash = name->UpdateHashValue();
    if (mpData != nullptr) {
        if (KelHashItem* item = HashFindKey(*name)) {
            // The deleted slot keeps no pointer, so no later walk can release it again.
            item->Key = OvStringC();
            KelReplaceReference(item->mValue, nullptr);
            return;
        }
    }
    if (IsPrototypeName(*name, hash)) {
        UnsetPrototype();
    } else if (Is__proto__Name(*name, hash)) {
        Unset__Proto__();
    }
}

KelHashItem* KelNativeHash::GetFirstItem()
{
    if (mpData == nullptr) return nullptr;
    KelHashItem* const end = mpData + mnTotalSize;
    KelHashItem* const item = std::find_if(mpData, end, IsLive);
    return item == end ? nullptr : item;
}

// The walk goes by slot position, so unsetting the current item in between is fine, but a Set that
// expands the table leaves item pointing into a freed array.
KelHashItem* KelNativeHash::GetNextItem(const KelHashItem* item)
{
    if (mpData == nullptr || item == nullptr) return nullptr;
    KelHashItem* const end = mpData + mnTotalSize;
    KelHashItem* const next = std::find_if(mpData + (item - mpData) + 1, end, IsLive);
    return next == end ? nullptr : next;
}

void KelNativeHash::SetPrototype(KelValue* value)
{
    Changed();
    KelReplaceReference(mpPrototype, value);
}

void KelNativeHash::Set__Proto__(KelValue* value)
{
    Changed();
    KelReplaceReference(mp__proto__, value);
}

void KelNativeHash::UpdateObjectMethods(KelValue* owner, const OvStringC* name, int removing)
{
    if (owner->isCIH(false)) return;
    const int32_t flag = KelSpriteEventFlagForName(*name);
    if (flag == -1) return;
    if (removing) {
        RemoveEventHandler(flag);
    } else {
        SetEventHandler(flag);
    }
}

void KelNativeHash::RegisterReferences(const KelValue* owner) const
{
    if (mp__proto__ != nullptr) KelValue::sReferenceRegistrationCb(owner, mp__proto__, "__proto__");
    if (mpPrototype != nullptr) KelValue::sReferenceRegistrationCb(owner, mpPrototype, "prototype");
    if (mpData == nullptr) return;
    for (int32_t i = 0; i < mnTotalSize; ++i) {
        const KelHashItem& item = mpData[i];
        // DestroyGCPointers leaves live keys with null values, which are skipped here.
        if (IsLive(item) && item.mValue != nullptr) KelValue::sReferenceRegistrationCb(owner, item.mValue, item.Key);
    }
}

// Each pointer is set to null as it is released, so a second call releases nothing. The slot array
// stays until the destructor, and a later lookup of a kept key gives null.
void KelNativeHash::DestroyGCPointers()
{
    Changed();
    UnsetPrototype();
    Unset__Proto__();
    if (mpData != nullptr) {
        for (int32_t i = 0; i < mnTotalSize; ++i) {
            if (IsLive(mpData[i])) KelReplaceReference(mpData[i].mValue, nullptr);
        }
    }
    nEventHandlers = 0;
}
