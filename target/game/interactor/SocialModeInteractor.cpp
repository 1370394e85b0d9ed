/*
 * Runs a passive tool that lives between OnStart and OnStop. Starting clears the last choice and
 * puts two filters of equal priority on the player's controller; stopping closes the menu, takes
 * both filters off that same controller and closes the input session. In between, Update copies
 * the selected person's position into the tool, and ChooseAction records a menu choice that stays
 * readable until the next start or reset.
 */
#include "target/game/hub/GameData.h"
#include "target/game/interactor/SocialModeInteractor.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/targets/HUDTarget.h"

namespace InteractorModule {

namespace {

// Everything but the right stick and the pad's left and right.
constexpr uint32_t kExternalFilterButtons = 0xFF0F5FF3;
// This bit is set in the mask above, so it is taken out again once the filter exists: 0xFF0F5FF3
// without 0x800 is 0xFF0F57F3.
constexpr uint32_t kExternalFilterDroppedButtons = 0x800;
constexpr int32_t kFilterPriority = 100;

}  // namespace

void SocialModeInteractor::OnCreate()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->CreateResources(*this);
    m_ChosenActionID = kNoChoice;
}

void SocialModeInteractor::OnDestroy()
{
    if (InteractorVisualizer* const visualizer = InteractorManager::GetVisualizer())
        visualizer->DestroyResources(*this);
}

void SocialModeInteractor::OnStart(const InteractorParams* params)
{
    // Null params keep the player id already stored, and OnStop closes the session of that id.
    if (params) m_playerId = params->iPlayerID;
    ResetChosenAction();
    m_pFilterController = _pCtrlMan ? _pCtrlMan->GetController(_pCtrlMan->GetPlayerControllerIndex()) : nullptr;
    if (EController* const pad = m_pFilterController) {
        m_externalFilterId =
            pad->AddFilter(kExternalFilterButtons,
                           "Social Mode: external ctrl filter EXCLUDING right analog stick and DPAD left,right",
                           kFilterPriority);
        pad->RemoveBtnFromFilter(m_externalFilterId, kExternalFilterDroppedButtons);
        pad->RemoveCmdFromFilter(m_externalFilterId, ECTRL_CMD_OPEN_XAM_BASE);
        m_internalFilterId = pad->AddFilter(0, "Social Mode: internal ctrl filter", kFilterPriority);
    }
    ResetInputState();
}

void SocialModeInteractor::OnStop()
{
    if (HUDTarget* const hud = GetGameData()->m_pHUDTarget) hud->CloseMenu(false);
    if (EController* const pad = m_pFilterController) {
        pad->RemoveFilter(m_internalFilterId);
        pad->RemoveFilter(m_externalFilterId);
    }
    m_pFilterController = nullptr;
    // With the pointer and both ids cleared, a second stop removes no filter twice.
    m_internalFilterId = 0;
    m_externalFilterId = 0;
    if (InteractorInputManager* const input = InteractorManager::GetInputManager()) input->CloseSession(m_playerId);
}

void SocialModeInteractor::Update(float dt)
{
    Interactor::Update(dt);
    // Meant to run only while a person is selected; without one the tool
    // stays where it was.
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const SAnimator2* const animator = person ? person->GetSAnimator() : nullptr;
    if (animator) m_pos = animator->GetEngineFormatPos();
}

void SocialModeInteractor::ResetInputState()
{
    Interactor::ResetInputState();
    m_bAction = false;
}

bool SocialModeInteractor::ChooseAction(Interaction* ia)
{
    // A null interaction still counts as an answer: it stores -2, which a reader can tell from the
    // -1 of no answer yet.
    m_ChosenActionID = ia ? ia->GetTreeTabEntryIndex() : kChoseNothing;
    return true;
}

}  // namespace InteractorModule
