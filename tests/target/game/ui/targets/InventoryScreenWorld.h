// What the inventory screen's tests share: the food world (ingredient types
// 1..9, their food tokens and the selected person of family 1, neighbour 2
// "ANA VALE", whose inventory the screen shows) with a few more tokens, a
// chair, a door and a plaza stall among the types, the texts the screen and
// its dialogs read, and a semi-global tree 8352 that leaves its first two
// arguments in the person's temps 0 and 1, so a test sees what eating or
// putting in hand asked for. The movies' side is played by the test.
#pragma once

#include "tests/target/game/ui/targets/FoodWorld.h"

#include "target/game/hub/GameData.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UI2D.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/NV5Target.h"
#include "target/game/ui/targets/UIInventory.h"
#include "tools/UIStringTablesWriter.h"

#include <optional>
#include <string>
#include <vector>

class InventoryScreenWorld : public FoodWorld {
protected:
    // A seed (plantable food), a plantable resource, a plain resource of
    // catalogue sort 2, a fruit one may both eat and hold (also a tool), an
    // ingredient of type 9 and a token that makes an object.
    static constexpr int16_t kSeed = 800, kPlantable = 801, kSortedResource = 802, kSnack = 803, kNutmeg = 804;
    static constexpr int16_t kFigurine = 805;
    static constexpr int32_t kChairGUID = 0x610, kDoorGUID = 0x611, kStallGUID = 0x612, kFigurineGUID = 0x613;
    static constexpr int16_t kDoorTree = 272;
    static constexpr int16_t kEatOrHoldTree = NV5Target::kEatOrHoldTree;
    static constexpr uint32_t kChairIcon = 0x0C4A1F00u;

    void SetUp() override
    {
        m_tableWriters.push_back([](QuickdataImageBuilder& b) {
            AddUIStringTable(b, "PDAStrings",
                             {{"info_owned_by", u"OWNED BY "},
                              {"header_family_inventory", u"INVENTORY"},
                              {"header_fruit", u"FRUIT"},
                              {"callout_wii_place", u"PLACE"},
                              {"callout_wii_plant", u"PLANT"},
                              {"callout_wii_eat", u"EAT"},
                              {"callout_wii_put_in_hand", u"HOLD"},
                              {"cat_sell_dialog_title", u"SELL?"},
                              {"cat_sell_dialog_body", u"SELL IT?"}});
            AddNewUIStringsTable(b, {{"inventory_status_full", u"FULL"},
                                     {"yes", u"YES"},
                                     {"no", u"NO"},
                                     {"ok", u"OK"},
                                     {"dlg_add_to_inventory", u"KEEP"},
                                     {"inv_full_dlg_title_shp", u"FULL UP"},
                                     {"inv_full_dlg_text_shp", u"NO ROOM"},
                                     {"money_less_than_1000", u"G<100s>"},
                                     {"money_less_than_1000_no_symbol", u"<100s>"}});
        });
        FoodWorld::SetUp();
        if (HasFatalFailure()) return;
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        ObjSelector* const neighbor = m_folder.GetSelectorByGUID(kNeighborGUID);
        neighbor->SetUserName(BString2(u"ANA"));
        neighbor->SetUserLastName(BString2(u"VALE"));
        m_ownDatabase = !UIDB::IsInitialized();
        UIDB::UIDBInit();
        cXObject::SetOverrideDialogReturnCode(kGlobalEngaged);
        StateMachineFlow::ResetForTest();
        NV5Target::ResetStaticsForTest();
        InteractorModule::InteractorManager::ResetForTest();
    }
    void TearDown() override
    {
        m_screen.reset();
        InteractorModule::InteractorManager::ResetForTest();
        NV5Target::ResetStaticsForTest();
        GameData::SetBuildBuyMode(false);
        StateMachineFlow::ResetForTest();
        cXObject::ResetStaticsForTest();
        if (m_ownDatabase) UIDB::ResetForTest();
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        FoodWorld::TearDown();
    }

    void MoreRows() override
    {
        FoodWorld::MoreRows();
        ProgressIngredient nutmeg = Ingredient(kNutmeg, 8);
        m_progress.ingredients.push_back(nutmeg);
        InventoryTokenData nutmegToken = Token(kNutmeg, kTokenFood);
        nutmegToken.fcsID = kNutmeg;
        InventoryTokenData snack = Token(kSnack, kTokenFastFood | kTokenHandObject | kTokenTool);
        snack.fcsID = kApple;
        InventoryTokenData sorted = Token(kSortedResource, 0);
        sorted.catalog = CatalogTokenData{2000, u"flint", u"sharp", 0x5000u, 0x5001u, 2};
        InventoryTokenData figurine = Token(kFigurine, kTokenMakesObject);
        figurine.guid = kFigurineGUID;
        m_inventory.tokens.insert(m_inventory.tokens.end(), {Token(kSeed, kTokenFood | kTokenCanBePlanted),
                                                             Token(kPlantable, kTokenResource | kTokenCanBePlanted),
                                                             sorted, snack, nutmegToken, figurine});
    }

    void MoreTypes(std::vector<ObjDefinitionRecord>& types, std::vector<ObjectDataFunctionTable>& tables) override
    {
        FoodWorld::MoreTypes(types, tables);
        ObjDefinitionRecord chair = TypeRow(310, kChairGUID);
        chair.Set<DL::isCarryable>(1);
        chair.Set<DL::price>(int16_t(40));
        ObjDefinitionRecord door = TypeRow(311, kDoorGUID);
        door.Set<DL::type>(8);
        door.Set<DL::objectHeight>(2);
        ObjectDataFunctionTable portal;
        portal.resID = 311;
        portal.fTreeID[kOEP_portal] = kDoorTree;
        tables.push_back(portal);
        // An ownable stall of the plaza's shops, which sell back at half
        // the value.
        ObjDefinitionRecord stall = TypeRow(312, kStallGUID);
        stall.Set<DL::isOwnable>(1);
        stall.Set<DL::buildModeType>(8);
        stall.Set<DL::functionFlags>(0x2);
        const size_t first = types.size();
        types.insert(types.end(), {chair, door, stall, TypeRow(313, kFigurineGUID)});
        // Each is known to the catalogue by its resource data.
        for (size_t i = first; i < types.size(); ++i) {
            ObjectDataResData data;
            data.definition = i;
            if (i == first) data.record.Set<ResDataLayout::ulmQueueShaderID>(kChairIcon);
            m_resData.push_back(data);
        }
        AssembledTree eatOrHold = Tree({Prim(2, 1, 1, Expr(8, 0, 5, 9, 0)), Prim(2, kT, kT, Expr(8, 1, 5, 9, 1))});
        eatOrHold.numParams = 4;
        m_semiTrees = {Block(uint16_t(kEatOrHoldTree), eatOrHold, "eat or hold")};
    }

    cXPerson* Person() { return EGlobal::GetSelectedPerson(); }
    NV5Target& Open(NV5_InventoryMode mode)
    {
        m_screen.reset();
        m_screen.emplace(mode);
        return *m_screen;
    }
    // The ids of the items of a tab, in order: a token's or a clothing
    // item's id, else the item's type GUID.
    static std::vector<int32_t> Listed(UIInventoryManager& tabs, int32_t tab)
    {
        std::vector<int32_t> ids;
        for (uint32_t i = 0; i < tabs.GetCount(tab); ++i) {
            const InventoryItem* const item = tabs.GetItem(tab, i)->GetInventoryItem();
            const bool byID = item->GetCategory() == InventoryItem::kToken || item->IsClothing();
            ids.push_back(byID ? item->GetID() : item->GetGuid());
        }
        return ids;
    }
    static std::string Narrow(const BString2& text)
    {
        std::string out;
        for (uint32_t i = 0; i < text.length(); ++i) out += char(text[i]);
        return out;
    }
    static uint32_t Picture(const char* slot)
    {
        const UI2DEntry* const entry = UI2D::Instance()->FindEntry(slot);
        return entry ? entry->shaderId : 0;
    }

    std::optional<NV5Target> m_screen;
    bool m_ownDatabase = false;
};
