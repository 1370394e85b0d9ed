// The hut tool on lot 1 of the demo disc, in the lockstep world of the
// console threads: the disc written as voks-demodisc writes it, the new
// game's neighbourhood loaded and lot 1 in the live world, and the tool
// started on the one-room hut's recipe, read from the disc's archive. The
// hut goes down clear of the landed hut: its pieces stand where the recipe
// puts them, placed by the player, and the lot's rooms are computed again.
#include "target/game/interactor/HutPlaceManipulator.h"

#include "common/engine/resource/KindManagers.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/targets/HutRecipe.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/tools/DemoGameDiscWorld.h"
#include "tools/DemoGameDisc.h"
#include "tools/DemoLevel.h"
#include "tools/DemoWorld.h"
#include "tools/HutRecipeWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using InteractorModule::HutPlaceManipulator;
using IIM = InteractorModule::InteractorInputManager;

class DemoHutTool : public HutPlaceManipulator {
public:
    void SetPos(const EVec3& pos) { m_pos = pos; }
    void RequestMove() { OnCommandUpdate(IIM::EICMD_CURSOR_TRANSLATE_X, 0.0f); }
    static void WantBlueprint() { m_blueprintMode = 1; }
};

class HutPlaceDemoLotTest : public DemoGameDiscWorld {
protected:
    void SetUp() override
    {
        DemoGameDiscWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start());
        _binaryman.Init("binaries");
        _modelman.Init("models");
        _levelman.Init("levels");
        m_bKinds = true;
        // The lot's level says which tiles may be built on; the world takes
        // that from the current house's level as the lot loads.
        m_level = _levelman.AddRef(demo_level::kLevelName);
        ASSERT_NE(m_level, nullptr);
        m_house = std::make_unique<EHouse>();
        m_house->m_pLevel = m_level;
        GetULMGlobals()->_pCurHouse = m_house.get();

        ASSERT_NO_FATAL_FAILURE(StartWorld());
        NghResFile& image = *GetNghResFile();
        ASSERT_EQ(image.CopyDefaultNghToCache(kDemoDefaultNghName), EMC_SUCCESS);
        ASSERT_EQ(image.LoadFromMemoryCardCache(), EMC_SUCCESS);
        ASSERT_EQ(GetNeighborhood()->Load(&image), 0);
        ASSERT_EQ(image.LoadHouseContents(1, nullptr, true), EMC_SUCCESS);
        ASSERT_EQ(GetNeighborhood()->LoadHouse(&image, 1, Globs::kTTNewGame), 0);

        InteractorModule::ObjectManipulator::ResetStaticsForTest();
        HutPlaceManipulator::ResetStaticsForTest();
        m_tool = std::make_unique<DemoHutTool>();
        UseToolForTest(m_tool.get(), InteractorModule::HUT_PLACE_MANIPULATOR);
    }
    void TearDown() override
    {
        InteractorModule::InteractorManager::ResetForTest();
        m_tool.reset();
        InteractorModule::BlueprintInteractor::ResetStaticsForTest();
        // The house is the fixture's, not the globals' to delete.
        GetULMGlobals()->_pCurHouse = nullptr;
        m_house.reset();
        if (m_level) _levelman.DelRef(m_level, DISABLE_CACHING);
        if (m_bKinds) {
            _levelman.Shutdown();
            _modelman.Shutdown();
            _binaryman.Shutdown();
        }
        DemoGameDiscWorld::TearDown();
    }

    // The cursor over a tile's centre (world axes are the tile's swapped).
    void MoveTo(int32_t x, int32_t y)
    {
        m_tool->SetPos(EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f));
        m_tool->RequestMove();
        m_tool->Update(0.02f);
    }
    static const cXObject* StandingOn(int32_t x, int32_t y)
    {
        return GetObjectModule()->GetObjectFromID(GetObjectModule()->GetTileObjectID(x, y));
    }

    bool m_bKinds = false;
    ERLevel* m_level = nullptr;
    std::unique_ptr<EHouse> m_house;
    std::unique_ptr<DemoHutTool> m_tool;
};

TEST_F(HutPlaceDemoLotTest, TheOneRoomHutIsBuiltClearOfTheLandedHut)
{
    DemoHutTool::WantBlueprint();
    HutPlaceManipulator::HutPlaceManipulatorParams params;
    params.m_ObjectGUID = uint32_t(demo_world::kComfortObjectGUID);
    params.m_binaryGUID = int32_t(demo_huts::kOneRoomHutRecipeId);
    m_tool->OnStart(&params);
    const HutRecipe* const recipe = m_tool->GetParams().m_pHutRecipe;
    ASSERT_NE(recipe, nullptr);
    ASSERT_TRUE(recipe->IsInitialized()) << "read from the disc's archive";
    EXPECT_EQ(recipe->m_sizeX, 5);
    EXPECT_EQ(recipe->m_sizeY, 4);

    // The hut's 5 x 4 tiles from (28, 28) lie beside the landed hut, away
    // from the objects' rows and the people's.
    constexpr demo_world::TileRect kLanded = demo_world::kHutRect;
    const CTilePt origin(28, 28, 0);
    ASSERT_GE(origin.GetX(), kLanded.x1);
    cFixedWorld* const world = GetFixedWorld();
    ASSERT_NE(world, nullptr);
    for (int32_t x = 0; x < world->GetXSize(); ++x)
        for (int32_t y = 0; y < world->GetYSize(); ++y) world->SetRoom(CTilePt(x, y, 1), kSplitTileRoomID);

    MoveTo(origin.GetX() + 2, origin.GetY() + 2);
    EXPECT_EQ(m_tool->GetParams().m_cTilePtLastPlace, origin);
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    EXPECT_EQ(m_tool->GetParams().m_pHutRecipe, nullptr) << "built, the recipe is let go";

    const HutRecipeFields built = demo_huts::OneRoomHut();
    ASSERT_EQ(built.pieces.size(), 5u);
    for (const HutRecipePiece& piece : built.pieces) {
        SCOPED_TRACE(testing::Message() << piece.x << "," << piece.y);
        const cXObject* const standing = StandingOn(origin.GetX() + piece.x, origin.GetY() + piece.y);
        ASSERT_NE(standing, nullptr);
        EXPECT_EQ(standing->GetGUID(), piece.guid);
        EXPECT_TRUE(standing->IsInWorld());
        EXPECT_TRUE(standing->GetWasPlacedByPlayer());
    }
    const uint16_t outside = world->GetRoom(CTilePt(origin.GetX() + 1, origin.GetY() + 1, 1));
    const uint16_t landed = world->GetRoom(CTilePt(kLanded.x0 + 1, kLanded.y0 + 1, 1));
    EXPECT_TRUE(VALIDROOMID(outside));
    EXPECT_TRUE(VALIDROOMID(landed));
    EXPECT_NE(outside, landed) << "the landed hut's walls close a room of its own";
}

}  // namespace
