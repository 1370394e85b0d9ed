// TStoredView: a record read in place, a plain pointer to its stored bytes
// with typed accessors taken from the record's declaration (StoredRecord.h).
// Scalars are read in the record's byte order at every access. Pointer
// fields resolve within the loaded block that holds the field, found in the
// block registry: a target that is 0, outside that block or not wholly
// inside it reads as null, an empty VECTOR or an unset text handle. Row types
// derive from it and name their fields; VECTOR takes them as elements, and
// also elements that are pointer slots themselves: 8-bit texts, localised
// texts and records (TStoredPointer).
#pragma once

#include "common/base/core/ELocString.h"
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/base/core/QuickDataVector.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// The block holding the 4-byte pointer slot at pSlot; an empty block (which
// resolves nothing) when no entered block holds it.
inline ELoadedBlock BlockHoldingSlot(const uint8_t* pSlot)
{
    ELoadedBlockInfo info;
    return pSlot && FindLoadedBlock(pSlot, 4, &info) ? info.block : ELoadedBlock{};
}

// A handle on the localised text that the 4-byte slot at pField, holding
// slot, addresses: a text slot inside block, which the handle reads at every
// access. An unset handle when the slot resolves to nothing.
inline ELocString LocTextAt(const ELoadedBlock& block, const uint8_t* pField, uint32_t slot)
{
    ELocString handle;
    const uint8_t* pSlot = pField ? block.Resolve(slot, 4) : nullptr;
    if (pSlot) handle.SetPtr(LoadedBlockTexts(pField), static_cast<uint32_t>(pSlot - block.pBytes));
    return handle;
}

template <class L>
class TStoredView {
public:
    using Layout = L;
    static constexpr uint32_t kStoredSize = L::kStoredSize;

    TStoredView() = default;
    explicit TStoredView(const uint8_t* pBytes) : m_pBytes(pBytes) {}
    // As an element of a VECTOR.
    TStoredView(const ELoadedBlock&, const uint8_t* pBytes) : m_pBytes(pBytes) {}

    const uint8_t* Bytes() const { return m_pBytes; }
    bool IsNull() const { return m_pBytes == nullptr; }
    explicit operator bool() const { return m_pBytes != nullptr; }
    friend bool operator==(const TStoredView& a, const TStoredView& b) { return a.m_pBytes == b.m_pBytes; }

    // A scalar field, or a pointer slot's stored 32-bit value.
    template <auto F>
    StoredValue<L, F> Get() const
    {
        return StoredGet<L, F>(m_pBytes);
    }

    // Element i of an array field; 0 outside the array.
    template <auto F>
    StoredValue<L, F> GetAt(uint32_t i) const
    {
        return StoredGetAt<L, F>(m_pBytes, i);
    }

    // The 8-bit text a pointer field addresses.
    template <auto F>
    const char* String() const
    {
        static_assert(kStoredFieldOf<L, F>.kind == EStoredKind::Pointer);
        return FieldBlock<F>().ResolveString(SlotValue<F>());
    }

    // The record of view type View a pointer field addresses.
    template <class View, auto F>
    View Record() const
    {
        static_assert(kStoredFieldOf<L, F>.kind == EStoredKind::Pointer);
        return View(FieldBlock<F>().Resolve(SlotValue<F>(), View::kStoredSize));
    }

    // The array a VECTOR field addresses, elements of type E.
    template <class E, auto F>
    VECTOR<E> Vector() const
    {
        constexpr EStoredField field = kStoredFieldOf<L, F>;
        static_assert(field.kind == EStoredKind::Vector);
        static_assert(field.elementStride == TQuickDataElement<E>::kStride, "the declaration names another stride");
        return VECTOR<E>(FieldBlock<F>(), SlotValue<F>());
    }

    // A handle on the localised text of a text field: the field addresses a
    // text slot inside the block, which the handle reads at every access.
    template <auto F>
    ELocString LocText() const
    {
        static_assert(kStoredFieldOf<L, F>.kind == EStoredKind::LocText);
        const uint8_t* pField = FieldAddress<F>();
        return LocTextAt(BlockHoldingSlot(pField), pField, SlotValue<F>());
    }

private:
    // A null view's slots read as 0, which resolves to nothing.
    template <auto F>
    uint32_t SlotValue() const
    {
        return m_pBytes ? StoredGet<L, F>(m_pBytes) : 0;
    }
    template <auto F>
    const uint8_t* FieldAddress() const
    {
        return m_pBytes ? m_pBytes + kStoredFieldOf<L, F>.offset : nullptr;
    }
    template <auto F>
    ELoadedBlock FieldBlock() const
    {
        return BlockHoldingSlot(FieldAddress<F>());
    }

    const uint8_t* m_pBytes = nullptr;
};

// VECTOR elements that are pointer slots: the 8-bit text, the localised text
// or the record each addresses, null or unset when it does not resolve.
template <>
struct TQuickDataElement<const char*> {
    static constexpr uint32_t kStride = 4;
    static const char* Read(const ELoadedBlock& block, const uint8_t* p) { return block.ResolveString(LoadBE32(p)); }
};

template <>
struct TQuickDataElement<ELocString> {
    static constexpr uint32_t kStride = 4;
    static ELocString Read(const ELoadedBlock& block, const uint8_t* p) { return LocTextAt(block, p, LoadBE32(p)); }
};

// The record of view type View that a pointer element addresses; reads as
// that view.
template <class View>
class TStoredPointer : public View {
public:
    TStoredPointer() = default;
    explicit TStoredPointer(const uint8_t* pBytes) : View(pBytes) {}
};

template <class View>
struct TQuickDataElement<TStoredPointer<View>> {
    static constexpr uint32_t kStride = 4;
    static TStoredPointer<View> Read(const ELoadedBlock& block, const uint8_t* p)
    {
        return TStoredPointer<View>(block.Resolve(LoadBE32(p), View::kStoredSize));
    }
};
