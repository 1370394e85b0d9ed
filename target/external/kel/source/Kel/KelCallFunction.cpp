// The host's call of a script function: the texts become string values on
// the operand stack, first argument on top, and the function runs with its
// context as this; the text of its result is cut to the caller's buffer.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/string/KelString.h"

#include <cstdarg>

namespace {

constexpr int kMaxCallArguments = 32;

}  // namespace

void KelCallFunction(const char* functionName, char* result, size_t resultSize, const char* target, int count, ...)
{
    if (result != nullptr && resultSize != 0) result[0] = '\0';
    if (!bInitialized || functionName == nullptr || count < 0 || count > kMaxCallArguments) return;
    const char* texts[kMaxCallArguments] = {};
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) texts[i] = va_arg(args, const char*);
    va_end(args);

    KelActionInterpreter& interp = gKelActionInterpreter;
    KelValue* const level0 = _KelGetAnimationAtLevel(0);
    if (level0 == nullptr) return;
    KelValue* context = level0;
    if (target != nullptr) {
        const OvStringC path(target);
        context = interp.getVariable(level0, nullptr, &path, 0, 0, 0);
    }
    const int sizeBefore = interp.stack.size();
    for (int i = count - 1; i >= 0; --i) interp.stackPush(KelString::Create(texts[i] != nullptr ? texts[i] : ""));
    const OvStringC name(functionName);
    KelValue* const function = interp.getVariable(context, nullptr, &name, 0, 0, 0);
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    interp.callFunction(context, function, count);
    interp.CleanupAfterExecution(saved, &setup);
    if (interp.stack.size() <= sizeBefore) return;
    if (result != nullptr) interp.stackAt(0)->toString(result, resultSize);
    interp.stackPop(interp.stack.size() - sizeBefore);
}
