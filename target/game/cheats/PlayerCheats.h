// PlayerCheats: the capture of the player's cheat codes. Each frame's single
// new button press is kept in a ring of the last six; presses more than a
// second apart, or a press of several buttons or of a button no code uses,
// start the ring afresh. A press that completes a code (in any rotation of
// the ring that starts at a filled entry) toggles its cheat on the hub and
// empties the ring. One instance, g_playerCheats; application thread.
#pragma once

#include "common/engine/core/EClock.h"

#include <cstdint>

class EController;

class PlayerCheats {
public:
    static constexpr int32_t kRingSize = 6;

    void StartClock() { m_cheatClock.Start(); }
    // True when the press completed a code.
    bool Capture(EController* controller);

    EClock m_cheatClock;
    float m_fCurrentMS = 0.0f;
    int32_t m_currentBtnIndex = 0;
    bool m_bPurgeButtons = false;
    uint16_t m_btnMemory[kRingSize] = {};

private:
    static int32_t GetNextIndex(int32_t& index);
    static bool IsSingleButton(uint16_t press);
    void PurgeBtnMemory();
    uint16_t CreateBtnMask() const;
    // Whether the code reads from ring entry start onwards, with wrap-around.
    bool MatchesFrom(int32_t code, int32_t start) const;
};

extern PlayerCheats g_playerCheats;
