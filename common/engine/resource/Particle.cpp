/*
 * Reads a particle emitter record, turns the decimal ids in its name fields into held model or
 * shader resources, and gives them back or takes them again on request. The first word of a table
 * name changes meaning with that state: a handle while the resource is held, its id after release.
 * AddRefSubResources and TryIncrementSubResources read ids from the slots, so they belong after
 * DelRefSubResources has put them there. The record's flags choose both the manager and whether
 * one resource or a table is used.
 */
#include "common/engine/resource/Particle.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/EDataHeader.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/resource/EntryFile.h"

#include <cstring>

ESTORABLE_DEFINE(RParticle)
ESTORABLE_REGISTER_AT_STARTUP(RParticle, 0, EResource)

namespace {

using L = PEmitterInfoLayout;

constexpr uint32_t kRecordSize = L::kStoredSize;
constexpr uint32_t kRecordAlignment = 16;
constexpr uint32_t kTexNameOffset = kStoredFieldOf<L, L::sTexName>.offset;

uint32_t TableNameOffset(uint32_t i)
{
    return L::kTableOffset + i * PTableInfoLayout::kStoredSize + kStoredFieldOf<PTableInfoLayout, PTableInfoLayout::sName>.offset;
}

// The decimal id in a name field, which need not end inside the field.
uint32_t IdOfText(const uint8_t* field)
{
    // The extra zero byte ends a text that fills the whole field.
    char text[L::kNameSize + 1] = {};
    std::memcpy(text, field, L::kNameSize);
    return uint32_t(AtoI(text));
}

uint32_t Remaining(const EFile& file)
{
    // Signed 64-bit arithmetic lets a position past the end come out negative and count as nothing
    // left.
    const int64_t left = int64_t(file.GetLength()) - int64_t(file.Tell());
    return left > 0 ? uint32_t(left) : 0;
}

}  // namespace

void RParticle::Destruct(void* p)
{
    if (p) static_cast<RParticle*>(p)->~RParticle();
}

uint32_t RParticle::GetTexNameWord() const { return m_pData ? LoadBE32(m_pData + kTexNameOffset) : 0; }

uint32_t RParticle::GetSlot(uint32_t i) const
{
    return m_pData && i < kMaxResources ? LoadBE32(m_pData + TableNameOffset(i)) : 0;
}

void RParticle::SetSlot(uint32_t i, uint32_t value)
{
    if (m_pData && i < kMaxResources) StoreBE32(m_pData + TableNameOffset(i), value);
}

bool RParticle::UsesModels() const
{
    // Reads the record without a null test, so callers make sure m_pData is set.
    return (StoredGet<L, L::nFlags>(m_pData) & (kParticleOneModel | kParticleModelTable)) != 0;
}

// Reads the entry over the record's first bytes, which stay as they were
// when the entry is refused.
bool RParticle::ReadRecord(EFile& file, uint32_t length)
{
    EEntryFile entry(file, length);
    uint8_t record[kRecordSize];
    EDataHeader header;
    if (header.Read(entry, kParticleSignature, kParticleVersion, kParticleVersion)) {
        const uint32_t size = header.GetSize();
        // The console read the payload into the record whatever its size.
        if (size > kRecordSize || !entry.ReadExact(record, size)) return false;
        SetResSize(size);
        // A payload shorter than the record replaces only its first bytes; the rest stays zero in
        // Load and keeps its older contents in Refresh.
        std::memcpy(m_pData, record, size);
        return true;
    }
    uint8_t prefix[kParticleLegacyPrefixSize];
    if (!entry.ReadExact(prefix, sizeof prefix)) return false;
    const uint32_t rest = LoadBE32(prefix + kParticleLegacyLengthOffset);
    if (rest > Remaining(entry)) return false;
    // A rest of 0 still allocates one byte, then fails below because no name end is found.
    auto* const bytes = static_cast<uint8_t*>(MainHeap()->MallocWrapper(rest ? rest : 1, 0));
    if (!bytes) return false;
    bool ok = entry.ReadExact(bytes, rest);
    const void* const nul = ok ? std::memchr(bytes, 0, rest) : nullptr;
    // A name without its end inside the bytes left nothing for the record;
    // the console took a size below zero.
    ok = nul != nullptr;
    if (ok) {
        const uint32_t nameLength = uint32_t(static_cast<const uint8_t*>(nul) - bytes);
        // The name and its zero are dropped: a rest of 100 with a 4-character name leaves 95 bytes
        // for the record.
        const uint32_t size = rest - nameLength - 1;
        ok = size <= kRecordSize;
        if (ok) {
            SetResSize(size);
            std::memcpy(m_pData, bytes + nameLength + 1, size);
        }
    }
    MainHeap()->Free(bytes);
    return ok;
}

void RParticle::Load(EFile* file, uint32_t length)
{
    // The release writes ids into the old record and loops by the old count, so both are reset
    // only afterwards.
    DelRefSubResources();
    _particleman.Free(m_pData);
    m_iResource = 0;
    m_pData = static_cast<uint8_t*>(_particleman.Alloc(kRecordSize, kRecordAlignment));
    if (!m_pData) return;
    std::memset(m_pData, 0, kRecordSize);
    if (!file) return;
    if (!ReadRecord(*file, length)) {
        std::memset(m_pData, 0, kRecordSize);
        return;
    }
    const uint32_t flags = StoredGet<L, L::nFlags>(m_pData);
    EResourceManager& manager = UsesModels() ? static_cast<EResourceManager&>(_modelman) : _shaderman;
    const auto resolve = [&](uint32_t id) { return id ? manager.AddRef(id) : nullptr; };
    // The single-resource flag wins when both are set; with neither, the one name is a shader id.
    if ((flags & kParticleOneModel) || !(flags & kParticleModelTable)) {
        const uint32_t id = IdOfText(m_pData + kTexNameOffset);
        m_iResource = 1;
        m_pResource[0] = resolve(id);
        // The handle overwrites the start of the name text, which is why the id is read first.
        // HandleOf needs m_pResource filled: a held resource gives 1, a missing one 0.
        StoreBE32(m_pData + kTexNameOffset, HandleOf(0));
        SetSlot(0, HandleOf(0));
        return;
    }
    const uint32_t count = StoredGet<L, L::nTableInfo>(m_pData);
    // The count indexes the eight resource slots, which the console trusted.
    if (count > kMaxResources) {
        std::memset(m_pData, 0, kRecordSize);
        return;
    }
    uint32_t ids[kMaxResources] = {};
    for (uint32_t i = 0; i < count; ++i) ids[i] = IdOfText(m_pData + TableNameOffset(i));
    m_iResource = int32_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Entry 2 gets handle 3 once its resource is taken, or 0 if none came back.
        m_pResource[i] = resolve(ids[i]);
        SetSlot(i, HandleOf(i));
    }
}

void RParticle::Refresh(EFile* file)
{
    if (!file || !m_pData) return;
    ReadRecord(*file, Remaining(*file));
    // A successful read puts stored names back over the handles, so they are written again from
    // the resources still held.
    for (int32_t i = 0; i < m_iResource; ++i) SetSlot(uint32_t(i), HandleOf(uint32_t(i)));
}

void RParticle::Deallocate()
{
    DelRefSubResources();
    _particleman.Free(m_pData);
    m_pData = nullptr;
}

void RParticle::DelRefSubResources()
{
    if (!m_pData) return;
    for (int32_t i = 0; i < m_iResource; ++i) {
        EResource* const res = m_pResource[i];
        if (!res) continue;
        // The id is fetched before DelRef, after which the resource may be gone.
        const uint32_t id = res->GetResId();
        res->DelRef();
        SetSlot(uint32_t(i), id);
        m_pResource[i] = nullptr;
    }
}

void RParticle::AddRefSubResources()
{
    if (!m_pData) return;
    EResourceManager& manager = UsesModels() ? static_cast<EResourceManager&>(_modelman) : _shaderman;
    const uint32_t flags = StoredGet<L, L::nFlags>(m_pData);
    const bool one = (flags & kParticleOneModel) || !(flags & kParticleModelTable);
    const int32_t count = one ? 1 : m_iResource;
    for (int32_t i = 0; i < count; ++i) {
        // The slot must hold an id here; a leftover handle of 1 would be looked up as id 1.
        const uint32_t id = GetSlot(uint32_t(i));
        m_pResource[i] = id ? manager.AddRef(id) : nullptr;
        SetSlot(uint32_t(i), HandleOf(uint32_t(i)));
    }
}

bool RParticle::TryIncrementSubResources()
{
    if (!m_pData) return true;
    EResourceManager& manager = UsesModels() ? static_cast<EResourceManager&>(_modelman) : _shaderman;
    const uint32_t flags = StoredGet<L, L::nFlags>(m_pData);
    const bool one = (flags & kParticleOneModel) || !(flags & kParticleModelTable);
    const int32_t count = one ? 1 : m_iResource;
    for (int32_t i = 0; i < count; ++i) {
        EResource* taken = nullptr;
        // The slots are left alone until all resources are taken, so a failure at entry 2 releases
        // 1 and 0 and still leaves the ids for another try.
        if (manager.TryIncrementResource(GetSlot(uint32_t(i)), taken)) {
            m_pResource[i] = taken;
            continue;
        }
        m_pResource[i] = nullptr;
        for (int32_t k = i - 1; k >= 0; --k) {
            if (m_pResource[k]) m_pResource[k]->DelRef();
            m_pResource[k] = nullptr;
        }
        return false;
    }
    for (int32_t i = 0; i < count; ++i) SetSlot(uint32_t(i), HandleOf(uint32_t(i)));
    return true;
}
