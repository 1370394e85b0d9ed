// The hut tool on a built 48 x 48 lot with commands given directly: a chair
// as the marker, two hut recipes with 4 x 2 and 5 x 3 footprints, the first
// of two benches. The footprint centred under the marker (an even width too),
// turned with it, walked inwards from the lot's edge to the outermost fit;
// a build refused on unbuildable ground, made once, not again; the cancel,
// the exit and a second start clearing what the first left.
#include "target/game/interactor/HutPlaceManipulator.h"

#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/HUTIO.h"
#include "target/game/ui/targets/HutRecipe.h"
#include "tests/target/game/interactor/ObjectToolWorld.h"
#include "tests/target/game/ui/targets/HutRecipeShelf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using InteractorModule::HutPlaceManipulator;
using InteractorModule::Interactor;
using IIM = InteractorModule::InteractorInputManager;

constexpr int32_t kRecipe4 = 0x4B04;
constexpr int32_t kRecipe5 = 0x4B05;

class TestHutTool : public HutPlaceManipulator {
public:
    void SetPos(const EVec3& pos) { m_pos = pos; }
    void RequestMove() { OnCommandUpdate(IIM::EICMD_CURSOR_TRANSLATE_X, 0.0f); }
};

struct Heard {
    Interactor::ClientNotificationState state;
    int32_t guid;
};
std::vector<Heard> g_heard;

void Listen(Interactor::CallbackData* data)
{
    const auto* const own = static_cast<HutPlaceManipulator::CallbackData*>(data);
    g_heard.push_back({data->state, own->m_ObjSelectorGUID});
}

class HutPlaceManipulatorTest : public ObjectToolWorld {
protected:
    void SetUp() override
    {
        ObjectToolWorld::SetUp();
        m_shelf = std::make_unique<HutRecipeShelf>();
        auto rect = [](int32_t w, int32_t h, std::vector<HutRecipePiece> pieces) {
            HutRecipeFields recipe;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) recipe.footprint.push_back({x, y});
            recipe.pieces = std::move(pieces);
            return recipe;
        };
        m_shelf->Put(kRecipe4, rect(4, 2, {{0, 0, 0, kBenchGUID}, {2, 1, 0, kBenchGUID}}));
        m_shelf->Put(kRecipe5, rect(5, 3, {}));
        InteractorModule::ObjectManipulator::ResetStaticsForTest();
        InteractorModule::HutPlaceManipulator::ResetStaticsForTest();
        UIAUDIO::Instance()->ResetForTest();
        g_heard.clear();
        m_hut = std::make_unique<TestHutTool>();
        m_hut->AttachCamera(m_cam.get());
        UseTool(m_hut.get(), InteractorModule::HUT_PLACE_MANIPULATOR);
    }
    void TearDown() override
    {
        InteractorModule::InteractorManager::ResetForTest();
        m_hut.reset();
        m_shelf.reset();
        ObjectToolWorld::TearDown();
    }

    // Starts a placement of the plan with the chair as its marker, the chair
    // and its grid made movable.
    cXObject* Start(int32_t recipe)
    {
        // The blueprint view, which a build or a cancel leaves.
        TestObjectTool::WantBlueprint(true);
        const HutPlaceManipulator::HutPlaceManipulatorParams params = Plan(recipe);
        m_hut->OnStart(&params);
        return MakeHandMovable(m_hut->GetPlacementObject());
    }
    static HutPlaceManipulator::HutPlaceManipulatorParams Plan(int32_t recipe)
    {
        HutPlaceManipulator::HutPlaceManipulatorParams params;
        params.m_ObjectGUID = uint32_t(kChairGUID);
        params.m_binaryGUID = recipe;
        params.fnNotificationCallBack = Listen;
        return params;
    }
    void MoveTo(int32_t x, int32_t y)
    {
        m_hut->SetPos(OverTile(x, y));
        m_hut->RequestMove();
        m_hut->Update(_dt);
    }
    void Press(IIM::InteractorCommand command) { m_hut->OnCommandPressed(command, 1.0f); }

    HutRecipe* Recipe() const { return m_hut->GetParams().m_pHutRecipe; }
    HUTIO* Reader() const { return m_hut->GetParams().m_pHutio; }
    const CTilePt& Origin() const { return m_hut->GetParams().m_cTilePtLastPlace; }
    static CTilePt WholeTile(const cXObject* object) { return CTilePt(object->GetLocation(), 0); }

    // The bench's lead parts on the lot.
    static int32_t BenchesStanding() { return CountOfType(kBenchLeadGUID, true); }

    std::unique_ptr<HutRecipeShelf> m_shelf;
    std::unique_ptr<TestHutTool> m_hut;
};

TEST_F(HutPlaceManipulatorTest, TheFootprintIsCentredUnderTheMarkerAndTurnsWithIt)
{
    struct Case {
        int32_t recipe;
        int32_t sizeX;
        int32_t sizeY;
        int32_t originY;
    };
    // Width 4 and width 5 both put the origin two tiles low.
    const Case cases[] = {{kRecipe4, 4, 2, 19}, {kRecipe5, 5, 3, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeX);
        cXObject* const marker = Start(c.recipe);
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(Recipe(), nullptr);
        EXPECT_EQ(Recipe()->m_sizeX, c.sizeX);
        EXPECT_EQ(Recipe()->m_sizeY, c.sizeY);
        EXPECT_EQ(Recipe()->m_footprintList.size(), size_t(c.sizeX * c.sizeY));
        MoveTo(20, 20);
        EXPECT_EQ(WholeTile(marker), CTilePt(20, 20, 0));
        EXPECT_EQ(Origin(), CTilePt(18, c.originY, 0));
        cXMTObject* const preview = Reader()->GetPlacementObject();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(WholeTile(preview), CTilePt(18, c.originY, 0));
        // The marker is back in the world at its tile after the preview moved.
        EXPECT_TRUE(marker->IsInWorld());

        // A turn on the same tile moves the preview: its lead, recipe tile
        // (0, 0), turns about the middle tile.
        Press(IIM::EICMD_CURSOR_ROTATE_CCW);
        m_hut->RequestMove();
        m_hut->Update(_dt);
        EXPECT_EQ(marker->GetData(InteractorModule::kObjDataDirection), 2);
        EXPECT_EQ(preview->GetData(InteractorModule::kObjDataDirection), 2);
        const int32_t cx = c.sizeX / 2, cy = c.sizeY / 2;
        EXPECT_EQ(WholeTile(preview), CTilePt(18 + cx + cy, c.originY + cy - cx, 0));
        Press(IIM::EICMD_CANCEL);
    }
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest().size(), 2u);
}

TEST_F(HutPlaceManipulatorTest, AtTheLotsEdgeThePreviewWalksInwardToTheOutermostFit)
{
    struct Case {
        int32_t x, y;
        CTilePt origin;
    };
    // The 5 x 3 hut: straight in from the low x edge; along the diagonal
    // from the corner, so y gives way too although y = 1 would fit.
    const Case cases[] = {{1, 24, CTilePt(1, 23, 0)}, {1, 1, CTilePt(1, 2, 0)}, {46, 46, CTilePt(42, 43, 0)}};
    Start(kRecipe5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MoveTo(c.x, c.y);
        EXPECT_EQ(Origin(), c.origin);
        EXPECT_EQ(WholeTile(Reader()->GetPlacementObject()), c.origin);
        EXPECT_TRUE(Reader()->IsHutPlacementObjectInBounds(Recipe(), c.origin, 0));
    }
}

TEST_F(HutPlaceManipulatorTest, ABuildIsRefusedOnUnbuildableGroundMadeOnceAndNotAgain)
{
    Start(kRecipe4);
    MoveTo(20, 20);
    // One footprint tile may not be built on: the confirm does nothing.
    GetFixedWorld()->SetFlags(CTilePt(21, 20, 1), 0);
    Press(IIM::EICMD_ACCEPT_1);
    EXPECT_TRUE(m_hut->GetPlacementObject().ObjectIsInHand());
    EXPECT_EQ(BenchesStanding(), 0);
    EXPECT_TRUE(g_heard.empty());

    GetFixedWorld()->SetFlags(CTilePt(21, 20, 1), kBuildable);
    Press(IIM::EICMD_ACCEPT_1);
    // The recipe's benches at its tiles (0, 0) and (2, 1) from the origin.
    EXPECT_EQ(BenchesStanding(), 2);
    for (const CTilePt at : {CTilePt(18, 19, 1), CTilePt(20, 20, 1)}) {
        const cXObject* const bench = GetObjectModule()->GetObjectFromID(GetObjectModule()->GetTileObjectID(at));
        ASSERT_NE(bench, nullptr) << at.GetX() << "," << at.GetY();
        EXPECT_EQ(bench->GetGUID(), kBenchLeadGUID);
        EXPECT_TRUE(bench->GetWasPlacedByPlayer());
    }
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].state, Interactor::CNS_OPERATION_STATE_SUCCESS);
    EXPECT_EQ(g_heard[0].guid, kChairGUID);
    EXPECT_FALSE(m_hut->GetPlacementObject().ObjectIsInHand());
    EXPECT_EQ(Recipe(), nullptr);
    EXPECT_EQ(Reader()->GetPlacementObject(), nullptr);
    EXPECT_EQ(CountOfType(kChairGUID), 0);
    EXPECT_TRUE(m_hut->GetIsCursorModelEnabled());

    Press(IIM::EICMD_ACCEPT_1);
    m_hut->Update(_dt);
    EXPECT_EQ(BenchesStanding(), 2);
    EXPECT_EQ(g_heard.size(), 1u);
}

TEST_F(HutPlaceManipulatorTest, CancelExitAndASecondStartLeaveNoPreviewBehind)
{
    Start(kRecipe4);
    MoveTo(20, 20);
    const int32_t gridTile = int32_t(InteractorModule::PlacementObject::kGridTileGUID);
    // The preview's 8 tiles and the marker's grid tile.
    EXPECT_EQ(CountOfType(gridTile), 9);
    // A new placement while one is open: the old preview goes with its reader.
    const HutPlaceManipulator::HutPlaceManipulatorParams again = Plan(kRecipe5);
    m_hut->StartPlacement(&again);
    EXPECT_EQ(Recipe()->m_sizeX, 5);
    EXPECT_EQ(CountOfType(gridTile), 16);

    // Exit is refused while the marker is held.
    Press(IIM::EICMD_EXIT_TOOL);
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(), std::vector<uint32_t>{InteractorModule::PlacementObject::kErrorSound});
    EXPECT_TRUE(g_heard.empty());

    MoveTo(20, 20);
    Press(IIM::EICMD_CANCEL);
    // The preview, the marker and its grid are gone.
    EXPECT_EQ(CountOfType(gridTile), 0);
    EXPECT_EQ(CountOfType(kChairGUID), 0);
    EXPECT_EQ(Reader()->GetPlacementObject(), nullptr);
    EXPECT_EQ(Recipe(), nullptr);
    EXPECT_FALSE(m_hut->GetPlacementObject().ObjectIsInHand());
    EXPECT_EQ(BenchesStanding(), 0);

    Press(IIM::EICMD_CANCEL);
    Press(IIM::EICMD_EXIT_TOOL);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[0].state, Interactor::CNS_SESSION_CANCEL);
    EXPECT_EQ(g_heard[1].state, Interactor::CNS_EXIT_TOOL);
}

TEST_F(HutPlaceManipulatorTest, AnIdNoPlanNamesGivesNoRecipeAndNoPreview)
{
    cXObject* const marker = Start(0x4BFF);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(Recipe()->IsInitialized());
    EXPECT_EQ(Reader()->GetPlacementObject(), nullptr);
    MoveTo(20, 20);
    Press(IIM::EICMD_ACCEPT_1);
    EXPECT_TRUE(m_hut->GetPlacementObject().ObjectIsInHand());
    EXPECT_TRUE(g_heard.empty());
}

}  // namespace
