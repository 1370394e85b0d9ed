// Calls and function definitions: the call primitive every handler and
// method goes through, the call opcodes with their fused and dictionary
// forms, and DefineFunction / DefineFunction2. A script call nests one run
// of its body; the this-stack's capacity bounds the nesting.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "target/external/kel/source/Kel/KelActionOperands.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelActionStreamOperands.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

#include <algorithm>

namespace {

bool IsCallableScript(const KelValue* value)
{
    // The kind alone does not decide: a value of a function kind that is not defined is refused
    // too.
    const int32_t kind = value->getVtblIndex();
    return value->getIsDefined() && (kind == KelVFT_ScriptFunction1 || kind == KelVFT_ScriptFunction2 ||
                                     kind == KelVFT_ScriptFunctionByteCodeBlock);
}

// A clip that can no longer run the function's body.
bool ClipIsGone(KelValue* clip)
{
    if (!clip->getIsDefined()) return true;
    if (!clip->isCIH(false)) return false;
    const auto* const handle = static_cast<const KelCIH*>(clip);
    // Zombie states count only for a level instance; another defined clip passes, and so does a
    // defined value that is no clip.
    return handle->isLevelInst() && (handle->getZombieState() == 0 || handle->getZombieState() == 2);
}

OvStringC CallTextOf(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text;
}

}  // namespace

// Replaces the top nStackParams entries with one result, with pContext as the this-object. A value
// that cannot be called still consumes its arguments and gives undefined, so the stack stays
// balanced for the caller. With 5 entries and 2 arguments, 4 remain.
void KelActionInterpreter::callFunction(KelValue* pContext, KelValue* pFuncDef, int nStackParams)
{
    // The count comes from script, so it is limited to what the stack holds: 9 with 3 entries
    // becomes 3, and a negative count becomes 0.
    const int n = std::clamp(nStackParams, 0, stack.size());
    const int sizeBefore = stack.size() - n;
    const KelConstantPoolRef savedPool = constantPool;
    // Code run by the call can change this count, so the earlier value goes to restorablePool with
    // the saved pool instead of the pool being put back blindly.
    const uint32_t goneBefore = mnImagesGone;
    if (pFuncDef->isNativeFunction()) {
        KelValue* const result = static_cast<KelNativeFunction*>(pFuncDef)->pFunc(pContext, n);
        // The arguments stay on the stack while the native runs, as it is given only their count;
        // they go when the result comes.
        stackPopAndPush(n, OrUndefined(result));
        constantPool = restorablePool(savedPool, goneBefore);
    } else if (IsCallableScript(pFuncDef)) {
        auto* const function = static_cast<KelScriptFunctionBase*>(pFuncDef);
        KelScriptFunctionBase* const savedFunction = mpCurrentFunction;
        mpCurrentFunction = function;
        constantPool = function->GetConstantPool();
        KelValue* const clip = function->mpCIH;
        if (ClipIsGone(clip)) {
            stackPop(n);
            stackPush(gpUndefinedValue);
            // With the clip reference now undefined, later calls of this function leave at the
            // first test in ClipIsGone.
            KelReplaceReference(function->mpCIH, gpUndefinedValue);
        } else if (!thisStack.push(pContext)) {
            abortExecution();
            stackPop(n);
        } else {
            countStep();
            // The body may drop the last other reference to its own function, for example by
            // reassigning the variable that holds it, yet the cleanup below still needs the
            // object.
            KelFastAddRef(function);
            _KelScriptFunctionState state;
            function->SetupBeforeExecution(&state, pContext);
            // Must come before the pop, because the arguments are read from the stack.
            function->SetArguments(stack, n);
            stackPop(n);
            ELoadedBlock image;
            const KelItemTable* items = nullptr;
            // A function with a held image runs inside that image with its item table; otherwise
            // its code is run by address alone.
            if (function->GetHeldImage(&image, &items)) {
                runStreamIn(image, items, function->GetByteCodeBase(), clip, function->GetByteCodeSize(), nullptr);
            } else {
                runStream(function->GetByteCodeBase(), clip, function->GetByteCodeSize(), nullptr);
            }
            function->CleanupAfterExecution(&state);
            KelFastRelease(function);
            thisStack.pop();
        }
        mpCurrentFunction = savedFunction;
        constantPool = restorablePool(savedPool, goneBefore);
    } else {
        stackPop(n);
        stackPush(gpUndefinedValue);
    }
    // A throw leaves no result behind. With 5 entries and 2 arguments sizeBefore is 3, so a stack
    // of 4 after the call is cut back to 3.
    if (hasThrownValue() && stack.size() > sizeBefore) stackPop(stack.size() - sizeBefore);
}

// Expects the callee, or its name, on top, the argument count below it and the arguments under
// that. Both operands are popped before callFunction, which takes its arguments from the top.
void KelActionInterpreter::_FunctionKelActionCallFunction(KelActionInterpreter* interp, LocalContextT* ctx)
{
    KelValue* target = interp->stackAt(0);
    const int n = interp->taggedAt(1).toInteger();
    // An array in the callee's place stands for its first element.
    if (target->isArray()) target = static_cast<KelArray*>(target)->get(0);
    KelValue* function = target;
    KelValue* thisValue = ctx->pCurrentContext;
    // A plain name outside a With, as the path below finds it: in the running
    // function's scope chain, else as a member of a plain object's own
    // dictionary; anything else takes the path below.
    KelValue* known = nullptr;
    const OvStringC* const plain = ctx->pCurWith == nullptr && ctx->pCurrentContext != nullptr
                                       ? KelPlainMemberName(ctx->pCurrentContext, target)
                                       : nullptr;
    if (plain != nullptr && KelIsPlainName(*plain)) {
        // The scope chain is asked first, so a local name hides a member of the same name.
        if (interp->mpCurrentFunction != nullptr) known = interp->mpCurrentFunction->GetInScopeChain(plain);
        if (known == nullptr) known = ctx->pCurrentContext->c_object()->Lookup(plain);
    }
    if (known != nullptr) {
        function = known;
    } else if (target->isString()) {
        const OvStringC path = CallTextOf(target);
        KelValue* context = nullptr;
        OvStringC name;
        getContext(ctx->pCurrentContext, ctx->pCurWith, &path, &context, name);
        KelValue* const lookupIn = context != nullptr ? context : ctx->pCurrentContext;
        function = interp->getVariable(lookupIn, ctx->pCurWith, &name, 1, 1, 0);
        // When the path names a holder, the function is looked up there and the holder becomes the
        // this-object; otherwise the current context serves as both.
        if (context != nullptr) thisValue = context;
    }
    // The stack entry popped next may be the callee's last holder.
    KelFastAddRef(function);
    interp->stackPop(std::min(2, interp->stack.size()));
    interp->callFunction(thisValue, function, n);
    KelFastRelease(function);
}

void KelActionInterpreter::_FunctionKelActionCallFuncAndPop(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // Runs the call and then the pop, in the order two separate opcodes would have.
    _FunctionKelActionCallFunction(interp, ctx);
    _FunctionKelActionPop(interp, ctx);
    interp->idleDrain();
}

void KelActionInterpreter::_FunctionKelActionCallFuncSetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    _FunctionKelActionCallFunction(interp, ctx);
    // The call leaves its result on top, where the assignment finds it as the value, above
    // whatever script pushed before the arguments.
    _FunctionKelActionSetVariable(interp, ctx);
    interp->idleDrain();
}

void KelActionInterpreter::pushDictionaryOperand(LocalContextT* ctx)
{
    const unsigned char* const operand = TakeCompact(ctx, KelOperand::U8);
    if (operand == nullptr) return;
    // The index is one byte, so a fused opcode can reach only entries 0 to 255 of the pool.
    stackPushIndirect(OrUndefined(constantPool.At(LoadU8(operand))));
}

void KelActionInterpreter::_FunctionKelActionDictCallFuncPop(KelActionInterpreter* interp, LocalContextT* ctx)
{
    // The dictionary entry becomes the top of the stack, which is where the call looks for its
    // callee.
    interp->pushDictionaryOperand(ctx);
    _FunctionKelActionCallFuncAndPop(interp, ctx);
}

void KelActionInterpreter::_FunctionKelActionDictCallFuncSetVar(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->pushDictionaryOperand(ctx);
    _FunctionKelActionCallFuncSetVar(interp, ctx);
}

// Builds a function object from the record in the stream and steps over its body, which runs only
// when called. A named function is assigned in the current context; one without a name is left on
// the stack as a value.
void KelActionInterpreter::defineFunction(LocalContextT* ctx, bool second)
{
    const unsigned char* const record =
        TakeAligned(ctx, second ? KelOperand::DefineFunction2 : KelOperand::DefineFunction);
    if (record == nullptr) return;
    const uint64_t codeSize = second ? StoredGet<KelAction_DefineFunction2, KelAction_DefineFunction2::nCodeSize>(record)
                                     : StoredGet<KelAction_DefineFunction, KelAction_DefineFunction::nCodeSize>(record);
    // Kept in 64 bits so that adding the code size cannot wrap. In an image of 100 bytes, a body
    // at 90 may have 10 bytes, ending exactly at 100, but 11 ends the stream.
    const uint64_t bodyAt = uint64_t(ctx->pInstruction - ctx->image.pBytes);
    // A body that would run past the image (a stream never checked) ends the stream.
    if (bodyAt + codeSize > ctx->image.nSize) {
        ctx->pInstruction = ctx->image.pBytes + ctx->image.nSize;
        return;
    }
    ctx->pInstruction += codeSize;
    // The record is passed as an offset from the image's start, so it has meaning only together
    // with that image.
    const uint32_t recordAt = uint32_t(record - ctx->image.pBytes);
    // The function holds its own image only: another movie's dictionary
    // would outlive that movie in it.
    const KelConstantPoolRef pool = constantPool.LiesIn(ctx->image) ? constantPool : KelConstantPoolRef();
    KelScriptFunctionBase* function = nullptr;
    if (second) {
        function = new KelScriptFunction2(mpCurrentFunction, ctx->image, recordAt, pool, ctx->pCurrentContext);
    } else {
        function = new KelScriptFunction1(mpCurrentFunction, ctx->image, recordAt, pool, ctx->pCurrentContext);
    }
    // Holds the object while it is pushed or assigned; the matching Release leaves it to whoever
    // took a reference.
    function->AddRef();
    const char* const name = function->GetName();
    if (name[0] == '\0') {
        stackPush(function);
    } else {
        const OvStringC text(name);
        setVariable(ctx->pCurrentContext, nullptr, &text, function, 1, 1, 0);
    }
    function->Release();
}

void KelActionInterpreter::_FunctionKelActionDefineFunction(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->defineFunction(ctx, false);
}

void KelActionInterpreter::_FunctionKelActionDefineFunction2(KelActionInterpreter* interp, LocalContextT* ctx)
{
    interp->defineFunction(ctx, true);
}
