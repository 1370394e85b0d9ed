// The demo world's writer: the sizes it takes, and the default neighbourhood
// it writes, read back both as the content tools' file and through the
// game's own import.
#include "platform/dvd/DVDHost.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/NghSectionHeader.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "tools/DefaultNghWriter.h"
#include "tools/DemoObjectModels.h"
#include "tools/DemoWorld.h"
#include "tests/platform/dvd/DiscFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kImageSize = 1003520;

uint32_t CountOf(const std::vector<SaveImageResource>& list, const char (&code)[5])
{
    uint32_t n = 0;
    for (const SaveImageResource& r : list) n += r.type == NghFourCC(code);
    return n;
}

// The demo data set entered and the simulator started over it.
class DemoWorldTest : public testing::Test {
protected:
    void Build(const DemoWorldSize& size, Bytes& image)
    {
        DemoDataSet data(size);
        ASSERT_TRUE(data.Ok()) << data.Status().Message();
        Globs::Startup();
        SetNghResFile(new NghResFile);
        const WriteStatus status = BuildDemoNeighborhood(size, image);
        EXPECT_EQ(GetObjectModule()->GetNumObjects(), 0) << "the live world is left empty";
        Globs::Shutdown();
        Globs::ResetForTest();
        NghResFile::ResetStaticsForTest();
        ASSERT_TRUE(status.Ok()) << status.Message();
    }
};

TEST_F(DemoWorldTest, SizesOutsideWhatTheLotHoldsAreRefused)
{
    struct Case {
        DemoWorldSize size;
        bool ok;
    };
    const Case cases[] = {
        {{1, 0}, true}, {{8, 400}, true}, {{0, 10}, false}, {{9, 10}, false}, {{2, -1}, false}, {{2, 401}, false},
    };
    for (const Case& c : cases) {
        DemoObjectData data;
        EXPECT_EQ(BuildDemoObjectData(c.size, data).Ok(), c.ok) << c.size.people << " people, " << c.size.objects;
        if (c.ok) {
            // The three kinds of object, the grid tile, the people, the menu's
            // floor object, the kitchen's refrigerator and food object, the
            // crafting bench, the three hut types, the demo hut's the hut-place tool's marker, the four
            // plaza counters and the shops' two objects.
            EXPECT_EQ(data.image.files[3].definitions.size(), size_t(3 + 1 + c.size.people + 1 + 2 + 1 + 3 + 4 + 2));
        }
    }
}

// The build tools find their grid tile by GUID: one tile, drawn by its flat
// model.
TEST_F(DemoWorldTest, TheGridTileTypeIsOneTileDrawnByTheFlatTileModel)
{
    DemoDataSet data(DemoWorldSize{});
    ASSERT_TRUE(data.Ok()) << data.Status().Message();
    Globs::Startup();
    ObjSelector* const tile = GetObjectFolder()->GetSelectorByGUID(demo_world::kGridTileGUID);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(ObjSelector::IsSingleTile(tile->GetDefinition()));
    const VECTOR<ObjAnimDef> states = tile->GetResData().objectStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].GetModelID(), demo_objects::kGridTileModelId);
    Globs::Shutdown();
    Globs::ResetForTest();
}

// The crafting bench offers "Craft", and the plans it and the plan menus
// show are unlocked from the start: at the bench only the stone axe, made
// there of two stones and a stick; the seat under seating, needing
// creativity; the hut of plan 244 under huts.
TEST_F(DemoWorldTest, TheCraftingBenchOffersCraftAndOnlyTheToolPlanIsMadeAtIt)
{
    using namespace demo_world;
    DemoDataSet data(DemoWorldSize{});
    ASSERT_TRUE(data.Ok()) << data.Status().Message();
    Globs::Startup();
    PlanManager::ResetForTest();
    PlanManager* const plans = PlanManager::GetInstance();
    ASSERT_NE(plans, nullptr);
    const auto walk = [plans](int32_t kind, int32_t object) {
        std::vector<int16_t> ids;
        for (Plan p = plans->GetPlan(kind, Plan(), object); p; p = plans->GetPlan(kind, p, object))
            ids.push_back(p.ID());
        return ids;
    };
    EXPECT_EQ(walk(0, eKFTType_benchRock), std::vector<int16_t>{kToolPlan});
    EXPECT_EQ(walk(eKFTType_tools, 0), std::vector<int16_t>{kToolPlan});
    EXPECT_EQ(walk(eKFTType_seating, 0), std::vector<int16_t>{kSeatPlan});
    EXPECT_EQ(walk(eKFTType_hut, 0), std::vector<int16_t>{kHutPlan});
    const Plan axe = plans->GetPlanByID(kToolPlan);
    ASSERT_EQ(axe.GetNumberOfResources(), 2);
    EXPECT_EQ(axe.GetResource(0).ID(), kStoneToken);
    EXPECT_EQ(axe.GetResourceCount(0), kAxeStones);
    EXPECT_EQ(axe.GetResource(1).ID(), kStickToken);
    EXPECT_EQ(axe.GetSmallShaderSymbol(), kStoneAxeIcon);
    EXPECT_EQ(plans->GetPlanByID(kSeatPlan).GetRequirementLevel(0), 1);

    ObjSelector* const bench = GetObjectFolder()->GetSelectorByGUID(kCraftingBenchGUID);
    ASSERT_NE(bench, nullptr);
    const ITreeTable* const table = bench->GetTreeTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->CountEntries(), 1);
    EXPECT_EQ(std::u16string(table->GetNthEntry(0)->GetName()), u"Craft");
    PlanManager::ResetForTest();
    Globs::Shutdown();
    Globs::ResetForTest();
}

TEST_F(DemoWorldTest, TheDefaultNeighbourhoodIsALittleEndianVersionElevenImageOfTwentyEightLots)
{
    Bytes image;
    ASSERT_NO_FATAL_FAILURE(Build(DemoWorldSize{3, 7}, image));
    ASSERT_EQ(image.size(), kImageSize);
    // The host section's version word, as the import reads it.
    EXPECT_EQ(image[24576 + 20], 11);
    EXPECT_EQ(image[24576 + 23], 0);

    SaveImageInput read;
    const WriteStatus status = ReadSaveImage(image, true, read);
    ASSERT_TRUE(status.Ok()) << status.Message();
    EXPECT_EQ(CountOf(read.host, "SIMI"), 28u);
    EXPECT_EQ(CountOf(read.host, "HOUS"), 28u);
    EXPECT_EQ(CountOf(read.both, "NGBH"), 1u);
    EXPECT_EQ(CountOf(read.both, "FAMI"), 1u);
    ASSERT_EQ(read.houses.size(), 28u);
    EXPECT_EQ(CountOf(read.houses[0], "ObjM"), 1u) << "lot 1 holds its objects";
    EXPECT_GE(CountOf(read.houses[0], "Arry"), 1u) << "and its grid";
    for (size_t lot = 1; lot < 28; ++lot) {
        EXPECT_EQ(CountOf(read.houses[lot], "Arry"), CountOf(read.houses[0], "Arry")) << "lot " << lot + 1;
        EXPECT_EQ(read.houses[lot].size(), read.houses[0].size()) << "lot " << lot + 1 << ": the bare grid";
    }
}

TEST_F(DemoWorldTest, TheImportFindsFamilyOneWithItsPeopleAndTheMotiveTutorialsGranted)
{
    Bytes image;
    ASSERT_NO_FATAL_FAILURE(Build(DemoWorldSize{3, 4}, image));

    DiscFolder disc;
    disc.Add("demo.ngh", image);
    DVDResetForTest();
    DVDSetRootForHost(disc.Root().c_str());
    DVDInit();
    ASSERT_TRUE(DVDIsMountedForHost()) << DVDGetMountErrorForHost();

    DemoDataSet data(DemoWorldSize{3, 4});
    ASSERT_TRUE(data.Ok());
    Globs::Startup();
    NghResFile* const file = new NghResFile;
    SetNghResFile(file);
    ASSERT_EQ(file->CopyDefaultNghToCache("demo.ngh"), EMC_SUCCESS);
    ASSERT_EQ(file->LoadFromMemoryCardCache(), EMC_SUCCESS);
    Neighborhood* const hood = GetNeighborhood();
    ASSERT_EQ(hood->Load(file), 0);

    const FamilyImpl* const family = hood->GetFamily(1);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->CountMembers(), 3);
    EXPECT_EQ(family->GetHouseNumber(), 1);
    GoalUnlock& unlocks = hood->GetGoalAndUnlockData();
    for (int16_t t = 0; t < 20; ++t)
        EXPECT_EQ(unlocks.IsUnlocked(IGoalUnlock::kUnlockTypeTutorial, t), t >= 8 && t <= 15) << "tutorial " << t;
    Globs::Shutdown();
    Globs::ResetForTest();
    NghResFile::ResetStaticsForTest();
    DVDResetForTest();
}

}  // namespace
