#include "target/external/kel/source/Kel/KelObject/KelArraySort.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelNumberRead.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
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
KelValue* OrUndefinedSlot(KelValue* value)
{
    return value != nullptr ? value : gpUndefinedValue;
}

// Left first unless compare orders it after right, so equal elements keep
// their order; each loop is bounded by its ranges whatever compare answers.
template <class T, class Compare>
void Merge(T* left, T* const middle, T* const end, T* out, const Compare& compare)
{
    T* right = middle;
    while (left < middle && right < end) *out++ = compare(*left, *right) > 0 ? *right++ : *left++;
    out = std::copy(left, middle, out);
    std::copy(right, end, out);
}

// Bottom-up merge sort of from's count entries, to as scratch; answers the
// buffer that ends up holding the sorted entries.
template <class T, class Compare>
T* MergeSort(T* from, T* to, int32_t count, const Compare& compare, int32_t firstWidth = 1)
{
    for (int32_t width = firstWidth; width < count; width *= 2) {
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
        answer = interp.taggedAt(0).toInteger();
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
    KelValue** const sorted = MergeSort(block, block + count, count, [compare](KelValue* a, KelValue* b) {
        return compare(OrUndefinedSlot(a), OrUndefinedSlot(b));
    });
    if (mnLength == count) std::swap_ranges(mpValues, mpValues + count, sorted);
    for (int32_t i = 0; i < count; ++i) {
        if (sorted[i] != nullptr) sorted[i]->Release();
    }
    KelFreeValueBlock(block, 2 * slots);
}

namespace {

// An element's text for the default order: its first eight bytes as one
// big-endian word (zeros past the end), which orders as strcmp does on
// those bytes, so most comparisons read no text at all.
struct KelSortText {
    uint64_t prefix;
    const char* text;
    int32_t index;
};

uint64_t TextPrefix(const char* text)
{
    uint64_t prefix = 0;
    int i = 0;
    for (; i < 8 && text[i] != '\0'; ++i) prefix = prefix << 8 | static_cast<unsigned char>(text[i]);
    // An empty text is the zero word (a shift by 64 bits would be undefined).
    return i == 0 ? 0 : prefix << (8 * (8 - i));
}

int CompareSortTexts(const KelSortText& a, const KelSortText& b)
{
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    // Equal prefixes: equal texts when the first ends inside them, else the rest decides.
    if ((a.prefix & 0xFF) == 0) return 0;
    return std::strcmp(a.text + 8, b.text + 8);
}

// Stable insertion sort of runs of kTextRun entries, then the merges: the
// comparison has no side effects, so how many it takes is free to change.
constexpr int32_t kTextRun = 8;

KelSortText* SortTexts(KelSortText* keys, KelSortText* scratch, int32_t count)
{
    for (int32_t low = 0; low < count; low += kTextRun) {
        const int32_t high = std::min(low + kTextRun, count);
        for (int32_t i = low + 1; i < high; ++i) {
            const KelSortText key = keys[i];
            int32_t j = i;
            for (; j > low && CompareSortTexts(keys[j - 1], key) > 0; --j) keys[j] = keys[j - 1];
            keys[j] = key;
        }
    }
    return MergeSort(keys, scratch, count, CompareSortTexts, kTextRun);
}

}  // namespace

// The default order compares texts, and making a number's text costs far
// more than comparing it: each element's text is made once, not at each of
// its comparisons. An integer's text, the common case, is written into one
// buffer for them all rather than a text block of its own. The elements are
// held as SortSlots holds them, though making a text runs no script code.
void KelArray::SortSlotsByText()
{
    const int32_t count = mnLength;
    if (count < 2) return;
    const auto slots = static_cast<uint32_t>(count);
    KelValue** const block = KelRegrowValueBlock(nullptr, 0, slots);
    auto* const texts = new OvStringC[slots];
    auto* const keys = new KelSortText[2 * size_t(slots)];
    constexpr size_t kDecimalBytes = 12;  // "%d" of any 32-bit number and its end
    auto* const decimals = new char[kDecimalBytes * slots];
    for (int32_t i = 0; i < count; ++i) {
        block[i] = mpValues[i];
        if (block[i] != nullptr) block[i]->AddRef();
        const KelValue* const value = OrUndefinedSlot(block[i]);
        const char* text = nullptr;
        if (value->isInteger()) {
            char digits[11];
            const char* const first = OvStringC::WriteDecimal(static_cast<const KelInteger*>(value)->GetInt(), digits);
            const auto length = size_t(digits + sizeof digits - first);
            char* const at = decimals + kDecimalBytes * size_t(i);
            std::memcpy(at, first, length);
            at[length] = '\0';
            text = at;
        } else {
            value->toString(texts[i]);
            text = texts[i].c_str();
        }
        keys[i] = {TextPrefix(text), text, i};
    }
    const KelSortText* const sorted = SortTexts(keys, keys + count, count);
    if (mnLength == count) {
        for (int32_t i = 0; i < count; ++i) std::swap(mpValues[i], block[sorted[i].index]);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (block[i] != nullptr) block[i]->Release();
    }
    delete[] decimals;
    delete[] keys;
    delete[] texts;
    KelFreeValueBlock(block, slots);
}
