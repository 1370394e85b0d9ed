/*
 * Keeps the script Array's slot block and answers script reads and writes of its members. A read
 * tries the built-in names, then a whole-number name, then the object's own members; an index
 * write ends in set, which grows the block through _reserve. When elements shift, their references
 * move with them and are not recounted, so each must end up in exactly one slot, with null left
 * past the length. Growth can move the block, so no pointer into it may be kept across a call that
 * stores.
 */
#include "target/external/kel/source/Kel/KelObject/KelArray.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelNumberRead.h"
#include "target/external/kel/source/Kel/KelObject/KelArrayMethods.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueBlock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

constexpr KelMemberIndexEntry kArrayMembers[] = {
    {"length", KelArray::kLength},   {"concat", KelArray::kConcat},   {"join", KelArray::kJoin},
    {"pop", KelArray::kPop},         {"push", KelArray::kPush},       {"shift", KelArray::kShift},
    {"unshift", KelArray::kUnshift}, {"reverse", KelArray::kReverse}, {"sort", KelArray::kSort},
    {"splice", KelArray::kSplice},   {"slice", KelArray::kSlice},     {"sortOn", KelArray::kSortOn},
    {"toString", KelArray::kToString},
};
constexpr KelMemberIndex ArrayMembersIndex{kArrayMembers};

// The cache slots, in the order in which CleanNativeFunctions releases them.
enum ArrayMethod {
    kConcatMethod,
    kJoinMethod,
    kPopMethod,
    kPushMethod,
    kShiftMethod,
    kUnshiftMethod,
    kSortMethod,
    kSortOnMethod,
    kReverseMethod,
    kSpliceMethod,
    kSliceMethod,
    kArrayMethods,
};
constinit KelNativeMethods<kArrayMethods> gArrayMethods{KelNativeClass_Array};

struct MethodOfMember {
    ArrayMethod slot;
    KelNativeFunction::Entry entry;
};

// By member id from kConcat; "toString" shares join's slot.
constexpr MethodOfMember kMethodOfMember[] = {
    {kConcatMethod, KelArray_concat},   {kJoinMethod, KelArray_join},       {kPopMethod, KelArray_pop},
    {kPushMethod, KelArray_push},       {kShiftMethod, KelArray_shift},     {kUnshiftMethod, KelArray_unshift},
    {kReverseMethod, KelArray_reverse}, {kSortMethod, KelArray_sort},       {kSpliceMethod, KelArray_splice},
    {kSliceMethod, KelArray_slice},     {kSortOnMethod, KelArray_sortOn},   {kJoinMethod, KelArray_join},
};
// The lookup indexes the table by id - kConcat without a bounds check, so the rows must match the
// ids from kConcat to kToString: 13 - 2 + 1 = 12.
static_assert(std::size(kMethodOfMember) == KelArray::kToString - KelArray::kConcat + 1);

// The whole name, and nothing else, is a base-10 integer as strtol reads
// one (leading white space and a sign allowed).
bool ReadIndexName(const OvStringC& name, int32_t* index)
{
    if (name.GetLength() == 0) return false;
    const char* const text = name.c_str();
    const char* end = text;
    *index = Kel_strtol(text, &end, 10);
    // "abc" leaves end at text and "12a" stops it after 2 of 3 characters, so neither is an index;
    // " 7" is read to its end and gives 7.
    return end != text && end == text + name.GetLength();
}

// new Array's single argument that gives a length rather than an element.
bool IsWholeCount(KelValue* argument)
{
    if (argument->isInteger()) return argument->c_integer()->GetInt() >= 0;
    // 2.0 leaves remainder 0 and is a length, 2.5 leaves 0.5 and is an element; NaN and the
    // infinities give NaN, which equals nothing, so they are elements too.
    return argument->isFloat() && std::fmod(argument->c_float()->GetFloat(), 1.0f) == 0.0f;
}

// The joins running now, one inside the other.
int32_t gnJoinDepth = 0;

}  // namespace

KelArray::KelArray() : KelObject(KelVFT_Array, 8), mpValues(nullptr), mnCapacity(0), mnLength(0), mbBeingJoined(false)
{
}

KelArray::~KelArray()
{
    ReleaseSlots();
}

KelArray* KelArray::NewFromArguments(int nArgs)
{
    auto* const array = new KelArray();
    KelValue* const first = gKelActionInterpreter.stackAt(0);
    if (nArgs == 1 && IsWholeCount(first)) {
        const int32_t count = first->toInteger();
        // Storing the last slot alone sets the length: a count of 5 stores at index 4 and leaves 0
        // to 3 as holes. For a count past kMaxLength set stores nothing, and the array stays
        // empty.
        if (count > 0) array->set(count - 1, gpUndefinedValue);
        return array;
    }
    for (int i = 0; i < nArgs; ++i) array->set(i, gKelActionInterpreter.stackAt(i));
    return array;
}

bool KelArray::_reserve(int32_t n)
{
    if (n > kMaxLength) return false;
    if (n <= mnCapacity) return true;
    int32_t capacity = 8;
    while (capacity < n) capacity *= 2;
    mpValues = KelRegrowValueBlock(mpValues, static_cast<uint32_t>(mnCapacity), static_cast<uint32_t>(capacity));
    mnCapacity = capacity;
    return true;
}

void KelArray::set(int32_t index, KelValue* value)
{
    // Checked first, so that index + 1 cannot overflow and _reserve cannot refuse, which is why
    // its answer goes unread.
    if (index < 0 || index >= kMaxLength) return;
    _reserve(index + 1);
    SetAt(index, value);
    mnLength = std::max(mnLength, index + 1);
}

KelValue* KelArray::get(int32_t index) const
{
    if (index < 0 || index >= mnLength || mpValues[index] == nullptr) return gpUndefinedValue;
    return mpValues[index];
}

void KelArray::toString(OvStringC& out, const OvStringC& separator) const
{
    out.Clear();
    // out is cleared by now, so a refused join gives empty text. The flag belongs to this array,
    // the depth to all running joins.
    if (mbBeingJoined || gnJoinDepth >= kMaxJoinDepth) return;
    mbBeingJoined = true;
    ++gnJoinDepth;
    OvStringC text;
    for (int32_t i = 0; i < mnLength; ++i) {
        if (const KelValue* element = mpValues[i]) {
            element->toString(text);
            out += text;
        }
        if (i < mnLength - 1) out += separator;
    }
    --gnJoinDepth;
    mbBeingJoined = false;
}

bool KelArray::AppendSlots(const KelArray& from, int32_t start, int32_t end)
{
    const int32_t count = end - start;
    if (!_reserve(mnLength + count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (KelValue* const element = from.mpValues[start + i]) SetAt(mnLength + i, element);
    }
    mnLength += count;
    return true;
}

bool KelArray::InsertHoles(int32_t index, int32_t n)
{
    if (n <= 0) return true;
    if (!_reserve(mnLength + n)) return false;
    // The ranges overlap, so the copy runs from the top down. With length 3, index 1 and n 2,
    // slots 1 and 2 go to 3 and 4; their old places are nulled without a release, as the
    // references moved along.
    std::copy_backward(mpValues + index, mpValues + mnLength, mpValues + mnLength + n);
    std::fill_n(mpValues + index, n, nullptr);
    mnLength += n;
    return true;
}

void KelArray::RemoveSlots(int32_t index, int32_t count)
{
    if (count <= 0) return;
    // With index 1 and count 2, a b c d e becomes a d e b c: the survivors keep their order, and
    // the removed ones lie past the new length of 3, to be nulled and released.
    std::rotate(mpValues + index, mpValues + index + count, mpValues + mnLength);
    mnLength -= count;
    for (int32_t i = mnLength; i < mnLength + count; ++i) {
        KelValue* const element = std::exchange(mpValues[i], nullptr);
        if (element != nullptr) element->Release();
    }
}

KelValue* KelArray::TakeSlot(int32_t index)
{
    KelValue* const element = mpValues[index];
    std::copy(mpValues + index + 1, mpValues + mnLength, mpValues + index);
    mpValues[--mnLength] = nullptr;
    return element != nullptr ? element : gpUndefinedValue;
}

void KelArray::SwapSlots(int32_t a, int32_t b)
{
    std::swap(mpValues[a], mpValues[b]);
}

KelValue* KelArray::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target != nullptr) {
        if (const KelMemberIndexEntry* member = ArrayMembersIndex.in_word_set(name->c_str(), name->GetLength())) {
            if (member->id == kLength) return KelInteger::Create(mnLength);
            // "length" has returned above, so the difference starts at 0: "pop" is 4 - 2 = 2, the
            // third row.
            const MethodOfMember& method = kMethodOfMember[member->id - kConcat];
            return gArrayMethods.Get(method.slot, method.entry);
        }
    }
    int32_t index = 0;
    if (ReadIndexName(*name, &index)) return get(index);
    return Lookup(name);
}

bool KelArray::_isIndex(const OvStringC& name)
{
    // Looser than ReadIndexName: "3abc" counts as index 3 here. The test for '0' admits index 0,
    // whose atoi is the same as that of a name without digits.
    return Kel_atoi(name.c_str()) != 0 || name[0] == '0';
}

int KelArray::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    if (!_isIndex(*name)) return 0;
    set(Kel_atoi(name->c_str()), value != nullptr ? value : gpUndefinedValue);
    return 1;
}

void KelArray::DestroyGCPointers()
{
    KelObject::DestroyGCPointers();
    ReleaseSlots();
}

void KelArray::RegisterReferences() const
{
    KelObject::RegisterReferences();
    for (int32_t i = 0; i < mnLength; ++i) {
        if (mpValues[i] != nullptr) sReferenceRegistrationCb(this, mpValues[i], "Element");
    }
}

void KelArray::ReleaseSlots()
{
    // The fields are emptied first, so a release that leads back to this array finds no slots, and
    // the destructor has nothing left to release after DestroyGCPointers. The locals keep what the
    // loop and KelFreeValueBlock still need.
    KelValue** const values = std::exchange(mpValues, nullptr);
    const int32_t capacity = std::exchange(mnCapacity, 0);
    const int32_t length = std::exchange(mnLength, 0);
    for (int32_t i = 0; i < length; ++i) {
        if (values[i] != nullptr) values[i]->Release();
    }
    KelFreeValueBlock(values, static_cast<uint32_t>(capacity));
}

void KelArray::CleanNativeFunctions()
{
    gArrayMethods.Clean();
}
