/*
 * Loads a table of named floats and looks values up in it by name. Both loading routes end in the
 * Load that takes a file, which points m_pData at the table without copying items. Get scans in
 * order and Has halves the range, so on unsorted items the two can disagree about a name.
 */
#include "target/game/simulator/objectdata/FloatConstantsQuickData.h"

#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <cstring>
#include <new>

namespace {

// Names compare as strcmp does; an item whose name does not resolve reads
// as the empty name.
int CompareName(const char* name, const char* itemName)
{
    return std::strcmp(name, itemName ? itemName : "");
}

bool FindItem(const VECTOR<FloatConstantItem>& items, uint32_t first, uint32_t n, const char* name)
{
    if (n == 0) return false;
    if (n == 1) return CompareName(name, items[first].fName()) == 0;
    // The middle item is left out of both halves: with n = 5 the split is at first + 2, with 2
    // items on each side. With n = 2 the right side is empty, which the zero test above catches.
    const uint32_t mid = first + n / 2;
    const int order = CompareName(name, items[mid].fName());
    if (order == 0) return true;
    if (order > 0) return FindItem(items, mid + 1, n - n / 2 - 1, name);
    return FindItem(items, first, n / 2, name);
}

}  // namespace

FloatConstants* FloatConstants::CreateInstance()
{
    return FloatConstantsQuickData::CreateInstance();
}

FloatConstants* FloatConstantsQuickData::CreateInstance()
{
    return new (std::nothrow) FloatConstantsQuickData;
}

bool FloatConstantsQuickData::LoadFromDataID(const ObjectDataID& id)
{
    return Load(id.GetNamespaceID(), int16_t(id.GetResourceID())) == 0;
}

int32_t FloatConstantsQuickData::Load(uint32_t fileID, int16_t id)
{
    const int32_t result = Load(GetNamespaceFile(fileID), id);
    // The id changes only on success, so after a failed load it still names the table held before.
    if (result == 0) mDataID = ObjectDataID(fileID, uint16_t(id));
    return result;
}

int32_t FloatConstantsQuickData::Load(const iResFile* resFile, int16_t id)
{
    if (!resFile || resFile->GetResFileData().IsNull()) return kResErrNoSuchResource;
    // A null result from the search is stored and still counts as loaded; Get and Has test for it.
    m_pData = FindRes(resFile->GetResFileData().FCNS(), id);
    return 0;
}

float FloatConstantsQuickData::Get(const char* name, float defaultValue, bool) const
{
    if (m_pData.IsNull() || !name) return defaultValue;
    for (const FloatConstantItem item : m_pData.items()) {
        const char* const itemName = item.fName();
        // Items whose name does not resolve are skipped here, whereas Has compares them as the
        // empty name.
        if (itemName && std::strcmp(itemName, name) == 0) return item.fValue();
    }
    return defaultValue;
}

bool FloatConstantsQuickData::Has(const char* name) const
{
    if (m_pData.IsNull() || !name) return false;
    const VECTOR<FloatConstantItem> items = m_pData.items();
    return FindItem(items, 0, items.size(), name);
}
