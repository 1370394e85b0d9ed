// The hub's texts of the handheld, the memory card, wants and known people,
// the houses' names and ids, the lots' level and lighting data, and the
// display names of the neighbourhood's stored names.
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HouseData.h"
#include "target/game/hub/HubTables.h"
#include "target/game/level/EHouse.h"

namespace {

// A stored name is at most this long after its "#".
constexpr uint32_t kMaxNghNameLength = 64;

// Shared by the keyed text and house lookups below. The row counts only when this answers true, so
// each caller picks its own fallback on false.
template <class Row>
bool FindPelmoUiRow(const char* table, const char* key, Row* pRow)
{
    return FindHubRow(EGlobal::GetUIQuickdata(), table, key, pRow);
}

// A miss hands back a freshly built row, not the local one, so callers can test the result alone
// and need no separate flag.
HouseDataRow FindHouseData(const char* key)
{
    HouseDataRow row;
    return FindPelmoUiRow("HouseData", key, &row) ? row : HouseDataRow();
}

const ERQuickdata* WorldQuickdata()
{
    // Fetched from the hub on each call and not kept, so a changed or cleared field takes effect
    // at the next lookup.
    return GetULMGlobals()->m_pWorldQuickdata;
}

// The flag is needed because 0 is also the lot answered without a house; callers branch on the
// flag, not on the number.
int32_t CurrentLot(bool* pHouse)
{
    const EHouse* const house = EGlobal::GetHouse();
    *pHouse = house != nullptr;
    return house ? house->GetLotNum() : 0;
}

// The characters after a leading "#", up to the first 0 and at most the
// stored length; false for a name without the mark.
bool StoredNghName(const BString2& name, BString2* pRest)
{
    if (name.empty() || name[0u] != u'#') return false;
    // The bound is tested before the character is read. For "#Ab" (size 3) n stops at 2 and "Ab"
    // is taken; a lone "#" still succeeds, with an empty rest.
    uint32_t n = 0;
    while (n < kMaxNghNameLength && 1 + n < name.size() && name[1 + n] != 0) ++n;
    *pRest = name.substr(1, n);
    return true;
}

}  // namespace

BString2 EGlobal::GetPDAString(const char* key)
{
    PDAStringsRow row;
    return FindPelmoUiRow("PDAStrings", key, &row) ? HubText(row.string()) : BString2();
}

BString2 EGlobal::GetMemCardString(const char* key)
{
    MemCardStringsRow row;
    return FindPelmoUiRow("MemCardStrings", key, &row) ? HubText(row.string()) : BString2();
}

BString2 EGlobal::GetWantFearCategoryString(int32_t categoryId, int32_t itemId)
{
    ERQTable<WantCategoryRow> rows;
    if (!FindHubTable(GetUIQuickdata(), "WantCategory", &rows)) return BString2();
    for (uint32_t i = 0; i < rows.GetNumRows(); ++i) {
        const WantCategoryRow category = rows.GetRow(i);
        if (category.categoryId() != categoryId) continue;
        for (const WantItem item : category.items())
            if (int32_t(item.id()) == itemId) return HubText(item.string());
        break;
    }
    return BString2();
}

RelationshipTable EGlobal::GetRelationshipTableRow(uint32_t guid)
{
    ERQTable<RelationshipTable> rows;
    // GUID 0 is turned away before the search, so a row that itself holds 0 can't be matched.
    if (guid == 0 || !FindHubTable(GetUIQuickdata(), "RelationshipTable", &rows)) return RelationshipTable();
    for (uint32_t i = 0; i < rows.GetNumRows(); ++i)
        if (rows.GetRow(i).vokGUID() == guid) return rows.GetRow(i);
    return RelationshipTable();
}

BString2 EGlobal::HouseNameText(const char* key)
{
    const HouseDataRow row = FindHouseData(key);
    return row ? HubText(row.houseName()) : BString2();
}

uint32_t EGlobal::GetHouseLevelId(const char* key)
{
    const HouseDataRow row = FindHouseData(key);
    // The level id is the row's lotType field.
    return row ? row.lotType() : 0;
}

uint32_t EGlobal::GetHouseGrassShaderId(const char* key)
{
    const HouseDataRow row = FindHouseData(key);
    return row ? row.grassShader() : 0;
}

Level::WorldData EGlobal::GetWorldData()
{
    return FirstHubRow<Level::WorldData>(WorldQuickdata(), "WorldData");
}

Level::LevelData EGlobal::GetLevelData(int32_t lot)
{
    const VECTOR<Level::LevelData> levels = GetWorldData().levelData();
    // Lots count from 1, entries from 0: with three entries lot 3 reads index 2 and lot 4 gets the
    // null view. The first test matters for lot 0, which would pass the second and then wrap to a
    // huge index.
    if (lot < 1 || uint32_t(lot) > levels.size()) return Level::LevelData();
    return levels[uint32_t(lot - 1)];
}

Level::LevelData EGlobal::GetCurrentLevelData()
{
    bool house = false;
    const int32_t lot = CurrentLot(&house);
    return house ? GetLevelData(lot) : Level::LevelData();
}

Level::LightingSequence EGlobal::GetDefaultLightingSequence()
{
    Level::LightingSequence row;
    return FindHubRow(WorldQuickdata(), "LevelLightingSequence", "Default", &row) ? row : Level::LightingSequence();
}

Level::LightingSequence EGlobal::GetHouseLightingSequence(int32_t lot)
{
    const Level::LevelData level = GetLevelData(lot);
    // The default replaces a missing entry only; the lighting of an entry that exists is returned
    // as it stands.
    return level ? level.lighting() : GetDefaultLightingSequence();
}

Level::LightingSequence EGlobal::GetCurrentHouseLightingSequence()
{
    bool house = false;
    const int32_t lot = CurrentLot(&house);
    return house ? GetHouseLightingSequence(lot) : GetDefaultLightingSequence();
}

// Unlike the house version, this looks nothing up: what follows the mark is the name itself.
void EGlobal::GetNghFamilyName(BString2& name)
{
    BString2 rest;
    if (StoredNghName(name, &rest)) name = rest;
}

void EGlobal::GetNghHouseName(BString2& name)
{
    BString2 rest;
    if (!StoredNghName(name, &rest)) return;
    // Row names are 8-bit: a name with any other character has no row.
    char key[kMaxNghNameLength + 1] = {};
    bool narrow = true;
    // The rest has at most 64 characters and the key 65 zeroed places, so the key stays
    // terminated.
    for (uint32_t i = 0; i < rest.size(); ++i) {
        // Once false this stays false. Without it the cast below could make a false match: 0x141
        // would be cut to 0x41, "A".
        narrow = narrow && rest[i] < 0x80;
        key[i] = char(rest[i]);
    }
    const HouseDataRow row = narrow ? FindHouseData(key) : HouseDataRow();
    name = row ? HubText(row.houseName()) : rest;
}
