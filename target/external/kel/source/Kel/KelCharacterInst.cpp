#include "target/external/kel/source/Kel/KelCharacterInst.h"

KelMovie* KelCharacterSpriteInstBase::getMovie() const
{
    return pCharacter != nullptr ? pCharacter->pMovieForTest : nullptr;
}
