/*
 * Defines the global manager of each kind and the creation step that turns an archive entry into
 * that kind's object. Most kinds go through CreateAndRead, which allocates, sets the id and runs
 * the kind's reader; audio streams and movies instead record where their entry lies and move the
 * file past it. Dataset requests have two entry points of their own on top of the base manager's.
 */
#include "common/engine/resource/KindManagers.h"

#include "common/base/core/EFile.h"
#include "common/engine/resource/AmbientScore.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Character.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/Flash.h"
#include "common/engine/resource/Movie.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Particle.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/SocialAnimationSet.h"
#include "common/engine/resource/SoundEvent.h"
#include "common/engine/resource/SoundTrackData.h"

#include <new>

namespace {

// The kind's object with its id, read from its entry by read(object); null
// without memory for it.
template <class Object, class Read>
EResource* CreateAndRead(uint32_t id, Read read)
{
    // The nothrow form gives null where plain new could throw, so the test below works. A class
    // with its own nothrow operator new, such as one derived from TKindHeapObject, has that one
    // chosen here.
    auto* const object = new (std::nothrow) Object();
    if (!object) return nullptr;
    // Set before the read, so the object already carries its id while its entry is being read.
    object->SetResId(id);
    read(*object);
    return object;
}

}  // namespace

// The shader, texture and flash managers hand their own address to a heap-full hook in Init and
// withdraw it in Shutdown, so each must stay the same object between the two.
EShaderManager _shaderman;
ETextureManager _textureman;

EResource* EShaderManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    // Plain new can give null only when the class's operator new is noexcept, as TKindHeapObject's
    // is; with the global one a failure would throw and the test below would never see it.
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

EResource* EAnimManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    // Capturing by reference holds because CreateAndRead runs the lambda before it returns and
    // keeps no copy of it.
    return CreateAndRead<ERAnim>(id, [&](ERAnim& object) { object.Load(*file, length); });
}

EResource* EModelManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERModel>(id, [&](ERModel& object) { object.LoadFromFile(*file, length); });
}

EResource* ECharacterManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERCharacter>(id, [&](ERCharacter& object) { object.Load(*file, length); });
}

EResource* EDatasetManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    // The filter, its user data and m_meta are taken from the manager when the entry is read, not
    // when the dataset was requested, so they must still be in place by then.
    return CreateAndRead<ERDataset>(id, [&](ERDataset& object) {
        object.Load(*file, length, m_pFilterCheckCB, m_pFilterUserData, m_meta);
    });
}

EFlashManager _flashman;

EResource* EFlashManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERFlash>(id, [&](ERFlash& object) { object.Load(*file, length); });
}
EffectsAttachmentManager g_effectsAttachmentMan;
EffectsEmitterManager g_effectsEmitterMan;
EffectsSequencerManager g_effectsSequencerMan;

EResource* EffectsAttachmentManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<REffectsAttachment>(id, [&](REffectsAttachment& object) { object.Load(file, length); });
}

EResource* EffectsEmitterManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<REffectsEmitter>(id, [&](REffectsEmitter& object) { object.Load(file, length); });
}

EResource* EffectsSequencerManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<REffectsSequencer>(id, [&](REffectsSequencer& object) { object.Load(file, length); });
}
EFontManager _fontman;

EResource* EFontManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERFont>(id, [&](ERFont& object) {
        // The reader gets only this wrapper, which ends with the lambda, so the font must not hold
        // on to it after Load.
        EEntryFile entry(*file, length);
        object.Load(entry);
    });
}
EOrvelTreeSetMan _orveltreesetman;

EResource* EOrvelTreeSetMan::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    // The same steps as CreateAndRead, written out.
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
    // Taken before the file moves, as both offsets and the final seek are counted from it.
    const int32_t start = file->Tell();
    stream->SetResId(id);
    // The stream keeps the pointer and no data, so the file must outlast its use by the stream.
    stream->m_pFile = file;
    stream->m_uStartOffset = uint32_t(start);
    // The end is inclusive: start 1000 and length 200 give 1000 to 1199, while the file moves on
    // to 1200.
    stream->m_uEndOffset = uint32_t(start) + length - 1;
    // Widened to 64 bits before the addition, so the sum cannot wrap at 32 bits.
    SeekToEntryEnd(*file, int64_t(start) + length);
    return stream;
}

EResource* EMovieMan::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    const int32_t start = file->Tell();
    // The constructor may load from the file and move it, so start is read first. m_movieId is the
    // manager's value at this moment and is separate from the resource id set below.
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

EResource* ParticleManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    // This kind names no object class to TKindManager, so its AddRef returns a plain EResource
    // although an RParticle is created here.
    return CreateAndRead<RParticle>(id, [&](RParticle& object) { object.Load(file, length); });
}

EResource* EBinaryManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERBinary>(id, [&](ERBinary& object) { object.Load(*file, length); });
}

EResource* ESocialAnimationSetManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERSocialAnimationSet>(id, [&](ERSocialAnimationSet& object) { object.Load(file, length); });
}

// The console passed a size of 0, which its reader did not use; here the
// reader bounds the entry by it.
EResource* EAmbientScoreManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERAmbientScore>(id, [&](ERAmbientScore& object) { object.Load(*file, length); });
}

EResource* ESoundTrackDataManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERSoundTrackData>(id, [&](ERSoundTrackData& object) { object.Load(file, length); });
}

EResource* ESoundEventManager::AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id)
{
    return CreateAndRead<ERSoundEvent>(id, [&](ERSoundEvent& object) { object.Load(file, length); });
}

ERDataset* EDatasetManager::AddRef(const char* name, EFile*, int32_t)
{
    // Passing the name alone leaves file and length at the base's defaults. The unchecked cast
    // holds because this manager creates nothing but ERDataset objects.
    return static_cast<ERDataset*>(EResourceManager::AddRef(name));
}

void EDatasetManager::AddRefAsyncIfNotLoaded(const char* name)
{
    if (GetRef(name)) return;
    // Room is made before the load is started, so the new dataset does not compete with cached
    // resources. Without a loader the eviction is skipped and the request still goes out.
    if (_pResLoader) _pResLoader->FreeUnreferencedResources();
    AddRefAsync(name);
}
