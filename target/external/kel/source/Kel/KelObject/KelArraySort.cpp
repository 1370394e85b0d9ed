#include "target/external/kel/source/Kel/KelObject/KelArraySort.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelNumberRead.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueBlock.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The running sort's state. Module-wide, as comparisons are plain functions;
// each scope saves and restores it.
const OvStringC* gpSortOnField = nullptr;
KelValue* gpSortFunction = nullptr;
KelValue* gpSortClip = nullptr;

// Holes compare as the undefined value.
int CompareSlots(KelArray::Compare compare, KelValue* a, KelValue* b)
{
    return compare(a != nullptr ? a : gpUndefinedValue, b != nullptr ? b : gpUndefinedValue);
}

// Left first unless it orders after right, so equal elements keep their
// order; each loop is bounded by its ranges whatever compare answers.
void Merge(KelValue** left, KelValue** const middle, KelValue** const end, KelValue** out,
           KelArray::Compare compare)
{
    KelValue** right = middle;
    while (left < middle && right < end) *out++ = CompareSlots(compare, *left, *right) > 0 ? *right++ : *left++;
    out = std::copy(left, middle, out);
    std::copy(right, end, out);
}

// Bottom-up merge sort of from's count entries, to as scratch; answers the
// buffer that ends up holding the sorted entries.
KelValue** MergeSort(KelValue** from, KelValue** to, int32_t count, KelArray::Compare compare)
{
    for (int32_t width = 1; width < count; width *= 2) {
        for (int32_t low = 0; low < count; low += 2 * width) {
            const int32_t middle = std::min(low + width, count);
            const int32_t high = std::min(low + 2 * width, count);
            Merge(from + low, from + middle, from + high, to + low, compare);
        }
        std::swap(from, to);
    }
    return from;
}

}  // namespace

KelArraySortScope::KelArraySortScope(const OvStringC* field)
    : mpSavedField(std::exchange(gpSortOnField, field)),
      mpSavedFunction(std::exchange(gpSortFunction, nullptr)),
      mpSavedClip(std::exchange(gpSortClip, nullptr))
{
}

KelArraySortScope::KelArraySortScope(KelValue* function, KelValue* clip)
    : mpSavedField(std::exchange(gpSortOnField, nullptr)),
      mpSavedFunction(std::exchange(gpSortFunction, function)),
      mpSavedClip(std::exchange(gpSortClip, clip))
{
}

KelArraySortScope::~KelArraySortScope()
{
    gpSortOnField = mpSavedField;
    gpSortFunction = mpSavedFunction;
    gpSortClip = mpSavedClip;
}

int scriptFunctionSortFunc(KelValue* a, KelValue* b)
{
    if (gpSortFunction == nullptr) return 0;
    KelActionInterpreter& interp = gKelActionInterpreter;
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    const int sizeBefore = interp.stack.size();
    interp.stackPush(b);
    interp.stackPush(a);
    interp.callFunction(gpSortClip, gpSortFunction, 2);
    int answer = 0;
    if (interp.stack.size() > sizeBefore) {
        answer = interp.stackAt(0)->toInteger();
        interp.stackPop(interp.stack.size() - sizeBefore);
    }
    interp.CleanupAfterExecution(saved, &setup);
    return answer;
}

int defaultSortCompareFunc(KelValue* a, KelValue* b)
{
    OvStringC textA;
    OvStringC textB;
    a->toString(textA);
    b->toString(textB);
    return std::strcmp(textA.c_str(), textB.c_str());
}

int defaultSortOnCompareFunc(KelValue* a, KelValue* b)
{
    if (gpSortOnField == nullptr) return 0;
    if (a->isObject() && b->isObject()) {
        KelValue* const memberA = a->c_object()->Lookup(gpSortOnField);
        KelValue* const memberB = b->c_object()->Lookup(gpSortOnField);
        if (memberA == nullptr || memberB == nullptr) return 0;
        return defaultSortCompareFunc(memberA, memberB);
    }
    if (a->isArray() && b->isArray()) {
        const int32_t index = Kel_atoi(gpSortOnField->c_str());
        return defaultSortCompareFunc(a->c_array()->get(index), b->c_array()->get(index));
    }
    return 0;
}

// A comparison may run script code that changes this array and moves its
// block; the copy it cannot reach keeps the sort's walk sound, and the
// copy's references keep the elements alive.
void KelArray::SortSlots(Compare compare)
{
    const int32_t count = mnLength;
    if (count < 2) return;
    const auto slots = static_cast<uint32_t>(count);
    KelValue** const block = KelRegrowValueBlock(nullptr, 0, 2 * slots);
    std::copy_n(mpValues, count, block);
    for (int32_t i = 0; i < count; ++i) {
        if (block[i] != nullptr) block[i]->AddRef();
    }
    KelValue** const sorted = MergeSort(block, block + count, count, compare);
    if (mnLength == count) std::swap_ranges(mpValues, mpValues + count, sorted);
    for (int32_t i = 0; i < count; ++i) {
        if (sorted[i] != nullptr) sorted[i]->Release();
    }
    KelFreeValueBlock(block, 2 * slots);
}
