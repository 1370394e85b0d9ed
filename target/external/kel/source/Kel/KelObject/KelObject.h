// The plain script object and the base of the built-in classes: a collected
// value with its member dictionary, the number of interfaces it implements
// and two flags (a registered class was run for it; it belongs to the main
// instance). Its own member hook answers only "registerClass".
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValueWithHash.h"

#include <cstdint>

class KelArray;

class KelObject : public KelValueWithHash {
public:
    // The count and both flags start clear.
    KelObject(KelVirtualFunctionTable_Indices kind, int hashSize);

    int getHasClass() const override { return Bit(kHasClass) ? 1 : 0; }
    void setHasClass(int hasClass) override { SetBit(kHasClass, hasClass != 0); }
    int getInMainInst() const { return Bit(kIsInMainInst) ? 1 : 0; }
    void setInMainInst(int inMainInst) { SetBit(kIsInMainInst, inMainInst != 0); }

    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;

    void Set(const OvStringC* name, KelValue* value) { mNativeHash.Set(name, value); }
    // The own member of that name (case-insensitive), or null.
    KelValue* Lookup(const OvStringC* name) const { return mNativeHash.Lookup(name); }
    [[gnu::always_inline]] KelValue* LookupCached(const OvStringC* name, KelLookupCache& cache) const
    {
        return mNativeHash.LookupCached(name, cache);
    }
    void Set__Proto__(KelValue* value) { mNativeHash.Set__Proto__(value); }

    // Keeps the interfaces a class lists: the array as the member
    // "__INTERFACEs__" and the count's low 8 bits.
    void SetImplementedObjects(KelArray* interfaces, int count);
    // Stores the count; with a count, the array under that member (names
    // ignore case), or null when the member holds no array.
    KelArray* GetImplementedObjects(int* count) const;
    // True when iface is on the object's __proto__ chain or among the
    // first count entries of its interface array.
    bool DoesImplementObject(const KelValue* iface) const;

private:
    // One word, most significant bits first: 8 bits of implemented-interface
    // count, the has-class flag, the in-main-instance flag.
    static constexpr uint32_t kImplementedShift = 24;
    static constexpr uint32_t kHasClass = 1u << 23;
    static constexpr uint32_t kIsInMainInst = 1u << 22;

    bool Bit(uint32_t mask) const { return (mnObjectBits & mask) != 0; }
    void SetBit(uint32_t mask, bool on) { mnObjectBits = on ? (mnObjectBits | mask) : (mnObjectBits & ~mask); }

    uint32_t mnObjectBits;
};
