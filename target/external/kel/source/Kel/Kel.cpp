#include "target/external/kel/include/kel/Kel.h"

#include "target/external/kel/include/kel/KelXmlInterfaces.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

namespace {

int32_t nSwfVersion = 0;

constexpr int kLevels = 25;
KelValue* gapLevels[kLevels] = {};

bool IsLevel(int level)
{
    return level >= 0 && level < kLevels;
}

}  // namespace

IKelXmlImpl* gpKelXmlImpl = nullptr;

void* IKelXmlImpl::operator new(size_t size)
{
    return gpNonGCPoolManager->Allocate(static_cast<uint32_t>(size));
}

void IKelXmlImpl::operator delete(void* block, size_t size)
{
    if (block != nullptr) gpNonGCPoolManager->Deallocate(block, static_cast<uint32_t>(size));
}

void KelSetXMLImplementor(IKelXmlImpl* impl)
{
    if (impl != nullptr) gpKelXmlImpl = impl;
}

void KelSetSwfVersion(int32_t version)
{
    nSwfVersion = version;
}

int32_t KelGetSwfVersion()
{
    return nSwfVersion;
}

KelValue* _KelGetAnimationAtLevel(int level)
{
    return IsLevel(level) ? gapLevels[level] : nullptr;
}

void KelSetAnimationAtLevelForTest(int level, KelValue* handle)
{
    if (IsLevel(level)) gapLevels[level] = handle;
}

void KelRegisterGlobalReferences()
{
    if (gpObjRegistrationHash != nullptr) gpObjRegistrationHash->RegisterReferences(nullptr);
    if (gpPool != nullptr) gpPool->RegisterReferences();
}
