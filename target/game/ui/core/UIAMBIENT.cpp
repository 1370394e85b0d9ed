/*
 * Plays random picks from the chosen screen's sound table, with a random wait between them.
 * InitAmbientSounds selects the table and arms the timer; Update then advances sample loading, the
 * keep-alive count and the timer, in that order, and calls PlayNext when the wait runs out. Once
 * the count has switched the ambience off, UpdateAmbientSounds alone does not bring it back:
 * InitAmbientSounds has to run again.
 */
#include "target/game/ui/core/UIAMBIENT.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/ui/core/UIAmbientSets.h"

namespace {

constexpr float kFirstDelay = 0.5f;
constexpr int32_t kIndexDraws = 3;

}  // namespace

UIAMBIENT::UIAMBIENT()
{
    for (UISoundVoice& voice : m_voices) voice.m_voice = UISoundAllocVoice();
}

UIAMBIENT::~UIAMBIENT()
{
    for (UISoundVoice& voice : m_voices) UISoundVoiceFree(voice);
}

void UIAMBIENT::InitAmbientSounds(int32_t screen)
{
    // A negative screen is outside the enumeration: it is taken as none, as
    // the values past its end are.
    m_store = screen < 0 || screen > eUIAMBIENT_screen_cardinal ? eUIAMBIENT_screen_cardinal
                                                               : eUIAMBIENT_screen(screen);
    m_active = true;
    m_strobe = kStrobeUpdates;
    m_fDelayToNextSound = kFirstDelay;
    if (m_store == eUIAMBIENT_screen_frontend) {
        m_soundTable = UIAMBIENT_frontend;
        m_soundTableCount = AMBIENT_Store_lengths[0];
    } else if (m_store == eUIAMBIENT_screen_rez) {
        m_soundTable = UIAMBIENT_rez;
        m_soundTableCount = AMBIENT_Store_lengths[1];
    } else {
        m_active = false;
        m_soundTable = nullptr;
        m_soundTableCount = 0;
        m_strobe = 0;
    }
}

void UIAMBIENT::Update()
{
    for (int i = 0; i < kNumVoices; ++i) UpdateAmbientAudioLoad(i);
    // Without a refresh the count goes from 4 to 0 in four updates, and the fourth clears m_active
    // before the timer can play anything.
    if (m_strobe != 0 && --m_strobe == 0) m_active = false;
    if (!m_active || m_fDelayToNextSound <= 0.0f) return;
    m_fDelayToNextSound -= _dt;
    if (m_fDelayToNextSound > 0.0f) return;
    PlayNext();
    // Gives 5.00 to 9.99: a draw of 1000 becomes 250, which adds 2.5 for a wait of 7.5.
    m_fDelayToNextSound = 5.0f + float((Rand() / 4) % 500) / 100.0f;
}

void UIAMBIENT::PlayNext()
{
    if (!m_soundTable || m_soundTableCount <= 0) return;
    // Starting at m_lastIndex forces at least one draw, and its modulo brings an index left by a
    // longer table into range: 40 plus a step of 3 gives 19 in the table of 24. If all three draws
    // land on the last index, the sound repeats.
    int32_t index = m_lastIndex;
    for (int32_t draw = 0; draw < kIndexDraws && index == m_lastIndex; ++draw)
        index = (m_lastIndex + Rand() / 4) % m_soundTableCount;
    m_lastIndex = index;
    PlaySound(m_soundTable[index]);
}

void UIAMBIENT::PlaySound(uint32_t soundId)
{
    m_Played.push_back(soundId);
    UISoundVoicesPlay(m_voices, kNumVoices, m_nextVoice, soundId, true);
}

void UIAMBIENT::StopSound(int voice)
{
    if (!UISoundEnabled() || voice < 0 || voice >= kNumVoices) return;
    UISoundVoiceStop(m_voices[voice]);
}

void UIAMBIENT::UpdateAmbientAudioLoad(int voice)
{
    if (voice < 0 || voice >= kNumVoices) return;
    UISoundVoiceLoad(m_voices[voice], true);
}
