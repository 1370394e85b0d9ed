// The music stream player: two streams, each playing a one-channel
// DSP-ADPCM entry of the audio-stream archive from the disc. A stream's
// hardware voice loops over a playback buffer in audio memory while the
// half it has just left is refilled from the next part of the entry, read
// asynchronously into a read buffer in main memory and copied across when
// the read completes. The audio device starts, pauses, resumes and frees
// streams; Update (every audio frame) drives the refills. The table is
// guarded by a nestable section over the interrupt lock, as the audio frame
// and the read completions change it. Handles are drawn from a counter;
// −1 means none.
#pragma once

#include "platform/dvd/DVD.h"

#include <cstdint>

struct AXVPB;

inline constexpr uint32_t kStreamNoHandle = 0xFFFFFFFFu;
inline constexpr uint32_t kStreamBufferBytes = 82304;
inline constexpr uint32_t kStreamHalfBytes = kStreamBufferBytes / 2;
inline constexpr uint32_t kStreamBufferSamples = 144032;
inline constexpr uint32_t kStreamCount = 2;
inline constexpr const char* kAudioStreamArchive = "data/audiostr.arc";

// One music slot of the audio device: where the stream's data lies in the
// archive, how much of it plays, and its decoder's starting state.
struct NGCStreamInfo {
    static constexpr uint16_t looped = 0x8000;

    uint32_t file_id = kStreamNoHandle;
    uint32_t voice_id = kStreamNoHandle;
    uint32_t offset = 0;  // of the data in the archive file
    uint32_t length = 0;  // bytes to play, a multiple of 32
    void* pFile = nullptr;
    uint16_t adpcmcoef[16] = {};
    uint16_t gain = 0;
    uint16_t pred_scale = 0;
    uint16_t yn1 = 0;
    uint16_t yn2 = 0;
    uint16_t frq = 0;
    uint16_t flags = 0;
    uint32_t handle = kStreamNoHandle;
};

enum StreamState : uint8_t {
    SS_FREE = 0,
    SS_INACTIVE = 1,
    SS_INITIAL_FILL = 2,
    SS_STEREOSYNCWAIT = 3,
    SS_STEREOACTIVEWAIT = 4,
    SS_ACTIVE = 5,
};

struct Stream {
    static constexpr uint8_t active = 0x80;
    static constexpr uint8_t paused = 0x40;
    static constexpr uint8_t start_shutdown = 0x20;
    static constexpr uint8_t dvd_pending = 0x10;
    static constexpr uint8_t shutdown_pending = 0x08;

    StreamState state = SS_FREE;
    uint32_t handle = kStreamNoHandle;
    Stream* child = nullptr;
    Stream* parent = nullptr;
    NGCStreamInfo* info = nullptr;
    uint8_t vol = 0;
    uint8_t pan = 64;
    uint32_t aram_start = 0;  // window offset of the playback buffer
    AXVPB* voice = nullptr;
    uint32_t last_position = 0;  // nibbles
    DVDFileInfo file_info{};
    uint32_t play_offset = 0;
    uint32_t total_length = 0;
    uint8_t* buffer = nullptr;
    uint32_t buffer_length = kStreamBufferBytes;
    uint32_t buffer_samples = kStreamBufferSamples;
    uint8_t buffer_index = 0;  // the half the next read fills: 1 the second
    uint8_t flags = 0;
};

extern Stream ENGCAudioStreamer_streams[kStreamCount];
extern uint32_t next_stream_handle;
extern uint32_t ENGCAudioStreamer_irq_counter;
extern bool ENGCAudioStreamer_old_irq_state;

class ENGCAudioStreamer {
public:
    // Takes both streams' buffers and hardware voices, once.
    ENGCAudioStreamer();
    // Frees every stream, its channel, voice and buffers.
    ~ENGCAudioStreamer();
    ENGCAudioStreamer(const ENGCAudioStreamer&) = delete;
    ENGCAudioStreamer& operator=(const ENGCAudioStreamer&) = delete;

    // Starts the slot at vol (0 to 127) and pan (0 left, 127 right); the
    // handle, also written into the slot, or −1 when both streams are busy
    // or the archive cannot be read.
    uint32_t Allocate(NGCStreamInfo* info, uint8_t vol, uint8_t pan);
    // A pair: left panned 0, right 127, started together.
    uint32_t AllocateStereo(NGCStreamInfo* left, NGCStreamInfo* right, uint8_t vol);
    // Silences the stream and its partner; the next Update frees them.
    bool Free(uint32_t handle);
    void Pause(uint32_t handle);
    void Resume(uint32_t handle);
    bool IsActive(uint32_t handle) const;
    bool AnyIsActive() const;
    void SetVolume(uint32_t handle, uint8_t vol);
    void SetPan(uint32_t handle, uint8_t pan);
    // Every audio frame: reports finished reads, refills and frees.
    void Update();
};

Stream* get_free();
void init_stream(Stream* stream, NGCStreamInfo* info, uint8_t vol, uint8_t pan);
void activate_stream(Stream* stream);
void stream_data(Stream* stream);
void shutdown_stream(Stream* stream);
void stream_update_handler(Stream* stream, bool wrapped, bool crossed);
int32_t get_private_index(uint32_t handle);
void ENGCAudioStreamer_stream_free(Stream* stream);
void dvd_callback(int32_t result, DVDFileInfo* fileInfo);
void ENGCAudioStreamer_arq_callback(Stream* stream);
int32_t ENGCAudioStreamer_GetDB(uint8_t vol);
void ENGCAudioStreamer_ax_drop_voice_callback(AXVPB* voice);
void ENGCAudioStreamer_enable_IRQ();
void ENGCAudioStreamer_disable_IRQ();
