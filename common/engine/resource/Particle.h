// RParticle: one emitter description of the older particle system ('PART'
// version 14, or the legacy form without a data header) with the model or
// shader resources it names. The description is kept in its stored form
// (big-endian, 1,420 bytes, from the particle manager). While a sub-resource
// is held, the first word of its name slot holds a handle into m_pResource
// (index + 1, 0 for none); once released it holds the resource's id, so a
// revival can find it again. The decimal id texts are read once, at load,
// before any slot is written. The object lives in the particle manager.
#pragma once

#include "common/engine/resource/EffectsLayout.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class RParticle : public EResource, public TKindHeapObject<_particleman> {
    ESTORABLE_DECLARE_WITH_DESTRUCT(RParticle)

public:
    static constexpr uint32_t kMaxResources = PEmitterInfoLayout::kTableSize;

    RParticle() = default;
    ~RParticle() override { Deallocate(); }

    using EResource::Load;
    // Gives back what was held and starts a new, zero record; reads the entry
    // of length bytes into it ('PART' 14, else the legacy form) and takes the
    // sub-resources it names. A payload past the record, a legacy name with
    // no room for its end, or a table of more than 8 leave the record zero
    // and nothing held.
    void Load(EFile* file, uint32_t length);
    // Reads the rest of the file into the record as it stands and writes the
    // held sub-resources back into their slots; takes and releases nothing.
    void Refresh(EFile* file) override;
    // Gives back the sub-resources and the record.
    void Deallocate();

    void DelRefSubResources() override;
    void AddRefSubResources() override;
    bool TryIncrementSubResources() override;

    const uint8_t* GetData() const { return m_pData; }
    int32_t GetResourceCount() const { return m_iResource; }
    EResource* GetResource(int32_t i) const { return i >= 0 && i < int32_t(kMaxResources) ? m_pResource[i] : nullptr; }
    // The first word of sTexName, and of the name of table entry i.
    uint32_t GetTexNameWord() const;
    uint32_t GetSlot(uint32_t i) const;

private:
    bool ReadRecord(EFile& file, uint32_t length);
    bool UsesModels() const;
    void SetSlot(uint32_t i, uint32_t value);
    uint32_t HandleOf(uint32_t i) const { return m_pResource[i] ? i + 1 : 0; }

    uint8_t* m_pData = nullptr;
    int32_t m_iResource = 0;
    EResource* m_pResource[kMaxResources] = {};
};
