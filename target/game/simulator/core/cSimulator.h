// cSimulator: the simulation driver, holder of the simulator's global
// variables. Until the driver lands this is its least stand-in: the 48
// globals that trees read and write, the player cheat bits, and the
// listeners objects register under their ids (only counted), and the tick
// count, which tests set. No tick.
// The house makes the one simulator; GetSimulator answers it, null before.
#pragma once

#include <cstdint>

class PassiveInfluenceSystem;

class cSimulator {
public:
    static constexpr int32_t kNumGlobals = 48;

    cSimulator() = default;
    cSimulator(const cSimulator&) = delete;
    cSimulator& operator=(const cSimulator&) = delete;

    // Outside 0..47: reads 0, writes drop, no reference.
    int16_t GetGlobal(int32_t index) const;
    void SetGlobal(int32_t index, int16_t value);
    int16_t* GetGlobalRef(int32_t index);

    uint32_t GetPlayerCheatsValue() const { return fPlayerCheats; }
    void SetPlayerCheatsValue(uint32_t bits) { fPlayerCheats = bits; }

    void AddListener(int16_t objectID);
    // Forgets every listener registered under the object's id.
    void RemoveAllForListener(int16_t objectID);
    int32_t CountListeners(int16_t objectID) const;

    // Ticks run since the simulator started.
    int32_t GetTicks() const { return m_fTicks; }
    void SetTicksForTest(int32_t ticks) { m_fTicks = ticks; }

    PassiveInfluenceSystem* GetPassiveInfluenceSystem() { return fPassiveInfluence; }
    void SetPassiveInfluenceSystem(PassiveInfluenceSystem* system) { fPassiveInfluence = system; }

private:
    static constexpr int32_t kMaxListeners = 64;

    int16_t fGlobals[kNumGlobals] = {};
    uint32_t fPlayerCheats = 0;
    int16_t fListeners[kMaxListeners] = {};
    int32_t fNumListeners = 0;
    PassiveInfluenceSystem* fPassiveInfluence = nullptr;
    int32_t m_fTicks = 0;
};

cSimulator* GetSimulator();
// The house's hook (and the tests'): the simulator GetSimulator answers.
void SetSimulator(cSimulator* simulator);
