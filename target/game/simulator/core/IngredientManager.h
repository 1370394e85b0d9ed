// IngredientManager: the read-only service over the three ingredient tables
// of the object database ("IngredientType", "Ingredient", "FoodResult"): rows
// by id, arrays of rows for the screens, and mixing up to four ingredient
// types into a dish. The tables are looked up anew on every call, so a
// reloaded database is seen at once; only the two row counts are kept, taken
// when the manager is made (the simulator's start-up makes it).
#pragma once

#include "common/base/core/StoredView.h"
#include "target/game/simulator/object/InventoryItem.h"

#include <cstdint>

struct IngredientTypeLayout {
    enum Field : uint32_t { m_ID, m_Dummy1, m_Name, m_IconID, m_UnselectedIconID, m_Dummy2 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(m_ID, "m_ID", 0),
        StoredScalar<int16_t>(m_Dummy1, "m_Dummy1", 2),
        StoredLocText(m_Name, "m_Name", 4),
        StoredScalar<uint32_t>(m_IconID, "m_IconID", 8),
        StoredScalar<uint32_t>(m_UnselectedIconID, "m_UnselectedIconID", 12),
        StoredScalar<int32_t>(m_Dummy2, "m_Dummy2", 16),
    };
};
static_assert(StoredRecordIsSound<IngredientTypeLayout>());

class IngredientType : public TStoredView<IngredientTypeLayout> {
public:
    using TStoredView::TStoredView;
    int16_t m_ID() const { return Get<Layout::m_ID>(); }
    ELocString m_Name() const { return LocText<Layout::m_Name>(); }
    uint32_t m_IconID() const { return Get<Layout::m_IconID>(); }
    uint32_t m_UnselectedIconID() const { return Get<Layout::m_UnselectedIconID>(); }
};

// A row of "Ingredient".
struct IngredientTokenLayout {
    enum Field : uint32_t {
        m_ID,
        m_Cost,
        m_Type,
        m_CatalogToken,
        m_HungerModifier,
        m_EnergyModifier,
        m_FunModifier,
        m_BladderModifier,
        m_UnlockLevel,
        m_FoodComaEffect,
        m_HealthyEffect,
        m_DiureticEffect,
        m_NauseaEffect,
        m_AphrodesiacEffect,
        m_StoreAvailability,
        m_FoodColor,
        m_Reserved3,
        m_Reserved4,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 68;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(m_ID, "m_ID", 0),
        StoredScalar<int16_t>(m_Cost, "m_Cost", 2),
        StoredPointer(m_Type, "m_Type", 4),
        StoredPointer(m_CatalogToken, "m_CatalogToken", 8),
        StoredScalar<int32_t>(m_HungerModifier, "m_HungerModifier", 12),
        StoredScalar<int32_t>(m_EnergyModifier, "m_EnergyModifier", 16),
        StoredScalar<int32_t>(m_FunModifier, "m_FunModifier", 20),
        StoredScalar<int32_t>(m_BladderModifier, "m_BladderModifier", 24),
        StoredScalar<int32_t>(m_UnlockLevel, "m_UnlockLevel", 28),
        StoredScalar<int32_t>(m_FoodComaEffect, "m_FoodComaEffect", 32),
        StoredScalar<int32_t>(m_HealthyEffect, "m_HealthyEffect", 36),
        StoredScalar<int32_t>(m_DiureticEffect, "m_DiureticEffect", 40),
        StoredScalar<int32_t>(m_NauseaEffect, "m_NauseaEffect", 44),
        StoredScalar<int32_t>(m_AphrodesiacEffect, "m_AphrodesiacEffect", 48),
        StoredScalar<int32_t>(m_StoreAvailability, "m_StoreAvailability", 52),
        StoredScalar<int32_t>(m_FoodColor, "m_FoodColor", 56),
        StoredScalar<int32_t>(m_Reserved3, "m_Reserved3", 60),
        StoredScalar<int32_t>(m_Reserved4, "m_Reserved4", 64),
    };
};
static_assert(StoredRecordIsSound<IngredientTokenLayout>());

class IngredientToken : public TStoredView<IngredientTokenLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr uint32_t kDefaultIcon = 0x7515FCF3;

    int16_t m_ID() const { return Get<Layout::m_ID>(); }
    int16_t m_Cost() const { return Get<Layout::m_Cost>(); }
    // A null view for an ingredient without a type.
    IngredientType m_Type() const { return Record<IngredientType, Layout::m_Type>(); }
    CatalogToken m_CatalogToken() const { return Record<CatalogToken, Layout::m_CatalogToken>(); }
    int32_t m_HungerModifier() const { return Get<Layout::m_HungerModifier>(); }
    int32_t m_EnergyModifier() const { return Get<Layout::m_EnergyModifier>(); }
    int32_t m_FunModifier() const { return Get<Layout::m_FunModifier>(); }
    int32_t m_BladderModifier() const { return Get<Layout::m_BladderModifier>(); }
    int32_t m_UnlockLevel() const { return Get<Layout::m_UnlockLevel>(); }
    int32_t m_FoodComaEffect() const { return Get<Layout::m_FoodComaEffect>(); }
    int32_t m_HealthyEffect() const { return Get<Layout::m_HealthyEffect>(); }
    int32_t m_DiureticEffect() const { return Get<Layout::m_DiureticEffect>(); }
    int32_t m_NauseaEffect() const { return Get<Layout::m_NauseaEffect>(); }
    int32_t m_AphrodesiacEffect() const { return Get<Layout::m_AphrodesiacEffect>(); }
    int32_t m_StoreAvailability() const { return Get<Layout::m_StoreAvailability>(); }
    int32_t m_FoodColor() const { return Get<Layout::m_FoodColor>(); }

    // The catalogue token's texts; false without one.
    bool GetName(ELocString& out) const;
    bool GetDescription(ELocString& out) const;
    // The catalogue token's large icon, else its small one, else the default
    // icon; the small form prefers the small icon.
    uint32_t GetLargeShaderSymbol() const;
    uint32_t GetSmallShaderSymbol() const;
};

struct FoodResultLayout {
    enum Field : uint32_t {
        m_ID,
        m_Dummy1,
        m_IngredientType1,
        m_IngredientType2,
        m_IngredientType3,
        m_IngredientType4,
        m_UnpreppedGS,
        m_PrepCounterGS,
        m_PrepProcessorGS,
        m_UnprepCookedGS,
        m_PrepCounterCookedGS,
        m_PrepProcessorCookedGS,
        m_BlendedGS,
        m_Dummy2,
        m_UnpreppedName,
        m_PrepCounterName,
        m_PrepProcessorName,
        m_UnprepCookedName,
        m_PrepCounterCookedName,
        m_PrepProcessorCookedName,
        m_BlendedName,
        m_Dummy3,
        m_Dummy4,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 72;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(m_ID, "m_ID", 0),
        StoredScalar<int16_t>(m_Dummy1, "m_Dummy1", 2),
        StoredPointer(m_IngredientType1, "m_IngredientType1", 4),
        StoredPointer(m_IngredientType2, "m_IngredientType2", 8),
        StoredPointer(m_IngredientType3, "m_IngredientType3", 12),
        StoredPointer(m_IngredientType4, "m_IngredientType4", 16),
        StoredScalar<int16_t>(m_UnpreppedGS, "m_UnpreppedGS", 20),
        StoredScalar<int16_t>(m_PrepCounterGS, "m_PrepCounterGS", 22),
        StoredScalar<int16_t>(m_PrepProcessorGS, "m_PrepProcessorGS", 24),
        StoredScalar<int16_t>(m_UnprepCookedGS, "m_UnprepCookedGS", 26),
        StoredScalar<int16_t>(m_PrepCounterCookedGS, "m_PrepCounterCookedGS", 28),
        StoredScalar<int16_t>(m_PrepProcessorCookedGS, "m_PrepProcessorCookedGS", 30),
        StoredScalar<int16_t>(m_BlendedGS, "m_BlendedGS", 32),
        StoredScalar<int16_t>(m_Dummy2, "m_Dummy2", 34),
        StoredLocText(m_UnpreppedName, "m_UnpreppedName", 36),
        StoredLocText(m_PrepCounterName, "m_PrepCounterName", 40),
        StoredLocText(m_PrepProcessorName, "m_PrepProcessorName", 44),
        StoredLocText(m_UnprepCookedName, "m_UnprepCookedName", 48),
        StoredLocText(m_PrepCounterCookedName, "m_PrepCounterCookedName", 52),
        StoredLocText(m_PrepProcessorCookedName, "m_PrepProcessorCookedName", 56),
        StoredLocText(m_BlendedName, "m_BlendedName", 60),
        StoredScalar<int32_t>(m_Dummy3, "m_Dummy3", 64),
        StoredScalar<int32_t>(m_Dummy4, "m_Dummy4", 68),
    };
};
static_assert(StoredRecordIsSound<FoodResultLayout>());

class FoodResult : public TStoredView<FoodResultLayout> {
public:
    using TStoredView::TStoredView;
    static constexpr int32_t kNumIngredientTypes = 4;

    int16_t m_ID() const { return Get<Layout::m_ID>(); }
    // Place 0..3; a null view for none.
    IngredientType GetIngredientType(int32_t place) const;
    int16_t m_UnpreppedGS() const { return Get<Layout::m_UnpreppedGS>(); }
    int16_t m_PrepCounterGS() const { return Get<Layout::m_PrepCounterGS>(); }
    int16_t m_PrepProcessorGS() const { return Get<Layout::m_PrepProcessorGS>(); }
    int16_t m_UnprepCookedGS() const { return Get<Layout::m_UnprepCookedGS>(); }
    int16_t m_PrepCounterCookedGS() const { return Get<Layout::m_PrepCounterCookedGS>(); }
    int16_t m_PrepProcessorCookedGS() const { return Get<Layout::m_PrepProcessorCookedGS>(); }
    int16_t m_BlendedGS() const { return Get<Layout::m_BlendedGS>(); }
    ELocString m_UnpreppedName() const { return LocText<Layout::m_UnpreppedName>(); }
    ELocString m_BlendedName() const { return LocText<Layout::m_BlendedName>(); }
};

class IngredientManager {
public:
    IngredientManager();
    IngredientManager(const IngredientManager&) = delete;
    IngredientManager& operator=(const IngredientManager&) = delete;

    int32_t GetIngredientCount() const { return m_IngredientCount; }
    int32_t GetFoodResultCount() const { return m_FoodResultCount; }

    // Clear n entries and fill them with the table's first rows: false for
    // no room at all; the token form also answers false when the room is
    // smaller than the table.
    bool GetIngredientTypes(IngredientType* out, uint32_t n) const;
    bool GetIngredientTokens(IngredientToken* out, uint32_t n) const;
    // A null view when no row has the id.
    IngredientToken FindIngredientToken(int16_t id) const;
    FoodResult FindFoodResult(int16_t id) const;
    // The dish the ingredient types (0 for an empty place) make, in any
    // order and with repeats dropped; a null view for none.
    FoodResult MixIngredients(int16_t a, int16_t b, int16_t c, int16_t d) const;

private:
    int32_t m_IngredientCount = 0;
    int32_t m_FoodResultCount = 0;
};

// The one manager, made on the first call.
IngredientManager* GetIngredientManager();
// Test hook: the next request makes a new manager.
void ResetIngredientManagerForTest();
