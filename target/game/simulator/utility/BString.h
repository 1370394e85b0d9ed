// BString: the simulator's reference-counted 8-bit string, for the names of
// two-dimensional arrays and behaviour-constant values. Copies share one
// representation; the first change to a shared one copies it (BStringCore.h).
// It has the subset of BString2's operations that the simulator needs.
#pragma once

#include "target/game/simulator/utility/BStringCore.h"

class BString : public TBStringCore<char> {
public:
    BString() = default;
    // An empty or null text still gets a representation of its own, with no
    // buffer.
    BString(const char* text);
    BString(const BString& other);
    ~BString() { Release(); }

    BString& operator=(const BString& other);
    BString& operator=(const char* text) { return assign(text); }
    BString& assign(const char* text);
    BString& append(const char* text);

    // 16-bit text cut to its low bytes; null gives an empty string.
    void assignDebug(const char16_t* text);

    bool operator==(const BString& other) const { return compare(other, 0, npos) == 0; }
    bool operator!=(const BString& other) const { return !(*this == other); }
};
