// EAudioSampleManager: the base of the audio's sample manager (`samples`),
// whose samples live in AudioHeap. The console audio derives from it with
// its own start, shut-down, caching and create-and-load, and opens its
// archive for sequential access; the engine starts the kind only when that
// manager exists. It frees room for new samples 25 at a time.
#pragma once

#include "common/engine/resource/ResourceManager.h"

#include <cstdint>

class EAudioSampleManager : public EResourceManager {
public:
    static constexpr int32_t kMakeSpaceCount = 25;
    static constexpr uint32_t kUnknownSampleLength = 0xFFFFFFFF;

    void Init(const char* kind) override { EResourceManager::Init(kind); }
    OvHeap* GetHeap() const override;
    // A sample's length in bytes before it is loaded: never known here.
    virtual uint32_t EstimateSampleLength(uint32_t) { return kUnknownSampleLength; }
    // Evicts up to 25 cached samples; bytes freed, 0 for an empty cache.
    virtual uint32_t MakeSpace();
};

// The audio's sample manager; null while the build has no audio.
extern EAudioSampleManager* _pAudiosampleman;
