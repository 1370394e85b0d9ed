// The in-level state in a small game flow, for worlds that run frames as
// the application does: a menu state calls the level, as the game's flow
// does once a lot is entered, and requests are posted as the in-game screens
// post them. The world passes its frame as a callable.
#pragma once

#include "target/game/hub/GameData.h"
#include "target/game/statemachine/InLevelState.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/M2MTarget.h"
#include "target/game/ui/targets/UITargets.h"

#include <gtest/gtest.h>

#include <cstdint>

class InLevelTestFlow final : public StateMachineFlow {
public:
    InLevelTestFlow() : StateMachineFlow(0, 0x564F4B53) {}
    ~InLevelTestFlow() override { DeleteAllStates(); }
};

class InLevelFlowDriver {
public:
    static constexpr int32_t kMenuState = 9;

    // The flow among the machines, in the menu, then in the level.
    template <class Frame>
    void Enter(Frame frame)
    {
        m_flow.AddState(new StateMachineState(kMenuState));
        m_state = new InLevelStoryState;
        m_flow.AddState(m_state);
        StateMachineManager::GetManager()->AddMachine(&m_flow);
        m_flow.SetNextState(kMenuState, 0.0f);
        frame();
        m_flow.CallState(13);
        frame();
        ASSERT_EQ(m_flow.GetCurStateId(), 13);
    }
    // The flow out of the machines with the game data's screens it made.
    void Leave()
    {
        StateMachineManager::GetManager()->RemoveAllMachines();
        m_flow.Shutdown();
        GameData* const gd = GetGameData();
        delete gd->m_pPAZTarget;
        gd->m_pPAZTarget = nullptr;
        delete gd->m_pM2MTarget;
        gd->m_pM2MTarget = nullptr;
        delete gd->m_pHUDTarget;
        gd->m_pHUDTarget = nullptr;
        delete gd->m_pPDSTarget;
        gd->m_pPDSTarget = nullptr;
        m_flow.DeleteAllStates();
    }
    // Posts the request and runs frames until the state has taken it.
    template <class Frame>
    void Request(StateMachineFlow::eGameState request, Frame frame)
    {
        StateMachineFlow::SetFlowRequest(request);
        for (int i = 0; i < 10 && StateMachineFlow::IsFlowRequestPending(); ++i) frame();
        ASSERT_FALSE(StateMachineFlow::IsFlowRequestPending()) << "request " << request;
    }

    InLevelTestFlow m_flow;
    InLevelStoryState* m_state = nullptr;
};
