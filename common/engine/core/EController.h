// EController: one controller port as the game reads it. A back end feeds
// raw samples into the thread-side record; Update publishes them once a frame
// into the application-side record that every query reads. Queries go by
// button bits or by command through a command map the caller owns; a stack
// of up to 32 prioritised filters lets the current owner of the input hide
// buttons from every reader below it. The two logical rumble motors live
// here too; the back ends turn them into the device's motor switch.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerData.h"
#include "common/engine/core/EVibrateState.h"

#include <cstdint>
#include <memory>

// One command-map row: the command fires when its condition holds for
// these bits.
struct EBtnToCmdAssoc {
    uint32_t nCommandId;
    uint32_t nBitfield;
};

// One filter-stack entry; id 0 marks an empty slot.
struct EButtonFilter {
    uint32_t m_filterId = 0;
    uint32_t m_filterPriority = 0;
    uint32_t m_filterMask = 0;  // bits hidden from readers below
};

class EController {
public:
    static constexpr int32_t kMaxFilters = 32;
    // Reads below no filter at all.
    static constexpr uint32_t kNoFilter = 0xFFFFFFFFu;
    static constexpr uint32_t kStatusAnswers = 0x1 | 0x4;
    static constexpr uint32_t kStatusStable = 0x2;
    static constexpr uint32_t kStick0Bits = 0x000F0000u;
    static constexpr uint32_t kStick1Bits = 0x00F00000u;

    EController();
    virtual ~EController();
    EController(const EController&) = delete;
    EController& operator=(const EController&) = delete;

    virtual int32_t GetStatus() const { return m_status; }
    virtual bool IsStable() const { return (m_status & kStatusStable) != 0; }
    virtual bool HasVibration() const { return false; }
    virtual bool VibrateMotorOne(float intensity);
    virtual bool VibrateMotorOne(float intensity, float duration);
    virtual bool VibrateMotorTwo(float intensity);
    virtual bool VibrateMotorTwo(float intensity, float duration);
    virtual bool VibrateAll(float intensityOne, float intensityTwo);
    virtual bool VibrateAll(float intensityOne, float intensityTwo, float durationOne, float durationTwo);
    virtual bool StopMotorOne();
    virtual bool StopMotorOne(float delay);
    virtual bool StopMotorTwo();
    virtual bool StopMotorTwo(float delay);
    virtual bool StopVibration();
    virtual bool UpdateVibration();
    virtual bool IsMotorOneActive() const { return m_MotorStates.m_IntensityOne > 0.0f; }
    virtual bool IsMotorTwoActive() const { return m_MotorStates.m_IntensityTwo > 0.0f; }
    virtual void PauseMotors();
    virtual void ResumeMotors();
    // Drops this frame's presses and releases in both records.
    virtual void Flush();
    // Publishes the thread-side record and derives the auto-repeat events.
    virtual void Update();

    // Every bit of mask down (pressed); an empty mask always holds.
    bool GetBtnDown(uint32_t mask, uint32_t filterId) const;
    bool GetBtnPressed(uint32_t mask, uint32_t filterId) const;
    // Any bit of mask down; an empty mask never holds.
    bool GetBtnDownAny(uint32_t mask, uint32_t filterId) const;
    bool GetBtnResult(uint32_t state, bool excl, uint32_t bits) const;
    bool GetBtnResultAny(uint32_t state, bool excl, uint32_t bits) const;

    bool GetCmdDown(uint32_t nCommandId, uint32_t filterId) const;
    bool GetCmdPressed(uint32_t nCommandId, uint32_t filterId) const;
    bool GetCmdReleased(uint32_t nCommandId, uint32_t filterId) const;
    bool GetCmdUp(uint32_t nCommandId, uint32_t filterId) const;
    bool GetCmdRepeat(uint32_t nCommandId, uint32_t filterId) const;
    // True when a row of the command shares a bit with state1 and has every
    // bit in state2. With excl, only the first such answer of a frame.
    bool GetCmdResult(uint32_t nCommandId, uint32_t state1, uint32_t state2, bool excl) const;
    uint32_t GetCmdButtonMask(uint32_t nCommandId) const;

    uint32_t GetBtnDownMask(uint32_t filterId) const;
    uint32_t GetBtnUpMask(uint32_t filterId) const;
    uint32_t GetBtnPressedMask(uint32_t filterId) const;
    uint32_t GetBtnReleasedMask(uint32_t filterId) const;
    uint32_t GetBtnRepeatMask(uint32_t filterId) const;
    // The bits the filters above filterId hide.
    uint32_t GetFilterMask(uint32_t filterId) const;

    float GetStick(int32_t stickIndex, int32_t axisIndexIn, uint32_t filterId) const;
    float GetLastStick(int32_t stickIndex, int32_t axisIndexIn, uint32_t filterId) const;
    bool StickMoved(int32_t index, float minDelta, uint32_t filterId) const;
    bool GetControllerCursorPosition(EVec2* out) const;
    bool GetNunchukTilt(float* out) const;
    bool IsInUse() const;

    // The new filter's id, 0 when the stack is full; the name is not kept.
    // Either way the rest of the frame sees no input.
    uint32_t AddFilter(uint32_t buttonMask, const char* name, uint32_t priority);
    void RemoveFilter(uint32_t filterId);
    void AddBtnToFilter(uint32_t filterId, uint32_t buttons);
    void RemoveBtnFromFilter(uint32_t filterId, uint32_t buttons);
    void AddCmdToFilter(uint32_t filterId, uint32_t nCommandId);
    void RemoveCmdFromFilter(uint32_t filterId, uint32_t nCommandId);
    // The stack index, -1 for id 0 and for an id not on the stack.
    int32_t GetFilterIndex(uint32_t filterId) const;
    int32_t GetFilterStackTop() const { return m_filterStackTop; }
    const EButtonFilter& GetFilterEntry(int32_t index) const { return m_filterStack[index]; }

    // Keeps the rows (the caller's) and sorts them by command.
    void SetCommandMap(EBtnToCmdAssoc* commands, int32_t count);

    // Fed by the back ends into the thread-side record.
    void ResetControllerData(bool up);
    void UpdateButtonData(uint32_t bits);
    void UpdateStickData(int32_t stick, int32_t axis, float value);
    void UpdateCursorData(float x, float y);
    void UpdateNunchukTiltData(float value);
    void ClearAllData();

    void SetStatus(int32_t status) { m_status = status; }
    int32_t GetId() const { return m_id; }
    const EVibrateState& GetMotorStates() const { return m_MotorStates; }
    const EControllerData& GetAppData() const { return *m_pControllerAppData; }

    static int32_t _nCtrlPads;  // controllers made so far

    int32_t m_id;
    int32_t m_status = 0;
    int32_t m_filterStackTop = -1;
    EButtonFilter m_filterStack[kMaxFilters];
    uint8_t m_bAxesSwapped[2] = {};
    int32_t m_axisDirection[2][2] = {{1, 1}, {1, 1}};
    EBtnToCmdAssoc* m_pButtonToCommand = nullptr;
    int32_t m_numCommands = 0;
    uint8_t m_bIsControlFaked = 0;
    uint32_t m_fakeButtons = 0;
    uint32_t m_autoRepeatState = 0;
    uint8_t m_autoRepeat[32];
    uint8_t m_autoRepeatDelay = 10;
    uint8_t m_autoRepeatRate = 3;
    EVibrateState m_MotorStates;
    EVibrateState m_MotorStatesBackup;
    std::unique_ptr<EControllerData> m_pControllerThreadData;
    std::unique_ptr<EControllerData> m_pControllerAppData;
    uint8_t m_bEnableVibration = 1;

private:
    float ReadStick(const float (&values)[2][2], int32_t stickIndex, int32_t axisIndexIn, uint32_t filterId) const;

    // Filter ids come from this counter, incremented before use: the first
    // id handed out is 2.
    uint32_t m_lastFilterId = 1;
};
