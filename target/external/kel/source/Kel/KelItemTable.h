// The values a loaded movie's push lists and dictionaries hold, by handle.
// Preparing a stream stores each item's value under the running constant
// counter at that item and writes that counter, as a 32-bit handle, into
// the item's slot in the image; unpreparing takes the value back out. The
// table belongs to the loaded movie and grows as its streams are prepared;
// the preparation took a reference (or a pool use) for each value it holds.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <cstdint>

class KelValue;

// Gives back what preparing took for an item: an interned string's pool
// use, any other value's reference.
void KelReleaseItem(KelValue* value);

class KelItemTable : public KelNonGCAllocated {
public:
    KelItemTable() = default;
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
    // The register a register item under a handle stands for, kept beside
    // the item so that a push need not read the item; kNotARegister for any
    // other item and for an empty or unknown handle.
    // (Wider than a register number, which any 32-bit value may be.)
    static constexpr int64_t kNotARegister = INT64_MIN;
    int64_t RegisterAt(uint32_t handle) const { return handle < m_nCapacity ? m_anRegisters[handle] : kNotARegister; }
    // The value under a handle, which becomes empty; null as At.
    KelValue* Take(uint32_t handle);
    // Gives back every value still held (KelReleaseItem); a movie does this
    // once its streams are unprepared, for items no slot named any more.
    void ReleaseAll();
    // Handles with a value.
    uint32_t GetCount() const;
    uint32_t GetCapacity() const { return m_nCapacity; }

private:
    uint32_t m_nCapacity = 0;
    KelValue** m_apValues = nullptr;
    int64_t* m_anRegisters = nullptr;
};
