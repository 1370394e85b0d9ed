// FindRes: the binary search of a quick-data table sorted ascending by
// resource id, over a VECTOR of row views; FindResIndirect does the same over
// a VECTOR of pointers to rows. A row view names its key field as kKey. Keys
// compare signed at their stored width, the id asked being cut to it; the
// result is the row, or a null view.
#pragma once

#include "common/base/core/StoredView.h"

#include <cstdint>
#include <type_traits>

namespace findres_detail {

template <class View>
using Key = StoredValue<typename View::Layout, View::kKey>;

// The search itself, over rows 0..count-1 whose keys keyAt gives; -1 when
// no row has the key. keyAt answers false for a row it cannot read, which
// ends the search.
template <class K, class KeyAt>
int64_t Search(uint32_t count, K key, KeyAt keyAt)
{
    uint32_t first = 0;
    uint32_t last = count;
    while (last > first) {
        const uint32_t n = last - first;
        const uint32_t mid = n == 1 ? first : first + n / 2;
        K midKey{};
        if (!keyAt(mid, &midKey)) return -1;
        if (midKey == key) return mid;
        if (n == 1) return -1;
        if (key < midKey) last = mid;
        else first = mid + 1;
    }
    return -1;
}

}  // namespace findres_detail

template <class View>
View FindRes(const VECTOR<View>& table, int32_t id)
{
    using K = findres_detail::Key<View>;
    static_assert(std::is_signed_v<K>, "resource ids compare signed");
    const int64_t at = findres_detail::Search<K>(table.size(), static_cast<K>(id), [&table](uint32_t i, K* pKey) {
        *pKey = table[i].template Get<View::kKey>();
        return true;
    });
    return at < 0 ? View() : table[uint32_t(at)];
}

// An element that resolves to no row ends the search: nothing is found.
template <class View>
View FindResIndirect(const VECTOR<TStoredPointer<View>>& table, int32_t id)
{
    using K = findres_detail::Key<View>;
    static_assert(std::is_signed_v<K>, "resource ids compare signed");
    const int64_t at = findres_detail::Search<K>(table.size(), static_cast<K>(id), [&table](uint32_t i, K* pKey) {
        const View row = table[i];
        if (row.IsNull()) return false;
        *pKey = row.template Get<View::kKey>();
        return true;
    });
    return at < 0 ? View() : View(table[uint32_t(at)]);
}
