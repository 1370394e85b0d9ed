// The action interpreter as far as the value system reads it: the operand
// stack that native functions take their arguments from, the this- and
// with-stacks that the names "this" and "super" resolve against, and the
// four registers that start-up clears. Nothing here runs a stream yet: the
// stacks stay empty unless a caller pushes, and the run loop, the register
// block and the stack operations of the opcodes join with the interpreter.
#pragma once

#include "target/external/kel/include/kel/KelInitParms.h"
#include "target/external/kel/source/Kel/KelValue/KelValuePtrStack.h"

class KelValue;

class KelActionInterpreter {
public:
    // Sizes the stacks from the parameters; runs after the value system starts.
    void initialize(const KelInitParmsT& parms);
    // Frees the stacks; values still held are not released here.
    void shutdown();

    // Argument i of a native call: the operand-stack entry at depth i, or
    // the undefined value when the caller passed fewer.
    KelValue* stackAt(int i) const;

    KelValuePtrStack<KelValue>* stack = nullptr;
    KelValuePtrStack<KelValue>* withStack = nullptr;
    KelValuePtrStack<KelValue>* setTargetStack = nullptr;
    KelValuePtrStack<KelValue>* thisStack = nullptr;
    KelValue* apRegisters[4] = {};
};

extern KelActionInterpreter gKelActionInterpreter;
