// The crafting screen's world: plans the writers build (tools and a seat at
// the rock bench, two huts, one with its row in the hut table), a family
// inventory the tests fill, the screen under test in m_page with a parent
// that records what it is told, and the lot's house for the memory meter.
#pragma once

#include "target/game/ui/targets/KFTTarget.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "tests/target/game/level/ObjectManDoubles.h"
#include "tests/target/game/ui/targets/FamilyProgressWorld.h"
#include "tools/ProgressDataWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kft_world {

// Requirement categories and the rock bench's station type.
constexpr uint8_t kNeedsTool = 1, kNeedsSkill = 2, kNeedsStation = 3, kBenchStation = 1;
// Resources: flint (a name and a small icon), wood (neither: the fixed
// icon), twine (a large icon only); the tokens the tool plans make.
constexpr int16_t kFlint = 50, kWood = 51, kTwine = 52, kAxeToken = 60, kKnifeToken = 61;
constexpr uint32_t kFlintIcon = 0x50010001u, kTwineIcon = 0x52020002u, kHutIcon = 0x4A070001u;
// At the rock bench: the axe (flint 2, no wood, twine 1; two catalogue
// motives), the knife (twine 1, flint 5; cooking 3 and a knife) and the
// seat, a shelter plan also filed under seating. Huts of kind 4: plan 262
// with its row in the hut table, and plan 9 without one, each of one wood.
constexpr int16_t kAxe = 1, kKnife = 2, kSeat = 3, kHut = 262, kRowlessHut = 9;
constexpr int32_t kCookingData = 9;
// No dialog answered yet: what the object's static holds unset.
constexpr TreeReturnCode kNoReturnCode = kGlobalEngaged;

class KFTWorld : public FamilyProgressWorld<KFTTarget> {
protected:
    void SetUp() override
    {
        m_inventory.tokens = {Token(kFlint, kTokenResource), Token(kWood, kTokenResource),
                              Token(kTwine, kTokenResource), Token(kAxeToken, kTokenTool),
                              Token(kKnifeToken, kTokenTool)};
        const ProgressPlanResource flint2{kFlint, 2, CatalogTokenData{500, u"flint", u"", kFlintIcon, 0, 0}};
        const ProgressPlanResource twine1{kTwine, 1, CatalogTokenData{502, u"twine", u"", 0, kTwineIcon, 0}};
        const ProgressPlanRequirement atBench{kNeedsStation, kBenchStation, 0};
        ProgressPlan axe = PlanRow(kAxe, Plan::kToken, {flint2, {kWood, 0, {}}, twine1}, {atBench});
        axe.tokenID = kAxeToken;
        axe.catalogMotives = {{7, 3}, {6, 5}};
        // Skill requirements are stored one above the person data they name.
        ProgressPlan knife = PlanRow(kKnife, Plan::kToken, {twine1, {kFlint, 5, {}}},
                                     {{kNeedsSkill, kCookingData + 1, 3}, {kNeedsTool, 1, 0}, atBench});
        knife.tokenID = kKnifeToken;
        ProgressPlan seat = PlanRow(kSeat, Plan::kObject, {{kWood, 1, {}}}, {atBench});
        // A plan names what it makes, a type or a token.
        seat.guid = 0x5EA7;
        seat.catalog = CatalogTokenData{503, u"seat", u"to sit on", 0x5300u, 0x5301u, 5};
        ProgressPlan hut = PlanRow(kHut, Plan::kHut, {{kWood, 1, {}}}, {});
        hut.guid = int32_t(KFTTarget::FindHutData(kHut)->placementObjectGuid);
        hut.catalog = CatalogTokenData{504, u"hut", u"", kHutIcon, 0, 11};
        ProgressPlan rowless = hut;
        rowless.id = kRowlessHut;
        m_plans.plans = {axe, knife, seat, hut, rowless};
        m_tableWriters.push_back([plans = m_plans](QuickdataImageBuilder& b) {
            AddProgressTables(b, plans);
            AddNewUIStringsTable(b, {{"skill_cooking", u"Cooking"}, {"req_knife", u"Knife"}});
        });
        m_moreTexts.push_back({"header_crafting", u"Crafting"});
        m_moreTexts.push_back({"header_tool_plan", u"Tool plans"});
        m_heardPrefix = "kft";
        FamilyProgressWorld::SetUp();
        if (HasFatalFailure()) return;
        PlanManager* const plans = PlanManager::GetInstance();
        ASSERT_NE(plans, nullptr);
        for (const ProgressPlan& plan : m_plans.plans) ASSERT_TRUE(plans->UnlockPlan(plan.id, false, true));
        KFTTarget::m_lastMode = eKFTType_none;
        KFTTarget::m_lastIndex = 0;
        PLNTarget::m_object = 0;
        GetGameData()->m_CraftingMode = 0;
        cXObject::SetOverrideDialogReturnCode(kNoReturnCode);
        UIAUDIO::Instance()->ResetForTest();
        TakeCalls();
    }
    void TearDown() override
    {
        m_page.reset();
        GetULMGlobals()->_pCurHouse = nullptr;
        m_house.m_pObjectMan = nullptr;
        PLNTarget::m_object = 0;
        GetGameData()->m_CraftingMode = 0;
        cXObject::SetOverrideDialogReturnCode(kNoReturnCode);
        FamilyProgressWorld::TearDown();
    }

    static InventoryTokenData Token(int16_t id, uint32_t flags)
    {
        InventoryTokenData t;
        t.id = id;
        t.flags = flags;
        return t;
    }
    static ProgressPlan PlanRow(int16_t id, int16_t type, std::vector<ProgressPlanResource> resources,
                                std::vector<ProgressPlanRequirement> requirements)
    {
        ProgressPlan p;
        p.id = id;
        p.type = type;
        p.resources = std::move(resources);
        p.requirements = std::move(requirements);
        return p;
    }

    // The screen as the display's launch opens it for the rock bench.
    KFTTarget& AtBench()
    {
        PLNTarget::m_object = eKFTType_benchRock;
        GetGameData()->m_CraftingMode = 3;
        return Open(eKFTType_benchRock);
    }
    KFTTarget& Open(eKFTType kind)
    {
        m_page.reset();
        m_page = std::make_unique<KFTTarget>(kind, &m_parent);
        return *m_page;
    }
    std::vector<int16_t> Ids() const
    {
        std::vector<int16_t> ids;
        for (const auto& record : m_page->GetRecords()) ids.push_back(record->id);
        return ids;
    }
    const KFTRecord& Record(size_t i) const { return *m_page->GetRecords()[i]; }
    static std::string Str(const BString2& text) { return text.c_str() ? Narrow(text.c_str()) : ""; }
    static std::string Highlight(int32_t cell)
    {
        Set("KFT_Hi", std::to_string(cell).c_str());
        return Get("KFT_SelectedCell");
    }
    static const std::vector<uint32_t>& Played() { return UIAUDIO::Instance()->PlayedForTest(); }
    void Hold(int16_t flint, int16_t wood, int16_t twine)
    {
        Items().Clear();
        if (flint) Items().AddTokenItem(kFlint, flint);
        if (wood) Items().AddTokenItem(kWood, wood);
        if (twine) Items().AddTokenItem(kTwine, twine);
    }
    // The lot's house with objects counted as the test says, for the memory
    // meter.
    void HouseWithObjects(float objects)
    {
        m_objects.counts = {};
        m_objects.counts.totalObjects = objects;
        m_house.m_pObjectMan = &m_objects;
        GetULMGlobals()->_pCurHouse = &m_house;
    }

    ProgressTables m_plans;
    // Only told, never installed.
    UITestTarget m_parent{"KFTParent", nullptr, false};
    FixedCountsObjectMan m_objects;
    EHouse m_house;
};

}  // namespace kft_world
