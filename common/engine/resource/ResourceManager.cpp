#include "common/engine/resource/ResourceManager.h"

#include "common/base/core/ContainerAlloc.h"

constinit EModelManager _modelman;
constinit EAnimManager _animman;
constinit ECharacterManager _characterman;
constinit ESoundEventManager g_soundeventman;

OvHeap* EResourceManager::GetHeap() const
{
    return ContainerResourceHeap();
}

void* EResourceManager::Alloc(uint32_t bytes, uint32_t alignment)
{
    return ContainerHeapAlloc(GetHeap(), bytes, alignment, GetAllocationFlags());
}

void EResourceManager::Free(void* p)
{
    if (p) ContainerHeapFree(GetHeap(), p);
}

OvHeap* EModelManager::GetHeap() const
{
    return ContainerModelHeap();
}

OvHeap* EAnimManager::GetHeap() const
{
    return ContainerAnimationHeap();
}

OvHeap* ESoundEventManager::GetHeap() const
{
    return ContainerAudioHeap();
}
