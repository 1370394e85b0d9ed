// The script Array: a block of value slots with a length, read and written
// by numeric member names and by its eleven methods (KelArrayMethods.h).
// Every non-null slot holds one reference; a null slot is a hole, and every
// slot at or past the length is null. The block comes from the non-collected
// pool. Array literals, new Array, String's split and the XML classes make
// arrays; converting one to text joins it with ",".
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelArray final : public KelObject {
public:
    // ArrayMembersIndex ids.
    enum Member : int32_t {
        kLength = 1,
        kConcat,
        kJoin,
        kPop,
        kPush,
        kShift,
        kUnshift,
        kReverse,
        kSort,
        kSplice,
        kSlice,
        kSortOn,
        kToString,
    };

    // Indices from here up store nothing. The runtime's blocks come from
    // KelHeap (320 KB) and then its overflow, FlashesHeap (800 KB); 65,536
    // slots of host pointers are a 512 KiB block, which FlashesHeap serves on
    // its own, where a script's a[16777215] would ask the host for 128 MiB.
    static constexpr int32_t kMaxLength = 1 << 16;

    // No block, capacity and length 0.
    KelArray();
    ~KelArray() override;

    // new Array with its nArgs arguments on the operand stack, the first on
    // top: one whole number n not below 0 gives length n, holes but for the
    // undefined value at n - 1; other arguments become the elements in order.
    static KelArray* NewFromArguments(int nArgs);

    // Room for n slots: the capacity becomes the smallest power of two not
    // below n, at least 8. False, with nothing changed, for n past kMaxLength.
    bool _reserve(int32_t n);
    // Stores value, growing the array; a negative index, or one of
    // kMaxLength or more, stores nothing.
    void set(int32_t index, KelValue* value);
    // The undefined value for a hole and outside 0 .. length - 1.
    KelValue* get(int32_t index) const;
    // Raw slot access, the index within the capacity: SetAt takes its
    // reference before it releases what the slot held.
    void SetAt(int32_t index, KelValue* value) { KelReplaceReference(mpValues[index], value); }
    KelValue* GetAt(int32_t index) const { return mpValues[index]; }
    int32_t length() const { return mnLength; }
    int32_t capacity() const { return mnCapacity; }

    // Joins nested inside joins at most this deep; each level is a few host
    // stack frames, and a script can nest arrays as deep as it likes.
    static constexpr int32_t kMaxJoinDepth = 256;

    using KelValue::toString;
    // The elements' texts with separator between them, holes as empty text.
    // An array met again while it is being joined (it contains itself) gives
    // empty text, since its text would never end; so does one nested deeper
    // than kMaxJoinDepth joins.
    void toString(OvStringC& out, const OvStringC& separator) const;

    // Appends slots start .. end - 1 of from (start <= end <= its length),
    // holes as holes. False, with nothing appended, when the length would
    // pass kMaxLength.
    bool AppendSlots(const KelArray& from, int32_t start, int32_t end);
    // Inserts n slots at index (at most the length): the slots from index up
    // move up by n and the new ones are holes. False, with nothing changed,
    // when the length would pass kMaxLength.
    bool InsertHoles(int32_t index, int32_t n);
    // Removes count slots from index (together within the length): the
    // slots above move down, and each removed element is released after
    // the array has closed up.
    void RemoveSlots(int32_t index, int32_t count);
    // Removes the slot at index (within the length) and hands its reference
    // to the caller: the undefined value for a hole.
    KelValue* TakeSlot(int32_t index);
    // Swaps two slots within the capacity.
    void SwapSlots(int32_t a, int32_t b);

    // Orders the slots below the length with compare, stable, holes passed
    // as the undefined value. The sort works on a private copy, each entry
    // holding a reference, and writes it back at the end; when compare has
    // changed the array's length meanwhile, the copy is dropped and the
    // array stays as compare left it.
    using Compare = int (*)(KelValue* a, KelValue* b);
    void SortSlots(Compare compare);
    // SortSlots(defaultSortCompareFunc), each element's text made once.
    void SortSlotsByText();

    // The length as an integer, the methods as their shared function
    // objects ("toString" is "join"); then an element for a base-10 index
    // name; then the own member.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // An index name (see _isIndex) stores the element and is handled, even
    // when nothing is stored; any other name, "length" too, is left to the
    // member dictionary.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;
    // The object's references, then each element below the length.
    void DestroyGCPointers() override;
    void RegisterReferences() const override;

    // Releases the method objects at shut-down.
    static void CleanNativeFunctions();

private:
    // The name's atoi is not 0, or the name begins with "0".
    static bool _isIndex(const OvStringC& name);
    // Releases every element and gives the block back; the array is empty
    // before the first release.
    void ReleaseSlots();

    KelValue** mpValues;
    int32_t mnCapacity;
    int32_t mnLength;
    mutable bool mbBeingJoined;
};
