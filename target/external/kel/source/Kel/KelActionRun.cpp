// The run loop: one stream in its local context, one handler per opcode,
// until End, the end of a bounded range, a Return or a pending throw.
#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "target/external/kel/source/Kel/KelActionDecodedRuns.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelDecodedCode.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"
#include "target/external/kel/source/Kel/string/StringPool.h"

const unsigned char* KelActionInterpreter::runStream(const unsigned char* aActionStream, KelValue* pCurrentContext,
                                                     int nMaxStreamBytes, KelCharacterInst* pParentCharacter)
{
    KelMovieImage image;
    if (!KelFindMovieImage(aActionStream, &image)) {
        // Nothing to run; a bounded range still leaves its one result.
        if (nMaxStreamBytes >= 0) stackPush(gpUndefinedValue);
        return aActionStream;
    }
    return runStreamIn(image.block, image.pItems, aActionStream, pCurrentContext, nMaxStreamBytes, pParentCharacter);
}

const unsigned char* KelActionInterpreter::runStreamIn(const ELoadedBlock& image, const KelItemTable* pItems,
                                                       const unsigned char* aActionStream, KelValue* pCurrentContext,
                                                       int nMaxStreamBytes, KelCharacterInst* pParentCharacter)
{
    const bool bounded = nMaxStreamBytes >= 0;
    if (mnRunDepth >= mnMaxRunDepth) {
        abortExecution();
        if (bounded) stackPush(gpUndefinedValue);
        return aActionStream;
    }
    ++mnRunDepth;
    bool pushedThis = false;
    if (nMaxStreamBytes == -1 && pCurrentContext != nullptr) {
        pushedThis = thisStack.push(pCurrentContext);
        if (!pushedThis) abortExecution();
    }

    LocalContextT ctx{.pInstruction = aActionStream,
                      .pCurrentContext = pCurrentContext,
                      .pCurWith = nullptr,
                      .pRemoveWithAt = nullptr,
                      .pSuper = gpUndefinedValue,
                      .bEncounteredReturn = false,
                      .pParentCharacter = pParentCharacter,
                      .image = image,
                      .pItems = pItems,
                      .pCode = &pItems->Code(),
                      .pRunEnd = nullptr,
                      .pStopAt = nullptr};
    // As a member read: "super" is a plain name and there is no with-object
    // yet, so the path split a variable read starts with would give the same
    // context and name; and the reserved word always answers, so nothing
    // after it differs either. Every call runs this, so the read's places
    // are asked here in its order without the name search of the reserved word.
    const OvStringC& super = StringPool::GetString(SC_super);
    KelValue* found = mpCurrentFunction != nullptr ? mpCurrentFunction->GetInScopeChain(&super) : nullptr;
    if (found == nullptr && pCurrentContext != nullptr && !pCurrentContext->isUndefined()) {
        found = pCurrentContext->objectMemberLookup(pCurrentContext, &super);
        if (found == nullptr) found = pCurrentContext->findSuper();
    }
    ctx.pSuper = found != nullptr ? found : gpUndefinedValue;
    const int32_t savedFrameBase = mnStackFrameBase;
    mnStackFrameBase = stack.size();

    const unsigned char* const imageEnd = image.pBytes + image.nSize;
    ctx.pRunEnd = imageEnd;
    if (bounded && aActionStream < imageEnd && uint64_t(nMaxStreamBytes) < uint64_t(imageEnd - aActionStream)) {
        ctx.pRunEnd = aActionStream + nMaxStreamBytes;
    }
    ctx.noteStop();
    ctx.pCode->Hold();
    // The op of the instruction at the instruction pointer, when known.
    KelDecodedOp* op = &gKelNoInstruction;
    while (!doUnwindStack()) {
        // One test for the with-object's end, the run's end and a Return:
        // pStopAt lies at or before each of them.
        if (ctx.pInstruction >= ctx.pStopAt) [[unlikely]] {
            // The instruction pointer is never null, so no with-object ends at null.
            if (ctx.pRemoveWithAt == ctx.pInstruction) setWith(&ctx, nullptr, nullptr);
            if (ctx.pInstruction >= ctx.pRunEnd || ctx.bEncounteredReturn) {
                // A stream that runs off its image (one never checked) ends there as at an End byte.
                if (ctx.pInstruction >= imageEnd) {
                    if (bounded) stackPush(gpUndefinedValue);
                    break;
                }
                // The opcode byte is taken before a Return or a range's end is noticed.
                ++ctx.pInstruction;
                if (!ctx.bEncounteredReturn) stackPush(gpUndefinedValue);
                break;
            }
        }
        // An op dropped meanwhile names no instruction any more.
        if (op->pOpcode != ctx.pInstruction) [[unlikely]] {
            op = decodedOpAt(&ctx, ctx.pInstruction);
        }
        ++ctx.pInstruction;
        // End has no handler.
        if (op->kind == KelDecodedKind::kEnd) {
            if (bounded) stackPush(gpUndefinedValue);
            break;
        }
        op = runDecoded(&ctx, op);
    }
    ctx.pCode->Let();

    const int above = stack.size() - mnStackFrameBase;
    if (above > 0) stackPop(bounded ? above - 1 : above);
    // The context ends with the stream, and with it the with-object's reference.
    if (ctx.pCurWith != nullptr) ctx.pCurWith->Release();
    mnStackFrameBase = savedFrameBase;
    if (pushedThis) thisStack.pop();
    --mnRunDepth;

    const bool idle = stack.size() == 0 || (stack.size() == 1 && stack.at(0).isTheUndefinedValue());
    if (idle && gpValuesToRelease->GetNumValues() > 0) gpValuesToRelease->ReleaseValues();
    return ctx.pInstruction;
}

void KelActionInterpreter::catchByName(LocalContextT* ctx, uint32_t namePointer)
{
    const char* const text = namePointer != 0 ? ctx->image.ResolveString(namePointer) : nullptr;
    const OvStringC name(text != nullptr ? text : "");
    if (mpCurrentFunction != nullptr) {
        mpCurrentFunction->SetInLocalScope(&name, mpThrownValue);
    } else {
        setVariable(ctx->pCurrentContext, nullptr, &name, mpThrownValue, 1, 1, 0);
    }
}

void KelActionInterpreter::runTry(LocalContextT* ctx)
{
    using R = KelAction_TryCatchFinallyBlock;
    const uint64_t recordAt = KelAlignOffset(uint64_t(ctx->pInstruction - ctx->image.pBytes));
    const unsigned char* const record =
        recordAt <= ctx->image.nSize ? ctx->image.Resolve(uint32_t(recordAt), R::kStoredSize) : nullptr;
    // Prepared streams passed the check; one that did not ends here.
    if (record == nullptr) {
        ctx->pInstruction = ctx->image.pBytes + ctx->image.nSize;
        return;
    }
    const uint64_t tryBytes = StoredGet<R, R::uTryCodeSize>(record);
    const uint64_t catchBytes = StoredGet<R, R::uCatchCodeSize>(record);
    const uint64_t finallyBytes = StoredGet<R, R::uFinallyCodeSize>(record);
    const uint64_t blocksAt = recordAt + R::kStoredSize;
    if (blocksAt + tryBytes + catchBytes + finallyBytes > ctx->image.nSize || tryBytes > INT32_MAX ||
        catchBytes > INT32_MAX || finallyBytes > INT32_MAX) {
        ctx->pInstruction = ctx->image.pBytes + ctx->image.nSize;
        return;
    }
    const uint8_t flags = StoredGet<R, R::uFlags>(record);
    const unsigned char* const tryBlock = ctx->image.pBytes + blocksAt;
    const unsigned char* const catchBlock = tryBlock + tryBytes;
    const unsigned char* const finallyBlock = catchBlock + catchBytes;
    const int sizeBefore = stack.size();
    ctx->pInstruction = finallyBlock + finallyBytes;
    // A try block may reach past its statement into the blocks around it,
    // which then run that code once more at every such level: 2^n runs with
    // no jump back among them. Each statement is therefore a step.
    countStep();

    runStreamIn(ctx->image, ctx->pItems, tryBlock, ctx->pCurrentContext, int(tryBytes), ctx->pParentCharacter);

    if (!mbAbortExecution && hasThrownValue() && (flags & R::kHasCatch) != 0) {
        if ((flags & R::kCatchInRegister) != 0) {
            KelScriptFunctionBase::SetRegisterValue(StoredGet<R, R::uCaughtRegister>(record), mpThrownValue);
        } else {
            catchByName(ctx, StoredGet<R, R::szCaughtVarName>(record));
        }
        clearThrownValue();
        if (!mbAbortExecution) {
            runStreamIn(ctx->image, ctx->pItems, catchBlock, ctx->pCurrentContext, int(catchBytes),
                        ctx->pParentCharacter);
        }
    }

    if (!mbAbortExecution && (flags & R::kHasFinally) != 0) {
        KelValue* const taken = mpThrownValue;
        if (taken != nullptr) {
            taken->AddRef();
            clearThrownValue();
        }
        runStreamIn(ctx->image, ctx->pItems, finallyBlock, ctx->pCurrentContext, int(finallyBytes),
                    ctx->pParentCharacter);
        if (taken != nullptr) {
            if (!doUnwindStack()) throwValue(taken);
            taken->Release();
        }
    }

    if (stack.size() > sizeBefore) stackPop(stack.size() - sizeBefore);
}
