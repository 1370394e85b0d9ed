#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "target/external/kel/source/Kel/KelValue/KelNone.h"

KelActionInterpreter gKelActionInterpreter;

namespace {

void DeleteStack(KelValuePtrStack<KelValue>*& stack)
{
    delete stack;
    stack = nullptr;
}

}  // namespace

void KelActionInterpreter::initialize(const KelInitParmsT& parms)
{
    stack = new KelValuePtrStack<KelValue>(parms.iStackSize);
    withStack = new KelValuePtrStack<KelValue>(parms.iCallStackDepth);
    setTargetStack = new KelValuePtrStack<KelValue>(parms.iCallStackDepth);
    thisStack = new KelValuePtrStack<KelValue>(parms.iCallStackDepth);
}

void KelActionInterpreter::shutdown()
{
    DeleteStack(stack);
    DeleteStack(withStack);
    DeleteStack(setTargetStack);
    DeleteStack(thisStack);
}

KelValue* KelActionInterpreter::stackAt(int i) const
{
    if (stack == nullptr || i < 0 || i >= stack->size()) return gpUndefinedValue;
    return stack->at(i);
}
