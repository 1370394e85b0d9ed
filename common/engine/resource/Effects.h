// The effects kinds: attachment points naming effects on bones ('EATC'),
// the particle and emitter records of a fast particle emitter with its
// texture ('EEMT'), and sequencers ('ESEQ'), which hold no data. Each reads
// its entry through an EEntryFile, so nothing reads past the entry; older
// versions of 'EATC' and 'EEMT' are read and converted. The objects and the
// emitter's records live in MainHeap.
#pragma once

#include "common/base/core/Array.h"
#include "common/engine/resource/EffectsRecords.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class ERTexture;

class REffectsAttachment : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(REffectsAttachment)

public:
    REffectsAttachment() = default;
    ~REffectsAttachment() override = default;

    using EResource::Load;
    // The entry of length bytes at the file's position: version 2, else
    // version 1 (OldLoad). Nothing for a null file. A header matching
    // neither, or a payload that is not whole records, keeps the nodes the
    // attachment had.
    void Load(EFile* file, uint32_t length);
    void OldLoad(EFile* file, uint32_t length);
    // Empties the nodes, then reads the rest of the file as the entry.
    void Refresh(EFile* file) override;

    const TArray<AttachmentNode>& GetNodes() const { return m_attachmentNodes; }

private:
    TArray<AttachmentNode> m_attachmentNodes;
};

class REffectsEmitter : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(REffectsEmitter)

public:
    // Set by Refresh.
    static constexpr uint32_t kRefreshed = 0x1;
    // The emitter record has a block of its own (converted from version 1).
    static constexpr uint32_t kSeparateEmitterRecord = 0x2;

    REffectsEmitter() = default;
    ~REffectsEmitter() override { Deallocate(); }

    using EResource::Load;
    // Drops what the emitter held, then reads the entry of length bytes:
    // versions 2-3, else version 1 (OldLoad); the texture is taken. A header
    // matching neither, or a version-1 payload shorter than its records,
    // leaves no records. A version 2-3 payload shorter than its records
    // leaves the missing fields 0.
    void Load(EFile* file, uint32_t length);
    void OldLoad(EFile* file, uint32_t length);
    // Nothing for a null file; else reads the rest of the file as the entry
    // and marks the emitter refreshed.
    void Refresh(EFile* file) override;
    // Releases the texture and frees the records.
    void Deallocate();

    void DelRefSubResources() override;
    // Takes the texture, loading it if need be.
    void AddRefSubResources() override;
    // Takes the texture only when it is loaded; false, taking nothing, when not.
    bool TryIncrementSubResources() override;

    const Effects::FastParticleEmitterInitData* GetEmitterInitData() const { return m_pEmitterInitData; }
    const FastParticleBirthDataNgc* GetParticleBirthData() const { return m_pParticleBirthData; }
    ERTexture* GetTexture() const { return m_pTexture; }
    uint32_t GetResourceFlags() const { return m_resourceFlags; }
    // The block of both records when they share one (versions 2-3).
    const void* GetDataBlock() const { return m_pBlock; }

private:
    void FreeRecords();

    // The allocation holding the particle record (and, in versions 2-3, the
    // emitter record after it).
    void* m_pBlock = nullptr;
    Effects::FastParticleEmitterInitData* m_pEmitterInitData = nullptr;
    FastParticleBirthDataNgc* m_pParticleBirthData = nullptr;
    ERTexture* m_pTexture = nullptr;
    uint32_t m_resourceFlags = 0;
};

class REffectsSequencer : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(REffectsSequencer)

public:
    REffectsSequencer() = default;
    ~REffectsSequencer() override = default;

    using EResource::Load;
    // Checks the header and records the payload's size; the payload is not
    // read. A header that does not match records nothing.
    void Load(EFile* file, uint32_t length);
    void Refresh(EFile* file) override;
    void Deallocate() { DelRefSubResources(); }
};
