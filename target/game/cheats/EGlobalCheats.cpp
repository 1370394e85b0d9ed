// The hub's player cheats: the table of codes written with the defaults and
// the cheat word the codes toggle.
#include "target/game/hub/EGlobal.h"

#include "target/game/hub/GameData.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"

namespace {

// No code is a rotation of itself or of another: the capture compares the
// ring of presses in every rotation, so such a code would toggle twice, or
// toggle a second cheat, on one press.
constexpr uint16_t kPlayerCheatCodes[EGlobal::kNumPlayerCheats][EGlobal::kCheatCodeLength] = {
    {0x0020, 0x0400, 0x0001, 0x0020, 0x0040, 0x0001}, {0x0100, 0x0010, 0x1000, 0x0800, 0x0200, 0x0002},
    {0x0100, 0x0008, 0x0040, 0x0001, 0x0800, 0x1000}, {0x0020, 0x0001, 0x0001, 0x0040, 0x0010, 0x0020},
    {0x0001, 0x0800, 0x1000, 0x1000, 0x0100, 0x0008}, {0x0200, 0x0004, 0x0040, 0x0004, 0x0400, 0x0200},
    {0x0008, 0x0010, 0x0400, 0x0200, 0x0004, 0x0008}, {0x0200, 0x0008, 0x1000, 0x0040, 0x0200, 0x0002},
    {0x0200, 0x0004, 0x0040, 0x0004, 0x0020, 0x0100}, {0x0004, 0x1000, 0x0010, 0x0200, 0x0002, 0x0004},
    {0x0001, 0x0100, 0x1000, 0x0100, 0x0200, 0x0020}, {0x0800, 0x0800, 0x0200, 0x0001, 0x0200, 0x0001},
    {0x0200, 0x0008, 0x0020, 0x0010, 0x0008, 0x1000}, {0x0010, 0x0001, 0x0002, 0x0400, 0x0001, 0x0100},
    {0x0040, 0x1000, 0x0100, 0x0020, 0x0040, 0x0001}, {0x0040, 0x1000, 0x1000, 0x0800, 0x0010, 0x0020},
    {0x0010, 0x0008, 0x0800, 0x0001, 0x0020, 0x0400}, {0x1000, 0x0001, 0x0020, 0x0800, 0x1000, 0x0002},
    {0x0040, 0x0800, 0x0008, 0x0800, 0x0040, 0x0002}, {0x0200, 0x0002, 0x0400, 0x0002, 0x0040, 0x0040},
    {0x0008, 0x1000, 0x0100, 0x1000, 0x0008, 0x0800}, {0x0100, 0x0800, 0x0100, 0x0010, 0x0040, 0x0100},
    {0x0100, 0x0040, 0x0800, 0x0040, 0x0040, 0x0001}, {0x0100, 0x0400, 0x1000, 0x0001, 0x0004, 0x0800},
};

bool IsCheatInRange(int32_t cheat) { return cheat >= 0 && cheat < 32; }

}  // namespace

void EGlobal::InitPlayerCheats()
{
    m_allCheatBtnMask = 0;
    for (int32_t code = 0; code < kNumPlayerCheats; ++code) {
        uint16_t mask = 0;
        for (int32_t i = 0; i < kCheatCodeLength; ++i) {
            m_globCheatSequence[code][i] = kPlayerCheatCodes[code][i];
            mask = uint16_t(mask | kPlayerCheatCodes[code][i]);
        }
        m_globCheatMask[code] = mask;
        m_allCheatBtnMask = uint16_t(m_allCheatBtnMask | mask);
    }
}

void EGlobal::TogglePlayerCheat(int32_t cheat)
{
    if (cheat == 23) {
        UIAUDIO::Instance()->PlaySound(kCheatCode23SoundID);
        return;
    }
    if (!IsCheatInRange(cheat)) return;
    m_globPlayerCheats ^= 1u << cheat;
    bool on = IsPlayerCheatOn(cheat);
    if (on && cheat >= 5 && cheat <= 8) {
        DOVTargetMorvo* const editor = GetGameData()->m_pCharacterTarget;
        if (editor && !DovUtils::UseArchetype())
            editor->AddBonusClothingItem(cheat);
        else
            on = false;  // nothing was given: the bit stays on, the sound says off
    }
    if (Globs::pSound) Globs::pSound->PlayBySource(on ? kCheatOnSoundID : kCheatOffSoundID, 0, -400, false);
}

bool EGlobal::IsPlayerCheatOn(int32_t cheat) const
{
    return IsCheatInRange(cheat % 64) && (m_globPlayerCheats >> (cheat % 64) & 1u) != 0;
}

uint16_t EGlobal::GetPlayerCheatsSequence(int32_t code, int32_t index) const
{
    if (code < 0 || code >= kNumPlayerCheats || index < 0 || index >= kCheatCodeLength) return 0;
    return m_globCheatSequence[code][index];
}

uint16_t EGlobal::GetPlayerCheatsMask(int32_t code) const
{
    return code >= 0 && code < kNumPlayerCheats ? m_globCheatMask[code] : 0;
}
