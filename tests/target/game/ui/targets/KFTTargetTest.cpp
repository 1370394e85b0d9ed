// The crafting screen over plans the writers build and a family inventory
// the tests fill: the records and what they take from the inventory, the
// crafting rule and the unavailable list, the tables of title icons and
// huts, and the screen itself: the cell it opens on, what accepting and
// cancelling charge and tell, what goes to placement, the texts, and the
// pause and camera range it holds while it lives.
#include "target/game/ui/targets/KFTTarget.h"

#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "tests/target/game/ui/targets/KFTWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace kft_target_test {

using namespace kft_world;

using KFTTargetTest = KFTWorld;

// ---------------------------------------------------------------- records

TEST_F(KFTTargetTest, ABenchListsEveryKindMadeThereWithItsResourcesInTheirOwnSlotsAndItsMotives)
{
    // Hold takes flint, wood and twine in that order. Two flint and one twine just cover the axe
    // and one wood covers the seat, while the knife needs five flint.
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
    // Slots keep their places and are not closed up: the axe has flint in 0, nothing in 1 and
    // twine in 2. Code that walks the slots has to step over null ones instead of stopping at the
    // first.
    EXPECT_EQ(axe.resources[1], nullptr) << "a count of 0 leaves its slot empty";
    ASSERT_NE(axe.resources[2], nullptr);
    EXPECT_EQ(axe.resources[2]->shaderId, kTwineIcon) << "no small icon: the large one";
    EXPECT_EQ(axe.resources[3], nullptr);
    EXPECT_EQ(Record(2).resources[0]->shaderId, KFTTarget::kResourceIcon) << "no icon at all";
    // The -1 marks an unused motive place, which later shows as an empty value and a blank
    // picture.
    EXPECT_EQ(std::vector<int32_t>(std::begin(axe.motives), std::end(axe.motives)), (std::vector<int32_t>{0, 1, -1}));
    // The two benefits are joined as text, "3" and "5", which is why the expected string is "35"
    // and not a sum.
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

    // The opening object is read from this static, so it has to be cleared before Open for the
    // list to go by kind alone.
    PLNTarget::m_object = 0;
    Open(eKFTType_seating);
    EXPECT_EQ(Ids(), std::vector<int16_t>{kSeat}) << "no object: the kind alone";
    EXPECT_EQ(m_page->GetObject(), eKFTType_none);
    Open(eKFTType_tools);
    EXPECT_EQ(Ids(), (std::vector<int16_t>{kAxe, kKnife}));
    // The list writes a two-digit record index with a comma after it, the last one included. The
    // axe's resources are still held, so it is the absent bench that adds record 0 here.
    EXPECT_EQ(Get("KFT_UnavInv"), "00,01,") << "neither made here, away from the bench";
}

TEST_F(KFTTargetTest, WithNobodySelectedNothingIsHeldUnlessTheResourceCheatOrAuthorModeSaysSo)
{
    // Nine of each is more than the axe needs, so a count of 0 in the first case comes from the
    // missing selection and not from an empty inventory.
    Hold(9, 9, 9);
    struct Case {
        const char* what;
        bool cheat, author;
        int32_t held;
        bool craftable;
    };
    // With either switch on, the held count equals the need, 2 flint for the axe, and not the 9 in
    // the inventory.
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
    // The last case leaves author mode on, and static switches outlive the screen, so both are put
    // back by hand.
    PlanManager::cheatIgnoreResources = false;
    GameData::SetAuthorMode(false);
}

TEST_F(KFTTargetTest, ARequirementShowsItsLevelAfterItsNameOnlyAboveZeroAndMustBeMet)
{
    // Five flint cover the knife, so a refusal below can come only from its requirements.
    Hold(5, 0, 1);
    AtBench();
    const KFTRecord& knife = Record(1);
    ASSERT_NE(knife.PTSs[0], nullptr);
    EXPECT_EQ(Str(knife.PTSs[0]->name), "Cooking: 3");
    // The name stands alone where there is no level to show; the skill above has level 3 and reads
    // "Cooking: 3".
    EXPECT_EQ(Str(knife.PTSs[1]->name), "Knife");
    EXPECT_TRUE(knife.PTSs[2]->satisfied) << "made at the bench it was opened for";
    EXPECT_FALSE(knife.PTSs[0]->satisfied);
    EXPECT_FALSE(m_page->IsCraftingRequirementsMet(&knife)) << "resources held, skill and tool not";
    ASSERT_EQ(Highlight(1), "1");
    EXPECT_EQ(Narrow(Text("KFT_PTSName0")), "Cooking: 3");
    // The colour is "0" for a requirement not met and "1" for one that is; a single unmet one is
    // enough to turn the build callout off.
    EXPECT_EQ(Get("KFT_PTSColor0"), "0");
    EXPECT_EQ(Get("KFT_PTSColor2"), "1");
    EXPECT_EQ(Get("KFT_EnableBuildCallout"), "0");

    PlanManager::cheatIgnoreRequirements = true;
    AtBench();
    // The record is fetched again after the reopening, since knife refers to a record of the
    // screen opened before.
    EXPECT_TRUE(m_page->IsCraftingRequirementsMet(&Record(1))) << "the requirements cheat";
    PlanManager::cheatIgnoreRequirements = false;
    // Null is answered with false, so the rule can be asked without a record at hand.
    EXPECT_FALSE(m_page->IsCraftingRequirementsMet(nullptr));
}

TEST_F(KFTTargetTest, TheTablesGiveTheTitleIconByKindAndTheHutRowByPlan)
{
    // Kind 40 and eKFTType_none share one icon, the fallback for a kind that has no row of its
    // own.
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
    // A plan without a row gives null, so callers have to test the result before reading the
    // counts.
    EXPECT_EQ(KFTTarget::FindHutData(243), nullptr);
    EXPECT_EQ(KFTTarget::FindHutData(282)->RAMCount, 26) << "the last row";

    // The kinds stand on both sides of the range edges: 17 is neither, 18 and 25 are clothing, 26
    // and 33 are benches, and 34 is neither again.
    for (const auto& [kind, clothing, bench] : {std::tuple{17, false, false}, std::tuple{18, true, false},
                                                std::tuple{25, true, false}, std::tuple{26, false, true},
                                                std::tuple{33, false, true}, std::tuple{34, false, false}}) {
        EXPECT_EQ(KFTTarget::IsClothingType(kind), clothing) << kind;
        EXPECT_EQ(KFTTarget::IsCraftingBenchType(kind), bench) << kind;
    }
    // The first argument is the kind and the second the opening object. A hut is listed by kind
    // but not at the rock bench, which agrees with the bench list above that holds no hut.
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
    // The bench lists three records, cells 0 to 2, so 3 is the first cell past the end and the
    // highlight stays on 2.
    EXPECT_EQ(Highlight(3), "2") << "past the last record: ignored";
    EXPECT_EQ(Picture("KFT_ObjDisp2D"), 0x5301u) << "the seat's large icon";
    EXPECT_EQ(Picture("KFT_item00"), Record(0).shaderId);
    EXPECT_EQ(Picture("KFT_item03"), UIObjectBase::kBlankShaderID) << "no record there";
    AtBench();
    // The highlighted cell has to be kept outside the screen object, as this is a newly opened
    // one.
    EXPECT_EQ(Get("KFT_SelectedCell"), "2");
    Open(eKFTType_tools);
    EXPECT_EQ(Get("KFT_SelectedCell"), "0");
    Open(eKFTType_seating);
    // Seating lists one record, so cell 5 is refused and the highlight stays at the 0 that a new
    // kind starts on.
    EXPECT_EQ(Highlight(5), "0");
    EXPECT_EQ(Get("KFT_ResourceColor0"), "0") << "no wood held";

    // The movie shows record 0 in cell 4; a cell outside the list names no
    // picture.
    Set("KFT_ShadToItem", "4,0");
    // The pair is cell first, record second: "4,0" puts record 0's picture in cell 4, which had no
    // record of its own.
    EXPECT_EQ(Picture("KFT_item04"), Record(0).shaderId);
    Set("KFT_ShadToItem", "-1,0");
    Set("KFT_ShadToItem", "20,0");
    // The two requests lie just outside cells 0 to 19; cell 19 staying blank shows that 20 was not
    // pulled back to the last cell.
    EXPECT_EQ(Picture("KFT_item19"), UIObjectBase::kBlankShaderID);
}

TEST_F(KFTTargetTest, AcceptingAHeldToolPlanAtTheBenchChargesAtOnceAndTellsTheParentAndTheObject)
{
    // The axe takes 2 flint and 1 twine, so 3 and 1 leave 1 and 0.
    Hold(3, 0, 1);
    AtBench();
    // Drops the opening sound, so that the list compared below holds just what accepting played.
    UIAUDIO::Instance()->ResetForTest();
    Set("KFT_Accept");
    EXPECT_EQ(Items().GetTokenItemCount(kFlint), 1);
    EXPECT_EQ(Items().GetTokenItemCount(kTwine), 0);
    EXPECT_EQ(KFTTarget::m_planCrafted, kAxe);
    // The parent is told "0" for an accepted plan; the cancel further down sends "1".
    EXPECT_EQ(m_parent.sets, (std::vector<std::pair<std::string, std::string>>{{"KFTNotifyComplete", "0"}}));
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kTrueComplete);
    EXPECT_EQ(Played(), std::vector<uint32_t>{KFTTarget::kAcceptSound});

    // Cancelling from the plans menu: no object's dialog to answer.
    m_parent.sets.clear();
    // Accepting left kTrueComplete here, so the code is cleared first; otherwise a cancel that
    // writes nothing could not be told from one that does.
    cXObject::SetOverrideDialogReturnCode(kNoReturnCode);
    GetGameData()->m_CraftingMode = 0;
    Set("KFT_Cancel");
    EXPECT_EQ(m_parent.sets, (std::vector<std::pair<std::string, std::string>>{{"KFTNotifyComplete", "1"}}));
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kNoReturnCode);
    // With mode 3 an object's dialog is waiting, so the same cancel now answers it with false.
    GetGameData()->m_CraftingMode = 3;
    Set("KFT_Cancel");
    EXPECT_EQ(cXObject::overrideDialogReturnCode, kFalseComplete);
}

TEST_F(KFTTargetTest, APlanThatFailsTheRulePlaysTheRefusalAndNothingElse)
{
    // Two flint and one twine would cover the axe; the knife is short of three flint.
    Hold(2, 0, 1);
    AtBench();
    ASSERT_EQ(Highlight(1), "1");
    UIAUDIO::Instance()->ResetForTest();
    // The text is held over needed. The colours follow the same comparison: "0" for a short slot,
    // "1" for a covered one and "2" for a slot without a resource.
    EXPECT_EQ(Narrow(Text("KFT_ResourceValue1")), "2/5");
    EXPECT_EQ(Get("KFT_ResourceColor1"), "0");
    EXPECT_EQ(Get("KFT_ResourceColor0"), "1");
    EXPECT_EQ(Get("KFT_ResourceColor4"), "2") << "an empty slot";
    Set("KFT_Accept");
    EXPECT_EQ(Played(), std::vector<uint32_t>{KFTTarget::kRefuseSound});
    EXPECT_TRUE(m_parent.sets.empty());
    EXPECT_EQ(Items().GetTokenItemCount(kFlint), 2);
    // The plan's id is recorded on acceptance only, so a refused plan leaves it at 0.
    EXPECT_EQ(KFTTarget::m_planCrafted, 0);
    EXPECT_TRUE(TakeCalls().empty()) << "nothing hidden";
}

TEST_F(KFTTargetTest, AShelterPlanIsChargedAtABenchAndGoesToPlacementFromThePlansMenu)
{
    // The seat costs one wood: accepting at the bench takes 2 down to 1, and the later acceptance
    // for placement must leave that 1 alone.
    Hold(0, 2, 0);
    AtBench();
    ASSERT_EQ(Highlight(2), "2");
    Set("KFT_Accept");
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1);
    EXPECT_EQ(m_parent.sets.size(), 1u);
    // No kftHide was sent, so the bench path finishes without handing over to placement.
    EXPECT_TRUE(TakeCalls().empty());

    // Away from the bench the seat's station is not met: the cheat lets it
    // through to show where it goes.
    m_parent.sets.clear();
    // The mode and the opening object are separate, and both are cleared: the first makes
    // acceptance go to placement, the second stops the list from being a bench's.
    GetGameData()->m_CraftingMode = 0;
    PLNTarget::m_object = 0;
    PlanManager::cheatIgnoreRequirements = true;
    Open(eKFTType_seating);
    UIAUDIO::Instance()->ResetForTest();
    Set("KFT_Accept");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"kftHide"});
    EXPECT_EQ(Items().GetTokenItemCount(kWood), 1) << "paid once it stands";
    EXPECT_TRUE(m_parent.sets.empty());
    // The id is recorded when the plan is accepted, before anything has been placed or paid.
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
    // The hut's row asks for 63 objects. 100 + 63 = 163 stays under the scale of 340, while 300 +
    // 63 = 363 goes over it. The plan without a row is accepted at the same 300 objects.
    const Case cases[] = {
        {"room for 63 more objects", kHut, 100.0f, true},
        {"63 more would fill the lot", kHut, 300.0f, false},
        {"no hut row: no budget to test", kRowlessHut, 300.0f, true},
    };
    for (const Case& c : cases) {
        HouseWithObjects(c.objects);
        // One wood pays for a hut, so a refusal in this test comes from the budget and not from
        // the resources.
        Hold(0, 1, 0);
        Open(eKFTType_hut);
        ASSERT_EQ(Ids(), (std::vector<int16_t>{kHut, kRowlessHut})) << c.what;
        Highlight(c.plan == kHut ? 0 : 1);
        UIAUDIO::Instance()->ResetForTest();
        // Drops whatever calls opening and highlighting made, so the count below is that of
        // accepting alone.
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
    // A plan without a catalogue entry gives an empty name; the seat, record 2, has one and shows
    // both its texts.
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
    // The limits are copied by value because params refers to the camera's live parameters, which
    // the screen overwrites.
    const float minZoom = params.m_minZoom, maxZoom = params.m_maxZoom;
    const float minTilt = params.m_minTilt, maxTilt = params.m_maxTilt;
    camera->SetMode(EVoksCam::CAM_MODE_TRACK_VOK);
    // Zoom 6 and tilt 10 lie below the screen's minimums of 8 and 20, so opening has to move both,
    // and closing has something to put back.
    camera->SetZoom(6.0f);
    camera->SetTilt(10.0f);
    const int32_t pauses = H2DTarget::GetPauseCount();

    Open(eKFTType_tools);
    // The pause is counted, so the test compares with the count before and not with 1; the screen
    // adds one and takes back its own.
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
    // Both values lie outside the screen's range, so finding them again shows that the old zoom
    // and tilt were restored, not just the limits around them.
    EXPECT_EQ(camera->GetZoom(), 6.0f);
    EXPECT_EQ(camera->GetTilt(), 10.0f);
    EXPECT_EQ(camera->GetMode(), EVoksCam::CAM_MODE_TRACK_VOK);
}

}  // namespace kft_target_test
