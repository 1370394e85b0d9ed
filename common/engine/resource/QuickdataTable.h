// ERQTable: a table record of a loaded quick-data image, read in place with
// the block it lies in. Its rows are reached through it by index and its
// names as 8-bit texts inside the block. Every access resolves within the
// block: rows or names that do not lie wholly inside it read as absent, so a
// view kept across a reload never reads outside the block. A view the image
// hands out answers its row accesses from the image's index, which follows
// every reload; one made from a record alone reads the record each time.
// ERQTable<T> adds the row type T, a view constructible from a row's bytes
// (TStoredView).
#pragma once

#include "common/base/core/LoadedBlock.h"
#include "common/engine/resource/QuickdataIndex.h"
#include "common/engine/resource/QuickdataLayout.h"

#include <cstdint>

class ERQTableBase {
public:
    ERQTableBase() = default;
    ERQTableBase(const ELoadedBlock& block, const uint8_t* pRecord) : m_block(block), m_pRecord(pRecord) {}
    // Table uTable of a loaded image, which keeps pIndex.
    ERQTableBase(const ELoadedBlock& block, const uint8_t* pRecord, const EQuickdataIndex* pIndex, uint32_t uTable)
        : m_block(block), m_pRecord(pRecord), m_pIndex(pIndex), m_uTable(uTable)
    {
    }

    bool IsNull() const { return m_pRecord == nullptr; }
    const uint8_t* Record() const { return m_pRecord; }
    const ELoadedBlock& Block() const { return m_block; }
    friend bool operator==(const ERQTableBase& a, const ERQTableBase& b) { return a.m_pRecord == b.m_pRecord; }

    const char* GetName() const;
    // The stored row count when the rows lie in the block, else 0.
    uint32_t GetNumRows() const;
    uint32_t GetRowSize() const;
    // Bytes from one row to the next: the row size, 1 for a row size of 0.
    uint32_t GetRowStride() const;
    bool HasRowNames() const;
    // Row i's bytes, null past the end.
    const uint8_t* GetRowBytes(uint32_t i) const;
    // Row i's name, null past the end or for a table without row names.
    const char* GetRowName(uint32_t i) const;

    // The stored address of the first row (0 for a table without rows).
    uint32_t DataAddress() const;

    // The index the view answers from and its entry for the table; null for
    // a view made from a record alone.
    const EQuickdataIndex* Index() const { return m_pIndex; }
    const EQuickdataIndexTable* Indexed() const { return m_pIndex ? m_pIndex->Table(m_uTable) : nullptr; }

private:
    const uint8_t* FirstRow() const;

    ELoadedBlock m_block;
    const uint8_t* m_pRecord = nullptr;
    const EQuickdataIndex* m_pIndex = nullptr;
    uint32_t m_uTable = 0;
};

template <class T>
class ERQTable : public ERQTableBase {
public:
    using ERQTableBase::ERQTableBase;
    explicit ERQTable(const ERQTableBase& table) : ERQTableBase(table) {}

    // Row i, a null view past the end.
    T GetRow(uint32_t i) const { return T(GetRowBytes(i)); }
};

// Checks what the lookups read of an assembled image: the table records
// inside the main image, and every table's name, rows and row names inside
// the block, names terminated there.
bool CheckQuickdataTables(const ELoadedBlock& block, uint32_t mainSize);
