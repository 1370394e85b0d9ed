#include "common/engine/resource/KindManagers.h"

#include "common/engine/resource/OrvelTreeSet.h"

#include <new>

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

EResource* EOrvelTreeSetMan::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    auto* set = new (std::nothrow) EROrvelTreeSet();
    if (!set) return nullptr;
    set->SetResId(id);
    set->Load(*file, length);
    return set;
}
EAudioStreamManager _audiostreamman;
EMovieMan _movieman;
EBinaryManager _binaryman;
ESocialAnimationSetManager g_socialanimationsetman;
EAmbientScoreManager g_ambientscoreman;
ESoundTrackDataManager g_soundtrackdataman;
ESoundEventManager g_soundeventman;
ParticleManager _particleman;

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
