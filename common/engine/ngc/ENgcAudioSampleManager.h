// The console's audio-sample manager and its samples. A sample's 96-byte
// header stays in main memory; its DSP-ADPCM data goes into a block of the
// audio heap, in 8,192-byte steps, from which the effect voices play. The
// manager also owns the zero buffer: 256 bytes of silence that one-shot
// voices loop into at their end. _pAudiosampleman points at the one
// manager, _ngcAudioSampleMan. Audio addresses are window offsets.
#pragma once

#include "common/engine/ngc/sDSPADPCM.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class EFile;

class ENgcAudioSampleManager : public EAudioSampleManager {
public:
    static constexpr uint32_t kZeroBufferSize = 256;
    static constexpr uint32_t kBlockStep = 8192;

    ENgcAudioSampleManager();
    ~ENgcAudioSampleManager() override;
    // Makes the zero buffer on the first call, then starts the kind.
    void Init(const char* kindName) override;
    // Stops the kind, then frees the zero buffer.
    void Shutdown() override;
    // True for none and for a sample whose data is in audio memory.
    bool CanCache(EResource* resource) const override;
    // Reads the sample entry of size bytes at the file's position. Always
    // leaves the file after the entry; a sample that gets no audio memory,
    // or whose entry is too short for its header and data, is silent; null
    // only when not even the sample object can be had.
    EResource* AllocateAndLoadResource(EFile* file, uint32_t size, uint32_t id) override;
    // Reads length bytes into the audio memory at address; false on a
    // short read.
    static bool readStream(EFile* file, uint32_t length, uint32_t address);

    static uint8_t* m_pZeroBuffer;

private:
    // A 32-aligned block of the storage, freeing unreferenced samples while
    // that helps; null when none can be had.
    void* AllocateData(uint32_t bytes);
};

extern ENgcAudioSampleManager _ngcAudioSampleMan;
// Sample data at or above this window offset belongs to the manager.
extern uint32_t AramHeapBegin;

class ERSampledata : public EResource, public TKindHeapObject<_ngcAudioSampleMan> {
public:
    ERSampledata() = default;
    // Gives the data back to the manager and deletes the headers.
    ~ERSampledata() override;

    // Read a 96-byte header into a new block as the first or the second
    // channel's; an odd nibble count is raised by one. False, keeping no
    // header, on a short read or when no block can be had.
    using EResource::Load;
    bool Load(EFile* file);
    bool LoadStereo(EFile* file);
    // Reads the second half of a two-channel entry of size bytes starting
    // at base into block: its header at base + size / 2 and its data at
    // block + size / 2 − 96. False, changing nothing, when that half does
    // not fit the entry or the block.
    bool LoadSecondChannel(EFile* file, int32_t base, uint32_t size, uint32_t block, uint32_t blockSize);

    sDSPADPCM* m_pHeader = nullptr;
    sDSPADPCM* m_pHeader2 = nullptr;
    uint32_t aram_location = 0;
    uint32_t aram_location2 = 0;
    bool bLooping = false;

private:
    static sDSPADPCM* ReadHeader(EFile* file);
};

// The data bytes a header names: num_adpcm_nibbles / 2, an odd count raised.
uint32_t SampleDataBytes(const sDSPADPCM& header);
