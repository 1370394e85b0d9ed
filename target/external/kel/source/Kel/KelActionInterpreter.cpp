#include "target/external/kel/source/Kel/KelActionInterpreter.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/KelValue/KelValueVector.h"

#include <algorithm>

KelActionInterpreter gKelActionInterpreter;

KelValue* KelConstantPoolRef::At(int32_t index) const
{
    // The index comes from the movie's data and the dictionary from whichever
    // stream ran DefineDictionary last, so the two are checked against each other here.
    if (index < 0 || index >= nItems || pItemTable == nullptr) return nullptr;
    return pItemTable->At(LoadBE32(apItems + uint32_t(index) * KelConstantPool::kItemSize));
}

bool KelConstantPoolRef::LiesIn(const ELoadedBlock& image) const
{
    const auto first = reinterpret_cast<uintptr_t>(apItems);
    const auto base = reinterpret_cast<uintptr_t>(image.pBytes);
    return apItems != nullptr && first >= base && first - base <= image.nSize &&
           uint64_t(nItems) * KelConstantPool::kItemSize <= image.nSize - (first - base);
}

void KelActionInterpreter::forgetImage(const ELoadedBlock& image)
{
    ++mnImagesGone;
    if (constantPool.LiesIn(image)) constantPool = KelConstantPoolRef();
}

KelConstantPoolRef KelActionInterpreter::restorablePool(const KelConstantPoolRef& saved, uint32_t goneBefore) const
{
    if (mnImagesGone == goneBefore || saved.apItems == nullptr) return saved;
    KelMovieImage image;
    const bool held = KelFindMovieImage(saved.apItems, &image) && image.pItems == saved.pItemTable;
    return held && saved.LiesIn(image.block) ? saved : KelConstantPoolRef();
}

void KelActionInterpreter::initialize(const KelInitParmsT& parms)
{
    stack.Allocate(parms.iStackSize);
    withStack.Allocate(parms.iCallStackDepth);
    setTargetStack.Allocate(parms.iCallStackDepth);
    thisStack.Allocate(parms.iCallStackDepth);
    mnRunDepth = 0;
    mnMaxRunDepth = kRunsPerCall * std::max(parms.iCallStackDepth, 1);
    bShutDown = false;
    mnStackFrameBase = 0;
    mbAbortExecution = false;
    mbUnwind = hasThrownValue();
    mnBackwardBranches = 0;
    constantPool = KelConstantPoolRef();
    KelScriptFunctionBase::InitializeStaticData(parms.iRegArraySize);
}

void KelActionInterpreter::shutdown()
{
    stack.Free();
    withStack.Free();
    setTargetStack.Free();
    thisStack.Free();
    KelScriptFunctionBase::ShutdownStaticData();
    // Its block is the string pools', which go with the runtime.
    gstrTempString.Invalidate();
}

void* KelActionInterpreter::PrepareForExecution(KelActionSetup*)
{
    return KelScriptFunctionBase::PushStaticData();
}

void KelActionInterpreter::CleanupAfterExecution(void* saved, KelActionSetup*)
{
    // An uncaught throw only ends the execution: nothing reports it.
    clearThrownValue();
    mbAbortExecution = false;
    mbUnwind = false;
    mnSteps = 0;
    KelScriptFunctionBase::PopStaticData(saved);
    // The frame's registers hold the objects of the numbers they were given,
    // now queued: on an idle stack they go back to their free lists here,
    // as a run's own temporaries do at its end, for the next entry to take.
    if (stack.size() == 0 && gpValuesToRelease->GetNumValues() > 0) gpValuesToRelease->ReleaseValues();
}

void KelActionInterpreter::throwValue(KelValue* value)
{
    value->AddRef();
    mpThrownValue = value;
    mbUnwind = true;
}

void KelActionInterpreter::clearThrownValue()
{
    KelValue* const value = mpThrownValue;
    mpThrownValue = nullptr;
    mbUnwind = mbAbortExecution;
    if (value != nullptr) value->Release();
}

void KelActionInterpreter::stackSafePop(int n)
{
    if (n > 0) stackPop(n);
}

KelValue* KelActionInterpreter::stackPopNoDec()
{
    if (stack.size() == 0) return nullptr;
    // An entry held in place hands over the reference of its new object;
    // the undefined value is not counted.
    KelValue* const top = stackAt(0);
    stack.removeTop();
    return top;
}

void KelActionInterpreter::stackPushNoInc(KelValue* value)
{
    if (stack.append(KelTaggedValue::Of(value))) return;
    // The stack was handed the reference and cannot keep it.
    abortExecution();
    value->Release();
}

