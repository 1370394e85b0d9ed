// The movie characters as the runtime sees them once a movie is resolved,
// reduced for now to what Sound objects and clip actions read: a character's
// type, the animation (the movie's main character) that defines it, a
// sound's host identifier, an animation's character table and export list,
// and a sprite's or loaded movie's timeline. Until
// movie loading joins the runtime, whoever makes a movie fills these; the
// records then become views over the loaded image.
#pragma once

#include <cstdint>

class KelMovie;

enum KelCharacterType : uint32_t {
    KelCharacterType_Shape = 1,
    KelCharacterType_Text = 2,
    KelCharacterType_Font = 3,
    KelCharacterType_Button = 4,
    KelCharacterType_Sprite = 5,
    KelCharacterType_Sound = 6,
    KelCharacterType_Bitmap = 7,
    KelCharacterType_Morph = 8,
    KelCharacterType_Animation = 9,
    KelCharacterType_StaticText = 10,
    KelCharacterType_None = 11,
    KelCharacterType_Video = 12,
};

struct KelCharacter;

struct KelExport {
    const char* szName = nullptr;
    // Index into the animation's character table.
    int32_t nID = 0;
};

struct KelCharacterSound {
    // The host's sound, as its load callback answered it.
    void* zID = nullptr;
};

struct KelCharacterAnimation {
    int32_t nCharacters = 0;
    KelCharacter** apCharacters = nullptr;
    int32_t nExports = 0;
    KelExport* aExports = nullptr;
};

struct KelCharacter {
    KelCharacterType eType = KelCharacterType_None;
    KelCharacter* pParentAnim = nullptr;
    KelCharacterSound sound;
    KelCharacterAnimation animation;
    // Least stand-in: the timeline, which tests give; the record's stored
    // form joins with the movie loader.
    KelMovie* pMovieForTest = nullptr;
};

// Entry index of the animation's character table; null outside it.
inline KelCharacter* KelAnimationCharacterAt(const KelCharacter* animation, int32_t index)
{
    const KelCharacterAnimation& table = animation->animation;
    if (table.apCharacters == nullptr || index < 0 || index >= table.nCharacters) return nullptr;
    return table.apCharacters[index];
}
