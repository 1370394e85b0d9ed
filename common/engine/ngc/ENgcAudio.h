// ENgcAudio: the engine's audio, reached as _pActualAudio. Until the audio
// subsystem lands this is the least of its music calls: what the game
// last asked of the music stream is recorded, for tests and the trace, and
// nothing plays.
#pragma once

#include <string>

// A music stream to start: its name and whether it loops.
struct EPMDesc {
    const char* name = nullptr;
    bool loop = false;
};

class ENgcAudio {
public:
    void PlayMusic(const EPMDesc& desc)
    {
        m_music = desc.name ? desc.name : "";
        m_bLooping = desc.loop;
        m_bPlaying = true;
    }
    // Clamped to 0.0 .. 1.0.
    void SetMusicVolume(float volume) { m_fMusicVolume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume; }
    void StopMusic() { m_bPlaying = false; }

    const std::string& GetMusic() const { return m_music; }
    bool IsMusicLooping() const { return m_bLooping; }
    bool IsMusicPlaying() const { return m_bPlaying; }
    float GetMusicVolume() const { return m_fMusicVolume; }

    // The record as at boot.
    static void ResetForTest();

private:
    std::string m_music;
    bool m_bLooping = false;
    bool m_bPlaying = false;
    float m_fMusicVolume = 1.0f;
};

// The record stands in for the audio object until one exists.
inline ENgcAudio _actualAudioRecord;
inline ENgcAudio* _pActualAudio = &_actualAudioRecord;

inline void ENgcAudio::ResetForTest()
{
    _actualAudioRecord = ENgcAudio();
}
