// State 16 of the game flow: the lot-select map, left for the chosen lot.
#include "target/game/statemachine/VoksMenuStates.h"

#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/app/VoksApp.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/targets/LSMTarget.h"

NeighborhoodState::~NeighborhoodState()
{
    delete m_pLSMTarget;
}

void NeighborhoodState::Startup()
{
    if (_datasetman.IsValid(kMapDatasetID)) _datasetman.AddRefAsync(kMapDatasetID);
    m_datasetLoading = true;
    m_pLSMTarget = nullptr;
}

void NeighborhoodState::Update(float seconds)
{
    StateMachineFlow::Update(seconds);
    if (m_datasetLoading) {
        // A dataset the manager does not know never loads: the map shows
        // without it rather than hold the flow for ever.
        if (_datasetman.IsValid(kMapDatasetID) && !_datasetman.IsLoaded(kMapDatasetID)) return;
        m_datasetLoading = false;
        m_pLSMTarget = new LSMTarget;
        LoadingScreenStateMachine::LoadFinishing();
        GetGameData()->SetBlackGraphicsBackgroundColor();
    }
    if (!IsFlowRequestPending() || !VoksLoadCovers(CLoadingScreen::eLoadingScreenMode_to_lot)) return;
    AcceptFlowRequest();
    if (Neighborhood* const hood = GetNeighborhood())
        if (Family* const family = hood->GetFamily(GameData::GetSelectedFamily()))
            HoodManager::MoveInFamily(EVoksApp::GetStartLot(), family);
    VoksEnterLevel(*this);
}

void NeighborhoodState::Shutdown()
{
    delete m_pLSMTarget;
    m_pLSMTarget = nullptr;
    if (_datasetman.IsValid(kMapDatasetID)) _datasetman.DelRef(kMapDatasetID, ENABLE_CACHING);
    StateMachineFlow::Shutdown();
}
