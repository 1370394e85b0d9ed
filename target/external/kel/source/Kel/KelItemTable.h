// The values a loaded movie's push lists and dictionaries hold, by handle.
// Preparing a stream stores each item's value under the running constant
// counter at that item and writes that counter, as a 32-bit handle, into
// the item's slot in the image; unpreparing takes the value back out. The
// table belongs to the loaded movie and grows as its streams are prepared;
// the preparation took a reference (or a pool use) for each value it holds.
// Beside each value it keeps what a push of the item pushes, decoded once
// when the item is stored, so a running push list reads one word per item,
// and it owns the movie's decoded code, which its changes drop.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelTaggedValue.h"

#include <cstdint>

class KelDecodedCode;
class KelValue;

// What a push of one item pushes: an operand-stack word (a constant held in
// place, or the item's address), or the content of the register or the
// dictionary entry that a register or lookup item names. Items never change
// while a table holds them, so the word stays what the item would give.
class KelPushItem {
public:
    enum Kind : uint32_t { kWord, kRegister, kLookup };

    static KelPushItem Word(KelTaggedValue word) { return KelPushItem(word.Bits()); }
    static KelPushItem Register(int32_t number) { return Numbered(kRegisterMark, number); }
    static KelPushItem Lookup(int32_t number) { return Numbered(kLookupMark, number); }
    // What Set decodes a value into (null pushes the undefined value).
    static KelPushItem Of(KelValue* value);

    // kind() == kWord, in one test.
    [[gnu::always_inline]] bool isWord() const { return (mBits & kMarkMask) < kRegisterMark; }
    [[gnu::always_inline]] Kind kind() const
    {
        const uint64_t mark = mBits & kMarkMask;
        return mark == kRegisterMark ? kRegister : mark == kLookupMark ? kLookup : kWord;
    }
    // The word of a kWord item.
    [[gnu::always_inline]] KelTaggedValue word() const { return KelTaggedValue::FromBits(mBits); }
    // The register or dictionary index of a kRegister or kLookup item.
    [[gnu::always_inline]] int32_t number() const { return static_cast<int32_t>(static_cast<uint32_t>(mBits >> 32)); }

private:
    // Tag values a stack word never has (KelTaggedValue::Tag ends at 4).
    static constexpr uint64_t kMarkMask = 7;
    static constexpr uint64_t kRegisterMark = 5;
    static constexpr uint64_t kLookupMark = 6;

    explicit KelPushItem(uint64_t bits) : mBits(bits) {}
    static KelPushItem Numbered(uint64_t mark, int32_t number)
    {
        return KelPushItem(uint64_t(static_cast<uint32_t>(number)) << 32 | mark);
    }

    uint64_t mBits;
};

// Gives back what preparing took for an item: an interned string's pool
// use, any other value's reference.
void KelReleaseItem(KelValue* value);

class KelItemTable : public KelNonGCAllocated {
public:
    KelItemTable();
    ~KelItemTable();
    KelItemTable(const KelItemTable&) = delete;
    KelItemTable& operator=(const KelItemTable&) = delete;

    // The most handles a table holds: its array is sized in 32-bit bytes.
    static constexpr uint32_t kMaxCapacity = UINT32_MAX / sizeof(KelValue*);

    // Makes handles below count storable (the empty ones hold null); false,
    // with nothing changed, for a count above kMaxCapacity.
    bool Reserve(uint32_t count);
    // Stores value under a handle below the reserved count.
    void Set(uint32_t handle, KelValue* value);
    // The value under a handle; null for an empty or unknown handle.
    KelValue* At(uint32_t handle) const { return handle < m_nCapacity ? m_apValues[handle] : nullptr; }
    // What a push of the item under a handle pushes; an empty or unknown
    // handle pushes the undefined value.
    KelPushItem PushItemAt(uint32_t handle) const
    {
        return handle < m_nCapacity ? m_aPushItems[handle] : KelPushItem::Word(KelTaggedValue::Undefined());
    }
    // The register a register item under a handle stands for; kNotARegister
    // for any other item and for an empty or unknown handle.
    // (Wider than a register number, which any 32-bit value may be.)
    static constexpr int64_t kNotARegister = INT64_MIN;
    int64_t RegisterAt(uint32_t handle) const
    {
        const KelPushItem item = PushItemAt(handle);
        return item.kind() == KelPushItem::kRegister ? item.number() : kNotARegister;
    }
    // The value under a handle, which becomes empty; null as At.
    KelValue* Take(uint32_t handle);
    // Gives back every value still held (KelReleaseItem); a movie does this
    // once its streams are unprepared, for items no slot named any more.
    void ReleaseAll();
    // Handles with a value.
    uint32_t GetCount() const;
    uint32_t GetCapacity() const { return m_nCapacity; }

    // The instructions of the movie's streams as they were decoded to run.
    // Decoding reads the item slots and the items, so Set, Take and DropCode
    // (for any other write to the image) drop them.
    KelDecodedCode& Code() const { return *m_pCode; }
    void DropCode() const;

private:
    uint32_t m_nCapacity = 0;
    KelValue** m_apValues = nullptr;
    KelPushItem* m_aPushItems = nullptr;
    // Host memory: decoding takes nothing from the runtime's pools.
    KelDecodedCode* const m_pCode;
};
