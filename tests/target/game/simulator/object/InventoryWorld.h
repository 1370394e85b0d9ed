// What the inventory tests share: an object database with a small
// "InventoryTokens" and "ClothingItems" table and a few object types, the
// appearance tables of character creation with the torso's and the feet's
// clothing sets (each list starts with a bare set 0), family 1 with
// its inventory, and neighbour 2 of a person type with an appearance. The
// recorders (sounds, grants) and the instance counter start empty.
#pragma once

#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "tests/target/game/dov/AppearanceImage.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tools/ProgressDataWriter.h"

#include <memory>
#include <vector>

class InventoryWorld : public ObjectWorld {
protected:
    // Types: a plain object, one of price 20, the object token 9 becomes,
    // and the neighbours' person type.
    static constexpr int32_t kPlainGUID = 0x100;
    static constexpr int32_t kPricedGUID = 0x101;
    static constexpr int32_t kTokenObjectGUID = 0x102;
    static constexpr int32_t kNeighborGUID = 0x300;
    static constexpr int16_t kPrice = 20;
    static constexpr int16_t kUnplaceablePrice = 7;
    static constexpr int16_t kNeighborID = 2;
    static constexpr eBodyPart kTorso = Character::kVOK_TORSO_MORVO;
    static constexpr eBodyPart kFeet = Character::kVOK_SHOES_MORVO;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        UIAUDIO::Instance()->ResetForTest();
        // Hit points and texture variations: a man's tunic 40 and one, a
        // woman's 40 and three, a gown 60 and two, sandals 10 and two; only
        // the torso may be dyed. Torso and feet wear down in four states of
        // one style; every set has a model.
        using Type = Vok::BodyPartTypeInfoMorvo;
        AppearanceTablesData appearance;
        appearance.typeInfo =
            AppearanceImage::TypesNamed({"Head", "Face", "Hair", "Glasses", "Torso", "Legs", "Feet"});
        appearance.typeInfo->typeCode = {"am", "af"};
        const int32_t torso = DovUtils::GetBodyPartDBIndex(kTorso);
        const int32_t feet = DovUtils::GetBodyPartDBIndex(kFeet);
        for (const int32_t worn : {torso, feet}) {
            appearance.typeInfo->bodyPartTypeInfo[size_t(worn)].flags = Type::kFlagDamageable;
            appearance.typeInfo->bodyPartTypeInfo[size_t(worn)].models = {
                AppearanceModel{"m", {AppearanceStyle{"s", 4, 0, 0}}}};
        }
        appearance.typeInfo->bodyPartTypeInfo[size_t(torso)].flags |= Type::kFlagDyeable;
        appearance.male.emplace();
        appearance.male->bodyparts[torso] = {AppearanceImage::Set("bare"), AppearanceImage::Set("tunic", 40, 1)};
        appearance.male->bodyparts[feet] = {AppearanceImage::Set("bare"), AppearanceImage::Set("sandals", 10, 2)};
        appearance.female.emplace();
        appearance.female->bodyparts[torso] = {AppearanceImage::Set("bare"), AppearanceImage::Set("tunic", 40, 3),
                                               AppearanceImage::Set("gown", 60, 2)};
        for (AppearanceParts* parts : {&*appearance.male, &*appearance.female})
            for (auto& sets : parts->bodyparts)
                for (AppearanceClothingSet& set : sets) set.models = {1};
        MoreAppearance(appearance);
        ASSERT_NE(m_appearance.Enter(appearance), nullptr);

        m_inventory.tokens = {Token(3, kTokenFood),      Token(4, kTokenResource),  Token(5, kTokenTool),
                              Token(7, kTokenTool),      Token(50, kTokenResource), Token(51, kTokenResource),
                              Token(52, kTokenResource), Token(160, kTokenTool)};
        InventoryTokenData objectToken = Token(9, kTokenFood | kTokenMakesObject);
        objectToken.guid = kTokenObjectGUID;
        objectToken.fcsID = 12;
        m_inventory.tokens.push_back(objectToken);
        // Food token 9 names ingredient 12; a test's MoreRows may add to
        // these tables.
        m_progress = {};
        m_progress.ingredients = {ProgressIngredient{}};
        m_progress.ingredients[0].id = 12;
        MoreRows();
        m_inventory.clothing = {Clothing(144, "Torso", "tunic"), Clothing(145, "torso", "gown"),
                                Clothing(146, "Feet", "boots"), Clothing(147, "Feet", "sandals"),
                                Clothing(149, "Torso", "bare")};
        ObjDefinitionRecord priced = TypeRow(129, kPricedGUID);
        priced.Set<DL::price>(kPrice);
        priced.Set<DL::numAttributes>(1);
        ObjDefinitionRecord person = TypeRow(131, kNeighborGUID);
        person.Set<DL::type>(2);
        // Objects may stand on the ground once born (tree 272), but for the
        // token's type, which has no tree and costs 7; the priced type counts
        // its inventory-remove runs in attribute 0 (tree 273), and its
        // inventory-add runs in tens (tree 274).
        std::vector<ObjectDataFunctionTable> tables;
        for (const int16_t resID : {128, 129}) {
            ObjectDataFunctionTable table;
            table.resID = resID;
            table.fTreeID[kOEP_init] = 272;
            if (resID == 129) table.fTreeID[kOEP_inventoryRemove] = 273;
            if (resID == 129) table.fTreeID[kOEP_inventoryAdd] = 274;
            tables.push_back(table);
        }
        ObjDefinitionRecord unplaceable = TypeRow(130, kTokenObjectGUID);
        unplaceable.Set<DL::price>(kUnplaceablePrice);
        m_tableWriters.push_back([t = m_progress](QuickdataImageBuilder& b) { AddProgressTables(b, t); });
        std::vector<ObjDefinitionRecord> types = {TypeRow(128, kPlainGUID), priced, unplaceable, person};
        MoreTypes(types, tables);
        Load(types,
             {{272, Tree({Prim(2, kT, kT, Expr(3, 4, 3, 7, 1))})},
              {273, Tree({Prim(2, kT, kT, Expr(0, 0, 3, 7, 1))})},
              {274, Tree({Prim(2, kT, kT, Expr(0, 0, 3, 7, 10))})}},
             tables, m_semiTrees.empty() ? -1 : 0);
        InventoryItems::ResetForTest();

        // The neighbourhood owns the family from here on.
        m_family = NewFamily();
        m_items = m_family->GetInventory();
        m_hood->AddFamily(m_family);
        m_hood->AddNeighbor(Neighbor(kNeighborID, m_folder.GetSelectorByGUID(kNeighborGUID)));
        m_family->AddMember(kNeighborGUID);
        m_folder.GetSelectorByGUID(kNeighborGUID)->SetVokDescription(new DovVokDescription(false));
    }

    void TearDown() override
    {
        // The items go while the database they read is still loaded; the
        // neighbourhood deletes the emptied family with itself.
        m_items->Clear();
        m_items = nullptr;
        m_family = nullptr;
        m_appearance.Leave();
        ObjectWorld::TearDown();
    }

    // Family 1; a test that reads the statistics makes a player family.
    virtual FamilyImpl* NewFamily() { return new FamilyImpl(1); }
    // A test's further rows and drawable data, before the database is built.
    virtual void MoreRows() {}
    // A test's changes to the appearance tables, before they are entered.
    virtual void MoreAppearance(AppearanceTablesData&) {}
    // A test's further object types and their function tables; trees put in
    // m_semiTrees here go into a semi-global file.
    virtual void MoreTypes(std::vector<ObjDefinitionRecord>&, std::vector<ObjectDataFunctionTable>&) {}

    static InventoryTokenData Token(int16_t id, uint32_t flags)
    {
        InventoryTokenData t;
        t.id = id;
        t.flags = flags;
        return t;
    }
    static ClothingItemData Clothing(int16_t id, const char* part, const char* set)
    {
        ClothingItemData c;
        c.tokenID = id;
        c.bodyPart = part;
        c.clothingSetName = set;
        return c;
    }

    Neighbor* TheNeighbor() { return m_hood->FindNeighborByID(kNeighborID); }
    DovVokDescription* Description() { return m_folder.GetSelectorByGUID(kNeighborGUID)->GetVokDescription(); }
    std::vector<uint32_t> Sounds() const { return UIAUDIO::Instance()->PlayedForTest(); }
    // The goals granted so far, satisfied and not yet rewarded, in id order.
    std::vector<int16_t> GoalsGranted() const
    {
        std::vector<int16_t> goals;
        const GoalUnlock& g = m_hood->GetGoalAndUnlockData();
        for (int16_t id = 111; id <= 1022; ++id)
            if (g.GetStatus(GoalUnlock::kUnlockTypeGoal, id) == GoalUnlock::kSatisfied) goals.push_back(id);
        return goals;
    }

    AppearanceImage m_appearance;
    ProgressTables m_progress;
    // Made once the database is loaded: the inventory sizes itself by it.
    FamilyImpl* m_family = nullptr;
    InventoryItems* m_items = nullptr;
};
