#include "target/external/kel/source/Kel/KelCharacterInst.h"

#include "target/external/kel/source/Kel/KelFile.h"

int KelCharacterAnimationInst::getSwfVersion() const
{
    const KelFile* const file = pCharacter.File();
    return file != nullptr ? file->getSwfVersion() : KelSwfVersionOfImage(nullptr, 0);
}
