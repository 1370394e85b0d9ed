#include "target/external/kel/source/Kel/KelPlayer.h"

#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValue.h"

#include <algorithm>
#include <new>
#include <utility>

uint32_t gnCurTick = 0;
KelAnimationPoolData* gpPool = nullptr;

namespace {

uint32_t TimerBytes(int32_t count)
{
    return static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(KelIntervalTimer));
}

}  // namespace

KelAnimationPoolData::KelAnimationPoolData(const KelInitParmsT& parms)
    : listenerSet(parms.iListenerSetSize),
      gAStickLeft(),
      gAStickRight(),
      aIntervalTimers(nullptr),
      nIntervalTimers(0),
      pDragMC(gpUndefinedValue),
      mDragPos{},
      nXMousePos(0),
      nYMousePos(0),
      nTickNewInstsForTest(0),
      m_iMaxIntervalTimers(std::max(parms.iMaxIntervalFunctions, 0)),
      buttonSet(parms.iButtonSetSize),
      inputSet(parms.iInputSetSize)
{
    pDragMC->AddRef();
    InitStageLists(parms);
    if (m_iMaxIntervalTimers == 0) return;
    void* const block = gpNonGCPoolManager->Allocate(TimerBytes(m_iMaxIntervalTimers));
    aIntervalTimers = static_cast<KelIntervalTimer*>(block);
    for (int32_t i = 0; i < m_iMaxIntervalTimers; ++i) new (&aIntervalTimers[i]) KelIntervalTimer();
}

KelAnimationPoolData::~KelAnimationPoolData()
{
    PreDestroy();
    FreeStageLists();
    if (aIntervalTimers == nullptr) return;
    for (int32_t i = 0; i < m_iMaxIntervalTimers; ++i) aIntervalTimers[i].~KelIntervalTimer();
    gpNonGCPoolManager->Deallocate(aIntervalTimers, TimerBytes(m_iMaxIntervalTimers));
}

void KelAnimationPoolData::RemoveTimer(int index)
{
    KelIntervalTimer& timer = aIntervalTimers[index];
    if (!timer.bValid) return;
    timer.bValid = 0;
    --nIntervalTimers;
    if (KelValue* const function = std::exchange(timer.pCBFunction, nullptr)) function->Release();
    if (KelValue* const context = std::exchange(timer.pContext, nullptr)) context->Release();
    while (timer.pParams.size() > 0) timer.pParams.pop();
    timer.pParams.Free();
}

void KelAnimationPoolData::PreDestroy()
{
    for (int32_t i = 0; i < m_iMaxIntervalTimers; ++i) RemoveTimer(i);
    listenerSet.releaseAll();
    if (KelValue* const dragged = std::exchange(pDragMC, nullptr)) dragged->Release();
    PreDestroyStageLists();
}

void KelAnimationPoolData::SetDragMC(KelValue* value)
{
    KelValue* const next = value != nullptr ? value : gpUndefinedValue;
    next->AddRef();
    if (KelValue* const previous = std::exchange(pDragMC, next)) previous->Release();
}

void KelAnimationPoolData::_tickNewInsts()
{
    ++nTickNewInstsForTest;
}

void KelAnimationPoolData::RegisterReferences() const
{
    RegisterStageLists();
    listenerSet.forEach([](KelValue* listener) { KelValue::sReferenceRegistrationCb(nullptr, listener, "Listener"); });
    if (pDragMC != nullptr && pDragMC->getIsDefined()) KelValue::sReferenceRegistrationCb(nullptr, pDragMC, "DragMC");
    for (int32_t i = 0; i < m_iMaxIntervalTimers; ++i) {
        const KelIntervalTimer& timer = aIntervalTimers[i];
        if (!timer.bValid) continue;
        if (timer.pCBFunction != nullptr) KelValue::sReferenceRegistrationCb(nullptr, timer.pCBFunction, "Timer");
        if (timer.pContext != nullptr) KelValue::sReferenceRegistrationCb(nullptr, timer.pContext, "TimerThis");
        for (int p = 0; p < timer.pParams.size(); ++p) {
            KelValue::sReferenceRegistrationCb(nullptr, timer.pParams.at(p), "TimerParam");
        }
    }
}
