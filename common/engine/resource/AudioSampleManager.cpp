/*
 * Evicts unreferenced samples in one batch per call, and returns early when every sample is in
 * use.
 */
#include "common/engine/resource/AudioSampleManager.h"

#include "common/base/tovalloc/OvHeap.h"

EAudioSampleManager* _pAudiosampleman = nullptr;

OvHeap* EAudioSampleManager::GetHeap() const { return AudioHeap(); }

uint32_t EAudioSampleManager::MakeSpace()
{
    if (GetUnreferencedResourceCount() == 0) return 0;
    return MakeSpaceInCache(kMakeSpaceCount);
}
