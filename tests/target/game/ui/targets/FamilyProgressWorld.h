// The world of the pages that show the family's progress, the goals book
// and the collectibles: the menu's world with the level's display (its
// interaction menu, its pause count), the selected person a member of
// family 1 with the family's inventory, the neighbourhood's goals and
// unlocks cleared for each test to set, and every page text of the two
// pages its own key. The page under test lives in m_page, which goes
// before the world does.
#pragma once

#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "tests/target/game/ui/targets/ActionMenuWorld.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/UIStringTablesWriter.h"

#include <memory>
#include <string>
#include <vector>

template <class Page>
class FamilyProgressWorld : public ActionMenuWorld {
protected:
    void SetUp() override
    {
        m_tableWriters.push_back([more = m_moreTexts](QuickdataImageBuilder& b) {
            std::vector<UIStringEntry> rows = PageTexts();
            rows.insert(rows.end(), more.begin(), more.end());
            AddUIStringTable(b, "PDAStrings", rows);
        });
        ActionMenuWorld::SetUp();
        if (HasFatalFailure()) return;
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        Goals().ClearGoalsAndUnlocks();
        Neighbor* const neighbor = m_hood->FindNeighborByType(m_person->GetSelector());
        ASSERT_NE(neighbor, nullptr);
        // The neighbourhood owns the family from here on.
        m_family = new FamilyImpl(1);
        m_hood->AddFamily(m_family);
        m_family->AddMember(neighbor->GetGUID());
        m_person->SetNeighbor(neighbor);
        ASSERT_EQ(InventoryItems::GetTribeInventory(), m_family->GetInventory());
    }
    void TearDown() override
    {
        m_page.reset();
        if (m_family) m_family->GetInventory()->Clear();
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        ActionMenuWorld::TearDown();
    }

    GoalUnlock& Goals() { return m_hood->GetGoalAndUnlockData(); }
    InventoryItems& Items() { return *m_family->GetInventory(); }
    static uint32_t Picture(const char* slot) { return G2DMovie::PictureId(slot); }
    static uint32_t Picture(const std::string& slot) { return Picture(slot.c_str()); }
    static std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

    std::unique_ptr<Page> m_page;
    FamilyImpl* m_family = nullptr;
    // A page's further texts, set before the set-up builds the table.
    std::vector<UIStringEntry> m_moreTexts;

private:
    static std::vector<UIStringEntry> PageTexts()
    {
        std::vector<std::string> keys = {"goals",
                                         "header_collectibles",
                                         "header_hieroglyphics",
                                         "header_treasure_map",
                                         "heiroglyphics_complete_msg",
                                         "treasure_map_complete_msg",
                                         "no_hieroglyphics_found",
                                         "no_treasure_maps_found"};
        for (int32_t t = 0; t < 6; ++t) {
            const std::string tab = "goal_tab_" + std::to_string(t);
            keys.push_back(tab);
            for (int32_t p = 0; p < 3; ++p) {
                const std::string page = tab + "_page_" + std::to_string(p);
                keys.push_back(page);
                keys.push_back(page + "_desc");
                for (int32_t g = 0; g < 4; ++g) keys.push_back(page + "_goal_" + std::to_string(g));
            }
        }
        std::vector<UIStringEntry> rows;
        for (const std::string& key : keys) rows.push_back({key, std::u16string(key.begin(), key.end())});
        return rows;
    }
};
