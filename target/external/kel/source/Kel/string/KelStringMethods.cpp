/*
 * Gives script strings their members: a name is looked up in a compile-time index and answered as
 * a number, for the length, or as a native function from a cache shared by all strings. The native
 * functions turn the receiver and the arguments into text copies and integers through small
 * helpers, work on those copies and build a new value as the result. CleanNativeFunctions empties
 * the cache.
 */
#include "target/external/kel/source/Kel/string/KelStringMethods.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr KelMemberIndexEntry kStringMembers[] = {
    {"length", KelString::kLength},
    {"charAt", KelString::kCharAt},
    {"charCodeAt", KelString::kCharCodeAt},
    {"concat", KelString::kConcat},
    {"fromCharCode", KelString::kFromCharCode},
    {"indexOf", KelString::kIndexOf},
    {"lastIndexOf", KelString::kLastIndexOf},
    {"slice", KelString::kSlice},
    {"split", KelString::kSplit},
    {"substr", KelString::kSubstr},
    {"substring", KelString::kSubstring},
    {"toLowerCase", KelString::kToLowerCase},
    {"toUpperCase", KelString::kToUpperCase},
};
constexpr KelMemberIndex StringMembersIndex{kStringMembers};

// By member id from kCharAt; the cache slot is the entry's index.
constexpr KelNativeFunction::Entry kMethodOfMember[] = {
    KelString_charAt,  KelString_charCodeAt,  KelString_concat,      KelString_fromCharCode,
    KelString_indexOf, KelString_lastIndexOf, KelString_slice,       KelString_split,
    KelString_substr,  KelString_substring,   KelString_toLowerCase, KelString_toUpperCase,
};
// Only the number of entries is checked here. Their order must be kept in step with the member ids
// by hand, because the lookup computes the slot as id minus kCharAt: a swapped pair would compile
// and run the wrong method.
static_assert(std::size(kMethodOfMember) == KelString::kToUpperCase - KelString::kCharAt + 1);

constinit KelNativeMethods<std::size(kMethodOfMember)> gStringMethods{KelNativeClass_String};

// Larger than any text can be: a missing end or length takes the rest.
constexpr int32_t kToTheEnd = 9999999;
constexpr int32_t kNoSplitLimit = 999999;

KelValue* Argument(int i)
{
    return gKelActionInterpreter.stackAt(i);
}

int32_t IntegerArgument(int i)
{
    return Argument(i)->toInteger();
}

// The text is a copy filled by the value's own string conversion; a null value leaves it as
// constructed. Callers keep it in a variable for as long as they use pointers into it.
OvStringC TextOf(const KelValue* value)
{
    OvStringC text;
    if (value != nullptr) value->toString(text);
    return text;
}

KelString* NewString(const OvStringC& text)
{
    KelString* const result = KelString::Create();
    result->cpy(text);
    return result;
}

// The position of character index of text, or null when there is none.
const char* CharacterAt(const OvStringC& text, int32_t index)
{
    return index < 0 ? nullptr : text.UTF8_GetBuffer(index);
}

// Without arguments the index reads as 0, the undefined value's number.
int32_t IndexArgument(int nArgs)
{
    return nArgs > 0 ? IntegerArgument(0) : 0;
}

int32_t Clamp(int32_t value, int32_t high)
{
    return std::clamp(value, 0, high);
}

}  // namespace

// A name outside the index gives null. The length is counted afresh on each lookup, from the
// string form of target, or of this string when target is null.
KelValue* KelString::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    const KelMemberIndexEntry* const member = StringMembersIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    if (member->id == kLength) return KelInteger::Create(TextOf(target != nullptr ? target : this).UTF8_Size());
    // kLength was answered above, so the id is a method's: kCharAt gives slot 0, and the same slot
    // picks both the cache place and its entry.
    const int slot = member->id - kCharAt;
    return gStringMethods.Get(slot, kMethodOfMember[slot]);
}

void KelString::CleanNativeFunctions()
{
    gStringMethods.Clean();
}

KelValue* KelString_charAt(KelValue* thisValue, int nArgs)
{
    const OvStringC text = TextOf(thisValue);
    const char* const position = CharacterAt(text, IndexArgument(nArgs));
    if (position == nullptr) return gpUndefinedValue;
    int code = 0;
    const char* const next = OvStringC::UTF8_ReadCharacter(position, code);
    KelString* const result = KelString::Create();
    // Code 0 means the position is the end of the text, and the result stays an empty string.
    // Otherwise all bytes of the character are copied, which may be more than one.
    if (code != 0) result->str.Append(position, static_cast<unsigned>(next - position));
    return result;
}

KelValue* KelString_charCodeAt(KelValue* thisValue, int nArgs)
{
    const OvStringC text = TextOf(thisValue);
    const char* const position = CharacterAt(text, IndexArgument(nArgs));
    if (position == nullptr) return gpUndefinedValue;
    KelString* const result = KelString::Create();
    result->str.Format("%d", OvStringC::UTF8_GetCharacter(position));
    return result;
}

KelValue* KelString_concat(KelValue* thisValue, int nArgs)
{
    KelString* const result = NewString(TextOf(thisValue));
    for (int i = 0; i < nArgs; ++i) result->str += TextOf(Argument(i));
    return result;
}

KelValue* KelString_fromCharCode(KelValue*, int nArgs)
{
    KelString* const result = KelString::Create();
    for (int i = 0; i < nArgs; ++i) {
        OvStringC character;
        character.UTF8_Initialize(IntegerArgument(i));
        // A code point 0 would end the text where it stands; it adds nothing.
        result->str += character.c_str();
    }
    return result;
}

KelValue* KelString_indexOf(KelValue* thisValue, int nArgs)
{
    if (nArgs == 0) return gpUndefinedValue;
    const OvStringC text = TextOf(thisValue);
    const OvStringC wanted = TextOf(Argument(0));
    // The start is read only when exactly two arguments are passed, and a negative one counts as
    // 0.
    const int32_t from = nArgs == 2 ? std::max(IntegerArgument(1), 0) : 0;
    return KelInteger::Create(text.UTF8_Find(wanted.c_str(), from));
}

KelValue* KelString_lastIndexOf(KelValue*, int)
{
    return gpUndefinedValue;
}

KelValue* KelString_slice(KelValue* thisValue, int nArgs)
{
    if (nArgs == 0) return gpUndefinedValue;
    const OvStringC text = TextOf(thisValue);
    const int32_t n = text.UTF8_Size();
    int32_t start = IntegerArgument(0);
    int32_t end = nArgs >= 2 ? IntegerArgument(1) : kToTheEnd;
    // Negative positions count back from the end and are then held between 0 and n. On "hello",
    // slice(-3, -1) has n = 5, so start becomes 2 and end 4, and the two characters "ll" are
    // taken.
    if (start < 0) start += n;
    if (end < 0) end += n;
    start = Clamp(start, n);
    end = Clamp(end, n);
    return NewString(text.UTF8_Mid(start, end - start));
}

KelValue* KelString_substr(KelValue* thisValue, int nArgs)
{
    if (nArgs == 0) return gpUndefinedValue;
    const OvStringC text = TextOf(thisValue);
    int32_t start = IntegerArgument(0);
    const int32_t length = nArgs >= 2 ? IntegerArgument(1) : kToTheEnd;
    if (start < 0) start += text.UTF8_Size();
    return NewString(text.UTF8_Mid(start, length));
}

KelValue* KelString_substring(KelValue* thisValue, int nArgs)
{
    if (nArgs == 0) return gpUndefinedValue;
    const OvStringC text = TextOf(thisValue);
    int32_t a = IntegerArgument(0);
    int32_t b = nArgs >= 2 ? IntegerArgument(1) : kToTheEnd;
    // The bounds may come in either order, and negative ones count as 0, not from the end as in
    // slice. substring(5, 2) takes three characters from 2; substring(3, -1) is ordered to -1 and
    // 3 and takes three from 0.
    if (a > b) std::swap(a, b);
    a = std::max(a, 0);
    b = std::max(b, 0);
    if (a > b) std::swap(a, b);
    return NewString(text.UTF8_Mid(a, b - a));
}

KelValue* KelString_split(KelValue* thisValue, int nArgs)
{
    auto* const pieces = new KelArray();
    if (nArgs == 0) {
        pieces->set(0, thisValue != nullptr ? thisValue : gpUndefinedValue);
        return pieces;
    }
    const OvStringC separator = TextOf(Argument(0));
    // With a limit of 0 or less neither loop below runs, and the array comes back empty.
    const int32_t limit = nArgs >= 2 ? IntegerArgument(1) : kNoSplitLimit;
    const OvStringC source = TextOf(thisValue);

    // An empty separator cuts the text into characters: "abc" with a limit of 2 gives "a" and "b".
    // It needs its own loop, because the one below advances by the separator's length and would
    // stay in place on 0.
    if (separator.GetLength() == 0) {
        const char* position = source.c_str();
        for (int32_t k = 0; k < limit; ++k) {
            int code = 0;
            const char* const next = OvStringC::UTF8_ReadCharacter(position, code);
            if (code == 0) break;
            KelString* const piece = KelString::Create();
            piece->str.Append(position, static_cast<unsigned>(next - position));
            pieces->set(k, piece);
            position = next;
        }
        return pieces;
    }

    int pos = 0;
    for (int32_t k = 0; k < limit; ++k) {
        // pos and found are offsets for Find and Mid, advanced by GetLength; don't mix them with
        // positions of the UTF8_ calls, which count characters. Splitting "a,,b" at "," finds 1
        // and then 2, giving "a", an empty piece, and "b" from offset 3.
        const int found = source.Find(separator.c_str(), pos);
        if (found < 0) {
            pieces->set(k, NewString(source.Mid(pos)));
            break;
        }
        pieces->set(k, NewString(source.Mid(pos, found - pos)));
        pos = found + separator.GetLength();
    }
    return pieces;
}

KelValue* KelString_toLowerCase(KelValue* thisValue, int)
{
    KelString* const result = NewString(TextOf(thisValue));
    result->str.UTF8_MakeLower();
    return result;
}

KelValue* KelString_toUpperCase(KelValue* thisValue, int)
{
    KelString* const result = NewString(TextOf(thisValue));
    result->str.UTF8_MakeUpper();
    return result;
}
