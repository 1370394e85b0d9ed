/*
 * Holds the modes in a list, with an iterator marking the current one, to which Update and Draw
 * forward. KillState is a switch to the dummy mode through SetState, so it needs a mode with that
 * id to have been added.
 */
#include "target/game/statemachine/GameStateMan.h"

#include "common/base/tovalloc/OvHeap.h"
#include "target/game/cheats/Cheats.h"
#include "target/game/hub/EGlobal.h"

void* EGameState::operator new(size_t size) noexcept
{
    return MainHeap()->CallocWrapper(1, size, 0);
}

void EGameState::operator delete(void* p) noexcept
{
    MainHeap()->Free(p);
}

void EGameStateMan::AddState(EGameState* mode)
{
    if (!mode) return;
    if (m_gameStateList.AddTail(mode)) mode->SetStateMan(this);
}

EGameState* EGameStateMan::GetCurState() const
{
    return m_nliCurGame ? TNodeList<EGameState*>::GetData(m_nliCurGame) : nullptr;
}

void EGameStateMan::SetState(EGameStateId id)
{
    for (auto it = m_gameStateList.Head(); it; it = TNodeList<EGameState*>::Next(it)) {
        EGameState* const mode = TNodeList<EGameState*>::GetData(it);
        if (mode->GetState() != id) continue;
        // The old mode is still current during its Reset, and the new one already is during its
        // Init. Choosing the current id again resets and restarts that mode.
        if (EGameState* const cur = GetCurState()) cur->Reset(int32_t(id));
        m_nliCurGame = it;
        GetULMGlobals()->_curGameState = id;
        mode->Init(int32_t(id));
        return;
    }
}

void EGameStateMan::KillState()
{
    if (m_nliCurGame) SetState(DummyMode::kId);
}

// With no current mode there is nothing to run, but the tweakables' frame
// still is.
void EGameStateMan::Update()
{
    if (const ECheats* const cheats = GetULMGlobals()->m_pCheats) cheats->Update();
    if (EGameState* const cur = GetCurState()) cur->Update();
}

void EGameStateMan::Draw(ERC* rc)
{
    if (EGameState* const cur = GetCurState()) cur->Draw(rc);
}

void EGameStateMan::DeleteAllStates()
{
    if (EGameState* const cur = GetCurState()) cur->Reset(0);
    // Cleared before the list is, so that nothing reaches a freed node through GetCurState.
    m_nliCurGame = nullptr;
    m_gameStateList.DeleteAll();
    GetULMGlobals()->Reset();
}
