// EQuickdataIndex: what the row lookups of one loaded quick-data image read
// of its table records, kept in host order beside the image: each table's
// row range in console addresses, where its rows and row names lie in the
// block, and one array of row-name offsets. ERQuickdataImage makes it from
// the checked block when the image is loaded or reloaded (nothing else ever
// changes the block) and frees it with the block; its memory comes from the
// quick-data manager's heap. Offsets, not addresses, so an index made from a
// scratch copy serves the block the copy is moved into.
#pragma once

#include "common/base/core/LoadedBlock.h"

#include <cstdint>

struct EQuickdataIndexTable {
    uint64_t uRowsStart = 0;  // where the rows start, as the search by address counts it
    uint64_t uRowsEnd = 0;    // past the last row; uRowsStart for a table without rows
    uint32_t uFirstRow = 0;   // block offset of row 0
    uint32_t uRowStride = 1;
    uint32_t uNumRows = 0;    // rows that lie in the block
    uint32_t uFirstName = 0;  // its row names' first entry in the name array
    bool bRowNames = false;
};

class EQuickdataIndex {
public:
    EQuickdataIndex() = default;
    ~EQuickdataIndex() { Release(); }
    EQuickdataIndex(const EQuickdataIndex&) = delete;
    EQuickdataIndex& operator=(const EQuickdataIndex&) = delete;

    // Reads the nTables table records of a block that passed
    // CheckQuickdataTables. False, with the index unchanged, when no memory
    // is left.
    bool Build(const ELoadedBlock& block, uint32_t nTables);
    // Takes other's tables, releasing its own; other is left empty.
    void Take(EQuickdataIndex& other);
    void Release();

    uint32_t NumTables() const { return m_nTables; }
    // Table t, null past the last.
    const EQuickdataIndexTable* Table(uint32_t t) const { return t < m_nTables ? &m_pTables[t] : nullptr; }
    // The block offsets of table's row names, uNumRows of them when it has
    // row names.
    const uint32_t* NameOffsets(const EQuickdataIndexTable& table) const { return m_pNames + table.uFirstName; }

private:
    EQuickdataIndexTable* m_pTables = nullptr;
    uint32_t* m_pNames = nullptr;
    uint32_t m_nTables = 0;
};
