/*
 * Writes the lines of the animation trace, each stamped with the frame counter, the person and the
 * clip. The four event functions ask IsOn first, so nothing is formatted while the trace is off.
 * The answer lives in one state for the whole program, settled by the first question or set
 * beforehand by a test.
 */
#include "target/game/animation/AnimTrace.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"

namespace {

// Read once: the argument list does not change while the program runs.
enum class State { kUnread, kOff, kOn };
State s_state = State::kUnread;

}  // namespace

namespace AnimTrace {

bool IsOn()
{
    // Without an application object the answer is off, and it is kept: _pApp must be set before
    // the first question.
    if (s_state == State::kUnread) s_state = _pApp && _pApp->GetArg("--trace-anim") ? State::kOn : State::kOff;
    return s_state == State::kOn;
}

void SetOnForTest(bool on) { s_state = on ? State::kOn : State::kOff; }

void RequestStart(int32_t personId, uint32_t clipId)
{
    if (IsOn())
        ULMDbgTrace("anim: frame %u person %d starts clip %08X\n", unsigned(_framecount), int(personId),
                    unsigned(clipId));
}

void RequestEnd(int32_t personId, uint32_t clipId)
{
    if (IsOn())
        ULMDbgTrace("anim: frame %u person %d ends clip %08X\n", unsigned(_framecount), int(personId),
                    unsigned(clipId));
}

void EventDelivered(int32_t personId, uint32_t clipId, int32_t event)
{
    if (IsOn())
        ULMDbgTrace("anim: frame %u person %d clip %08X event %d\n", unsigned(_framecount), int(personId),
                    unsigned(clipId), int(event));
}

void RequestMissing(int32_t personId, uint32_t clipId)
{
    if (IsOn())
        ULMDbgTrace("anim: frame %u person %d misses clip %08X\n", unsigned(_framecount), int(personId),
                    unsigned(clipId));
}

}  // namespace AnimTrace
