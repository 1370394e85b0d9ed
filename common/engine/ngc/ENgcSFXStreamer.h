// The sound-effect streamer: plays samples (ENgcAudioSampleManager.h) on a
// fixed table of 62 voices, each holding a hardware voice acquired once at
// construction and its mixer channel. The audio device allocates a voice
// for a sample (two for a two-channel sample, panned hard left and right
// and driven together), plays, pauses and frees it and sets its volume, pan
// and pitch; Update, run every audio frame, notices one-shots that have run
// into the zero buffer. The table is guarded by a nestable section over the
// interrupt lock, as the audio frame updates it. A handle is an entry's
// index; −1 (and any other index outside the table) means none.
#pragma once

#include <cstdint>

class ERSampledata;
struct AXVPB;
template <class Layout>
class TStoredRecord;
struct sDSPADPCMLayout;
using sDSPADPCM = TStoredRecord<sDSPADPCMLayout>;

inline constexpr uint32_t kSFXStreamerVoices = 62;
inline constexpr uint32_t kSFXNoHandle = 0xFFFFFFFFu;

struct Voice {
    static constexpr uint8_t play_under_way = 0x80;
    static constexpr uint8_t paused = 0x40;
    static constexpr uint8_t looped = 0x20;
    static constexpr uint8_t on_queue = 0x10;

    AXVPB* voice = nullptr;
    const sDSPADPCM* current_sample = nullptr;  // none: the entry is free
    uint32_t aram_start = 0;
    uint32_t length = 0;  // the sample's num_adpcm_nibbles
    uint8_t vol = 0;
    uint8_t pan = 64;
    int32_t parent = -1;
    int32_t child = -1;
    int32_t queuenext = -1;
    uint8_t flags = 0;
};

extern Voice ENgcSFXStreamer_voices[kSFXStreamerVoices];
extern uint32_t ENgcSFXStreamer_irq_counter;
extern bool ENgcSFXStreamer_old_irq_state;

class ENgcSFXStreamer {
public:
    // Acquires the 62 hardware voices at priority 15, their channels muted.
    ENgcSFXStreamer();

    // A handle for the sample at vol (0 to 127), or −1 when no entry (or,
    // for two channels, no second entry) is free.
    uint32_t Allocate(ERSampledata* sample, uint8_t vol);
    // Starts the entry from the sample's start, or resumes it when paused.
    void Play(uint32_t handle, ERSampledata* sample);
    void Pause(uint32_t handle);
    // Frees the entry and the other of its pair.
    void Free(uint32_t handle);
    bool IsPlaying(uint32_t handle) const;
    // v from 0 to 1.
    void SetVolume(uint32_t handle, float v);
    // p from −1 (left) to 1 (right).
    void SetPan(uint32_t handle, float p);
    void SetPitchBend(uint32_t handle, float bend);
    // Every audio frame: stops one-shots that have reached their end.
    void Update();
};

// The first free entry, its playing, queued and paused flags cleared; −1
// when all are taken.
uint32_t ENgcSFXStreamer_GetVoiceHandle();
// A volume 0..127 as a mixer level in tenths of a decibel (−904 silence).
int32_t ENgcSFXStreamer_GetDB(uint8_t vol);
void ENgcSFXStreamer_disable_IRQ();
void ENgcSFXStreamer_enable_IRQ();
// The audio library took a voice away: its entry forgets it.
void ENgcSFXStreamer_ax_drop_voice_callback(AXVPB* voice);
