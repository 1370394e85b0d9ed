/*
 * Runs the credits as a single owned screen inside a pause that lasts as long as the manager.
 * StartCredits swaps the heads-up display for that screen, and the completion message removes it
 * before control passes to the sequence manager. A second start while the screen exists does
 * nothing.
 */
#include "target/game/ui/targets/EndGameCreditsManager.h"

#include "target/game/hub/GameData.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/ui/targets/CRDTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"

EndGameCreditsManager::EndGameCreditsManager()
{
    if (GetGameData()->m_pH2DTarget) H2DTarget::IncPause(false);
}

EndGameCreditsManager::~EndGameCreditsManager()
{
    // This covers a manager deleted before the credits completed; otherwise the pointer is already
    // null and the delete does nothing.
    delete m_pCRDTarget;
    m_pCRDTarget = nullptr;
    if (GetGameData()->m_pH2DTarget) H2DTarget::ReleasePause(false);
}

void EndGameCreditsManager::StartCredits()
{
    if (m_pCRDTarget) return;
    GameData* const gd = GetGameData();
    delete gd->m_pHUDTarget;
    gd->m_pHUDTarget = nullptr;
    if (cSimulator* const sim = GetSimulator()) sim->Pause();
    m_pCRDTarget = new CRDTarget(this);
    m_pCRDTarget->ShowCredits();
}

void EndGameCreditsManager::SetVariable(const char* name, const char*)
{
    if (!varcmp(name, "CRD_Completed")) return;
    if (m_pCRDTarget) {
        m_pCRDTarget->HideCredits();
        delete m_pCRDTarget;
        m_pCRDTarget = nullptr;
    }
    // The sequence manager lets go of this manager here: nothing of it is
    // touched after the call.
    SequenceManager::GetSingleton()->EndCredits();
}
