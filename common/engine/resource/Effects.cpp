/*
 * Each kind reads its entry through an EEntryFile and an EDataHeader, and the header's version
 * picks the conversion. Load tries the current versions first and, for attachments and emitters,
 * hands the same file and length to OldLoad when the header does not match. Refresh drops what is
 * held, then runs Load on the rest of the file. An emitter also keeps one reference on its
 * texture, taken once its records are in place and given back before they are freed.
 */
#include "common/engine/resource/Effects.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/KindManagers.h"

#include <new>

ESTORABLE_DEFINE(REffectsAttachment)
ESTORABLE_REGISTER_AT_STARTUP(REffectsAttachment, 1, EResource)
ESTORABLE_DEFINE(REffectsEmitter)
ESTORABLE_REGISTER_AT_STARTUP(REffectsEmitter, 1, EResource)
ESTORABLE_DEFINE(REffectsSequencer)
ESTORABLE_REGISTER_AT_STARTUP(REffectsSequencer, 1, EResource)

namespace {

// What is left of the file from its position: a refreshed entry runs to the
// end of the file it is handed.
uint32_t RemainingBytes(const EFile& file)
{
    // Signed 64-bit, so a position past the end gives a negative number and not a huge unsigned
    // one: length 100 at position 120 gives -20, returned as 0.
    const int64_t left = int64_t(file.GetLength()) - int64_t(file.Tell());
    return left > 0 ? uint32_t(left) : 0;
}

// Both records of a version 2-3 entry in one block, the particle record
// first, as they are stored.
struct EmitterBlock {
    FastParticleBirthDataNgc birth;
    Effects::FastParticleEmitterInitData init;
};

constexpr size_t kEffectsBlockAlignment = 64;
constexpr size_t kSeparateRecordAlignment = 16;

// Null when the heap has no room. FreeRecords hands the memory back without running a destructor,
// so T must not need one.
template <class T>
T* NewInMainHeap(size_t alignment)
{
    void* const p = MainHeap()->MallocAlignedWrapper(sizeof(T), alignment, 0, 0);
    return p ? new (p) T() : nullptr;
}

}  // namespace

// Runs the destructor but does not free the memory at p.
void REffectsAttachment::Destruct(void* p)
{
    if (p) static_cast<REffectsAttachment*>(p)->~REffectsAttachment();
}

void REffectsAttachment::Load(EFile* file, uint32_t length)
{
    if (!file) return;
    EEntryFile entry(*file, length);
    EDataHeader header;
    if (!header.Read(entry, kEffectsAttachmentSignature, kEffectsAttachmentVersion, kEffectsAttachmentVersion)) {
        OldLoad(file, length);
        return;
    }
    const uint32_t size = header.GetSize();
    SetResSize(size);
    // The console sized the nodes by a truncating division and read all the
    // bytes into them, past their end when the size was not whole nodes.
    if (size == 0 || size % AttachmentNodeLayout::kStoredSize != 0) return;
    // Filled apart from the member, so a read that fails halfway keeps the old nodes. A size of 24
    // gives 3 nodes; 20 was refused above, as 20 % 8 is 4.
    TArray<AttachmentNode> nodes;
    const int32_t count = int32_t(size / AttachmentNodeLayout::kStoredSize);
    nodes.SetSize(count, count);
    if (nodes.GetSize() != count) return;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t stored[AttachmentNodeLayout::kStoredSize];
        if (!entry.ReadExact(stored, sizeof stored)) return;
        nodes[i] = ReadAttachmentNode(stored);
    }
    m_attachmentNodes = nodes;
}

void REffectsAttachment::OldLoad(EFile* file, uint32_t length)
{
    if (!file) return;
    EEntryFile entry(*file, length);
    EDataHeader header;
    if (!header.Read(entry, kEffectsAttachmentSignature, kEffectsAttachmentV1Version, kEffectsAttachmentV1Version)) {
        return;
    }
    const uint32_t size = header.GetSize();
    SetResSize(size);
    if (size == 0 || size % AttachmentNodeV1Layout::kStoredSize != 0) return;
    TArray<AttachmentNode> nodes;
    const int32_t count = int32_t(size / AttachmentNodeV1Layout::kStoredSize);
    nodes.SetSize(count, count);
    if (nodes.GetSize() != count) return;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t stored[AttachmentNodeV1Layout::kStoredSize];
        if (!entry.ReadExact(stored, sizeof stored)) return;
        nodes[i] = ReadAttachmentNodeV1(stored);
    }
    m_attachmentNodes = nodes;
}

// Emptying first means a failed load leaves no nodes here, whereas Load called directly keeps the
// old ones.
void REffectsAttachment::Refresh(EFile* file)
{
    if (!file) return;
    m_attachmentNodes.Deallocate();
    Load(file, RemainingBytes(*file));
}

void REffectsEmitter::Destruct(void* p)
{
    if (p) static_cast<REffectsEmitter*>(p)->~REffectsEmitter();
}

void REffectsEmitter::FreeRecords()
{
    OvHeap* const heap = MainHeap();
    // In versions 2-3 this pointer lies inside m_pBlock and must not be freed by itself; the flag
    // marks the case where it is an allocation of its own.
    if (m_resourceFlags & kSeparateEmitterRecord) heap->Free(m_pEmitterInitData);
    heap->Free(m_pBlock);
    m_pBlock = nullptr;
    m_pEmitterInitData = nullptr;
    m_pParticleBirthData = nullptr;
    // Clears this bit alone, so kRefreshed survives. Left set, it would make the next FreeRecords
    // free a pointer into a shared block.
    m_resourceFlags &= ~kSeparateEmitterRecord;
}

void REffectsEmitter::Deallocate()
{
    DelRefSubResources();
    FreeRecords();
}

void REffectsEmitter::Load(EFile* file, uint32_t length)
{
    Deallocate();
    if (!file) return;
    EEntryFile entry(*file, length);
    EDataHeader header;
    if (!header.Read(entry, kEffectsEmitterSignature, kEffectsEmitterMinVersion, kEffectsEmitterMaxVersion)) {
        OldLoad(file, length);
        return;
    }
    const uint32_t size = header.GetSize();
    SetResSize(size);
    // A short payload leaves the fields it lacks 0 rather than whatever the
    // block held; bytes past the records are not used.
    uint8_t stored[kEffectsEmitterPayloadSize] = {};
    // The pair takes 352 bytes. A size of 400 reads 352 and skips 48; a size of 300 reads 300 and
    // leaves the last 52 bytes 0, which covers m_textureID, so no texture is taken.
    const uint32_t used = size < sizeof stored ? size : uint32_t(sizeof stored);
    if (!entry.ReadExact(stored, used) || !entry.Skip(size - used)) return;
    EmitterBlock* const block = NewInMainHeap<EmitterBlock>(kEffectsBlockAlignment);
    if (!block) return;
    block->birth = ReadParticleBirthData(stored);
    block->init = ReadEmitterInitData(stored + FastParticleBirthLayout::kStoredSize);
    m_pBlock = block;
    m_pParticleBirthData = &block->birth;
    m_pEmitterInitData = &block->init;
    // Must follow the pointer assignments, because the texture id is read through
    // m_pEmitterInitData.
    AddRefSubResources();
    // Version 2 gets 0 here whatever its stored bytes held; version 3 keeps the stored value.
    if (header.GetVersion() == kEffectsEmitterMinVersion) m_pEmitterInitData->m_nudgeTowardsCamera = 0.0f;
}

void REffectsEmitter::OldLoad(EFile* file, uint32_t length)
{
    Deallocate();
    if (!file) return;
    EEntryFile entry(*file, length);
    EDataHeader header;
    if (!header.Read(entry, kEffectsEmitterSignature, kEffectsEmitterV1Version, kEffectsEmitterV1Version)) return;
    const uint32_t size = header.GetSize();
    SetResSize(size);
    // The console converted whatever followed a short payload; without both
    // records there is no emitter.
    if (size < kEffectsEmitterV1PayloadSize) return;
    uint8_t stored[kEffectsEmitterV1PayloadSize];
    if (!entry.ReadExact(stored, sizeof stored) || !entry.Skip(size - uint32_t(sizeof stored))) return;
    auto* const birth = NewInMainHeap<FastParticleBirthDataNgc>(kEffectsBlockAlignment);
    auto* const init = NewInMainHeap<Effects::FastParticleEmitterInitData>(kSeparateRecordAlignment);
    // Either allocation may have failed alone. The members are still untouched, so the emitter
    // stays empty.
    if (!birth || !init) {
        MainHeap()->Free(birth);
        MainHeap()->Free(init);
        return;
    }
    *birth = ReadParticleBirthData(stored);
    m_pBlock = birth;
    m_pParticleBirthData = birth;
    m_pEmitterInitData = init;
    // Tells FreeRecords that there are two allocations to free, m_pBlock holding just the particle
    // record.
    m_resourceFlags |= kSeparateEmitterRecord;
    CopyV1EmitterInitData(m_pEmitterInitData, stored + FastParticleBirthLayout::kStoredSize);
    AddRefSubResources();
}

// The flag is set after Load even when the entry gave no records, so it does not tell that the
// refresh succeeded.
void REffectsEmitter::Refresh(EFile* file)
{
    if (!file) return;
    Deallocate();
    Load(file, RemainingBytes(*file));
    m_resourceFlags |= kRefreshed;
}

void REffectsEmitter::DelRefSubResources()
{
    if (m_pTexture) m_pTexture->DelRef();
    m_pTexture = nullptr;
}

// Overwrites m_pTexture without releasing it, so a held texture must go through DelRefSubResources
// first, as Load does by way of Deallocate.
void REffectsEmitter::AddRefSubResources()
{
    m_pTexture = nullptr;
    if (m_pEmitterInitData && m_pEmitterInitData->m_textureID != 0) {
        m_pTexture = _textureman.AddRef(m_pEmitterInitData->m_textureID);
    }
}

// True also when there is nothing to take: no records, or a texture id of 0. On failure m_pTexture
// stays as it was.
bool REffectsEmitter::TryIncrementSubResources()
{
    if (!m_pEmitterInitData || m_pEmitterInitData->m_textureID == 0) return true;
    EResource* texture = nullptr;
    if (!_textureman.TryIncrementResource(m_pEmitterInitData->m_textureID, texture)) return false;
    m_pTexture = static_cast<ERTexture*>(texture);
    return true;
}

void REffectsSequencer::Destruct(void* p)
{
    if (p) static_cast<REffectsSequencer*>(p)->~REffectsSequencer();
}

void REffectsSequencer::Load(EFile* file, uint32_t length)
{
    DelRefSubResources();
    if (!file) return;
    EEntryFile entry(*file, length);
    EDataHeader header;
    // A mismatch keeps the size recorded earlier, and the sub-resource step below runs either way.
    if (header.Read(entry, kEffectsSequencerSignature, kEffectsSequencerVersion, kEffectsSequencerVersion)) {
        SetResSize(header.GetSize());
    }
    AddRefSubResources();
}

void REffectsSequencer::Refresh(EFile* file)
{
    if (!file) return;
    DelRefSubResources();
    Load(file, RemainingBytes(*file));
}
