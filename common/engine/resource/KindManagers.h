// The one manager per resource kind and its global: which heap the kind's
// memory comes from, whether its unreferenced resources stay cached, and a
// typed AddRef giving the kind's own class. The engine initialises them with
// their kind names at start-up; game code reaches each through its global.
// A kind whose reader has not joined yet creates nothing: its requests yield
// null. Quick data and the audio's samples have headers of their own.
#pragma once

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/ResourceHeapHooks.h"
#include "common/engine/resource/ResourceManager.h"

#include <cstdint>

class EROrvelTreeSet;
class ERAudioStream;
class ERFlash;
class ERMovie;
class ERShader;
class ERTexture;
class ERCharacter;
class ERDataset;
class ERBinary;
class ERSocialAnimationSet;
class ERAmbientScore;
class ERSoundTrackData;
class ERSoundEvent;
class ERAnim;
class ERModel;
class ERFont;
class REffectsAttachment;
class REffectsEmitter;
class REffectsSequencer;

// A kind's heap and caching, and its objects' class; creates nothing until
// the kind's reader plugs in.
template <OvHeap* (*Heap)(), bool kCaches, class Object = EResource>
class TKindManager : public EResourceManager {
public:
    OvHeap* GetHeap() const override { return Heap(); }
    bool CanCache() const override { return kCaches; }
    EResource* AllocateAndLoadResource(EFile*, uint32_t, uint32_t) override { return nullptr; }

    // The base references, typed.
    using EResourceManager::AddRef;
    Object* AddRef(uint32_t id, EFile* file = nullptr, int32_t length = 0)
    {
        return static_cast<Object*>(EResourceManager::AddRef(id, file, length));
    }
    Object* AddRef(const char* name, EFile* file = nullptr, int32_t length = 0)
    {
        return static_cast<Object*>(EResourceManager::AddRef(name, file, length));
    }
};

// The shader, texture and flash kinds are what their heaps' full hooks evict
// from: each binds itself to its hook while it is initialised.
template <OvHeap* (*Heap)(), HeapFullHook kHook, class Object = EResource>
class THookedKindManager : public TKindManager<Heap, true, Object> {
public:
    void Init(const char* kind) override
    {
        EResourceManager::Init(kind);
        ResourceHeapHooks::Bind(kHook, this);
    }
    // Only the manager's own binding is undone.
    void Shutdown() override
    {
        if (ResourceHeapHooks::GetBound(kHook) == this) ResourceHeapHooks::Bind(kHook, nullptr);
        EResourceManager::Shutdown();
    }
};

// Shaders and textures read themselves from their entries, within the entry.
class EShaderManager : public THookedKindManager<ShaderHeap, HeapFullHook::kShader, ERShader> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class ETextureManager : public THookedKindManager<TextureHeap, HeapFullHook::kTexture, ERTexture> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// A movie's container is read from its 'FLSH' entry; a refused entry gives
// an empty resource. Null only without memory for the object.
class EFlashManager : public THookedKindManager<FlashesHeap, HeapFullHook::kFlashes, ERFlash> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// Clips are created in the animation heap and read from their entry; a clip
// whose entry was refused is handed out with its defaults.
class EAnimManager : public TKindManager<AnimationHeap, true, ERAnim> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// Models are created in the model heap and read from their entry; a model
// whose entry was refused is handed out empty.
class EModelManager : public TKindManager<ModelHeap, true, ERModel> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// The kinds below create their object and have it read its length-byte
// entry; an object whose entry was refused is handed out empty. Null only
// without memory for the object.
class ECharacterManager : public TKindManager<ResourceHeap, true, ERCharacter> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class EffectsAttachmentManager : public TKindManager<ResourceHeap, true, REffectsAttachment> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class EffectsEmitterManager : public TKindManager<ResourceHeap, false, REffectsEmitter> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class EffectsSequencerManager : public TKindManager<ResourceHeap, false, REffectsSequencer> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// Fonts are created in MainHeap, 16-aligned, and read from their entry; a
// font whose entry was refused is handed out empty (it draws nothing).
class EFontManager : public TKindManager<ResourceHeap, false, ERFont> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// Audio streams are not read: the audio streams an entry from the archive
// while it plays, so the object only records where the entry lies.
class EAudioStreamManager : public TKindManager<ResourceHeap, false, ERAudioStream> {
public:
    // The object (in MainHeap) with the file and the entry's first and last
    // byte; the file moves on by the entry's length. Null without memory.
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class EMovieMan : public TKindManager<ResourceHeap, false, ERMovie> {
public:
    // The movie (in MainHeap) made on the entry with m_movieId; the file is
    // left at the entry's end whatever the movie read. Null without memory.
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;

    uint32_t m_movieId = 0;
};
class EBinaryManager : public TKindManager<ResourceHeap, false, ERBinary> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class ESocialAnimationSetManager : public TKindManager<AnimationHeap, false, ERSocialAnimationSet> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class EAmbientScoreManager : public TKindManager<AudioHeap, true, ERAmbientScore> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class ESoundTrackDataManager : public TKindManager<ResourceHeap, true, ERSoundTrackData> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
class ESoundEventManager : public TKindManager<AudioHeap, true, ERSoundEvent> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};
// Never initialised: no map capacity and no archive, so every request is null.
class ParticleManager : public TKindManager<ResourceHeap, true> {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};

// Behaviour-tree sets: their objects live in MainHeap, the kind's heap is
// ResourceHeap.
class EOrvelTreeSetMan : public TKindManager<ResourceHeap, true, EROrvelTreeSet> {
public:
    // The set is handed out even when its entry was refused: it is then
    // empty, and every lookup in it finds nothing.
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;
};

// Datasets are always read from their archive, with a filter (none in this
// system) and a progress figure their reader keeps up to date.
class EDatasetManager : public TKindManager<ResourceHeap, true, ERDataset> {
public:
    // Whether the dataset of datasetId loads its member id.
    using FilterCheckCB = bool (*)(uint32_t datasetId, uint32_t id, void* pUserData, int32_t meta);

    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t id) override;

    using TKindManager::AddRef;
    using EResourceManager::DelRef;
    // The archive's copy, whatever file is given.
    ERDataset* AddRef(const char* name, EFile* file = nullptr, int32_t length = 0);
    // A dataset neither loaded nor referenced first has every kind's cache
    // evicted to make room, then its load is started.
    void AddRefAsyncIfNotLoaded(const char* name);
    void SetLoadProgress(float f) { m_fLoadProgress = f; }
    float GetLoadProgress() const { return m_fLoadProgress; }

    FilterCheckCB m_pFilterCheckCB = nullptr;
    void* m_pFilterUserData = nullptr;
    int32_t m_meta = 0;
    static inline bool m_loadEnabled = true;

private:
    float m_fLoadProgress = -1.0f;
};

extern EShaderManager _shaderman;
extern ETextureManager _textureman;
extern EAnimManager _animman;
extern EModelManager _modelman;
extern ECharacterManager _characterman;
extern EDatasetManager _datasetman;
extern EFlashManager _flashman;
extern EffectsAttachmentManager g_effectsAttachmentMan;
extern EffectsEmitterManager g_effectsEmitterMan;
extern EffectsSequencerManager g_effectsSequencerMan;
extern EFontManager _fontman;
extern EOrvelTreeSetMan _orveltreesetman;
extern EAudioStreamManager _audiostreamman;
extern EMovieMan _movieman;
extern EBinaryManager _binaryman;
extern ESocialAnimationSetManager g_socialanimationsetman;
extern EAmbientScoreManager g_ambientscoreman;
extern ESoundTrackDataManager g_soundtrackdataman;
extern ESoundEventManager g_soundeventman;
extern ParticleManager _particleman;
