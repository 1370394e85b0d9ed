/*
 * Forwards clock calls to _pClockMan, which must be set before either runs.
 */
#include "common/engine/core/EClock.h"

EClockMan* _pClockMan = nullptr;
EClock _sysclock;

void EClock::Start() { _pClockMan->Start(this); }

float EClock::GetSec() { return _pClockMan->GetSec(this); }

void ResetSysClockForTest() { _sysclock = EClock{}; }
