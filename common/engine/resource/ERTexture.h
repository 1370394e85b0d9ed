// ERTexture: the resource kind holding one device texture, read from a
// 'TXFL' entry of the textures archive (or from a texture file's memory
// form) straight into the texture's storage, level by level. Shader
// resources reference textures by id; code may also wrap a texture it made
// (Attach). The object lives in the texture manager's heap, the device
// texture in the graphics manager's care; a texture still selected in the
// renderer is not evicted. A texture references no other resource.
#pragma once

#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/Resource.h"

#include <cstdint>

class EFile;
class ETexture;
struct ETextureDef;

// The definition that a stored 32-byte texture definition gives.
ETextureDef ReadTextureDefinition(const uint8_t* stored);

class ERTexture : public EResource, public TKindHeapObject<_textureman> {
    ESTORABLE_DECLARE(ERTexture)

public:
    ERTexture() = default;
    ~ERTexture() override;

    // The entry at the file's position, reading no further than the file holds.
    void Load(EFile& file) override;
    // The same, reading no further than the entry's length bytes. A header
    // that is not 'TXFL' version 9 changes nothing; otherwise the recorded
    // size is the definition's and the texture holds its levels and palette,
    // or the resource is left without texture (false): the data does not
    // fit the header's size or the entry, or the device cannot make it.
    bool LoadEntry(EFile& file, uint32_t length);
    // The memory form: size bytes, a 32-bit word, then definition and data.
    bool Load(const uint8_t* data, uint32_t size);
    // A definition read elsewhere, and size bytes of levels and palette.
    bool Load(const ETextureDef& def, const uint8_t* data, uint32_t size);
    // Nothing for a null file; an existing texture is rebuilt in place,
    // with the graphics manager flushed before and after.
    void Refresh(EFile* file) override;
    // Takes texture as its own (the resource destroys it), dropping its old one.
    void Attach(ETexture* texture);
    // Destroys the texture through the graphics manager.
    void Deallocate();
    // False while the renderer has the texture selected on stage 0 or 1.
    bool IsSafeToDelete() override;

    ETexture* GetTexture() const { return m_pTexture; }

private:
    // The definition and data at the file's position, within available bytes.
    bool LoadFromFile(EFile& file, uint64_t available);
    // Levels and palette within available bytes at the file's position.
    bool LoadDefined(const ETextureDef& def, EFile& file, uint64_t available);
    bool ReadLevels(EFile& file);

    ETexture* m_pTexture = nullptr;
};
