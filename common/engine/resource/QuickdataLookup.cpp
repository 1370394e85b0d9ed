// The lookups of ERQuickdataImage: bisections over the sorted table records
// and row names, and over the tables' row ranges in address order. The row
// lookups read row names and ranges from the image's index, so a probe is
// one comparison; the answers, ties and misses included, are those of the
// same bisections over the stored records.
#include "common/engine/resource/QuickdataImage.h"

#include <cstring>

namespace {

// Bisects lo..hi for name, nameAt(i) giving entry i's name (null stops the
// search). lo = hi compares once; otherwise the middle entry decides.
template <class NameAt>
int32_t Bisect(int32_t lo, int32_t hi, const char* name, NameAt nameAt)
{
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const char* other = nameAt(mid);
        if (!other) return -1;
        const int order = std::strcmp(name, other);
        if (order == 0) return mid;
        if (lo == hi) return -1;
        if (order > 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

}  // namespace

ERQTableBase ERQuickdataImage::TableAt(uint32_t index) const
{
    return ERQTableBase(m_block, m_pImage + QuickdataLayout::TableRecordOffset(index), &m_index, index);
}

int32_t ERQuickdataImage::getTableIndex(int32_t lo, int32_t hi, const char* name) const
{
    return Bisect(lo, hi, name, [this](int32_t i) { return TableAt(uint32_t(i)).GetName(); });
}

ERQTableBase ERQuickdataImage::getTable(const char* name) const
{
    if (!name || !m_pImage) return {};
    const int32_t index = getTableIndex(0, int32_t(NumTables()) - 1, name);
    return index < 0 ? ERQTableBase() : TableAt(uint32_t(index));
}

int32_t ERQuickdataImage::getRowIndex(int32_t lo, int32_t hi, const char* name, const ERQTableBase& table)
{
    const EQuickdataIndexTable* pIndexed = table.Indexed();
    if (!pIndexed) return Bisect(lo, hi, name, [&table](int32_t i) { return table.GetRowName(uint32_t(i)); });
    // Without row names the first probe finds none.
    if (!pIndexed->bRowNames) return -1;
    const uint32_t* pOffsets = table.Index()->NameOffsets(*pIndexed);
    const uint32_t nRows = pIndexed->uNumRows;
    const uint8_t* pBlock = table.Block().pBytes;
    return Bisect(lo, hi, name, [=](int32_t i) {
        return uint32_t(i) < nRows ? reinterpret_cast<const char*>(pBlock + pOffsets[i]) : nullptr;
    });
}

const uint8_t* ERQuickdataImage::getRow(const ERQTableBase& table, const char* name)
{
    if (table.IsNull() || !name || !table.HasRowNames()) return nullptr;
    // Named rows are bounded by their name array, well below 2^31.
    const int32_t index = getRowIndex(0, int32_t(table.GetNumRows()) - 1, name, table);
    return index < 0 ? nullptr : table.GetRowBytes(uint32_t(index));
}

int32_t ERQuickdataImage::findTableIndex(int32_t lo, int32_t hi, uint64_t address) const
{
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const EQuickdataIndexTable* pTable = m_index.Table(uint32_t(mid));
        if (!pTable) return -1;
        if (address < pTable->uRowsStart) hi = mid - 1;
        else if (address < pTable->uRowsEnd) return mid;
        else lo = mid + 1;
    }
    return -1;
}

ERQTableBase ERQuickdataImage::findRow(const void* address, uint32_t* pIndex) const
{
    const int32_t t = findRowTable(address, pIndex, nullptr);
    return t < 0 ? ERQTableBase() : TableAt(uint32_t(t));
}

int32_t ERQuickdataImage::findRowTable(const void* address, uint32_t* pIndex, const char** ppRowName) const
{
    // Host addresses are compared as numbers: address may lie in no block.
    const uintptr_t p = reinterpret_cast<uintptr_t>(address);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_pImage);
    if (!m_pImage || p < start || p - start >= m_uImageSize) return -1;
    const uint64_t at = uint64_t(m_block.uDefLoadAddr) + (p - start);
    const int32_t index = findTableIndex(0, int32_t(NumTables()) - 1, at);
    if (index < 0) return -1;
    const EQuickdataIndexTable& rows = *m_index.Table(uint32_t(index));
    // Inside a range of rows, which lies in the block.
    const uint32_t offset = uint32_t(at - rows.uRowsStart);
    if (offset % rows.uRowStride != 0) return -1;
    const uint32_t row = offset / rows.uRowStride;
    if (pIndex) *pIndex = row;
    if (ppRowName) {
        *ppRowName = rows.bRowNames ? reinterpret_cast<const char*>(m_pImage + m_index.NameOffsets(rows)[row]) : nullptr;
    }
    return index;
}
