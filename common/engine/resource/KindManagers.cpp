#include "common/engine/resource/KindManagers.h"

#include "common/base/core/EFile.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/Movie.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/ResourceLoader.h"

#include <new>

EShaderManager _shaderman;
ETextureManager _textureman;

EResource* EShaderManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    auto* const shader = new ERShader;
    if (!shader) return nullptr;
    shader->SetResId(id);
    shader->LoadEntry(*file, length);
    return shader;
}

EResource* ETextureManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    auto* const texture = new ERTexture;
    if (!texture) return nullptr;
    texture->SetResId(id);
    texture->LoadEntry(*file, length);
    return texture;
}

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

EResource* EAudioStreamManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    auto* stream = new (std::nothrow) ERAudioStream();
    if (!stream) return nullptr;
    const int32_t start = file->Tell();
    stream->SetResId(id);
    stream->m_pFile = file;
    stream->m_uStartOffset = uint32_t(start);
    stream->m_uEndOffset = uint32_t(start) + length - 1;
    SeekToEntryEnd(*file, int64_t(start) + length);
    return stream;
}

EResource* EMovieMan::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    const int32_t start = file->Tell();
    auto* movie = new (std::nothrow) ERMovie(file, uint32_t(start), length, m_movieId);
    if (!movie) return nullptr;
    movie->SetResId(id);
    SeekToEntryEnd(*file, int64_t(start) + length);
    return movie;
}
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
