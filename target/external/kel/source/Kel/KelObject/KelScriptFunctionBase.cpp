#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"

#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

#include <algorithm>

int32_t KelScriptFunctionBase::snRegisterBlockSize = 0;
KelValue** KelScriptFunctionBase::spRegBlockBase = nullptr;
KelValue** KelScriptFunctionBase::spRegBlockCurrentFrameBase = nullptr;
int32_t KelScriptFunctionBase::snRegBlockCurrentFrameCount = 0;

void KelScriptFunctionBase::InitializeStaticData(int32_t blockSize)
{
    snRegisterBlockSize = std::max(blockSize, 0);
    spRegBlockBase = new KelValue*[size_t(snRegisterBlockSize)];
    std::fill_n(spRegBlockBase, snRegisterBlockSize, gpUndefinedValue);
    spRegBlockCurrentFrameBase = spRegBlockBase;
    snRegBlockCurrentFrameCount = 0;
}

void KelScriptFunctionBase::ShutdownStaticData()
{
    delete[] spRegBlockBase;
    spRegBlockBase = nullptr;
    spRegBlockCurrentFrameBase = nullptr;
    snRegisterBlockSize = 0;
    snRegBlockCurrentFrameCount = 0;
}

bool KelScriptFunctionBase::IsInBlock(int i)
{
    return i >= 0 && i < snRegisterBlockSize - (spRegBlockCurrentFrameBase - spRegBlockBase);
}

KelValue* KelScriptFunctionBase::GetRegisterValue(int i)
{
    // The console read past the block; here the execution ends instead.
    if (!IsInBlock(i)) {
        gKelActionInterpreter.abortExecution();
        return gpUndefinedValue;
    }
    return spRegBlockCurrentFrameBase[i];
}

void KelScriptFunctionBase::SetRegisterValue(int i, KelValue* value)
{
    if (!IsInBlock(i)) {
        gKelActionInterpreter.abortExecution();
        return;
    }
    snRegBlockCurrentFrameCount = std::max(snRegBlockCurrentFrameCount, i + 1);
    KelReplaceReference(spRegBlockCurrentFrameBase[i], value);
}

void* KelScriptFunctionBase::PushStaticData()
{
    KelValue** const oldBase = spRegBlockCurrentFrameBase;
    spRegBlockCurrentFrameBase += snRegBlockCurrentFrameCount;
    snRegBlockCurrentFrameCount = 0;
    return oldBase;
}

void KelScriptFunctionBase::PopStaticData(void* oldBase)
{
    for (int i = 0; i < snRegBlockCurrentFrameCount; ++i) {
        KelReplaceReference(spRegBlockCurrentFrameBase[i], gpUndefinedValue);
    }
    auto* const base = static_cast<KelValue**>(oldBase);
    snRegBlockCurrentFrameCount = int32_t(spRegBlockCurrentFrameBase - base);
    spRegBlockCurrentFrameBase = base;
}

KelValue* KelScriptFunctionBase::GetInScopeChain(const OvStringC*) const
{
    return nullptr;
}

bool KelScriptFunctionBase::SetWhereExistsInScopeChain(const OvStringC*, KelValue*)
{
    return false;
}

void KelScriptFunctionBase::SetInLocalScope(const OvStringC*, KelValue*) {}

bool KelScriptFunctionBase::ExistsInLocalScope(const OvStringC*) const
{
    return false;
}
