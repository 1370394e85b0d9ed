/*
 * Reads one table record of a quick-data block, and checks all records of a freshly read block.
 * Where an index entry is at hand, row counts, row bytes and row names come from it; otherwise
 * each call loads the stored words and resolves their addresses within the block. The check works
 * on views without an index and has to pass before an index is built, because the index keeps
 * offsets without testing them again.
 */
#include "common/engine/resource/QuickdataTable.h"

namespace {

using Table = ERQTableLayout;

}  // namespace

const char* ERQTableBase::GetName() const
{
    return m_pRecord ? m_block.ResolveString(StoredGet<Table, Table::pName>(m_pRecord)) : nullptr;
}

uint32_t ERQTableBase::GetNumRows() const
{
    if (const EQuickdataIndexTable* pIndexed = Indexed()) return pIndexed->uNumRows;
    // Rows that do not resolve count as none, whatever the record says; the table check relies on
    // this difference. A null record also ends here, before its count is read.
    return FirstRow() ? StoredGet<Table, Table::uNumRows>(m_pRecord) : 0;
}

uint32_t ERQTableBase::GetRowSize() const
{
    return m_pRecord ? StoredGet<Table, Table::uRowSize>(m_pRecord) : 0;
}

uint32_t ERQTableBase::GetRowStride() const
{
    return QuickdataLayout::RowStride(GetRowSize());
}

bool ERQTableBase::HasRowNames() const
{
    return m_pRecord && StoredGet<Table, Table::ppRowNames>(m_pRecord) != 0;
}

uint32_t ERQTableBase::DataAddress() const
{
    return m_pRecord ? StoredGet<Table, Table::pData>(m_pRecord) : 0;
}

const uint8_t* ERQTableBase::FirstRow() const
{
    if (!m_pRecord) return nullptr;
    // The whole span is resolved at once, in 64 bits: 3 rows of 20 bytes ask for 60, so the rows
    // are present together or not at all.
    const uint64_t bytes = uint64_t(GetRowStride()) * StoredGet<Table, Table::uNumRows>(m_pRecord);
    return m_block.Resolve(StoredGet<Table, Table::pData>(m_pRecord), bytes);
}

const uint8_t* ERQTableBase::GetRowBytes(uint32_t i) const
{
    if (const EQuickdataIndexTable* pIndexed = Indexed()) {
        if (i >= pIndexed->uNumRows) return nullptr;
        // No resolving here: the rows were found to lie in the block when the index was made.
        return m_block.pBytes + pIndexed->uFirstRow + uint64_t(i) * pIndexed->uRowStride;
    }
    const uint8_t* pFirst = FirstRow();
    if (!pFirst || i >= StoredGet<Table, Table::uNumRows>(m_pRecord)) return nullptr;
    return pFirst + uint64_t(i) * GetRowStride();
}

const char* ERQTableBase::GetRowName(uint32_t i) const
{
    if (const EQuickdataIndexTable* pIndexed = Indexed()) {
        if (!pIndexed->bRowNames || i >= pIndexed->uNumRows) return nullptr;
        return reinterpret_cast<const char*>(m_block.pBytes + m_pIndex->NameOffsets(*pIndexed)[i]);
    }
    if (!m_pRecord || i >= StoredGet<Table, Table::uNumRows>(m_pRecord)) return nullptr;
    // Asks for the name slots up to and including i: row 2 needs 12 bytes and reads the slot at 8.
    // As i is below a 32-bit count, i + 1 cannot wrap.
    const uint8_t* pNames = m_block.Resolve(StoredGet<Table, Table::ppRowNames>(m_pRecord), 4 * uint64_t(i + 1));
    return pNames ? m_block.ResolveString(LoadBE32(pNames + 4 * uint64_t(i))) : nullptr;
}

bool CheckQuickdataTables(const ELoadedBlock& block, uint32_t mainSize)
{
    if (block.nSize < mainSize || mainSize < QD_IMAGE::kStoredSize) return false;
    const uint32_t nTables = StoredGet<QD_IMAGE, QD_IMAGE::uNumTables>(block.pBytes);
    // The offset one past the last record is where the records end: 3 tables need 24 + 3 * 20 = 84
    // bytes of main image. Names and rows are resolved against the whole block instead, so they
    // may lie in the language image.
    if (QuickdataLayout::TableRecordOffset(nTables) > mainSize) return false;
    for (uint32_t t = 0; t < nTables; ++t) {
        const ERQTableBase table(block, block.pBytes + QuickdataLayout::TableRecordOffset(t));
        if (!table.GetName()) return false;
        const uint32_t nRows = StoredGet<Table, Table::uNumRows>(table.Record());
        const uint32_t pData = table.DataAddress();
        // Rows need an address; a table without rows may still name one.
        if (nRows != 0 && table.GetNumRows() != nRows) return false;
        if (pData != 0 && !block.Resolve(pData, 0)) return false;
        if (!table.HasRowNames()) continue;
        for (uint32_t i = 0; i < nRows; ++i) {
            // Index building takes the offset of every row name without a null test, so one
            // missing name rejects the block.
            if (!table.GetRowName(i)) return false;
        }
    }
    return true;
}
