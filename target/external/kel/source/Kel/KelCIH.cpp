#include "target/external/kel/source/Kel/KelCIH.h"

#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

namespace {

// The member dictionary a new instance starts with.
constexpr int kInstanceHashSize = 8;

// The translate entry (alpha, red, green, blue) of a colour offset property, or -1.
int OffsetChannel(KelProceduralProperty property)
{
    switch (property) {
        case KelProp_RedOffset:
            return 1;
        case KelProp_GreenOffset:
            return 2;
        case KelProp_BlueOffset:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

KelCIH::KelCIH(KelVirtualFunctionTable_Indices kind, KelCIH* parent)
    : KelValueGC(kind, CIH_ONLY),
      matrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      cxform{{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
      pParent(parent),
      pData(nullptr),
      mpNativeHash(kind == KelVFT_CharacterLevelInst ? nullptr : new KelNativeHash(kInstanceHashSize)),
      // nCreatedOnFrame -1 in the low bits below the depth.
      mnDepthWord(0x7FFEu),
      mnState(kVisible)
{
    if (pParent != nullptr) pParent->AddRef();
    setGCRoot(1);
}

KelCIH::~KelCIH()
{
    delete pData;
    delete mpNativeHash;
}

void KelCIH::Release(const char* function, const char* file, int line)
{
    if (getZombieState() == 1 && getRefCount() == 1) return;
    KelValueGC::Release(function, file, line);
}

void KelCIH::setHasClass(int hasClass)
{
    setState(kHasClass, hasClass != 0);
}

void KelCIH::RegisterReferences() const
{
    if (pParent != nullptr && sReferenceRegistrationCb != nullptr) sReferenceRegistrationCb(this, pParent, "Parent");
    if (mpNativeHash != nullptr) mpNativeHash->RegisterReferences(this);
}

void KelCIH::DestroyGCPointers()
{
    if (mpNativeHash != nullptr) mpNativeHash->DestroyGCPointers();
    KelCIH* const parent = pParent;
    pParent = nullptr;
    if (parent != nullptr) parent->Release();
    KelValueGC::DestroyGCPointers();
}

float KelCIH::GetProceduralProperty(KelProceduralProperty property) const
{
    const int channel = OffsetChannel(property);
    if (channel < 0) return -1.0f;
    return cxform.translate[channel] * 255.0f;
}

void KelCIH::setProceduralProperty(KelProceduralProperty property, float value, bool)
{
    const int channel = OffsetChannel(property);
    if (channel < 0) return;
    cxform.translate[channel] = value / 255.0f;
}

KelCIH* KelCIH::getRootAnimation()
{
    for (KelCIH* handle = this; handle != nullptr; handle = handle->pParent) {
        const KelVirtualFunctionTable_Indices kind = handle->getVtblIndex();
        if (kind == KelVFT_CharacterAnimationInst || kind == KelVFT_CharacterLevelInst) return handle;
    }
    return nullptr;
}

void KelCIH::setDepth(int32_t depth)
{
    mnDepthWord = (static_cast<uint32_t>(depth) << 15) | (mnDepthWord & 0x7FFFu);
}

void KelCIH::setZombieSate(int state)
{
    mnState = (mnState & ~(3u << kZombieShift)) | ((static_cast<uint32_t>(state) & 3u) << kZombieShift);
}

void KelCIH::incZombieCount()
{
    mnState += 1u << kZombieCountShift;
}

void KelCIH::decZombieCount()
{
    if (getZombieCount() != 0) mnState -= 1u << kZombieCountShift;
}

KelCharacterSpriteInstBase* KelCIH::getSpritePart() const
{
    if (pData == nullptr || !isSpriteInstBase(false)) return nullptr;
    return static_cast<KelCharacterSpriteInstBase*>(pData);
}

void KelCIH::jumpToFrame(int frame)
{
    KelCharacterSpriteInstBase* const sprite = getSpritePart();
    if (sprite == nullptr) return;
    ++sprite->nJumpsForTest;
    sprite->nLastJumpForTest = frame;
}
