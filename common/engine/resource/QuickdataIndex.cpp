/*
 * Turns the table records of a checked block into host-order entries and row-name offsets, held in
 * one allocation. Build sizes that allocation in a first pass over the tables, fills it in a
 * second, and replaces the old index only once nothing can fail any more. Take moves a finished
 * index between objects, and Release frees the single allocation behind both arrays.
 */
#include "common/engine/resource/QuickdataIndex.h"

#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/resource/QuickdataTable.h"

#include <new>

namespace {

// Per table, then per named row: one block from the manager's heap.
constexpr uint32_t kIndexAlignment = 8;
static_assert(sizeof(EQuickdataIndexTable) % alignof(uint32_t) == 0);

// p must point into the block; a null would give a meaningless offset, so callers pass only rows
// and names known to exist.
uint32_t OffsetIn(const ELoadedBlock& block, const void* p)
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - block.pBytes);
}

}  // namespace

bool EQuickdataIndex::Build(const ELoadedBlock& block, uint32_t nTables)
{
    uint64_t nNames = 0;
    for (uint32_t t = 0; t < nTables; ++t) {
        const ERQTableBase table(block, block.pBytes + QuickdataLayout::TableRecordOffset(t));
        if (table.HasRowNames()) nNames += table.GetNumRows();
    }
    const uint64_t bytes = uint64_t(nTables) * sizeof(EQuickdataIndexTable) + nNames * sizeof(uint32_t);
    if (bytes > UINT32_MAX) return false;
    void* pMemory = nullptr;
    if (bytes != 0) {
        pMemory = _quickdataman.Alloc(static_cast<uint32_t>(bytes), kIndexAlignment);
        if (!pMemory) return false;
    }
    auto* pTables = static_cast<EQuickdataIndexTable*>(pMemory);
    // The name offsets follow the last table entry directly, which the assertion on the entry size
    // keeps aligned.
    auto* pNames = reinterpret_cast<uint32_t*>(pTables + nTables);

    // A table without a row address starts where the rows of the nearest
    // table before it that has one end.
    uint64_t uLastEnd = 0;
    uint32_t uName = 0;
    for (uint32_t t = 0; t < nTables; ++t) {
        const ERQTableBase table(block, block.pBytes + QuickdataLayout::TableRecordOffset(t));
        EQuickdataIndexTable& entry = *new (&pTables[t]) EQuickdataIndexTable;
        entry.uRowStride = table.GetRowStride();
        entry.uNumRows = table.GetNumRows();
        if (table.DataAddress() != 0) {
            entry.uRowsStart = table.DataAddress();
            uLastEnd = entry.uRowsStart + uint64_t(entry.uRowStride) * entry.uNumRows;
            entry.uRowsEnd = uLastEnd;
        } else {
            // The empty range can never match but still steers the bisection. After rows at 0x100
            // to 0x120 it becomes 0x120 to 0x120, so 0x110 goes left and 0x120 goes right.
            entry.uRowsStart = entry.uRowsEnd = uLastEnd;
        }
        if (entry.uNumRows != 0) entry.uFirstRow = OffsetIn(block, table.GetRowBytes(0));
        entry.bRowNames = table.HasRowNames();
        // Named tables share one array: with 3 and then 2 named rows, their first entries are 0
        // and 3.
        entry.uFirstName = uName;
        if (!entry.bRowNames) continue;
        for (uint32_t i = 0; i < entry.uNumRows; ++i) pNames[uName++] = OffsetIn(block, table.GetRowName(i));
    }

    Release();
    m_pTables = pTables;
    m_pNames = pNames;
    m_nTables = nTables;
    return true;
}

void EQuickdataIndex::Take(EQuickdataIndex& other)
{
    Release();
    m_pTables = other.m_pTables;
    m_pNames = other.m_pNames;
    m_nTables = other.m_nTables;
    // Without clearing these, other's destructor would free the memory taken here.
    other.m_pTables = nullptr;
    other.m_pNames = nullptr;
    other.m_nTables = 0;
}

void EQuickdataIndex::Release()
{
    if (m_pTables) _quickdataman.Free(m_pTables);
    m_pTables = nullptr;
    m_pNames = nullptr;
    m_nTables = 0;
}
