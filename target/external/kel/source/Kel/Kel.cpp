#include "target/external/kel/include/kel/Kel.h"

#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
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
