// The player record's neighbours and the movie runtime's frame timer.
#include "target/game/app/FrameTimer.h"
#include "target/game/app/Player.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/qdata/ObjDefinition.h"
#include "tests/target/game/HubWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds an empty neighbourhood to the hub world, and an object type with its own definition from
// which a test can make a neighbour.
class PlayerTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        // Set after the base class's set-up and cleared before its tear-down, so the global points
        // at m_hood only while the base world stands.
        Globs::pNeighborhood = &m_hood;
        auto* const definition = new ObjDefinitionRecord;
        definition->Set<ObjDefinitionLayout::guid>(0x7E000100);
        m_type.GetDefinitionHolder().SetOwnDefinition(definition);
    }
    void TearDown() override
    {
        Globs::pNeighborhood = nullptr;
        HubWorld::TearDown();
    }

    Neighborhood m_hood;
    ObjSelector m_type;
};

TEST_F(PlayerTest, ThePrimaryNeighbourIsTheFirstMemberThatExists)
{
    Player& player = *GameData::GetPlayer();
    Neighbor* const present = m_hood.AddNewNeighbor(&m_type);
    ASSERT_NE(present, nullptr);
    auto* const family = new FamilyImpl(3);
    family->AddMember(0x0BAD0001);  // member 0: nobody of that GUID
    family->AddMember(present->GetGUID());
    m_hood.AddFamily(family);

    // The player is not told of the change: the selected family is looked up when the neighbour is
    // asked for, so the same player answers differently after the next selection.
    GameData::SetSelectedFamily(3);
    EXPECT_EQ(player.GetPrimaryNeighbor(), present) << "member 0 is missing, member 1 is found";
    GameData::SetSelectedFamily(4);
    EXPECT_EQ(player.GetPrimaryNeighbor(), nullptr) << "no such family";
}

TEST_F(PlayerTest, TheFirstResetMakesThePieMenuAndTheCameraOnce)
{
    Player& player = *GameData::GetPlayer();
    EXPECT_EQ(player.GetPiMenu(), nullptr);
    GetGameData()->GamePlayReset();
    const FlashPiMenu* const menu = player.GetPiMenu();
    const EVoksCam* const camera = player.GetCamera();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(camera, nullptr);
    // The same pointers after a second reset show that it keeps the existing objects; making new
    // ones would leave earlier holders of the pointers with the old ones.
    player.Reset(0);
    EXPECT_EQ(player.GetPiMenu(), menu);
    EXPECT_EQ(player.GetCamera(), camera);
    EXPECT_EQ(Player::GetInteractorColor()->z, 3.0f);
}

TEST_F(PlayerTest, TheFrameTimerResynchronisesOnALongOrBackwardFrame)
{
    EClock clock;
    // The time is set before Timer_Init, so the first frame is measured from 10.0.
    m_clock.m_now = 10.0f;
    ASSERT_TRUE(Timer_Init(&clock));
    // Ticks are milliseconds since the previous frame. A refused frame gives 0 but still becomes
    // the new base: 10.75 counts 50 from 10.7, not 650 from 10.1, and 10.52 counts 20 from 10.5.
    const struct {
        float now;
        uint32_t ticks;
        const char* what;
    } frames[] = {
        {10.1f, 100, "a tenth of a second"},
        {10.7f, 0, "0.6 s: a load or a pause"},
        {10.75f, 50, "counted from the resynchronised time"},
        {10.5f, 0, "the clock went backwards"},
        {10.52f, 20, "and on from there"},
    };
    for (const auto& f : frames) {
        m_clock.m_now = f.now;
        Timer_StartFrame();
        EXPECT_EQ(Timer_GetTicks(), f.ticks) << f.what;
    }
}

}  // namespace
