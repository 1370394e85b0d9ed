#include "target/game/statemachine/FlowTrace.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"

#include <cstring>

namespace {

// Read once: the argument list does not change while the program runs.
enum class FlowTraceState { kUnread, kOff, kOn };
FlowTraceState s_flowTrace = FlowTraceState::kUnread;

}  // namespace

namespace FlowTrace {

bool IsOn()
{
    if (s_flowTrace == FlowTraceState::kUnread)
        s_flowTrace = _pApp && _pApp->GetArg("--trace-flow") ? FlowTraceState::kOn : FlowTraceState::kOff;
    return s_flowTrace == FlowTraceState::kOn;
}

void SetOnForTest(bool on) { s_flowTrace = on ? FlowTraceState::kOn : FlowTraceState::kOff; }

void StageDone(const char* who, int32_t stage)
{
    if (!IsOn()) return;
    const char* const scope = std::strstr(who, "::");
    const int length = scope ? int(scope - who) : int(std::strlen(who));
    ULMDbgTrace("flow: frame %u %.*s stage %d done\n", unsigned(_framecount), length, who, int(stage));
}

void Request(int32_t request, int32_t current)
{
    if (IsOn()) ULMDbgTrace("flow: frame %u request %d from %d\n", unsigned(_framecount), int(request), int(current));
}

void Screen(const char* verb, const char* screen)
{
    if (IsOn()) ULMDbgTrace("flow: frame %u %s screen %s\n", unsigned(_framecount), verb, screen ? screen : "?");
}

void Value(const char* name, int32_t value)
{
    if (IsOn()) ULMDbgTrace("flow: frame %u %s %d\n", unsigned(_framecount), name, int(value));
}

}  // namespace FlowTrace
