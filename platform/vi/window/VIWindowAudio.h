// The window's loudspeaker: the frames the audio interface plays (AI.h), the
// same the sink writes to audio.wav, queued to an SDL audio device at 32 kHz,
// 16-bit stereo. Opened with the window only; without a device the run says
// so once and goes on silent.
#pragma once

// True when a device plays the frames from now on.
bool VIOpenAudioDeviceForHost();
// Stops feeding the device and closes it, if open.
void VICloseAudioDeviceForHost();
