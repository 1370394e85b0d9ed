#include "platform/vi/window/VIWindowAudio.h"

#include "platform/ax/AI.h"
#include "platform/ax/AX.h"

#include <SDL.h>

#include <cstdio>

namespace {

SDL_AudioDeviceID s_device = 0;
// Past this much queued (half a second) frames are left out: a device that
// stalls must not hold the whole run in memory.
constexpr Uint32 kMostQueuedBytes = AX_SAMPLE_RATE / 2 * 2 * sizeof(int16_t);

// Under the interrupt lock: SDL's queue takes its own lock only.
void QueueFrame(const int16_t* frame)
{
    if (s_device == 0 || SDL_GetQueuedAudioSize(s_device) > kMostQueuedBytes) return;
    SDL_QueueAudio(s_device, frame, AX_FRAME_BYTES);
}

}  // namespace

bool VIOpenAudioDeviceForHost()
{
    if (s_device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "voks: no sound device (%s); the run is silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = int(AX_SAMPLE_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = AX_FRAME_SAMPLES * 4;
    s_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (s_device == 0) {
        std::fprintf(stderr, "voks: no sound device (%s); the run is silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    ai_internal::SetDeviceSink(QueueFrame);
    SDL_PauseAudioDevice(s_device, 0);
    return true;
}

void VICloseAudioDeviceForHost()
{
    if (s_device == 0) return;
    ai_internal::SetDeviceSink(nullptr);
    SDL_CloseAudioDevice(s_device);
    s_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
