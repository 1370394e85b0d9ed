/*
 * Formats one debug line per event, stamped with the frame count, once IsOn says tracing is
 * wanted. That answer is kept in s_flowTrace, which SetOnForTest overwrites. PendingRequest also
 * remembers the last request it saw, so that a repeated one stays silent.
 */
#include "target/game/statemachine/FlowTrace.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"

#include <cstring>
#include <string>

namespace {

// Read once: the argument list does not change while the program runs.
enum class FlowTraceState { kUnread, kOff, kOn };
FlowTraceState s_flowTrace = FlowTraceState::kUnread;
int32_t s_tracedRequest = 0;

}  // namespace

namespace FlowTrace {

bool IsOn()
{
    // _pApp must exist by the first call: without it the answer is off, and it is kept for later
    // calls.
    if (s_flowTrace == FlowTraceState::kUnread)
        s_flowTrace = _pApp && _pApp->GetArg("--trace-flow") ? FlowTraceState::kOn : FlowTraceState::kOff;
    return s_flowTrace == FlowTraceState::kOn;
}

void SetOnForTest(bool on)
{
    s_flowTrace = on ? FlowTraceState::kOn : FlowTraceState::kOff;
    s_tracedRequest = 0;
}

void StageDone(const char* who, int32_t stage)
{
    if (!IsOn()) return;
    const char* const scope = std::strstr(who, "::");
    // Without a "::" the whole name is printed. The precision of %.*s has to be an int.
    const int length = scope ? int(scope - who) : int(std::strlen(who));
    ULMDbgTrace("flow: frame %u %.*s stage %d done\n", unsigned(_framecount), length, who, int(stage));
}

void PendingRequest(int32_t request, int32_t current)
{
    if (request != 0 && request != s_tracedRequest && IsOn())
        ULMDbgTrace("flow: frame %u request %d from %d\n", unsigned(_framecount), int(request), int(current));
    // Updated even when nothing is printed. A 0 between two equal requests makes the second a new
    // one: 5, 5, 0, 5 gives two lines.
    s_tracedRequest = request;
}

void Screen(const char* verb, const char* screen)
{
    if (IsOn()) ULMDbgTrace("flow: frame %u %s screen %s\n", unsigned(_framecount), verb, screen ? screen : "?");
}

void Value(const char* name, int32_t value)
{
    if (IsOn()) ULMDbgTrace("flow: frame %u %s %d\n", unsigned(_framecount), name, int(value));
}

void Dialog(const char* owner, const char* body, const char* const* rows, int32_t count)
{
    if (!IsOn()) return;
    std::string what = body ? body : "a dialog of";
    const char* separator = " ";
    // Rows are listed only without a body. The first separator is a space and later ones are
    // commas, so null entries leave no gap: "a dialog of A, B".
    for (int32_t i = 0; !body && rows && i < count; ++i) {
        if (!rows[i]) continue;
        what += separator;
        what += rows[i];
        separator = ", ";
    }
    ULMDbgTrace("flow: frame %u %s shows %s\n", unsigned(_framecount), owner ? owner : "?", what.c_str());
}

void Caption(const char* name, const char* text, uint32_t icon)
{
    if (!IsOn()) return;
    if (icon == 0)
        ULMDbgTrace("flow: frame %u %s \"%s\"\n", unsigned(_framecount), name ? name : "?", text ? text : "");
    else
        ULMDbgTrace("flow: frame %u %s \"%s\" icon 0x%08X\n", unsigned(_framecount), name ? name : "?",
                    text ? text : "", unsigned(icon));
}

}  // namespace FlowTrace
