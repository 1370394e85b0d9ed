// cTrack: runs one sound event's program, its registers and compare flags,
// its fades and its note through a patch and a channel. The sound cache
// makes one per event and keeps it for every play; the hit manager's timer
// ticks it while it plays unpaused. Hit lists and patches in registers are
// handles into the track's own event, never pointers: list i reads
// -(i + 1) * 65536, patch j of list i that minus (j + 1), 0 none; anything
// else resolves to none. Every flow error kills the track quietly.
#pragma once

#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/TrackDataReader.h"

#include <array>
#include <cstdint>

class cSampleChannel;
class cSamplePatch;

class cTrack {
public:
    static constexpr int32_t kRegVolume = 9;
    static constexpr int32_t kRegPan = 10;
    static constexpr int32_t kRegPatch = 11;
    static constexpr int32_t kRegFadeOn = 12;
    static constexpr int32_t kRegKillAfterFade = 13;
    static constexpr int32_t kRegFadeVar = 14;
    static constexpr int32_t kRegFadeDest = 15;
    static constexpr int32_t kRegFadeSpeed = 16;
    static constexpr int32_t kRegDuckPri = 17;
    static constexpr int32_t kFullVolume = 1024;
    static constexpr int32_t kCentrePan = 512;
    static constexpr int32_t kMaxCommandsPerTick = 102;
    static constexpr int32_t kStopFadeSpeed = 100;
    static constexpr int32_t kSequenceFadeSpeed = 200;

    // Ducking maxima of the effect, music and voice groups, and whether a
    // playing event silences instead of halving; the cache recomputes them.
    static inline uint8_t s_maxSfxDuckPri = 0;
    static inline uint8_t s_maxMusicDuckPri = 0;
    static inline uint8_t s_maxVoxDuckPri = 0;
    static inline bool s_superDuckEnabled = false;

    // Holds a reference on the event until it goes.
    explicit cTrack(ERSoundEvent* event);
    virtual ~cTrack();
    cTrack(const cTrack&) = delete;
    cTrack& operator=(const cTrack&) = delete;

    // Readies the program from its start and leaves the track paused.
    int PlayPause(int source, int volume, int pan, float timeToPlayAt);
    int Pause();
    int Unpause();
    // Fades a sounding note out before the kill.
    int Stop();
    int Kill();
    void SetVolume(int volume) { SetRegister(kRegVolume, volume); }
    void SetPan(int pan) { SetRegister(kRegPan, pan); }
    bool IsPlaying() const { return m_bIsPlaying; }
    bool IsPaused() const { return m_lPauseRefs != 0; }
    void SetInstanceId(int id) { m_lSource = id; }
    int GetMinRange() const;
    int GetMaxRange() const;
    int GetControlGroup() const;
    int GetArgsType() const;
    ERSoundEvent* GetSoundEvent() const { return m_soundEvent; }

    void HandleTimerCallback();
    int UpdateVolPan();
    int32_t CalculateCurrentVolume() const;
    int32_t RegisterVal(int32_t reg) const;
    // False only when register 11 cannot make its patch.
    bool SetRegister(int32_t reg, int32_t value);
    int SetPatch(int32_t patchId, float timeToPlayAt);

    bool CompareEqual() const { return m_bCompareFlagEqual; }
    bool CompareGreater() const { return m_bCompareFlagGreater; }
    bool CompareLess() const { return m_bCompareFlagLess; }
    uint32_t TimeNextCommand() const { return m_lTimeNextCommand; }
    const cSampleChannel* Channel() const { return m_pChannel; }
    const cSamplePatch* CurrentPatch() const { return m_pCurrentPatch; }
    // The last flow error's message, null while there has been none.
    const char* LastFlowError() const { return m_lastFlowError; }

    // The handles of hit list i and of patch j in it; 0 when out of reach.
    static int32_t HitListRef(int32_t list);
    static int32_t PatchRef(int32_t list, int32_t patch);

    bool m_isFootStep = false;

private:
    bool OnStartPlaying();
    bool OnEndPlaying();
    void HandleTrackFlowError(const char* message);
    void NoteOff();
    void SetCompareFlags(int32_t x, int32_t y);
    uint32_t Now() const;
    void ScheduleIn(int32_t ticks);
    void RepeatCommand() { --m_tdrPlayPos; }
    void Rewind();
    void DoCommand();
    void DoFadeStep();

    // The list index (-1 none) and the patch (null none) a handle names.
    int32_t ResolveList(int32_t ref) const;
    const SndEvtHitPatch* ResolvePatch(int32_t ref) const;
    int32_t NumHitLists() const;
    int32_t GetVHitList(int32_t index) const;
    int32_t PickRandom(uint32_t count);

    // The command families (cTrackCommands.cpp).
    void NoteOn();
    void ChoosePatch(int32_t reg);
    void ChooseSong(int32_t reg);
    void TakeSequenceGroup(int32_t group);
    void SetHitListRegister(int32_t reg, int32_t ref);
    void WriteRegister(int32_t reg, int32_t value);
    bool JumpTaken(int8_t cmd) const;

    ERSoundEvent* m_soundEvent;
    int32_t m_lSource = 0;
    cSamplePatch* m_pCurrentPatch = nullptr;
    int32_t m_currentList = -1;  // index into the event's hit lists
    uint32_t m_lTimeNextCommand = 0;
    TrackDataReader m_tdrPlayPos;
    TrackDataReader m_tdrLoopPos;
    TrackDataReader m_tdrCurrentInstructionPos;
    bool m_bIsPlaying = false;
    int32_t m_lPauseRefs = 0;
    bool m_bCompareFlagEqual = false;
    bool m_bCompareFlagGreater = false;
    bool m_bCompareFlagLess = false;
    int32_t m_lLastChooseValue = -1;
    float m_timeToPlayAt = 0.0f;
    cSampleChannel* m_pChannel = nullptr;
    std::array<int32_t, 8> m_regs{};
    int32_t m_lVolume = kFullVolume;
    int32_t m_lPan = kCentrePan;
    int32_t m_lPatchId = 0;
    int32_t m_fadeOn = 0;
    int32_t m_killAfterFade = 0;
    int32_t m_fadeVar = 0;
    int32_t m_fadeDest = 0;
    int32_t m_fadeSpeed = 0;
    const char* m_lastFlowError = nullptr;
};

// The sequencer's music floor, a share of the options' music level.
inline constexpr float g_musicMinVolume = 0.15f;
