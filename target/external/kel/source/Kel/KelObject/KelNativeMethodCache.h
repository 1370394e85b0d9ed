// The method objects of one built-in class: a slot per method, null until
// the method's name is first looked up, then a native function that the
// collector never frees (root count 1) and that the slot holds by one
// reference. CleanAllNativeFunctions releases every class's slots at
// shut-down, the classes in their fixed order, each class's methods in its
// own order.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"

#include <cstdint>

// The order in which CleanAllNativeFunctions cleans the classes.
enum KelNativeClassOrder : int32_t {
    KelNativeClass_Array,
    KelNativeClass_Date,
    KelNativeClass_Math,
    KelNativeClass_Key,
    KelNativeClass_LoadVars,
    KelNativeClass_Sound,
    KelNativeClass_Color,
    KelNativeClass_Xml,
    KelNativeClass_XmlNode,
    KelNativeClass_CharacterInst,
    KelNativeClass_String,
    KelNativeClass_Error,
};

class KelNativeMethodCache {
public:
    KelNativeMethodCache(const KelNativeMethodCache&) = delete;
    KelNativeMethodCache& operator=(const KelNativeMethodCache&) = delete;

    // The method object of slot, made around entry on first use. The
    // first object made enters the class in CleanAllNativeFunctions' list.
    KelNativeFunction* Get(int slot, KelNativeFunction::Entry entry);
    // The class's CleanNativeFunctions: releases and clears every set slot
    // in method order; the caller's place goes to the releases.
    void Clean(const char* file = __builtin_FILE(), int line = __builtin_LINE());

    // CleanAllNativeFunctions: every class whose methods were made, in class order.
    static void CleanAll();

protected:
    constexpr KelNativeMethodCache(KelNativeClassOrder order, KelNativeFunction** slots, int count)
        : meOrder(order), mpSlots(slots), mnSlots(count), mpNextListed(nullptr), mbListed(false)
    {
    }

private:
    void Enlist();

    KelNativeClassOrder meOrder;
    KelNativeFunction** mpSlots;
    int mnSlots;
    KelNativeMethodCache* mpNextListed;
    bool mbListed;

    static constinit inline KelNativeMethodCache* spFirstListed = nullptr;
};

// The cache with its N slots, kept by its class as a constant-initialised static.
template <int N>
class KelNativeMethods : public KelNativeMethodCache {
public:
    constexpr explicit KelNativeMethods(KelNativeClassOrder order) : KelNativeMethodCache(order, maSlots, N), maSlots()
    {
    }

private:
    KelNativeFunction* maSlots[N];
};

void CleanAllNativeFunctions();
