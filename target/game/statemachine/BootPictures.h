// The resource ids of the boot screens' pictures. They belong to the disc's
// data: the demo disc's writer makes the same. The warning pages follow the
// console's language numbering (SCGetLanguage), the nunchuk picture and the
// language flags the engine's.
#pragma once

#include <cstdint>

namespace BootPictures {

// 0 for every language without pictures of its own.
constexpr uint32_t WarningLanguageIndex(uint8_t scLanguage)
{
    switch (scLanguage) {
        case 3:
            return 1;  // French
        case 2:
            return 2;  // German
        case 5:
            return 3;  // Italian
        case 4:
            return 4;  // Spanish
        case 6:
            return 5;  // Dutch
        default:
            return 0;
    }
}
constexpr uint32_t kWarningLanguages = 6;

constexpr uint32_t NunchukLanguageIndex(int32_t engineLanguage)
{
    switch (engineLanguage) {
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 3;
        case 5:
            return 4;
        case 6:
            return 5;
        case 13:
            return 6;
        default:
            return 0;
    }
}
constexpr uint32_t kNunchukLanguages = 7;

// Page 0 is A, page 1 B; each 4:3 or 16:9.
constexpr uint32_t WarningByIndex(uint32_t index, uint32_t page, bool wide)
{
    return 0x48570000u | index << 8 | page << 4 | (wide ? 1u : 0u);
}
constexpr uint32_t WarningA(uint8_t scLanguage, bool wide)
{
    return WarningByIndex(WarningLanguageIndex(scLanguage), 0, wide);
}
constexpr uint32_t WarningB(uint8_t scLanguage, bool wide)
{
    return WarningByIndex(WarningLanguageIndex(scLanguage), 1, wide);
}

constexpr uint32_t NunchukByIndex(uint32_t index, bool wide)
{
    return 0x4E550000u | index << 4 | (wide ? 1u : 0u);
}
constexpr uint32_t Nunchuk(int32_t engineLanguage, bool wide)
{
    return NunchukByIndex(NunchukLanguageIndex(engineLanguage), wide);
}

constexpr uint32_t kStudioLogo = 0x5F0C4A21;
// The language menu's flags, by menu row.
constexpr uint32_t LanguageFlag(uint32_t row)
{
    return 0x6C616E00u + row;
}

}  // namespace BootPictures
