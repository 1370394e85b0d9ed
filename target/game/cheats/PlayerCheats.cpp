/*
 * Compares the player's recent button presses with the codes held by the hub. Capture stores an
 * accepted press in the ring, uses the OR of all entries to rule out codes, and has MatchesFrom
 * compare the rest in order. A purge can be requested through m_bPurgeButtons and is carried out
 * just before the next accepted press is stored.
 */
#include "target/game/cheats/PlayerCheats.h"

#include "common/engine/core/EController.h"
#include "target/game/hub/EGlobal.h"

PlayerCheats g_playerCheats;

int32_t PlayerCheats::GetNextIndex(int32_t& index)
{
    index = (index + 1) % kRingSize;
    return index;
}

// Clearing the lowest set bit leaves 0 for a single button: 0x0040 & 0x003F is 0, while 0x0060 &
// 0x005F leaves 0x0040.
bool PlayerCheats::IsSingleButton(uint16_t press) { return press != 0 && (press & (press - 1)) == 0; }

void PlayerCheats::PurgeBtnMemory()
{
    m_bPurgeButtons = false;
    m_currentBtnIndex = 0;
    for (uint16_t& entry : m_btnMemory) entry = 0;
}

uint16_t PlayerCheats::CreateBtnMask() const
{
    uint16_t mask = 0;
    for (const uint16_t entry : m_btnMemory) mask = uint16_t(mask | entry);
    return mask;
}

bool PlayerCheats::MatchesFrom(int32_t code, int32_t start) const
{
    const EGlobal* const hub = GetULMGlobals();
    for (int32_t n = 0; n < EGlobal::kCheatCodeLength; ++n) {
        const uint16_t button = hub->GetPlayerCheatsSequence(code, n);
        if (button == 0) return true;
        if (button != m_btnMemory[(start + n) % kRingSize]) return false;
    }
    return true;
}

bool PlayerCheats::Capture(EController* controller)
{
    if (!controller) return false;
    EGlobal* const hub = GetULMGlobals();
    const auto press = uint16_t(controller->GetBtnPressedMask(EController::kNoFilter) & 0xFFFFu);
    if (!IsSingleButton(press) || (press & hub->GetAllPlayerCheatsMask()) == 0) {
        m_bPurgeButtons = true;
        return false;
    }
    const float now = m_cheatClock.GetSec() * 1000.0f;
    if (now >= m_fCurrentMS + 1000.0f) m_bPurgeButtons = true;
    m_fCurrentMS = now;
    if (m_bPurgeButtons) PurgeBtnMemory();

    m_btnMemory[m_currentBtnIndex] = press;
    const uint16_t pressed = CreateBtnMask();
    bool matched = false;
    for (int32_t code = 0; code < EGlobal::kNumPlayerCheats; ++code) {
        const uint16_t mask = hub->GetPlayerCheatsMask(code);
        // Holding all of a code's buttons is necessary but says nothing of their order. An empty
        // code has mask 0 and would pass that test, so its first entry is checked too.
        if ((mask & pressed) != mask || hub->GetPlayerCheatsSequence(code, 0) == 0) continue;
        int32_t start = m_currentBtnIndex;
        for (int32_t turn = 0; turn < kRingSize; ++turn, GetNextIndex(start)) {
            if (m_btnMemory[start] == 0 || !MatchesFrom(code, start)) continue;
            hub->TogglePlayerCheat(code);
            matched = true;
        }
    }
    if (matched) {
        PurgeBtnMemory();
        return true;
    }
    GetNextIndex(m_currentBtnIndex);
    return false;
}
