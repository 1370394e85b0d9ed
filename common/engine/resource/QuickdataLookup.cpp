// The lookups of ERQuickdataImage: bisections over the sorted table records
// and row names, and over the tables' row ranges in address order.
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

uint32_t ERQuickdataImage::NumTables() const
{
    if (!m_pImage) return 0;
    const uint32_t stored = StoredGet<QD_IMAGE, QD_IMAGE::uNumTables>(m_pImage);
    const uint32_t room = (m_uImageSize - QuickdataLayout::kTablesOffset) / ERQTableLayout::kStoredSize;
    return stored < room ? stored : room;
}

ERQTableBase ERQuickdataImage::TableAt(uint32_t index) const
{
    return ERQTableBase(m_block, m_pImage + QuickdataLayout::TableRecordOffset(index));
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
    return Bisect(lo, hi, name, [&table](int32_t i) { return table.GetRowName(uint32_t(i)); });
}

const uint8_t* ERQuickdataImage::getRow(const ERQTableBase& table, const char* name)
{
    if (table.IsNull() || !name || !table.HasRowNames()) return nullptr;
    // Named rows are bounded by their name array, well below 2^31.
    const int32_t index = getRowIndex(0, int32_t(table.GetNumRows()) - 1, name, table);
    return index < 0 ? nullptr : table.GetRowBytes(uint32_t(index));
}

uint64_t ERQuickdataImage::RowsStart(uint32_t index) const
{
    for (uint32_t i = index + 1; i-- > 0;) {
        const ERQTableBase table = TableAt(i);
        if (table.DataAddress() == 0) continue;
        const uint64_t start = table.DataAddress();
        return i == index ? start : start + uint64_t(table.GetRowStride()) * table.GetNumRows();
    }
    return 0;
}

int32_t ERQuickdataImage::findTableIndex(int32_t lo, int32_t hi, uint64_t address) const
{
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const ERQTableBase table = TableAt(uint32_t(mid));
        const uint64_t start = RowsStart(uint32_t(mid));
        const uint64_t rows = table.DataAddress() == 0 ? 0 : uint64_t(table.GetRowStride()) * table.GetNumRows();
        if (address < start) hi = mid - 1;
        else if (address < start + rows) return mid;
        else lo = mid + 1;
    }
    return -1;
}

ERQTableBase ERQuickdataImage::findRow(const void* address, uint32_t* pIndex) const
{
    // Host addresses are compared as numbers: address may lie in no block.
    const uintptr_t p = reinterpret_cast<uintptr_t>(address);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_pImage);
    if (!m_pImage || p < start || p - start >= m_uImageSize) return {};
    const uint64_t at = uint64_t(m_block.uDefLoadAddr) + (p - start);
    const int32_t index = findTableIndex(0, int32_t(NumTables()) - 1, at);
    if (index < 0) return {};
    const ERQTableBase table = TableAt(uint32_t(index));
    const uint64_t offset = at - table.DataAddress();
    if (offset % table.GetRowStride() != 0) return {};
    if (pIndex) *pIndex = uint32_t(offset / table.GetRowStride());
    return table;
}
