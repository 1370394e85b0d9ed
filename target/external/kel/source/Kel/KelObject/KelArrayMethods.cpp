/*
 * Carries out the script's array method calls on top of KelArray's slot operations. An entry
 * resolves its this value through ArrayOf, reads its arguments in place on the operand stack, and
 * leaves the slot references and the length limit to the KelArray calls it makes. concat and slice
 * build a new array, while reverse and splice answer the array they changed. Sorting by a script
 * function or by a field also sets module-wide comparison state through a KelArraySortScope, which
 * must live until SortSlots returns.
 */
#include "target/external/kel/source/Kel/KelObject/KelArrayMethods.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelArraySort.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <algorithm>

namespace {

KelArray* ArrayOf(KelValue* thisValue)
{
    return thisValue != nullptr && thisValue->isArray() ? thisValue->c_array() : nullptr;
}

KelValue* Argument(int i)
{
    // Depth counts from the top of the stack, so this finds argument i only while nothing lies
    // above the arguments.
    return gKelActionInterpreter.stackAt(i);
}

// A position counted from the end when negative.
int32_t FromEnd(int32_t position, int32_t length)
{
    // With length 5, -2 becomes 3 but -7 only -2, so callers must still clamp or reject a negative
    // result.
    return position < 0 ? position + length : position;
}

}  // namespace

KelValue* KelArray_concat(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    auto* const result = new KelArray();
    result->AppendSlots(*array, 0, array->length());
    for (int i = 0; i < nArgs; ++i) {
        KelValue* const argument = Argument(i);
        if (KelArray* const other = ArrayOf(argument)) {
            // An array argument is opened one level only: [1].concat([2, [3]]) gives 1, 2 and the
            // inner array [3]. Its holes stay holes.
            result->AppendSlots(*other, 0, other->length());
        } else {
            result->set(result->length(), argument);
        }
    }
    return result;
}

KelValue* KelArray_join(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    OvStringC separator(",");
    if (nArgs > 0) Argument(0)->toString(separator);
    KelString* const result = KelString::Create();
    array->toString(result->str, separator);
    return result;
}

KelValue* KelArray_pop(KelValue* thisValue, int)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr || array->length() == 0) return gpUndefinedValue;
    return array->TakeSlot(array->length() - 1);
}

KelValue* KelArray_push(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    // The length is read afresh for each argument, as set moves it on; at kMaxLength set stores
    // nothing and the length stays.
    for (int i = 0; i < nArgs; ++i) array->set(array->length(), Argument(i));
    return KelInteger::Create(array->length());
}

KelValue* KelArray_shift(KelValue* thisValue, int)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr || array->length() == 0) return gpUndefinedValue;
    return array->TakeSlot(0);
}

KelValue* KelArray_unshift(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    // One move makes room for all arguments, and SetAt then fills the holes without touching the
    // length. If the room is refused, the array is unchanged and its old length is the answer.
    if (array->InsertHoles(0, nArgs)) {
        for (int i = 0; i < nArgs; ++i) array->SetAt(i, Argument(i));
    }
    return KelInteger::Create(array->length());
}

// A first argument that is no script function is ignored: the default
// comparison sorts.
KelValue* KelArray_sort(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    KelValue* const function = nArgs > 0 ? Argument(0) : nullptr;
    const int32_t kind = function != nullptr && function->getIsDefined() ? function->getVtblIndex() : KelVFT_None;
    if (kind == KelVFT_ScriptFunction1 || kind == KelVFT_ScriptFunction2 ||
        kind == KelVFT_ScriptFunctionByteCodeBlock) {
        auto* const script = static_cast<KelScriptFunctionBase*>(function);
        // The array and the function must outlive whatever the comparisons do.
        array->AddRef();
        script->AddRef();
        {
            // The sort state holds the function as a plain pointer, so the inner block ends the
            // scope before the references are given back.
            const KelArraySortScope scope(script, script->mpCIH);
            array->SortSlots(scriptFunctionSortFunc);
        }
        script->Release();
        array->Release();
    } else {
        array->SortSlotsByText();
    }
    return gpUndefinedValue;
}

KelValue* KelArray_sortOn(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr || nArgs == 0) return gpUndefinedValue;
    // Declared before the scope, so that it is destroyed after it: the comparison reads the field
    // name through a pointer to this string.
    OvStringC field;
    Argument(0)->toString(field);
    const KelArraySortScope scope(&field);
    array->SortSlots(defaultSortOnCompareFunc);
    return gpUndefinedValue;
}

KelValue* KelArray_reverse(KelValue* thisValue, int)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    const int32_t length = array->length();
    // Length 5 swaps 0 with 4 and 1 with 3; the middle slot stays.
    for (int32_t i = 0; i < length / 2; ++i) array->SwapSlots(i, length - 1 - i);
    return array;
}

// Answers the array itself, not the removed elements. A start still
// negative after counting from the end, and a negative count, are 0; a
// start past the end is the end, so inserted items follow the last element
// instead of landing outside the length.
KelValue* KelArray_splice(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr || nArgs == 0) return gpUndefinedValue;
    const int32_t length = array->length();
    const int32_t start = std::clamp(FromEnd(Argument(0)->toInteger(), length), 0, length);
    const int32_t wanted = nArgs >= 2 ? Argument(1)->toInteger() : length - start;
    // With length 5, splice(-2, 1, x) starts at 3, removes one slot and puts x there. Without a
    // second argument everything from start on goes, and items below is -1, so nothing is
    // inserted.
    array->RemoveSlots(start, std::clamp(wanted, 0, length - start));
    const int items = nArgs - 2;
    if (items > 0 && array->InsertHoles(start, items)) {
        for (int i = 0; i < items; ++i) array->SetAt(start + i, Argument(i + 2));
    }
    return array;
}

// A reversed or negative range answers the undefined value, an empty one an empty array.
KelValue* KelArray_slice(KelValue* thisValue, int nArgs)
{
    KelArray* const array = ArrayOf(thisValue);
    if (array == nullptr) return gpUndefinedValue;
    const int32_t length = array->length();
    const int32_t start = FromEnd(nArgs > 0 ? Argument(0)->toInteger() : 0, length);
    const int32_t end = std::min(FromEnd(nArgs > 1 ? Argument(1)->toInteger() : length, length), length);
    // end was cut to the length but start was not, so with length 5 slice(5) gives an empty array
    // and slice(6) the undefined value. Past this test 0 <= start <= end <= length holds, as
    // AppendSlots needs.
    if (start > end || start < 0 || end < 0) return gpUndefinedValue;
    auto* const result = new KelArray();
    result->AppendSlots(*array, start, end);
    return result;
}
