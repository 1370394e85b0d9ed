/*
 * Creates the data behind each kind of character instance and takes it apart in stages.
 * KelNewCharacterInst picks the class, and the constructors size the member table; clips and
 * loaded movies also chain it to the global clip prototype. PreDestroy tears down the display list
 * of a clip, loaded movie or button, DestroyGCPointers drops the references the members hold, and
 * the destructor frees the table itself. The last two are separate steps, so references can be
 * dropped while the instance still exists.
 */
#include "target/external/kel/source/Kel/KelCharacterInst.h"

#include "target/external/kel/source/Kel/KelFile.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelRuntimeRecord.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

namespace {

constexpr int kSpriteHashSize = 8;
constexpr int kButtonHashSize = 4;
constexpr int kTextHashSize = 8;

}  // namespace

KelCharacterInst::KelCharacterInst(int hashSize) : mpNativeHash(new KelNativeHash(hashSize)) {}

KelCharacterInst::~KelCharacterInst()
{
    delete mpNativeHash;
}

void KelCharacterInst::DestroyGCPointers()
{
    // Shapes, static texts and morphs have no table; the flag below is set for them too.
    if (mpNativeHash != nullptr) mpNativeHash->DestroyGCPointers();
    mbGCPointersDestroyed = 1;
}

KelCharacterSpriteInstBase::KelCharacterSpriteInstBase() : KelCharacterInst(kSpriteHashSize)
{
    if (gpGlobalMovieclipPrototype != nullptr) mpNativeHash->Set__Proto__(gpGlobalMovieclipPrototype);
}

KelCharacterSpriteInstBase::~KelCharacterSpriteInstBase()
{
    // Runs before the base destructor, so the record goes while the member table still exists.
    if (bCreatedDynamic != 0) KelFreeRuntimeRecord(pCharacter);
}

void KelCharacterSpriteInstBase::PreDestroy()
{
    displayList.PreDestroy();
}

int KelCharacterAnimationInst::getSwfVersion() const
{
    const KelFile* const file = pCharacter.File();
    return file != nullptr ? file->getSwfVersion() : KelSwfVersionOfImage(nullptr, 0);
}

KelCharacterButtonInst::KelCharacterButtonInst() : KelCharacterInst(kButtonHashSize) {}

void KelCharacterButtonInst::PreDestroy()
{
    displayList.PreDestroy();
}

KelCharacterTextInst::KelCharacterTextInst() : KelCharacterInst(kTextHashSize) {}

KelCharacterInst* KelNewCharacterInst(KelVirtualFunctionTable_Indices kind)
{
    switch (kind) {
        case KelVFT_CharacterShapeInst:
            return new KelCharacterShapeInst();
        case KelVFT_CharacterSpriteInst:
            return new KelCharacterSpriteInst();
        case KelVFT_CharacterButtonInst:
            return new KelCharacterButtonInst();
        case KelVFT_CharacterTextInst:
            return new KelCharacterTextInst();
        case KelVFT_CharacterStaticTextInst:
            return new KelCharacterStaticTextInst();
        case KelVFT_CharacterMorphInst:
            return new KelCharacterMorphInst();
        case KelVFT_CharacterAnimationInst:
            return new KelCharacterAnimationInst();
        default:
            return nullptr;
    }
}

// Defined here because the header only forward-declares KelFile; releasing pFile is compiled with
// the full type.
KelCharacterAnimationInst::~KelCharacterAnimationInst() = default;
