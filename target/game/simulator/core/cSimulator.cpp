#include "target/game/simulator/core/cSimulator.h"

namespace {
cSimulator* s_pSimulator = nullptr;

bool IsGlobal(int32_t index) { return index >= 0 && index < cSimulator::kNumGlobals; }
}  // namespace

cSimulator* GetSimulator() { return s_pSimulator; }
void SetSimulator(cSimulator* simulator) { s_pSimulator = simulator; }

int16_t cSimulator::GetGlobal(int32_t index) const { return IsGlobal(index) ? fGlobals[index] : 0; }

void cSimulator::SetGlobal(int32_t index, int16_t value)
{
    if (IsGlobal(index)) fGlobals[index] = value;
}

int16_t* cSimulator::GetGlobalRef(int32_t index) { return IsGlobal(index) ? &fGlobals[index] : nullptr; }

void cSimulator::AddListener(int16_t objectID)
{
    if (fNumListeners < kMaxListeners) fListeners[fNumListeners++] = objectID;
}

void cSimulator::RemoveAllForListener(int16_t objectID)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < fNumListeners; ++i)
        if (fListeners[i] != objectID) fListeners[kept++] = fListeners[i];
    fNumListeners = kept;
}

int32_t cSimulator::CountListeners(int16_t objectID) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < fNumListeners; ++i) n += fListeners[i] == objectID;
    return n;
}
