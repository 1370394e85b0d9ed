// One voice of the interface's own sounds, outside the game's sound player:
// the platform voice, the sample it last played and whether that sample is
// bound and playing. UIAUDIO rotates five of these, UIAMBIENT three; both
// start, load and stop them here, so the two cannot drift apart.
#pragma once

#include <cstdint>

class EResource;
struct EVoice;

struct UISoundVoice {
    EVoice* m_voice = nullptr;
    EResource* m_voiceLastPlayedSampleRes = nullptr;
    uint32_t m_voiceLastPlayedSample = 0;
    float m_voiceLeftVolume = 0.0f;
    float m_voiceRightVolume = 0.0f;
    bool m_voiceBind = false;
};

// The hub's sound switch: off, the interface plays and stops nothing.
bool UISoundEnabled();
// A voice from the audio device, null without one.
EVoice* UISoundAllocVoice();
// Lets go of the sample still held, then asks for soundId.
void UISoundVoiceRequest(UISoundVoice& voice, uint32_t soundId);
// Binds and starts the requested sample once it has arrived, both sides at
// the options' effects level; scaleOneSide then lowers one side at random.
void UISoundVoiceLoad(UISoundVoice& voice, bool scaleOneSide);
// Lets go of the sample and unbinds the voice; the voice itself stays.
void UISoundVoiceStop(UISoundVoice& voice);
// Plays soundId on voices[nextVoice], then moves nextVoice on (from the
// last back to the first) and stops the voice now next, so one is always
// free. Nothing with the switch off or without that voice.
void UISoundVoicesPlay(UISoundVoice* voices, int count, int& nextVoice, uint32_t soundId, bool scaleOneSide);
// Stops the voice and gives it back to the audio device.
void UISoundVoiceFree(UISoundVoice& voice);
