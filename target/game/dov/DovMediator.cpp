// The mediator. Delivery walks the listeners by index over the count the
// post started with, so a nested post (which changes nothing in the list)
// is safe; a list changed during delivery is not supported and is traced in
// debug builds, the walk stopping short of entries no longer there.
#include "target/game/dov/DovMediator.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/ui/core/UIDB.h"

#include <algorithm>

DovMediator::~DovMediator()
{
    RemoveAllListeners();
    if (m_pMediatorScene) m_pMediatorScene->Release();
    m_pMediatorScene = nullptr;
}

void DovMediator::AddListener(DovListener* listener)
{
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    listener->SetMediator(this);
    m_listeners.push_back(listener);
    ++m_nListenerGeneration;
}

void DovMediator::RemoveListener(DovListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return;
    listener->SetMediator(nullptr);
    m_listeners.erase(it);
    ++m_nListenerGeneration;
}

void DovMediator::RemoveAllListeners()
{
    for (DovListener* listener : m_listeners) listener->SetMediator(nullptr);
    m_listeners.clear();
    ++m_nListenerGeneration;
}

void DovMediator::PostEvent(const DovEvent& event) const
{
    event.Log();
    const uint32_t generation = m_nListenerGeneration;
    const size_t count = m_listeners.size();
    for (size_t i = 0; i < count && i < m_listeners.size(); ++i) {
        m_listeners[i]->HandleEvent(event);
        if (m_nListenerGeneration == generation) continue;
        ++s_nListenerChangesDuringPost;
#ifndef NDEBUG
        ULMDbgTrace("DovMediator: the listeners changed while event category %d was delivered\n",
                    int(event.GetCategory()));
#endif
        return;
    }
}

// The new reference is taken before the old one goes: setting the scene held,
// whose last reference may be the mediator's, must not delete it.
void DovMediator::SetScene(DovScene* scene)
{
    if (scene) scene->AddRef();
    if (m_pMediatorScene) m_pMediatorScene->Release();
    m_pMediatorScene = scene;
}

void DovMediator::SetControllerFilterId(unsigned filterId, unsigned slot)
{
    if (slot < kNumControllerFilters) m_filterId[slot] = filterId;
}

unsigned DovMediator::GetControllerFilterId(unsigned slot) const
{
    return slot < kNumControllerFilters ? m_filterId[slot] : 0;
}

DovVokDescription* DovMediator::GetEditVokDescription() const
{
    return m_pMediatorVokState ? m_pMediatorVokState->GetVokDescription() : nullptr;
}

void DovMediator::SetDovMode(int32_t mode)
{
    m_nDOVMode = mode;
    UIDB::UIDBSetInt("DOV_mode", mode);
}

void DovMediator::DrawVok(ERC* rc)
{
    if (m_pMediatorVokRenderer) m_pMediatorVokRenderer->Draw(rc);
}

const EController* DovMediator::GetPlayerController()
{
    if (!_pCtrlMan) return nullptr;
    const uint32_t player = _pCtrlMan->GetPlayerControllerIndex();
    if (_pCtrlMan->GetPlayerMapped()) return _pCtrlMan->GetController(player);
    const int32_t active = _pCtrlMan->FindActiveController();
    return active != -1 && uint32_t(active) != player ? _pCtrlMan->GetController(uint32_t(active)) : nullptr;
}
