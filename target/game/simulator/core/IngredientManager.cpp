/*
 * Looks up rows of the ingredient tables and matches ingredient types to a dish. Each lookup
 * fetches its table through a small helper and scans it from the first row, so what comes back is
 * a view of a row, or a null view when nothing fits. Mixing turns both the request and each dish
 * into a sorted key of four type ids and compares the two. The manager itself is a lazily made
 * single instance that holds row counts and no rows.
 */
#include "target/game/simulator/core/IngredientManager.h"

#include "target/game/simulator/objectdata/ObjectDatabaseTable.h"

#include <algorithm>
#include <array>

namespace {

IngredientManager* s_manager = nullptr;

ERQTable<IngredientType> TypeTable()
{
    return GetObjectDatabaseTable<IngredientType>("IngredientType");
}
ERQTable<IngredientToken> TokenTable()
{
    return GetObjectDatabaseTable<IngredientToken>("Ingredient");
}
ERQTable<FoodResult> FoodTable()
{
    return GetObjectDatabaseTable<FoodResult>("FoodResult");
}

// Clears the whole output before copying, so entries past the table's end are null views: with
// room for 10 and 6 rows, entries 6 to 9 stay null.
template <class T>
bool FillRows(const ERQTable<T>& table, T* out, uint32_t n)
{
    if (!out || n == 0) return false;
    std::fill(out, out + n, T());
    const uint32_t rows = std::min(n, table.GetNumRows());
    for (uint32_t i = 0; i < rows; ++i) out[i] = table.GetRow(i);
    return true;
}

// Null rows are skipped, and if two rows share an id the earlier one wins.
template <class T>
T FindByID(const ERQTable<T>& table, int16_t id)
{
    for (uint32_t i = 0; i < table.GetNumRows(); ++i) {
        const T row = table.GetRow(i);
        if (row && row.m_ID() == id) return row;
    }
    return T();
}

using MixKey = std::array<int16_t, FoodResult::kNumIngredientTypes>;

// Sorting a copy makes the order of places irrelevant: {5, 0, 3, 0} and {3, 5, 0, 0} both become
// {0, 0, 3, 5}.
MixKey SortedKey(MixKey key)
{
    std::sort(key.begin(), key.end());
    return key;
}

}  // namespace

bool IngredientToken::GetName(ELocString& out) const
{
    const CatalogToken token = m_CatalogToken();
    if (!token) return false;
    out = token.m_Name();
    return true;
}

bool IngredientToken::GetDescription(ELocString& out) const
{
    const CatalogToken token = m_CatalogToken();
    if (!token) return false;
    out = token.m_Desc();
    return true;
}

uint32_t IngredientToken::GetLargeShaderSymbol() const
{
    const CatalogToken token = m_CatalogToken();
    // An icon id of 0 counts as no icon and falls through to the next choice.
    if (token && token.m_LargeIconID() != 0) return token.m_LargeIconID();
    if (token && token.m_SmallIconID() != 0) return token.m_SmallIconID();
    return kDefaultIcon;
}

uint32_t IngredientToken::GetSmallShaderSymbol() const
{
    const CatalogToken token = m_CatalogToken();
    if (token && token.m_SmallIconID() != 0) return token.m_SmallIconID();
    if (token && token.m_LargeIconID() != 0) return token.m_LargeIconID();
    return kDefaultIcon;
}

IngredientType FoodResult::GetIngredientType(int32_t place) const
{
    switch (place) {
        case 0:
            return Record<IngredientType, Layout::m_IngredientType1>();
        case 1:
            return Record<IngredientType, Layout::m_IngredientType2>();
        case 2:
            return Record<IngredientType, Layout::m_IngredientType3>();
        case 3:
            return Record<IngredientType, Layout::m_IngredientType4>();
        default:
            return IngredientType();
    }
}

IngredientManager::IngredientManager()
{
    const ERQTable<IngredientToken> tokens = TokenTable();
    const ERQTable<FoodResult> foods = FoodTable();
    if (tokens.IsNull() && foods.IsNull()) return;
    m_IngredientCount = int32_t(tokens.GetNumRows());
    m_FoodResultCount = int32_t(foods.GetNumRows());
}

bool IngredientManager::GetIngredientTypes(IngredientType* out, uint32_t n) const
{
    return FillRows(TypeTable(), out, n);
}

bool IngredientManager::GetIngredientTokens(IngredientToken* out, uint32_t n) const
{
    const ERQTable<IngredientToken> table = TokenTable();
    // The fill runs before the size test, so a false answer for too little room still leaves the
    // first n rows in out.
    return FillRows(table, out, n) && n >= table.GetNumRows();
}

IngredientToken IngredientManager::FindIngredientToken(int16_t id) const
{
    return FindByID(TokenTable(), id);
}

FoodResult IngredientManager::FindFoodResult(int16_t id) const
{
    return FindByID(FoodTable(), id);
}

FoodResult IngredientManager::MixIngredients(int16_t a, int16_t b, int16_t c, int16_t d) const
{
    // A repeated type drops out before sorting, so a dish listing one type
    // twice can never be mixed: kept as the game plays.
    const int16_t k1 = a;
    // Each type is compared with the reduced values before it. For 7, 7, 3, 7 the places become 7,
    // 0, 3, 0, which sort to {0, 0, 3, 7}.
    const int16_t k2 = b == k1 ? 0 : b;
    const int16_t k3 = c == k1 || c == k2 ? 0 : c;
    const int16_t k4 = d == k1 || d == k2 || d == k3 ? 0 : d;
    const MixKey mix = SortedKey({k1, k2, k3, k4});

    const ERQTable<FoodResult> foods = FoodTable();
    for (uint32_t i = 0; i < foods.GetNumRows(); ++i) {
        const FoodResult dish = foods.GetRow(i);
        if (!dish) continue;
        MixKey key{};
        for (int32_t p = 0; p < FoodResult::kNumIngredientTypes; ++p) {
            const IngredientType type = dish.GetIngredientType(p);
            // An empty place becomes 0, the value callers pass for no ingredient, so dishes of
            // fewer than four types can match.
            key[size_t(p)] = type ? type.m_ID() : int16_t(0);
        }
        if (SortedKey(key) == mix) return dish;
    }
    return FoodResult();
}

IngredientManager* GetIngredientManager()
{
    if (!s_manager) s_manager = new IngredientManager;
    return s_manager;
}

void ResetIngredientManagerForTest()
{
    // Pointers obtained earlier from GetIngredientManager dangle after this.
    delete s_manager;
    s_manager = nullptr;
}
