// AmbientScorePlayer: runs one ambient score, the lot's background sounds.
// Once a second it drops the sounds that ended and, by a weighted draw among
// the entries that the hour, the listeners' places and the weather allow,
// starts at most one more, keeping the count between the score's minimum and
// maximum; every frame it updates the playing slots. Holds one reference on
// its score. Run by the sound-event player with the camera as listener 0.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/core/AmbientSoundPlayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class ERAmbientScore;

enum AmbientScoreState { SCORE_STOPPED = 0, SCORE_RUNNING = 1, SCORE_PAUSED = 2 };

struct ListenerInfo {
    EVec3 m_pos{0.0f, 0.0f, 0.0f};
    EVec3 m_dir{0.0f, 0.0f, 0.0f};
    // The room at the listener: 0 off the lot's grid, -1 without a grid.
    int m_room = 0;
};

class AmbientScorePlayer {
public:
    static constexpr int kFullVolume = 1024;
    // Decisions are taken at most this often.
    static constexpr int32_t kDecisionMs = 1000;

    AmbientScorePlayer();
    ~AmbientScorePlayer();
    AmbientScorePlayer(const AmbientScorePlayer&) = delete;
    AmbientScorePlayer& operator=(const AmbientScorePlayer&) = delete;

    // Stops every sound and takes the named score in place of the old one;
    // false only when a sound would not stop. A score that cannot be had
    // leaves the player without one, and still answers true.
    bool Load(const char* scoreName);
    void Start();
    bool Stop();
    bool Shutdown();
    // From any state; the slots pause or resume with it.
    bool SetPause(bool pause);

    void SetVolume(int volume) { m_volume = volume; }
    int GetVolume() const { return m_volume; }
    ERAmbientScore* GetAmbientScore() const { return m_curAmbientScore; }
    const std::vector<ListenerInfo>& GetListenerInfos() const { return m_listenerInfoVect; }
    void SetTime(float hours) { m_curGameTime = hours; }
    float GetTime() const { return m_curGameTime; }
    AmbientScoreState GetState() const { return m_state; }
    int GetNumPlayingSounds() const { return m_numPlayingSounds; }
    int GetMaxSounds() const { return m_maxSounds; }
    // Slot i, 0 .. GetMaxSounds() - 1 once a score is loaded; else null.
    const AmbientSoundPlayer* GetSlot(int i) const;

    void SetListenerCount(int n);
    void UpdateListener(unsigned listenerIndex, const EVec3& pos, const EVec3& dir);
    void Update();

    bool SoundRangeCoversCurTime(const ERAmbientSound& sound) const;
    bool SoundInHearingDistance(const ERAmbientSound& sound) const;
    bool SoundAllowedByWeatherState(const ERAmbientSound& sound) const;

private:
    AmbientSoundPlayer* AddSoundBasedOnProbability(const std::vector<const ERAmbientSound*>& soundVect,
                                                   int totalPlayProb, bool force);
    AmbientSoundPlayer* AddNewAmbientSoundPlayer(const ERAmbientSound* pAmbientSound);
    void RemoveFinishedSounds();
    bool KillAllAmbientSounds();
    bool SoundAlreadyPlaying(const ERAmbientSound* sound) const;
    void ReleaseScore();
    void FreeSlots();

    AmbientScoreState m_state = SCORE_STOPPED;
    ERAmbientScore* m_curAmbientScore = nullptr;
    std::unique_ptr<AmbientSoundPlayer[]> m_ambientSoundPlayers;
    int m_numPlayingSounds = 0;
    int m_volume = kFullVolume;
    int m_minSounds = 0;
    int m_maxSounds = 2;
    std::vector<ListenerInfo> m_listenerInfoVect;
    float m_curGameTime = 0.0f;
    uint32_t m_lastUpdateTime;
};
