/*
 * Carries a voice from request through load and play to stop and free. A request takes a reference
 * on its sample, which the next request or the stop gives back. If the sample has not arrived yet,
 * the load does nothing and has to be called again later. m_voiceBind marks a voice whose sample
 * is bound, and a load leaves such a voice alone.
 */
#include "target/game/ui/core/UISoundVoice.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"

bool UISoundEnabled() { return GetULMGlobals()->Cheats.m_audioEnableSound; }

EVoice* UISoundAllocVoice() { return _pActualAudio ? _pActualAudio->AudioAllocVoice() : nullptr; }

// Does not unbind: a voice still bound must be stopped first, or the load will skip the new
// sample. An id of 0 only lets go of the old one.
void UISoundVoiceRequest(UISoundVoice& voice, uint32_t soundId)
{
    if (voice.m_voiceLastPlayedSample && _pAudiosampleman)
        _pAudiosampleman->DelRefAsync(voice.m_voiceLastPlayedSample, ENABLE_CACHING);
    voice.m_voiceLastPlayedSampleRes = nullptr;
    voice.m_voiceLastPlayedSample = soundId;
    if (soundId && _pAudiosampleman) _pAudiosampleman->AddRefAsync(soundId);
}

namespace {

float EffectsLevel()
{
    // Without an options record (a test's hub) the effects play at full level.
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    return options ? float(options->m_nSFXVolume) / 10.0f : 1.0f;
}

}  // namespace

void UISoundVoiceLoad(UISoundVoice& voice, bool scaleOneSide)
{
    if (!voice.m_voiceLastPlayedSample || !voice.m_voice || !_pAudiosampleman || !_pActualAudio) return;
    if (!voice.m_voiceLastPlayedSampleRes)
        voice.m_voiceLastPlayedSampleRes = _pAudiosampleman->GetRef(voice.m_voiceLastPlayedSample);
    if (!voice.m_voiceLastPlayedSampleRes || voice.m_voiceBind) return;
    voice.m_voiceLeftVolume = voice.m_voiceRightVolume = 1.0f * EffectsLevel();
    if (scaleOneSide) {
        // A draw of 1001 leaves a remainder of 250, so the factor is 0.25 + 0.25 = 0.5, and being
        // odd it lowers the right side. The largest remainder, 750, gives 1.0 and lowers nothing.
        const int32_t draw = Rand() / 4;
        const float factor = 0.25f + float(draw % 751) / 1000.0f;
        (draw & 1 ? voice.m_voiceRightVolume : voice.m_voiceLeftVolume) *= factor;
    }
    _pActualAudio->AudioBindVoice(voice.m_voice, voice.m_voiceLastPlayedSample);
    voice.m_voiceBind = true;
    EVoiceDesc desc;
    desc.SetLeftVolume(voice.m_voiceLeftVolume);
    desc.SetRightVolume(voice.m_voiceRightVolume);
    desc.SetPitch(1.0f);
    desc.SetPlaying(true);
    _pActualAudio->SetVoiceState(voice.m_voice, desc);
}

void UISoundVoiceStop(UISoundVoice& voice)
{
    if (!voice.m_voice || !voice.m_voiceLastPlayedSample) return;
    if (_pAudiosampleman) _pAudiosampleman->DelRefAsync(voice.m_voiceLastPlayedSample, ENABLE_CACHING);
    voice.m_voiceLastPlayedSample = 0;
    voice.m_voiceLastPlayedSampleRes = nullptr;
    if (voice.m_voiceBind && _pActualAudio) _pActualAudio->UnbindVoice(voice.m_voice);
    voice.m_voiceBind = false;
}

void UISoundVoiceFree(UISoundVoice& voice)
{
    // Comes first because the stop needs the voice in order to unbind it; the null below makes a
    // second call do nothing.
    UISoundVoiceStop(voice);
    if (voice.m_voice && _pActualAudio) _pActualAudio->FreeVoice(voice.m_voice);
    voice.m_voice = nullptr;
}

void UISoundVoicesPlay(UISoundVoice* voices, int count, int& nextVoice, uint32_t soundId, bool scaleOneSide)
{
    if (!UISoundEnabled() || nextVoice < 0 || nextVoice >= count || !voices[nextVoice].m_voice) return;
    UISoundVoiceRequest(voices[nextVoice], soundId);
    UISoundVoiceLoad(voices[nextVoice], scaleOneSide);
    // With five voices, 4 goes on to 0. The count must be at least 2, since a lone voice would be
    // its own next and be stopped at once.
    nextVoice = (nextVoice + 1) % count;
    UISoundVoiceStop(voices[nextVoice]);
}
