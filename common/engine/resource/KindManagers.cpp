#include "common/engine/resource/KindManagers.h"

#include "common/engine/resource/ResourceHeapHooks.h"
#include "common/engine/resource/ResourceLoader.h"

EShaderManager _shaderman;
ETextureManager _textureman;
EAnimManager _animman;
EModelManager _modelman;
ECharacterManager _characterman;
EDatasetManager _datasetman;
EFlashManager _flashman;
EffectsAttachmentManager g_effectsAttachmentMan;
EffectsEmitterManager g_effectsEmitterMan;
EffectsSequencerManager g_effectsSequencerMan;
EFontManager _fontman;
EOrvelTreeSetMan _orveltreesetman;
EAudioStreamManager _audiostreamman;
EMovieMan _movieman;
EBinaryManager _binaryman;
ESocialAnimationSetManager g_socialanimationsetman;
EAmbientScoreManager g_ambientscoreman;
ESoundTrackDataManager g_soundtrackdataman;
ESoundEventManager g_soundeventman;
ParticleManager _particleman;

namespace {

// A hook left bound to a manager that has shut down would evict from a
// cache nobody fills; only the manager's own binding is undone.
void Unbind(HeapFullHook which, EResourceManager* manager)
{
    if (ResourceHeapHooks::GetBound(which) == manager) ResourceHeapHooks::Bind(which, nullptr);
}

}  // namespace

void EShaderManager::Init(const char* kind)
{
    EResourceManager::Init(kind);
    ResourceHeapHooks::Bind(HeapFullHook::kShader, this);
}

void EShaderManager::Shutdown()
{
    Unbind(HeapFullHook::kShader, this);
    EResourceManager::Shutdown();
}

void ETextureManager::Init(const char* kind)
{
    EResourceManager::Init(kind);
    ResourceHeapHooks::Bind(HeapFullHook::kTexture, this);
}

void ETextureManager::Shutdown()
{
    Unbind(HeapFullHook::kTexture, this);
    EResourceManager::Shutdown();
}

void EFlashManager::Init(const char* kind)
{
    EResourceManager::Init(kind);
    ResourceHeapHooks::Bind(HeapFullHook::kFlashes, this);
}

void EFlashManager::Shutdown()
{
    Unbind(HeapFullHook::kFlashes, this);
    EResourceManager::Shutdown();
}

EResource* EDatasetManager::AddRef(const char* name, EFile*, int32_t)
{
    return EResourceManager::AddRef(name);
}

void EDatasetManager::AddRefAsyncIfNotLoaded(const char* name)
{
    if (GetRef(name)) return;
    if (_pResLoader) _pResLoader->FreeUnreferencedResources();
    AddRefAsync(name);
}
