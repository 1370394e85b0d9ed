// What the pet-point screens' tests share (the shops, the conversion
// dialog, the kennel): the inventory screen's world with family 1 a player
// family and the selected one, so that its saved pet points are the
// balance and its statistics count the points spent; a few shop
// ingredients and shop object types; the funds and the balance set by the
// test. The movies' side is played by the test.
#pragma once

#include "tests/target/game/ui/targets/InventoryScreenWorld.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/ui/targets/MSOTarget.h"

#include <algorithm>
#include <vector>

class PetPointsWorld : public InventoryScreenWorld {
protected:
    // Ingredients by the shop value they carry: a bun of the bakery (1) at
    // 3 points, a berry of the smoothie bar (8) at 4, a free salt of the
    // emporium (4), a bakery bun of unlock level 1 and a berry carrying
    // both the emporium's and the smoothie bar's values (12).
    static constexpr int16_t kBun = 900, kBerryMix = 901, kSalt = 902, kLockedBun = 903, kBothValues = 904;
    static constexpr int16_t kBunCost = 3, kBerryMixCost = 4;
    // Plaza types: a blender in the emporium and the smoothie bar (flags 4
    // and 8) at 6 points and a bakery oven of aspiration threshold 1.
    static constexpr int32_t kBlenderGUID = 0x620, kLockedOvenGUID = 0x621;
    static constexpr int16_t kBlenderPrice = 6;

    void SetUp() override
    {
        InventoryScreenWorld::SetUp();
        if (HasFatalFailure()) return;
        GameData::SetSelectedFamily(1);
        GetULMGlobals()->SetupSubstitutionStrings();
        MSOTarget::ResetStaticsForTest();
    }
    void TearDown() override
    {
        MSOTarget::ResetStaticsForTest();
        GameData::SetSelectedFamily(0);
        InventoryScreenWorld::TearDown();
    }

    FamilyImpl* NewFamily() override { return new PlayerFamilyImpl(1); }

    void MoreRows() override
    {
        const struct {
            int16_t id;
            int32_t availability;
            int16_t cost;
            int32_t unlockLevel;
        } shop[] = {{kBun, 1, kBunCost, 0},
                    {kBerryMix, 8, kBerryMixCost, 0},
                    {kSalt, 4, 0, 0},
                    {kLockedBun, 1, 0, 1},
                    {kBothValues, 12, 0, 0}};
        for (const auto& s : shop) {
            ProgressIngredient row = Ingredient(s.id, 8, s.cost);
            row.storeAvailability = s.availability;
            row.unlockLevel = s.unlockLevel;
            m_progress.ingredients.push_back(row);
        }
        InventoryScreenWorld::MoreRows();
    }

    void MoreTypes(std::vector<ObjDefinitionRecord>& types, std::vector<ObjectDataFunctionTable>& tables) override
    {
        InventoryScreenWorld::MoreTypes(types, tables);
        ObjDefinitionRecord blender = TypeRow(320, kBlenderGUID);
        blender.Set<DL::buildModeType>(8);
        blender.Set<DL::functionFlags>(0x4 | 0x8);
        blender.Set<DL::price>(kBlenderPrice);
        ObjDefinitionRecord oven = TypeRow(321, kLockedOvenGUID);
        oven.Set<DL::buildModeType>(8);
        oven.Set<DL::functionFlags>(0x1);
        oven.Set<DL::aspirationThreshhold>(1);
        const size_t first = types.size();
        types.insert(types.end(), {blender, oven});
        for (size_t i = first; i < types.size(); ++i) {
            ObjectDataResData data;
            data.definition = i;
            m_resData.push_back(data);
        }
    }

    PlayerFamilyImpl& Family() { return static_cast<PlayerFamilyImpl&>(*m_family); }
    bool Played(uint32_t sound) const
    {
        const std::vector<uint32_t> played = Sounds();
        return std::count(played.begin(), played.end(), sound) > 0;
    }
    static void ForgetSounds() { UIAUDIO::Instance()->ResetForTest(); }
};
