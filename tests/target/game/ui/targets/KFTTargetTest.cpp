// The crafting screen over plans the writers build and a family inventory
// the tests fill: the records and what they take from the inventory, the
// crafting rule and the unavailable list, the tables of title icons and
// huts, and the screen itself: the cell it opens on, what accepting and
// cancelling charge and tell, what goes to placement, the texts, and the
// pause and camera range it holds while it lives.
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

#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace kft_target_test {

// Requirement categories and the rock bench's station type.
constexpr uint8_t kNeedsTool = 1, kNeedsSkill = 2, kNeedsStation = 3, kBenchStation = 1;
// Resources: flint (a name and a small icon), wood (neither: the fixed
// icon), twine (a large icon only); the tokens the tool plans make.
constexpr int16_t kFlint = 50, kWood = 51, kTwine = 52, kAxeToken = 60, kKnifeToken = 61;
constexpr uint32_t kFlintIcon = 0x50010001u, kTwineIcon = 0x52020002u;
// At the rock bench: the axe (flint 2, no wood, twine 1; two catalogue
// motives), the knife (twine 1, flint 5; cooking 3 and a knife) and the
// seat, a shelter plan also filed under seating. Huts of kind 4: plan 262
// with its row in the hut table, and plan 9 without one.
constexpr int16_t kAxe = 1, kKnife = 2, kSeat = 3, kHut = 262, kRowlessHut = 9;
constexpr int32_t kCookingData = 9;
// No dialog answered yet: what the object's static holds unset.
constexpr TreeReturnCode kNoReturnCode = kGlobalEngaged;

class KFTTargetTest : public FamilyProgressWorld<KFTTarget> {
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
        ProgressPlan hut = PlanRow(kHut, Plan::kHut, {}, {});
        hut.guid = int32_t(KFTTarget::FindHutData(kHut)->placementObjectGuid);
        hut.catalog = CatalogTokenData{504, u"hut", u"", 0, 0, 11};
        ProgressPlan rowless = hut;
        rowless.id = kRowlessHut;
        m_plans.plans = {axe, knife, seat, hut, rowless};
        m_tableWriters.push_back([plans = m_plans](QuickdataImageBuilder& b) {
            AddProgressTables(b, plans);
            AddNewUIStringsTable(b, {{"skill_cooking", u"Cooking"}, {"req_knife", u"Knife"}});
        });
        m_moreTexts = {{"header_crafting", u"Crafting"}, {"header_tool_plan", u"Tool plans"}};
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

// ---------------------------------------------------------------- records

TEST_F(KFTTargetTest, ABenchListsEveryKindMadeThereWithItsResourcesInTheirOwnSlotsAndItsMotives)
{
    Hold(2, 1, 1);
    const KFTTarget& screen = AtBench();
    EXPECT_EQ(screen.GetObject(), eKFTType_benchRock);
    ASSERT_EQ(Ids(), (std::vector<int16_t>{kAxe, kKnife, kSeat})) << "tools and a shelter alike; no hut";

    const KFTRecord& axe = Record(0);
    ASSERT_NE(axe.resources[0], nullptr);
    EXPECT_EQ(Str(axe.resources[0]->name), "flint");
    EXPECT_EQ(axe.resources[0]->shaderId, kFlintIcon);
    EXPECT_EQ(axe.resources[0]->needCount, 2);
    EXPECT_EQ(axe.resources[0]->haveCount, 2);
    EXPECT_EQ(axe.resources[1], nullptr) << "a count of 0 leaves its slot empty";
    ASSERT_NE(axe.resources[2], nullptr);
    EXPECT_EQ(axe.resources[2]->shaderId, kTwineIcon) << "no small icon: the large one";
    EXPECT_EQ(axe.resources[3], nullptr);
    EXPECT_EQ(Record(2).resources[0]->shaderId, KFTTarget::kResourceIcon) << "no icon at all";
    EXPECT_EQ(std::vector<int32_t>(std::begin(axe.motives), std::end(axe.motives)), (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(Str(axe.motiveBenefit[0]) + Str(axe.motiveBenefit[1]), "35");
    EXPECT_EQ(axe.type, Plan::kToken);
    EXPECT_TRUE(screen.IsCraftingRequirementsMet(&axe)) << "the empty slot does not count";
    EXPECT_EQ(Get("KFT_ResourceBoxCount"), "2");
    EXPECT_EQ(Get("KFT_MotiveBoxCount"), "2");
    EXPECT_EQ(Get("KFT_TotInv"), "3");
    EXPECT_EQ(Narrow(Text("KFT_MotiveValue1")), "5");
    EXPECT_EQ(Narrow(Text("KFT_MotiveValue2")), "");
    EXPECT_EQ(Picture("KFT_MotiveIcon0"), UISimulatorSupport::MotiveShaderIDs[0]);
    EXPECT_EQ(Picture("KFT_MotiveIcon2"), UIObjectBase::kBlankShaderID);

    // The knife lacks flint: only record 1 is unavailable.
    EXPECT_EQ(Get("KFT_UnavInv"), "01,");
    EXPECT_EQ(Get("KFT_NewInv"), "") << "records are built unmarked";

    PLNTarget::m_object = 0;
    Open(eKFTType_seating);
    EXPECT_EQ(Ids(), std::vector<int16_t>{kSeat}) << "no object: the kind alone";
    EXPECT_EQ(m_page->GetObject(), eKFTType_none);
    Open(eKFTType_tools);
    EXPECT_EQ(Ids(), (std::vector<int16_t>{kAxe, kKnife}));
    EXPECT_EQ(Get("KFT_UnavInv"), "00,01,") << "neither made here, away from the bench";
}

TEST_F(KFTTargetTest, WithNobodySelectedNothingIsHeldUnlessTheResourceCheatOrAuthorModeSaysSo)
{
    Hold(9, 9, 9);
    struct Case {
        const char* what;
        bool cheat, author;
        int32_t held;
        bool craftable;
    };
    const Case cases[] = {
        {"nobody selected", false, false, 0, false},
        {"the resource cheat", true, false, 2, true},
        {"author mode", false, true, 2, true},
    };
    EGlobal::SetSelectedPerson(nullptr);
    for (const Case& c : cases) {
        PlanManager::cheatIgnoreResources = c.cheat;
        GameData::SetAuthorMode(c.author);
        const KFTTarget& screen = AtBench();
        ASSERT_EQ(m_page->GetRecords().size(), 3u) << c.what;
        EXPECT_EQ(Record(0).resources[0]->haveCount, c.held) << c.what;
        EXPECT_EQ(screen.IsCraftingRequirementsMet(&Record(0)), c.craftable) << c.what;
    }
    PlanManager::cheatIgnoreResources = false;
    GameData::SetAuthorMode(false);
}

TEST_F(KFTTargetTest, ARequirementShowsItsLevelAfterItsNameOnlyAboveZeroAndMustBeMet)
{
    Hold(5, 0, 1);
    AtBench();
    const KFTRecord& knife = Record(1);
    ASSERT_NE(knife.PTSs[0], nullptr);
    EXPECT_EQ(Str(knife.PTSs[0]->name), "Cooking: 3");
    EXPECT_EQ(Str(knife.PTSs[1]->name), "Knife");
    EXPECT_TRUE(knife.PTSs[2]->satisfied) << "made at the bench it was opened for";
    EXPECT_FALSE(knife.PTSs[0]->satisfied);
    EXPECT_FALSE(m_page->IsCraftingRequirementsMet(&knife)) << "resources held, skill and tool not";
    ASSERT_EQ(Highlight(1), "1");
    EXPECT_EQ(Narrow(Text("KFT_PTSName0")), "Cooking: 3");
    EXPECT_EQ(Get("KFT_PTSColor0"), "0");
    EXPECT_EQ(Get("KFT_PTSColor2"), "1");
    EXPECT_EQ(Get("KFT_EnableBuildCallout"), "0");

    PlanManager::cheatIgnoreRequirements = true;
    AtBench();
    EXPECT_TRUE(m_page->IsCraftingRequirementsMet(&Record(1))) << "the requirements cheat";
    PlanManager::cheatIgnoreRequirements = false;
    EXPECT_FALSE(m_page->IsCraftingRequirementsMet(nullptr));
}

TEST_F(KFTTargetTest, TheTablesGiveTheTitleIconByKindAndTheHutRowByPlan)
{
    const std::pair<int32_t, uint32_t> icons[] = {
        {eKFTType_tools, 0x15EF7543u}, {eKFTType_benchRock, 0x65665E43u}, {eKFTType_jewelry, 0x2538C6C5u},
        {40, 0x9A08339Eu},             {eKFTType_none, 0x9A08339Eu},
    };
    for (const auto& [kind, icon] : icons) EXPECT_EQ(KFTTarget::ModeShader(kind), icon) << kind;
    const HutData* const hut = KFTTarget::FindHutData(kHut);
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(uint32_t(hut->binaryGuid), 0xACDAE51Eu);
    EXPECT_EQ(uint32_t(hut->placementObjectGuid), 0x3E0B455Eu);
    EXPECT_EQ(hut->RAMCount, 337);
    EXPECT_EQ(hut->objectCount, 63);
    EXPECT_EQ(hut->nodesCount, 72);
    EXPECT_EQ(KFTTarget::FindHutData(243), nullptr);
    EXPECT_EQ(KFTTarget::FindHutData(282)->RAMCount, 26) << "the last row";

    for (const auto& [kind, clothing, bench] : {std::tuple{17, false, false}, std::tuple{18, true, false},
                                                std::tuple{25, true, false}, std::tuple{26, false, true},
                                                std::tuple{33, false, true}, std::tuple{34, false, false}}) {
        EXPECT_EQ(KFTTarget::IsClothingType(kind), clothing) << kind;
        EXPECT_EQ(KFTTarget::IsCraftingBenchType(kind), bench) << kind;
    }
    EXPECT_TRUE(KFTTarget::HasPlanType(eKFTType_hut, eKFTType_none));
    EXPECT_FALSE(KFTTarget::HasPlanType(eKFTType_hut, eKFTType_benchRock));
    EXPECT_TRUE(KFTTarget::HasPlanType(eKFTType_none, eKFTType_benchRock));

    Open(eKFTType_tools);
    EXPECT_EQ(Picture("KFT_TitleIcon"), 0x15EF7543u);
}

// ---------------------------------------------------------------- the screen

TEST_F(KFTTargetTest, ReopeningTheSameKindHighlightsTheCellItClosedOnAndAnotherKindStartsAtZero)
{
    AtBench();
    EXPECT_EQ(Get("KFT_SelectedCell"), "0");
    EXPECT_EQ(Highlight(2), "2");
    EXPECT_EQ(Highlight(3), "2") << "past the last record: ignored";
    EXPECT_EQ(Picture("KFT_ObjDisp2D"), 0x5301u) << "the seat's large icon";
    EXPECT_EQ(Picture("KFT_item00"), Record(0).shaderId);
    EXPECT_EQ(Picture("KFT_item03"), UIObjectBase::kBlankShaderID) << "no record there";
    AtBench();
    EXPECT_EQ(Get("KFT_SelectedCell"), "2");
    Open(eKFTType_tools);
    EXPECT_EQ(Get("KFT_SelectedCell"), "0");
    Open(eKFTType_seating);
    EXPECT_EQ(Highlight(5), "0");
    EXPECT_EQ(Get("KFT_ResourceColor0"), "0") << "no wood held";

    // The movie shows record 0 in cell 4; a cell outside the list names no
    // picture.
    Set("KFT_ShadToItem", "4,0");
    EXPECT_EQ(Picture("KFT_item04"), Record(0).shaderId);
    Set("KFT_ShadToItem", "-1,0");
    Set("KFT_ShadToItem", "20,0");
    EXPECT_EQ(Picture("KFT_item19"), UIObjectBase::kBlankShaderID);
}

TEST_F(KFTTargetTest, AcceptingAHeldToolPlanAtTheBenchChargesAtOnceAndTellsTheParentAndTheObject)
{
    Hold(3, 0, 1);
    AtBench();
    UIAUDIO::Instance()->ResetForTest();
    Set("KFT_Accept");
    EXPECT_EQ(Items().GetTokenItemCount(kFlint), 1);
    EXPECT_EQ(Items().GetTokenItemCount(kTwine), 0);
    EXPECT_EQ(KFTTarget::m_planCrafted, kAxe);
    EXPECT_EQ(m_parent.sets, (std::vector<std::pair<std::string, std::string>>{{"KFTNotifyComplete", "0"}}));
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    EXPECT_EQ(Played(), std::vector<uint32_t>{KFTTarget::kAcceptSound});

    // Cancelling from the plans menu: no object's dialog to answer.
    m_parent.sets.clear();
    cXObject::SetOverrideDialogReturnCode(kNoReturnCode);
    GetGameData()->m_CraftingMode = 0;
    Set("KFT_Cancel");
    EXPECT_EQ(m_parent.sets, (std::vector<std::pair<std::string, std::string>>{{"KFTNotifyComplete", "1"}}));
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kNoReturnCode);
    GetGameData()->m_CraftingMode = 3;
    Set("KFT_Cancel");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
}

TEST_F(KFTTargetTest, APlanThatFailsTheRulePlaysTheRefusalAndNothingElse)
{
    Hold(2, 0, 1);
    AtBench();
    ASSERT_EQ(Highlight(1), "1");
    UIAUDIO::Instance()->ResetForTest();
    EXPECT_EQ(Narrow(Text("KFT_ResourceValue1")), "2/5");
    EXPECT_EQ(Get("KFT_ResourceColor1"), "0");
    EXPECT_EQ(Get("KFT_ResourceColor0"), "1");
    EXPECT_EQ(Get("KFT_ResourceColor4"), "2") << "an empty slot";
    Set("KFT_Accept");
    EXPECT_EQ(Played(), std::vector<uint32_t>{KFTTarget::kRefuseSound});
    EXPECT_TRUE(m_parent.sets.empty());
    EXPECT_EQ(Items().GetTokenItemCount(kFlint), 2);
    EXPECT_EQ(KFTTarget::m_planCrafted, 0);
    EXPECT_TRUE(TakeCalls().empty()) << "nothing hidden";
}

TEST_F(KFTTargetTest, AShelterPlanIsChargedAtABenchAndGoesToPlacementFromThePlansMenu)
{
    Hold(0, 2, 0);
    AtBench();
    ASSERT_EQ(Highlight(2), "2");
    Set("KFT_Accept");
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1);
    EXPECT_EQ(m_parent.sets.size(), 1u);
    EXPECT_TRUE(TakeCalls().empty());

    // Away from the bench the seat's station is not met: the cheat lets it
    // through to show where it goes.
    m_parent.sets.clear();
    GetGameData()->m_CraftingMode = 0;
    PLNTarget::m_object = 0;
    PlanManager::cheatIgnoreRequirements = true;
    Open(eKFTType_seating);
    UIAUDIO::Instance()->ResetForTest();
    Set("KFT_Accept");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftHide"});
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1) << "paid once it stands";
    EXPECT_TRUE(m_parent.sets.empty());
    EXPECT_EQ(KFTTarget::m_planCrafted, kSeat);
    EXPECT_EQ(Played(), std::vector<uint32_t>{KFTTarget::kAcceptSound});
    PlanManager::cheatIgnoreRequirements = false;
}

TEST_F(KFTTargetTest, AHutGoesToPlacementOnlyWhenItFitsTheLotsMemoryBudget)
{
    struct Case {
        const char* what;
        int16_t plan;
        float objects;  // on the lot; the meter's scale is 340
        bool hidden;
    };
    const Case cases[] = {
        {"room for 63 more objects", kHut, 100.0f, true},
        {"63 more would fill the lot", kHut, 300.0f, false},
        {"no hut row: no budget to test", kRowlessHut, 300.0f, true},
    };
    for (const Case& c : cases) {
        HouseWithObjects(c.objects);
        Open(eKFTType_hut);
        ASSERT_EQ(Ids(), (std::vector<int16_t>{kHut, kRowlessHut})) << c.what;
        Highlight(c.plan == kHut ? 0 : 1);
        UIAUDIO::Instance()->ResetForTest();
        TakeCalls();
        Set("KFT_Accept");
        EXPECT_EQ(TakeCalls().size(), c.hidden ? 1u : 0u) << c.what;
        EXPECT_EQ(Played(), std::vector<uint32_t>{c.hidden ? KFTTarget::kAcceptSound : KFTTarget::kRefuseSound})
            << c.what;
    }
}

TEST_F(KFTTargetTest, TheTitleNamesTheKindsPlanSectionUnlessABenchOpenedIt)
{
    Open(eKFTType_tools);
    EXPECT_EQ(Narrow(Text("KFT_ScreenTitle")), "Crafting - Tool plans");
    AtBench();
    EXPECT_EQ(Narrow(Text("KFT_ScreenTitle")), "Crafting");
    EXPECT_EQ(Narrow(Text("KFT_PlanName")), "") << "the axe has no catalogue entry";
    Highlight(2);
    EXPECT_EQ(Narrow(Text("KFT_PlanName")), "seat");
    EXPECT_EQ(Narrow(Text("KFT_PlanDescription")), "to sit on");
}

TEST_F(KFTTargetTest, TheScreenHoldsAPauseAndTheCameraRangeForAsLongAsItLives)
{
    EVoksCam* const camera = GameData::GetPlayerCamera();
    ASSERT_NE(camera, nullptr);
    VoksCameraParameters& params = *camera->m_params;
    const float minZoom = params.m_minZoom, maxZoom = params.m_maxZoom;
    const float minTilt = params.m_minTilt, maxTilt = params.m_maxTilt;
    camera->SetMode(EVoksCam::CAM_MODE_TRACK_VOK);
    camera->SetZoom(6.0f);
    camera->SetTilt(10.0f);
    const int32_t pauses = H2DTarget::GetPauseCount();

    Open(eKFTType_tools);
    EXPECT_EQ(H2DTarget::GetPauseCount(), pauses + 1);
    EXPECT_EQ(params.m_minZoom, 8.0f);
    EXPECT_EQ(params.m_maxZoom, 20.0f);
    EXPECT_EQ(params.m_minTilt, 20.0f);
    EXPECT_EQ(params.m_maxTilt, 60.0f);
    EXPECT_EQ(camera->GetZoom(), 8.0f) << "brought into the range";
    EXPECT_EQ(camera->GetTilt(), 20.0f);
    EXPECT_EQ(Played(), std::vector<uint32_t>{KFTTarget::kOpenSound});

    m_page.reset();
    EXPECT_EQ(H2DTarget::GetPauseCount(), pauses);
    EXPECT_EQ(params.m_minZoom, minZoom);
    EXPECT_EQ(params.m_maxZoom, maxZoom);
    EXPECT_EQ(params.m_minTilt, minTilt);
    EXPECT_EQ(params.m_maxTilt, maxTilt);
    EXPECT_EQ(camera->GetZoom(), 6.0f);
    EXPECT_EQ(camera->GetTilt(), 10.0f);
    EXPECT_EQ(camera->GetMode(), EVoksCam::CAM_MODE_TRACK_VOK);
}

}  // namespace kft_target_test
