// LotManager: what the player achieved on the island as a whole, one for the
// run (Instance). It keeps which of the 27 lots were visited and when each
// was last left, which hold a tiki and which the home tiki, and for each of
// the 72 transitions whether it is open, open to autonomy and used; turns
// story events into openings and unlocks; moves the clock and the weather
// along when people travel; and applies the weather damage a lot took while
// nobody was there. The neighbourhood saves it; trees, the plan manager and
// the game flow ask and tell it. Application thread only.
#pragma once

#include "target/game/simulator/core/LotToLotTransition.h"

#include <cstdint>
#include <initializer_list>

class ReconBuffer;

class LotManager {
public:
    static constexpr int32_t kNumLots = 27;
    static constexpr int32_t kNumTransitions = 72;
    // Transition t's bits at t - 1.
    static constexpr uint8_t kOpenBit = 1;
    static constexpr uint8_t kAutonomyBit = 2;
    static constexpr uint8_t kUsedBit = 4;
    // A lot's flags.
    static constexpr uint16_t kVisitedFlag = 1;
    static constexpr uint16_t kTikiFlag = 2;
    // The constants that say which transitions a new island starts with open.
    static constexpr int16_t kStartConstantsID = 0x200B;

    struct LotData {
        uint16_t m_flags = 0;
        // Game seconds since the epoch.
        int32_t m_exitTime = 0;
    };

    // Made on first use.
    static LotManager* Instance();
    // Test hook: the instance is dropped; the next Instance makes a new one.
    static void ResetForTest();

    LotManager();
    LotManager(const LotManager&) = delete;
    LotManager& operator=(const LotManager&) = delete;

    // A new island: lot 1 visited now, the starting transitions open.
    void Reset();

    // Lots are 1..27; others are neither visited nor hold a tiki.
    bool HasLotBeenVisited(int32_t lot) const;
    bool DoesLotHaveTiki(int32_t lot) const;
    int16_t WhereIsHomeTiki() const { return m_homeTikiLot; }
    void LotEntered(int16_t lot);
    // The shown house's lot was left now; nothing without one in 1..27.
    void SetLotExitTimeNow();
    // Minutes and hours since the shown house's lot was left, into the
    // simulator's globals.
    void SetTimeSinceLastLotExit();
    // 0 outside 1..27; a lot not visited yet takes the current time first.
    int32_t GetEpochSecondsAtLastExit(int16_t lot);

    // Transitions are 1..72; others are closed and unused.
    bool IsTransitionOpen(int32_t t, bool forAutonomy) const;
    bool HasTransitionBeenUsed(int32_t t) const;
    void TransitionUsed(int16_t t) { SetTransitionBits(t, kUsedBit); }
    // Sets bits of transition t; nothing outside 1..72.
    void SetTransitionBits(int32_t t, uint8_t bits);

    void EventHappened(int16_t event);
    void UnlockEverything();

    // The cheapest route to a visited lot over used transitions.
    bool CanVokGetToLot(int16_t neighborID, int8_t fromLot, int8_t toLot, int16_t& energyCost, float& timeCost,
                        uint8_t* path) const;
    void PerformLotToLotTransition(int16_t neighborID, int8_t fromLot, int8_t toLot, int8_t transitionID);
    void ApplyDamageOverTimeOnLotLoad(int8_t lot);

    // Writes 27 lot records and 72 transition bytes; reading keeps what fits
    // of the stored counts and drops the rest.
    void DoStream(ReconBuffer* rb, int32_t version);

    // Test views: lot 1..27's record, transition 1..72's bits.
    const LotData& GetLotDataForTest(int32_t lot) const { return m_lotData[lot - 1]; }
    uint8_t GetTransitionBitsForTest(int32_t t) const { return m_transitionData[t - 1]; }

private:
    static bool IsLot(int32_t lot) { return lot >= 1 && lot <= kNumLots; }
    static bool IsTransition(int32_t t) { return t >= 1 && t <= kNumTransitions; }
    // The lot of the shown house, 0 without one.
    static int32_t CurrentLot();
    void GiveTiki(int32_t lot);
    void OpenTransitions(std::initializer_list<int32_t> ids, uint8_t bits);

    LotData m_lotData[kNumLots];
    int16_t m_homeTikiLot = -1;
    uint8_t m_transitionData[kNumTransitions] = {};
    LotToLotTransition m_lotTransitions;

    static LotManager* s_pInstance;
};
