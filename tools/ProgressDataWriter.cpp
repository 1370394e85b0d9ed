/*
 * Adds the ingredient type, ingredient, food result and plan tables to an image builder that the
 * caller owns and later builds. For each item the plain numbers go into a stored record, the
 * record becomes a nameless row, and the pointers to texts, catalogue tokens, other rows and
 * vectors are set on that row. The ingredient types come first because ingredients and food
 * results point at their rows, which are kept in m_types.
 */
#include "tools/ProgressDataWriter.h"

#include "target/game/simulator/core/IngredientManager.h"
#include "target/game/simulator/object/Plan.h"
#include "tools/QuickdataImageBuilder.h"

#include <type_traits>

namespace {

// Meant for one set of tables: m_types grows with each Write, so a second Write on the same object
// would resolve type indexes against the rows of the first.
class ProgressWriter {
public:
    explicit ProgressWriter(QuickdataImageBuilder& b) : m_b(b) {}

    void Write(const ProgressTables& t)
    {
        // Must stay ahead of the next two calls. With m_types still empty, At would return null
        // for each index and their type pointers would be lost.
        IngredientTypes(t.ingredientTypes);
        Ingredients(t.ingredients);
        FoodResults(t.foodResults);
        Plans(t.plans);
    }

private:
    // A localised text's slot; null for the empty text.
    QuickdataRef Text(const std::u16string& text)
    {
        if (text.empty()) return {};
        const uint32_t key = m_b.AddLocText();
        m_b.SetLocText(0, key, text);
        return QuickdataImageBuilder::LocSlot(key);
    }

    // Looks up a row by index and gives null outside the list: with four rows, 0 to 3 give a row,
    // while -1 and 4 give null.
    static QuickdataRef At(const std::vector<QuickdataRef>& rows, int32_t i)
    {
        return i >= 0 && size_t(i) < rows.size() ? rows[size_t(i)] : QuickdataRef{};
    }

    template <class Layout>
    uint32_t Table(const char* name, size_t rows)
    {
        // An empty list adds no table. The 0 returned then is only a filler, and is not used
        // because the caller's loop over the same list does not run.
        return rows ? m_b.AddTable<Layout>(name, false) : 0;
    }

    // A catalogue token beside the rows; null for none.
    QuickdataRef Catalog(const std::optional<CatalogTokenData>& c) { return c ? AddCatalogToken(m_b, *c) : QuickdataRef{}; }

    void IngredientTypes(const std::vector<ProgressIngredientType>& types)
    {
        using L = IngredientTypeLayout;
        const uint32_t table = Table<L>("IngredientType", types.size());
        for (const ProgressIngredientType& t : types) {
            TStoredRecord<L> r;
            r.Set<L::m_ID>(t.id);
            r.Set<L::m_IconID>(t.icon);
            r.Set<L::m_UnselectedIconID>(t.unselectedIcon);
            const QuickdataRef row = m_b.AddRow(table, "", r);
            m_b.SetField<L, L::m_Name>(row, Text(t.name));
            // Pushed once per type in input order, so a position in m_types equals the position in
            // types.
            m_types.push_back(row);
        }
    }

    void Ingredients(const std::vector<ProgressIngredient>& ingredients)
    {
        using L = IngredientTokenLayout;
        const uint32_t table = Table<L>("Ingredient", ingredients.size());
        for (const ProgressIngredient& i : ingredients) {
            TStoredRecord<L> r;
            r.Set<L::m_ID>(i.id);
            r.Set<L::m_Cost>(i.cost);
            r.Set<L::m_HungerModifier>(i.hunger);
            r.Set<L::m_EnergyModifier>(i.energy);
            r.Set<L::m_FunModifier>(i.fun);
            r.Set<L::m_BladderModifier>(i.bladder);
            r.Set<L::m_FoodComaEffect>(i.foodComa);
            r.Set<L::m_HealthyEffect>(i.healthy);
            r.Set<L::m_DiureticEffect>(i.diuretic);
            r.Set<L::m_NauseaEffect>(i.nausea);
            r.Set<L::m_AphrodesiacEffect>(i.aphrodesiac);
            r.Set<L::m_UnlockLevel>(i.unlockLevel);
            r.Set<L::m_StoreAvailability>(i.storeAvailability);
            r.Set<L::m_FoodColor>(i.foodColor);
            const QuickdataRef row = m_b.AddRow(table, "", r);
            m_b.SetField<L, L::m_CatalogToken>(row, Catalog(i.catalog));
            // i.type is a position in the list of ingredient types, not the m_ID of one.
            m_b.SetField<L, L::m_Type>(row, At(m_types, i.type));
        }
    }

    void FoodResults(const std::vector<ProgressFoodResult>& foods)
    {
        using L = FoodResultLayout;
        const uint32_t table = Table<L>("FoodResult", foods.size());
        for (const ProgressFoodResult& f : foods) {
            TStoredRecord<L> r;
            r.Set<L::m_ID>(f.id);
            // The position in graphicStates decides the field: 0 to 2 are the uncooked states, 3
            // to 5 the cooked ones in the same order, and 6 the blended one.
            const auto& gs = f.graphicStates;
            r.Set<L::m_UnpreppedGS>(gs[0]);
            r.Set<L::m_PrepCounterGS>(gs[1]);
            r.Set<L::m_PrepProcessorGS>(gs[2]);
            r.Set<L::m_UnprepCookedGS>(gs[3]);
            r.Set<L::m_PrepCounterCookedGS>(gs[4]);
            r.Set<L::m_PrepProcessorCookedGS>(gs[5]);
            r.Set<L::m_BlendedGS>(gs[6]);
            const QuickdataRef row = m_b.AddRow(table, "", r);
            // The four type slots are positions in the list of types, as for ingredients; a slot
            // out of range, such as -1, becomes null.
            m_b.SetField<L, L::m_IngredientType1>(row, At(m_types, f.types[0]));
            m_b.SetField<L, L::m_IngredientType2>(row, At(m_types, f.types[1]));
            m_b.SetField<L, L::m_IngredientType3>(row, At(m_types, f.types[2]));
            m_b.SetField<L, L::m_IngredientType4>(row, At(m_types, f.types[3]));
            m_b.SetField<L, L::m_UnpreppedName>(row, Text(f.unpreppedName));
        }
    }

    // A VECTOR of the values, each as T; null for none.
    template <class T, class List, class Value>
    QuickdataRef VectorOf(const List& list, Value value)
    {
        if (list.empty()) return {};
        std::vector<uint8_t> bytes;
        for (const auto& item : list) {
            // The unsigned type makes the shifts below work on the plain bit pattern: -5 as int8_t
            // becomes 0xFB. Values too large for T keep their low bits, so 300 as uint8_t is
            // stored as 44.
            const auto v = static_cast<std::make_unsigned_t<T>>(value(item));
            // Writes the highest byte first. For a two-byte T, k takes the values 1 and 0, so -2,
            // which is 0xFFFE, gives FF and then FE.
            for (size_t k = sizeof(T); k-- > 0;) bytes.push_back(uint8_t(v >> (8 * k)));
        }
        // The count is in elements, not bytes: three int16_t values pass 3 along with 6 bytes.
        return m_b.AddVector(uint32_t(list.size()), bytes);
    }

    // A plan's lists are stored as parallel vectors, one per member, so element i of
    // requirementsCategory, requirementsType and requirementsLevel together describe requirement
    // i. The vectors made from one list therefore have equal length.
    void Plans(const std::vector<ProgressPlan>& plans)
    {
        using L = PlanLayout;
        const uint32_t table = Table<L>("Plans", plans.size());
        for (const ProgressPlan& p : plans) {
            TStoredRecord<L> r;
            r.Set<L::ID>(p.id);
            r.Set<L::type>(p.type);
            r.Set<L::GUID>(p.guid);
            r.Set<L::tokenID>(p.tokenID);
            r.Set<L::resourcePile>(p.resourcePile);
            r.Set<L::groupID>(p.groupID);
            r.Set<L::flags>(p.flags);
            r.Set<L::skillToImprove>(p.skillToImprove);
            r.Set<L::skillBump>(p.skillBump);
            const QuickdataRef row = m_b.AddRow(table, "", r);
            m_b.SetField<L, L::catalogRef>(row, Catalog(p.catalog));
            // SetField takes its field as a template argument, which a loop variable cannot be.
            // The loop picks the field from this array instead and sets the pointer at the offset
            // kFields gives.
            constexpr L::Field kResources[] = {L::resource_0, L::resource_1, L::resource_2, L::resource_3,
                                               L::resource_4};
            // Stops at five, the number of resource fields; a plan with two resources sets
            // resource_0 and resource_1 only.
            for (size_t i = 0; i < p.resources.size() && i < 5; ++i) {
                m_b.SetPointer(row.At(L::kFields[kResources[i]].offset), Token(p.resources[i]));
            }
            const auto& req = p.requirements;
            const auto& cat = p.catalogMotives;
            const auto& build = p.buildMotives;
            const auto& unl = p.unlocks;
            m_b.SetField<L, L::resourceCount>(row, VectorOf<int16_t>(p.resources, [](auto& x) { return x.count; }));
            m_b.SetField<L, L::requirementsCategory>(row, VectorOf<uint8_t>(req, [](auto& x) { return x.category; }));
            m_b.SetField<L, L::requirementsType>(row, VectorOf<uint8_t>(req, [](auto& x) { return x.type; }));
            m_b.SetField<L, L::requirementsLevel>(row, VectorOf<uint8_t>(req, [](auto& x) { return x.level; }));
            m_b.SetField<L, L::catalogMotive>(row, VectorOf<uint8_t>(cat, [](auto& x) { return x.first; }));
            // Values and deltas can be negative, hence int8_t here and uint8_t for the motive
            // numbers; -10 is stored as 0xF6.
            m_b.SetField<L, L::catalogValue>(row, VectorOf<int8_t>(cat, [](auto& x) { return x.second; }));
            m_b.SetField<L, L::buildMotive>(row, VectorOf<uint8_t>(build, [](auto& x) { return x.motive; }));
            m_b.SetField<L, L::buildMotiveDelta>(row, VectorOf<int8_t>(build, [](auto& x) { return x.delta; }));
            m_b.SetField<L, L::buildMotiveMax>(row, VectorOf<int8_t>(build, [](auto& x) { return x.max; }));
            m_b.SetField<L, L::unlockRule>(row, VectorOf<int16_t>(unl, [](auto& x) { return x.rule; }));
            m_b.SetField<L, L::unlockPercent>(row, VectorOf<int16_t>(unl, [](auto& x) { return x.percent; }));
            m_b.SetField<L, L::unlockValue>(row, VectorOf<int32_t>(unl, [](auto& x) { return x.value; }));
            m_b.SetField<L, L::unlockLevel>(row, VectorOf<int16_t>(unl, [](auto& x) { return x.level; }));
        }
    }

    // A token row of the resource's id beside the plans, with its catalogue
    // entry when it has one.
    QuickdataRef Token(const ProgressPlanResource& resource)
    {
        TStoredRecord<InventoryTokensLayout> r;
        r.Set<InventoryTokensLayout::ID>(resource.tokenID);
        // The token is added as a blob, outside any table, and only its ID and catalogRef are set.
        // Each resource gets its own, even when two plans use the same tokenID.
        const QuickdataRef token =
            m_b.AddBlob(std::vector<uint8_t>(r.Bytes(), r.Bytes() + InventoryTokensLayout::kStoredSize));
        m_b.SetField<InventoryTokensLayout, InventoryTokensLayout::catalogRef>(token, Catalog(resource.catalog));
        return token;
    }

    QuickdataImageBuilder& m_b;
    // Rows of the ingredient types in input order, filled by IngredientTypes and read through At.
    std::vector<QuickdataRef> m_types;
};

}  // namespace

void AddProgressTables(QuickdataImageBuilder& b, const ProgressTables& tables)
{
    // A fresh writer for each call starts with no type rows, so indexes refer to the tables passed
    // in this call. Build is left to the caller.
    ProgressWriter(b).Write(tables);
}
