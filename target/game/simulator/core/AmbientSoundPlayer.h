// AmbientSoundPlayer: one slot of an ambient score's player, playing one
// entry of the score: it picks one of the entry's samples, places the sound
// by the entry's position type, lets it drift, keeps a looping sound where
// the listeners hear it, and gives it volume and pan through the surround
// model, with fades at the ends of its hours and a cut for a sound bound to
// the room it started in. Owned and updated by AmbientScorePlayer.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class AmbientScorePlayer;
class ERAmbientSound;
class cITarnSnd;

class AmbientSoundPlayer {
public:
    // The entry's m_looping bits.
    static constexpr uint8_t kLooping = 0x01;
    static constexpr uint8_t kRoomBound = 0x02;
    static constexpr uint8_t kHeardAtEdges = 0x04;
    static constexpr uint8_t kNoHourFade = 0x08;
    static constexpr uint8_t kSilentInRain = 0x10;
    static constexpr uint8_t kSilentInWind = 0x20;

    // Position types 2, 4 and the weather's 6..13 are boxes; 1, 3 and 5 are
    // heard wherever the listener is.
    static bool IsBoxType(uint8_t type) { return type == 2 || type == 4 || (type >= 6 && type <= 13); }
    static bool HeardEverywhere(uint8_t type) { return type == 1 || type == 3 || type == 5; }
    // The room of the lot's tile under a world position on level 1; 0 off
    // the grid, withoutGrid when the lot has none.
    static int RoomAt(const EVec3& pos, int withoutGrid);

    AmbientSoundPlayer() = default;
    ~AmbientSoundPlayer();
    AmbientSoundPlayer(const AmbientSoundPlayer&) = delete;
    AmbientSoundPlayer& operator=(const AmbientSoundPlayer&) = delete;

    void SetScorePlayer(AmbientScorePlayer* player) { m_ambientScorePlayer = player; }
    void SetAmbientSound(const ERAmbientSound* sound) { m_ambientSound = sound; }
    const ERAmbientSound* GetAmbientSound() const { return m_ambientSound; }
    bool IsValid() const { return m_ambientScorePlayer && m_ambientSound; }

    // False for an entry without samples.
    bool Start();
    bool Stop();
    bool Pause();
    bool UnPause();
    bool IsFinished() const;
    void Update();

    int GetCurVol() const { return m_curVol; }
    int GetCurPan() const { return m_curPan; }
    const EVec3& GetCurPos() const { return m_curPos; }
    const EVec2& GetMoveDir() const { return m_moveDir; }
    uint32_t GetCurPlayingSoundId() const { return m_curPlayingSoundId; }
    int GetStartRoom() const { return m_startRoom; }
    cITarnSnd* GetSound() const { return m_tarnSnd; }

private:
    void SetInitialSoundPosition();
    void UpdateSoundPosition();
    void UpdateLoopingSoundPosition();
    void UpdatePanAndVolume();
    void UpdateSoundVolume();

    AmbientScorePlayer* m_ambientScorePlayer = nullptr;
    const ERAmbientSound* m_ambientSound = nullptr;
    cITarnSnd* m_tarnSnd = nullptr;
    int m_curVol = 0;
    int m_curPan = 0;
    EVec3 m_curPos{0.0f, 0.0f, 0.0f};
    EVec2 m_moveDir{0.0f, 0.0f};
    uint32_t m_curPlayingSoundId = 0;
    int m_startRoom = -1;
};
