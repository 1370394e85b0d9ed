// The disc-error screen's messages in eight languages, and the language the
// console layer speaks. Each table holds four messages of 140 16-bit units,
// zero-terminated, in the font's Latin encoding: slot 0 for a disc that
// cannot be read, 1 for an open cover, 2 for no disc and 3 for a wrong one.
// The Japanese table carries the English texts: the system font here draws
// the Latin encoding only, and the game never chooses Japanese.
#pragma once

#include <cstdint>

inline constexpr int kNgcDvdErrorMessages = 4;
inline constexpr int kNgcDvdErrorUnits = 140;
inline constexpr int kNgcDvdErrorLanguages = 8;

using NgcDvdErrorTable = char16_t[kNgcDvdErrorMessages][kNgcDvdErrorUnits];

// The tables one after another, in the order of the names below.
extern const NgcDvdErrorTable kNgcDvdErrorTables[kNgcDvdErrorLanguages];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorEnglish = kNgcDvdErrorTables[0];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorFrench = kNgcDvdErrorTables[1];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorGerman = kNgcDvdErrorTables[2];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorItalian = kNgcDvdErrorTables[3];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorSpanish = kNgcDvdErrorTables[4];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorDutch = kNgcDvdErrorTables[5];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorPortuguese = kNgcDvdErrorTables[6];
inline constexpr const NgcDvdErrorTable& kNgcDvdErrorJapanese = kNgcDvdErrorTables[7];

// The engine's language numbers.
enum : int32_t {
    NGC_LANGUAGE_ENGLISH = 1,
    NGC_LANGUAGE_FRENCH = 2,
    NGC_LANGUAGE_GERMAN = 3,
    NGC_LANGUAGE_ITALIAN = 4,
    NGC_LANGUAGE_SPANISH = 5,
    NGC_LANGUAGE_DUTCH = 6,
    NGC_LANGUAGE_PORTUGUESE = 13,
    NGC_LANGUAGE_JAPANESE = 14,
};

// The language chosen in the game, or -1 to follow the console's setting.
extern int32_t SelectedLanguage;

void NGCSetLanguage(int32_t language);
// The chosen language, else the console's setting in the engine's numbers.
int32_t NGCGetLanguage();
// The message for a drive status in the current language.
const char16_t* ENgcGetDVDErrorString(int32_t dvdError);
