// UIAMBIENT: random ambient sounds behind the front end and character
// creation, on three voices of its own. A screen chooses the set once
// (InitAmbientSounds) and keeps the ambience alive by calling
// UpdateAmbientSounds every frame; four updates after its last call the
// ambience falls silent. The choices come from the C runtime's generator,
// so they repeat run to run. Made on the first Instance(), deleted by
// Shutdown() at the hub's reset; its Update runs every frame.
#pragma once

#include "target/game/ui/core/UISingleton.h"
#include "target/game/ui/core/UISoundVoice.h"

#include <cstdint>
#include <vector>

enum eUIAMBIENT_screen : int32_t {
    eUIAMBIENT_screen_frontend = 0,
    eUIAMBIENT_screen_rez = 1,
    eUIAMBIENT_screen_cardinal = 2,
};

class UIAMBIENT : public UISingleton<UIAMBIENT> {
public:
    static constexpr int kNumVoices = 3;
    static constexpr int32_t kStrobeUpdates = 4;

    UIAMBIENT();
    virtual ~UIAMBIENT();
    UIAMBIENT(const UIAMBIENT&) = delete;
    UIAMBIENT& operator=(const UIAMBIENT&) = delete;

    // Values past the last screen, and negative ones, mean none.
    void InitAmbientSounds(int32_t screen);
    void UpdateAmbientSounds() { m_strobe = kStrobeUpdates; }
    void Update();
    void PlaySound(uint32_t soundId);
    void StopSound(int voice);
    void UpdateAmbientAudioLoad(int voice);

    bool IsActive() const { return m_active; }
    eUIAMBIENT_screen GetStore() const { return m_store; }
    int32_t GetSoundTableCount() const { return m_soundTableCount; }
    // Test hooks: every id asked to play, in order; a voice's state.
    const std::vector<uint32_t>& PlayedForTest() const { return m_Played; }
    const UISoundVoice& VoiceForTest(int voice) const { return m_voices[voice]; }

private:
    void PlayNext();

    int m_nextVoice = 0;
    UISoundVoice m_voices[kNumVoices];
    bool m_active = false;
    float m_fDelayToNextSound = 0.0f;
    eUIAMBIENT_screen m_store = eUIAMBIENT_screen_cardinal;
    const uint32_t* m_soundTable = nullptr;
    int32_t m_soundTableCount = 0;
    int32_t m_strobe = 0;
    int32_t m_lastIndex = 0;
    std::vector<uint32_t> m_Played;
};
