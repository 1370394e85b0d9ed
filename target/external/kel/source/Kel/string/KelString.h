// The script's string value (kind KelVFT_StringValue): an OvStringC and the
// link that chains it in a string-pool bucket or in the recycling list. A
// dying string value is recycled, not freed; only small text blocks stay
// with it for reuse. StringPool::ClearTemporaryPool frees the recycled ones.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValue.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

class KelString final : public KelValueNoGC {
public:
    // StringMembersIndex ids.
    enum Member : int32_t {
        kLength = 1,
        kCharAt,
        kCharCodeAt,
        kConcat,
        kFromCharCode,
        kIndexOf,
        kLastIndexOf,
        kSlice,
        kSplit,
        kSubstr,
        kSubstring,
        kToLowerCase,
        kToUpperCase,
    };

    // Blocks above this capacity are dropped when a value is recycled.
    static constexpr unsigned kMaxRecycledCapacity = 33;

    // A string value of count 0, queued for release: a recycled one (header
    // as it died, serial number included) or a new one.
    static KelString* Create();
    static KelString* Create(const char* text);

    void Destroy();
    void ForceDelete() override { Destroy(); }
    void DeleteThis() override { Destroy(); }

    const OvStringC& GetInternalString() const { return str; }
    OvStringC& GetInternalString() { return str; }
    // Copies into the kept block when the text fits it.
    void cpy(const char* text);
    void cpy(const OvStringC& text) { str = text; }

    // "length" as a new integer counting the characters of target's text,
    // the methods as their shared function objects; null for other names.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // Releases the method objects at shut-down.
    static void CleanNativeFunctions();

    OvStringC str;
    KelString* mpNext = nullptr;

private:
    KelString() : KelValueNoGC(KelVFT_StringValue) {}
};
