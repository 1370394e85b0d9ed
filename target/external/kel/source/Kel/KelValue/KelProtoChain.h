// The walk along __proto__ links that every chain search shares (name
// lookup, the MovieClip test, interface tests, enumeration, instanceof). A
// script can link objects into a cycle (a.__proto__ = b; b.__proto__ = a),
// so the walk gives up after kMaxProtoLinks links instead of circling.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

inline constexpr int kMaxProtoLinks = 256;

// The value's __proto__ link; null without a dictionary or without a link.
inline KelValue* KelProtoOf(KelValue* value)
{
    const KelNativeHash* const members = value->GetNativeHashVirtual();
    return members != nullptr ? members->Get__Proto__() : nullptr;
}

// Visits value and then each link in turn until accept answers true for
// one (the result). Null when the chain ends first or kMaxProtoLinks links
// have been followed.
template <class Accept>
KelValue* KelWalkProtoChain(KelValue* value, Accept accept)
{
    for (int links = 0; value != nullptr; ++links) {
        if (accept(value)) return value;
        if (links == kMaxProtoLinks) break;
        value = KelProtoOf(value);
    }
    return nullptr;
}
