/*
 * Fills in the 8-bit string's constructors and assignments by measuring the text and passing it to
 * the shared TBStringCore operations.
 */
#include "target/game/simulator/utility/BString.h"

#include "common/base/core/WideString.h"

BString::BString(const char* text) : TBStringCore(NewTextRep(text, TextLength(text))) {}

// The base takes over the other string's representation without counting it, so the new owner is
// added here.
BString::BString(const BString& other) : TBStringCore(other.reference) { ++reference->count; }

BString& BString::operator=(const BString& other)
{
    if (this != &other) Share(other);
    return *this;
}

BString& BString::assign(const char* text)
{
    assign_str(text, TextLength(text));
    return *this;
}

BString& BString::append(const char* text)
{
    append_str(text, TextLength(text));
    return *this;
}

void BString::assignDebug(const char16_t* text)
{
    AssignConverted(text, TBStringCore<char16_t>::TextLength(text), CopyWStringToCharStr);
}
