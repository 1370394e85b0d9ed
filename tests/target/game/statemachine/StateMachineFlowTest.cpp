// Flow requests: posted by any screen, pending until the flow accepts them.
#include "target/game/statemachine/StateMachineFlow.h"

#include <gtest/gtest.h>

namespace {

// The flow's request and states are static, so they are reset on both sides of each test to keep
// one from seeing another's posts.
class StateMachineFlowTest : public ::testing::Test {
protected:
    void SetUp() override { StateMachineFlow::ResetForTest(); }
    void TearDown() override { StateMachineFlow::ResetForTest(); }
};

TEST_F(StateMachineFlowTest, PostingTheCurrentValueLeavesNothingPending)
{
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    // The reset leaves GAMESTATE_NONE current, so posting it asks for no change.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_NONE);
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());

    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
    StateMachineFlow::AcceptFlowRequest();
    // The accepted HUD is now the current state, so the same value posted again is not pending
    // either.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
}

TEST_F(StateMachineFlowTest, OfTwoPostsOnlyTheLaterIsAcceptedAndTheOldCurrentBecomesTheLast)
{
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_MAINMENU);
    StateMachineFlow::AcceptFlowRequest();

    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
    // There is one slot for a request: this post overwrites the pause menu, which then never
    // becomes the current or the last state.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_WARDROBE);
    EXPECT_TRUE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_WARDROBE);
    EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_MAINMENU);

    StateMachineFlow::AcceptFlowRequest();
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(StateMachineFlow::GetCurrentState(), StateMachineFlow::GAMESTATE_WARDROBE);
    // The last state is the one that was current at the moment of acceptance, not the overwritten
    // request.
    EXPECT_EQ(StateMachineFlow::GetLastState(), StateMachineFlow::GAMESTATE_MAINMENU);
}

TEST_F(StateMachineFlowTest, TheRequestValuesRunWithoutGapsToTheirEnd)
{
    // Three checkpoints pin the numbering: a value inserted or dropped ahead of one shifts it, and
    // the first checkpoint that differs narrows down where.
    EXPECT_EQ(StateMachineFlow::GAMESTATE_PAUSE_DEATH_TOMBSTONE_PLAYER1, 32);
    EXPECT_EQ(StateMachineFlow::GAMESTATE_MEMORY_TARGET_DIRECT, 48);
    EXPECT_EQ(StateMachineFlow::GAMESTATE_MAX, 52);
}

}  // namespace
