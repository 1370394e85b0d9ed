// The console's audio library on the host: 64 hardware voices that play
// DSP-ADPCM from the memory window, each with its address, decoder and
// sample-rate converter state. Voices are acquired by priority; a request
// finding none free takes the least urgent voice held below its own priority
// and calls that voice's drop callback. Every audio frame (AI.h) runs the
// registered callback, then mixes the running voices through the mixer
// (MIX.h) into the library's own output, which it hands to the audio DMA.
// Addresses are nibble addresses in the window: byte offset × 2.
#pragma once

#include <cstdint>

inline constexpr uint32_t AX_MAX_VOICES = 64;
inline constexpr uint32_t AX_SAMPLE_RATE = 32000;
// Stereo sample pairs per 5 ms audio frame.
inline constexpr uint32_t AX_FRAME_SAMPLES = 160;
// One frame of 16-bit stereo pairs, as the audio DMA takes it.
inline constexpr uint32_t AX_FRAME_BYTES = AX_FRAME_SAMPLES * 2 * sizeof(int16_t);
inline constexpr uint32_t AX_PRIORITY_FREE = 0;
inline constexpr uint32_t AX_PRIORITY_MAX = 31;

enum AXVoiceState : uint16_t { AX_VOICE_STOP = 0, AX_VOICE_RUN = 1 };
enum AXVoiceType : uint16_t { AX_VOICE_NORMAL = 0, AX_VOICE_STREAM = 1 };
enum AXSampleFormat : uint16_t { AX_FORMAT_ADPCM = 0 };
enum AXSrcType : uint16_t { AX_SRC_LINEAR = 1, AX_SRC_4TAP = 2 };
enum AXMode : uint32_t { AX_MODE_STEREO = 0, AX_MODE_SURROUND = 1, AX_MODE_DPL2 = 2 };

// Where a voice reads. At the end address (inclusive) it goes on at the loop
// address; without the loop flag it stops there, its current address left at
// the loop address.
struct AXAddressBlock {
    uint16_t loopFlag = 0;
    uint16_t format = AX_FORMAT_ADPCM;
    uint32_t loopAddress = 0;
    uint32_t endAddress = 0;
    uint32_t currentAddress = 0;
};

// The decoder: 8 coefficient pairs (Q11), gain, predictor-scale byte and the
// two last samples.
struct AXAdpcmBlock {
    int16_t coef[16] = {};
    uint16_t gain = 0;
    uint16_t predScale = 0;
    int16_t yn1 = 0;
    int16_t yn2 = 0;
};

// The decoder state taken at the loop address, for a looping sound whose
// loop starts inside a frame.
struct AXAdpcmLoopBlock {
    uint16_t predScale = 0;
    int16_t yn1 = 0;
    int16_t yn2 = 0;
};

struct AXVPB;
// Called when the library takes a voice away from its holder.
using AXVoiceCallback = void (*)(AXVPB* voice);

// One hardware voice. Its fields belong to the library: holders change them
// only through the calls below.
struct AXVPB {
    uint32_t index = 0;
    uint32_t priority = AX_PRIORITY_FREE;
    AXVoiceCallback callback = nullptr;
    uintptr_t context = 0;
    AXVoiceState state = AX_VOICE_STOP;
    AXVoiceType type = AX_VOICE_NORMAL;
    AXAddressBlock addr;
    AXAdpcmBlock adpcm;
    AXAdpcmLoopBlock loop;
    bool hasLoopContext = false;
    AXSrcType srcType = AX_SRC_LINEAR;
    uint32_t srcRatio = 0x10000;  // input samples per output sample, 16.16
    uint32_t srcFraction = 0;
    int16_t history[4] = {};  // the last decoded samples, newest last
};

// Called once per audio frame while registered.
using AXUserCallback = void (*)();

// Takes the audio interface and starts its DMA on the library's output;
// the voices are all free afterwards. Called again, it keeps what it has.
void AXInit();
void AXSetMode(uint32_t mode);
uint32_t AXGetMode();

// Returns the callback it replaced; null unregisters it.
AXUserCallback AXRegisterCallback(AXUserCallback callback);
void AXQuit();

// A free voice, or the least urgent one held below priority (its holder's
// callback is called first); null when neither exists or priority is not
// 1 to 31. The voice starts stopped with cleared blocks.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uintptr_t context);
void AXFreeVoice(AXVPB* voice);

void AXSetVoiceState(AXVPB* voice, AXVoiceState state);
void AXSetVoiceType(AXVPB* voice, AXVoiceType type);
void AXSetVoiceAddr(AXVPB* voice, const AXAddressBlock& addr);
void AXSetVoiceAdpcm(AXVPB* voice, const AXAdpcmBlock& adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXAdpcmLoopBlock& loop);
// The converter's kind and ratio (16.16); its position and history restart.
void AXSetVoiceSrc(AXVPB* voice, AXSrcType type, uint32_t ratio);
void AXSetVoiceSrcRatio(AXVPB* voice, uint32_t ratio);
void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address);
uint32_t AXGetVoiceCurrentAddr(const AXVPB* voice);
bool AXIsVoiceRunning(const AXVPB* voice);

// The 16.16 converter ratio of a rate: ratio 1.0 plays rate Hz at 32 kHz.
uint32_t AXRatioOf(float ratio);

struct AXCallsForTest {
    uint32_t registrations;  // AXRegisterCallback calls
    uint32_t axQuits;
    uint32_t mixQuits;
    bool mixQuitBeforeAxQuit;  // the mixer was stopped before the library
};
AXCallsForTest AXGetCallsForTest();
AXUserCallback AXGetCallbackForHost();
// Every voice free, no callback, the counts cleared, the library not set up.
void AXResetForTest();

namespace ax_internal {
// From the audio frame, under the interrupt lock: the callback, then the
// voices mixed into the library's output, handed to the DMA.
void RunFrame();
void CountMixQuit();
}  // namespace ax_internal
