// The console's movie player: one player (ActivePlayer) plays one movie of
// "data/movies.arc" at a time. A reader and two decoders run as console
// threads joined by bounded queues; PlayControl, at every retrace, picks the
// frame to show; THPAudioMixCallback, at every audio DMA interrupt, mixes
// the movie's sound into the output; PlayerDrawCurrentFrame draws the frame
// on screen as three planes on one quad.
//
// The player trusts nothing in the file: a header whose sizes are zero,
// overflow or reach past the movie fails to open, and a frame whose size,
// table entry or components reach past its buffer or the movie puts the
// player in state 5 (an error) as a failed disc read does.
#pragma once

#include "common/engine/ngc/ENgcMovieFile.h"
#include "platform/ax/AI.h"
#include "platform/dvd/DVD.h"
#include "platform/vi/VI.h"

#include <cstdint>

class EAllocGroup;
struct GXRenderModeObj;

namespace ngcmovie {

enum THPPlayerState : uint8_t {
    THP_PLAYER_STOP = 0,
    THP_PLAYER_PREPARE = 1,
    THP_PLAYER_PLAY = 2,
    THP_PLAYER_PLAYED = 3,
    THP_PLAYER_PAUSE = 4,
    THP_PLAYER_ERROR = 5,
};

inline constexpr uint32_t kReadBufferCount = 10;
inline constexpr uint32_t kTextureSetCount = 3;
inline constexpr uint32_t kAudioBufferCount = 3;
inline constexpr int32_t kReaderPriority = 13;
inline constexpr int32_t kAudioDecoderPriority = 12;
inline constexpr int32_t kVideoDecoderPriority = 11;
// The console's stack size for each thread, kept for its bookkeeping: the
// threads run on host stacks.
inline constexpr uint32_t kThreadStackBytes = 4096;
inline constexpr uint32_t kSoundBufferSamples = 160;
inline constexpr const char* kMovieArchive = "data/movies.arc";

struct THPReadBuffer {
    uint8_t* ptr;
    int32_t frameNumber;
    bool isValid;
};

struct THPTextureSet {
    uint8_t* ytexture;
    uint8_t* utexture;
    uint8_t* vtexture;
    int32_t frameNumber;
};

struct THPAudioBuffer {
    int16_t* buffer;
    int16_t* curPtr;
    uint32_t validSample;
};

struct THPPlayer {
    DVDFileInfo fileInfo;
    THPHeader header;  // its offsets turned into archive offsets at open
    THPFrameCompInfo compInfo;
    THPVideoInfo videoInfo;
    THPAudioInfo audioInfo;
    void* thpWork;
    bool open;
    uint8_t state;
    uint8_t internalState;
    uint8_t playFlag;
    bool audioExist;
    int32_t dvdError;
    int32_t videoError;
    bool onMemory;
    uint8_t* movieData;
    int32_t initOffset;
    int32_t initReadSize;
    int32_t initReadFrame;
    int64_t retraceCount;
    int32_t prevCount;
    int32_t curCount;
    int32_t videoAhead;
    float curVolume;
    float targetVolume;
    float deltaVolume;
    int32_t rampCount;
    int32_t curAudioTrack;
    int32_t curVideoNumber;
    int32_t curAudioNumber;
    THPTextureSet* dispTextureSet;
    THPAudioBuffer* playAudioBuffer;
    THPReadBuffer readBuffer[kReadBufferCount];
    THPTextureSet textureSet[kTextureSetCount];
    THPAudioBuffer audioBuffer[kAudioBufferCount];
    // Where the movie lies in the archive: nothing is read outside it.
    uint32_t movieStart;
    uint32_t movieEnd;
};

extern THPPlayer ActivePlayer;
extern bool gIsSoundPaused;
extern int32_t AudioSystem;
extern uint16_t VolumeTable[128];

// Clears the player, registers the sound mix as the audio DMA callback and
// readies the decoder; false when the decoder is not ready or, for an audio
// system other than 0, no previous DMA callback exists.
bool PlayerInit(int32_t audioSystem);
// Creates the used-texture queue PlayerInit starts with.
bool PlayerInitQueues();
void PlayerQuit();
// Opens the movie of length bytes at offset in the archive.
bool PlayerOpen(uint32_t offset, uint32_t length, bool onMemory);
bool PlayerClose();
bool PlayerCreateBuffers(EAllocGroup& group);
// Starts the threads and waits until the first frame is decoded; false
// when it cannot be read or decoded, or for a bad frame or audio track.
bool PlayerPrepare(int32_t frame, int32_t playFlag, int32_t audioTrack);
bool PlayerPlay();
void PlayerStop();
bool PlayerPause();
// The drawn frame's number in the movie, or -1 with none to draw.
int32_t PlayerDrawCurrentFrame(const GXRenderModeObj& rmode, uint32_t x, uint32_t y, uint32_t width,
                               uint32_t height);
void PlayerDrawDone();
const THPVideoInfo* PlayerGetVideoInfo();
const THPAudioInfo* PlayerGetAudioInfo();
int32_t PlayerGetState();

// The retrace's frame choice; the previous post-retrace callback runs first.
void PlayControl(uint32_t retraceCount);
void THPAudioMixCallback();
// Mixes samples stereo pairs of the movie's sound over source into
// destination (source may be null: the movie alone).
void MixAudio(int16_t* destination, const int16_t* source, uint32_t samples);

void THPGXYuv2RgbSetup(const GXRenderModeObj& rmode);
void THPGXYuv2RgbDraw(uint8_t* yTexture, uint8_t* uTexture, uint8_t* vTexture, int16_t x, int16_t y,
                      uint16_t textureWidth, uint16_t textureHeight, uint16_t width, uint16_t height);

// The retrace rate the frame timing counts in: the video interface's, or
// another a test sets (50 counts PAL's 5,000 per 100 seconds, any other rate
// the 5,994 of 59.94 Hz).
void PlayerSetRetraceHzForHost(uint32_t hz);

}  // namespace ngcmovie

// The queues between the threads and the interrupts. Pops and pushes from
// interrupt context never wait; the threads' pops of work and of free
// buffers do.
namespace ngcmovie {
void PushFreeReadBuffer(THPReadBuffer* buffer);
THPReadBuffer* PopFreeReadBuffer();
void PushReadedBuffer(THPReadBuffer* buffer);
THPReadBuffer* PopReadedBuffer();
void PushReadedBuffer2(THPReadBuffer* buffer);
THPReadBuffer* PopReadedBuffer2();
THPTextureSet* PopFreeTextureSet();
void PushFreeTextureSet(THPTextureSet* set);
THPTextureSet* PopDecodedTextureSet(bool wait);
void PushDecodedTextureSet(THPTextureSet* set);
void PushUsedTextureSet(THPTextureSet* set);
THPTextureSet* PopUsedTextureSet();
THPAudioBuffer* PopFreeAudioBuffer();
void PushFreeAudioBuffer(THPAudioBuffer* buffer);
THPAudioBuffer* PopDecodedAudioBuffer(bool wait);
void PushDecodedAudioBuffer(THPAudioBuffer* buffer);
}  // namespace ngcmovie
