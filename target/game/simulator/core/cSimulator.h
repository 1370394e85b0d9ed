// cSimulator: the one simulator of the loaded lot. Live mode calls Simulate
// once a frame; it turns the frame's time into fixed 42 ms ticks of
// speed-scaled time, and each tick runs every object once in id order,
// moves the game clock two seconds and runs the per-tick services. It holds
// the simulator globals that trees read and write by number (clock, speed,
// pause flags, money, lot flags), the game clock, the simulator's own random
// stream, the controller listeners that trees register, and its record in a
// lot's save ('SIMI'). The house makes, initialises and deletes it;
// everything else reaches it through GetSimulator. Application thread only.
#pragma once

#include "common/engine/core/EControllerCommands.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/objectdata/Commander.h"

#include <cstdint>
#include <memory>
#include <vector>

class EController;
class PassiveInfluenceSystem;
class ReconBuffer;
class cXObject;

namespace Weather {
struct DamageEvent;
}

class cSimulator : public Commander {
public:
    // Globals 0..47 are saved and addressable by trees; 48 is held and served
    // by GetGlobal and SetGlobal only.
    static constexpr int32_t kNumGlobals = 48;
    static constexpr int32_t kNumGlobalSlots = 49;

    enum GlobalIndex : int16_t {
        kGlobalHour = 0,
        kGlobalDay = 1,
        kGlobalRaining = 2,
        kGlobalSelectedPerson = 3,
        kGlobalTimeOfDay = 4,
        kGlobalMinute = 5,
        kGlobalSecond = 6,
        kGlobalMonth = 7,
        kGlobalYear = 8,
        kGlobalCurrentHouse = 10,
        kGlobalHomeTikiLot = 11,
        kGlobalTwelve = 12,
        kGlobalFundsLow = 13,
        kGlobalFundsHigh = 14,
        kGlobalLanguage = 15,
        kGlobalSpeed = 16,
        kGlobalPauseFlags = 17,
        kGlobalLoadSpeed = 18,
        kGlobalMode = 19,
        kGlobalKeptAcrossLots = 20,
        kGlobalKeptAcrossStreams = 25,
        kGlobalDaysPassed = 28,
        kGlobalDaysInMonth = 29,
        kGlobalFreeWill = 30,
        kGlobalCheatsHigh = 32,
        kGlobalObjectsValueLow = 33,
        kGlobalObjectsValueHigh = 34,
        kGlobalArchValueLow = 35,
        kGlobalArchValueHigh = 36,
        kGlobalMinutesSinceLot = 37,
        kGlobalHoursSinceLot = 38,
        kGlobalAutonomy = 39,
        kGlobalNoDepreciation = 41,
        kGlobalCheatsLow = 46,
        kGlobalFreeWillClassic = 47,
    };

    enum Mode : int16_t { kNotRunning = 0, kZadMode = 1, kBuildMode = 2, kBuyMode = 3, kAuthorMode = 4 };
    enum ZadSpeed : int16_t { kSpeedMed = 0, kSpeedSlow = -1, kSpeedFast = -2, kSpeedVeryFast = -3 };
    using TimeOfDay = GameTime::TimeOfDay;
    static constexpr TimeOfDay kDay = GameTime::kDay;
    static constexpr TimeOfDay kDusk = GameTime::kDusk;
    static constexpr TimeOfDay kNight = GameTime::kNight;
    static constexpr TimeOfDay kDawn = GameTime::kDawn;

    static constexpr float SPEED_MULTIPLIER_REGULAR = 1.0f;
    static constexpr float kMaxFrameMs = 66.67f;
    static constexpr float kMaxElapsedMs = 2520.0f;
    static constexpr float kTickMs = 42.0f;
    static constexpr int16_t kSecondsPerTick = 2;
    static constexpr int32_t kPreloadGUID = int32_t(0xA09E02A9u);
    static constexpr int32_t kPreloadSquareDist = 4096;
    static constexpr int32_t kMaxFunds = 999999;

    // One listener registration.
    struct ListenPacket {
        uint16_t listenerID = 0;
        uint16_t zadID = 0;
        ECTRL_CMD command = ECTRL_CMD_NONE;
        int16_t callbackParam = 0;
        bool bActive = false;
        bool bMarkedForDelete = false;
    };

    cSimulator();
    ~cSimulator() override;
    cSimulator(const cSimulator&) = delete;
    cSimulator& operator=(const cSimulator&) = delete;

    // Answers 131 (an object is about to be killed): a pass waiting on it
    // resumes at the next id.
    bool DoCommand(int16_t command, int32_t argument) override;
    void Init();

    // The frame step.
    void Simulate();
    void RestoreTrueDt();
    bool SimulateOneTick();
    bool TickAllObjects();

    // Speeds and pausing.
    void SetSpeed(ZadSpeed speed);
    ZadSpeed GetSpeed() const { return ZadSpeed(m_nZadGlobals[kGlobalSpeed]); }
    static bool IsValidSpeed(int32_t speed) { return speed >= kSpeedVeryFast && speed <= kSpeedMed; }
    static float TranslateSpeedToFloat(int32_t speed);
    void UpdateSpeed();
    float GetSpeedMultiplier() const { return m_speedMultiplier; }
    void SetSpeedForDOVandCAP() { m_speedMultiplier = SPEED_MULTIPLIER_REGULAR; }
    void Pause();
    void Resume();
    bool IsPausedAtAll() const { return bIsLoading || m_nZadGlobals[kGlobalPauseFlags] != 0; }
    bool IsPaused() const { return IsPausedAtAll(); }
    bool IsStalled() const { return fStalled; }
    bool IsStopped() const { return !fInsideSimulate && fCurObjectID != 0; }

    int32_t GetTicks() const { return m_fTicks; }
    Mode GetMode() const { return Mode(m_nZadGlobals[kGlobalMode]); }
    void SetMode(Mode mode) { m_nZadGlobals[kGlobalMode] = mode; }
    PassiveInfluenceSystem* GetPassiveInfluenceSystem() { return m_passiveInfluenceSystem; }
    // Test hook: a system the simulator uses but does not own (null: none).
    void SetPassiveInfluenceSystem(PassiveInfluenceSystem* system);

    // Datasets of a lot whose exit is near.
    void PreLoadLotDataset(int32_t lot);
    void PostDelRefLotDataset();
    int32_t GetLotDatasetLoaded() const { return m_DatasetLoaded; }
    // Where the preload references go: the dataset manager, unless a test
    // records them (add true: a reference taken; false: one released).
    using DatasetRefHook = void (*)(const char* name, bool add);
    static void SetDatasetRefHookForTest(DatasetRefHook hook);

    void NotifyBuildModeObjects(int32_t entering);
    void ApplyInitalObjectDepreciation();
    void ApplyGlobalDamage(const Weather::DamageEvent& event);
    void NotifyVokOfCancel();

    // Globals. Outside 0..48 a read is 0 and a write stores nothing.
    int16_t GetGlobal(int32_t index) const;
    void SetGlobal(int32_t index, int16_t value);
    // The global trees may read and write in place: null for 3, 11, 32, 46
    // and outside 0..47.
    int16_t* GetGlobalRef(int32_t index);
    uint32_t GetPlayerCheatsValue();

    // The clock.
    TimeOfDay GetTimeOfDay() const { return TimeOfDay(m_nZadGlobals[kGlobalTimeOfDay]); }
    TimeOfDay ComputeTimeOfDay() const { return GameTime::ComputeTimeOfDay(m_nZadGlobals[kGlobalHour]); }
    void SetGameTime(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute, int16_t second);
    void SetGameTime(const GameTime& time);
    const GameTime& GetCurrentGameTime() const { return m_currentGameTime; }
    void UpdateGameTime(int16_t seconds, bool& hourChanged, bool& dayChanged);
    void CheckForGameTimeChangeThresholds(bool hourChanged, bool dayChanged);

    // Money and values.
    int32_t GetFunds() const { return m_Funds; }
    void SetFunds(int32_t funds);
    void AddFunds(int32_t delta) { SetFunds(m_Funds + delta); }
    int32_t GetLotValue() const { return m_nLotValue; }
    int32_t GetArchValue() const { return m_nArchValue; }
    int32_t GetObjectsValue() const { return fObjectsValue; }
    void SetArchValue(int32_t value) { m_nArchValue = value; }
    void SetObjectsValue(int32_t value) { fObjectsValue = value; }
    void SetTimeLotLastLoaded(int16_t minutes, int16_t hours);

    void DoStream(ReconBuffer* rb, int32_t version);

    // Controller listeners.
    bool AddListener(uint16_t listenerID, uint16_t zadID, ECTRL_CMD command, uint16_t callbackParam);
    void RemoveListener(uint16_t listenerID, uint16_t zadID, ECTRL_CMD command, uint16_t);
    void RemoveAllForListener(uint16_t listenerID);
    void ListenForInputs();
    bool TurnOnEvent(ListenPacket& packet);
    bool TurnOffEvent(ListenPacket& packet);
    void CheckForEvent(ListenPacket& packet);
    void StartListenerFilter();
    void StopListenerFilter();
    static EController* GetPlayersController();
    // The registrations of one listening object.
    int32_t CountListeners(uint16_t listenerID) const;
    const std::vector<ListenPacket>& GetListenPackets() const { return listenerEvents; }
    uint32_t GetListenerFilterID() const { return listenerFilterID; }
    int32_t GetListenerActiveEventCount() const { return listenerActiveEventCount; }
    uint16_t GetListenerSelectedVokID() const { return listenerSelectedVokID; }

    // Test hooks on the frame state.
    float GetElapsedTimeForTest() const { return m_fElapsedTime; }
    void SetElapsedTimeForTest(float ms) { m_fElapsedTime = ms; }
    void SetTicksForTest(int32_t ticks) { m_fTicks = ticks; }
    int32_t GetCurObjectIDForTest() const { return fCurObjectID; }
    uint32_t GetRandSeedForTest() const { return fRandSeed; }
    void SetRandSeedForTest(uint32_t seed) { fRandSeed = seed; }
    void SetStalledForTest(bool stalled) { fStalled = stalled; }

private:
    // The per-object steps of a pass; false ends the call with the cursor on
    // the object.
    bool HandleObjectError(cXObject* obj);
    void PreloadNear(cXObject* obj);
    void ClearListenerState();
    void DropMarkedListeners();
    void EraseOrMark(size_t index);
    void StreamGlobals(ReconBuffer* rb);

    std::vector<ListenPacket> listenerEvents;
    bool bInListenerCallback = false;
    uint16_t listenerSelectedVokID = 0;
    bool bListenerFilterActive = false;
    int32_t listenerActiveEventCount = 0;
    uint32_t listenerFilterID = 0;
    bool bListenerFilterPaused = false;

    int16_t m_nZadGlobals[kNumGlobalSlots] = {};
    float m_speedMultiplier = 0.0f;
    int32_t m_fTicks = 0;
    float m_fElapsedTime = 0.0f;
    float m_fOrigDt = -1.0f;
    std::unique_ptr<PassiveInfluenceSystem> m_ownedPassiveInfluenceSystem;
    PassiveInfluenceSystem* m_passiveInfluenceSystem = nullptr;
    int32_t m_nLotValue = 8500;
    int32_t m_nArchValue = 0;
    int32_t fObjectsValue = 0;
    int32_t m_Funds = 0;
    uint32_t fRandSeed = 0;
    int32_t m_DatasetLoaded = 0;
    int32_t fCurObjectID = 0;
    GameTime m_currentGameTime;
    bool bIsLoading = false;
    bool fStalled = false;
    bool fInsideSimulate = false;
    bool fInsideBuildMode = false;

public:
    // The land's own value, which only a lot's record sets in play.
    void SetLotValue(int32_t value) { m_nLotValue = value; }
};

cSimulator* GetSimulator();
// The house's hook (and the tests'): the simulator GetSimulator answers.
void SetSimulator(cSimulator* simulator);
