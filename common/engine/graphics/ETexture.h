// ETexture: the device-independent texture, a copy of the definition it was
// created from. The graphics manager creates and destroys textures (the
// console's in the texture manager's heap); a texture resource fills one
// level after another between UpdateBegin and UpdateEnd, writing through the
// storage and row pitch UpdateMipLevel hands out. The base has no storage:
// the console class does.
#pragma once

#include <cstdint>

enum ETextureUpdateType : int32_t {
    E_TEXUPDATE_READWRITE = 0,
    E_TEXUPDATE_READONLY = 1,
    E_TEXUPDATE_DISCARD = 2,
    E_TEXUPDATE_PALETTE = 3,
    E_TEXUPDATE_UNDEFINED = 4,
};

struct ETextureDef {
    static constexpr uint32_t kTileFlags = 0x3;
    static constexpr uint32_t kSwizzled = 0x80;

    // Image-memory functions for the platform; nothing sets them here.
    using AllocAlignFn = void* (*)(uint32_t size, uint32_t alignment);
    using FreeFn = void (*)(void* p);

    AllocAlignFn pfnAllocAlign = nullptr;
    FreeFn pfnFree = nullptr;
    uint32_t flags = 0;
    float deadMipmapShift = 0.0f;
    uint16_t xsize = 64;
    uint16_t ysize = 64;
    uint16_t paletteSize = 0;  // entries
    uint16_t mipMapLevels = 0;
    uint8_t imageFormat = 1;
    uint8_t paletteFormat = 0;  // 0: no palette
    uint8_t bitsPerImagePixel = 32;
    uint8_t bitsPerPaletteEntry = 0;
    const char* name = nullptr;
};

class ETexture {
public:
    static constexpr uint32_t kValid = 0x900DBEEFu;
    static constexpr uint32_t kDestroyed = 0xDEADBEEFu;

    ETexture() = default;
    // Marks the texture destroyed; the memory goes back through the graphics manager.
    virtual ~ETexture();
    ETexture(const ETexture&) = delete;
    ETexture& operator=(const ETexture&) = delete;

    virtual void Select(int) {}
    virtual bool Lock() { return true; }
    virtual void Unlock() {}
    virtual void Invalidate() {}
    virtual void DisableMipmapping() {}
    virtual void UpdateBegin(ETextureUpdateType type) = 0;
    // Where to write level mipLevel: pitchX receives the bytes per row,
    // pitchY the rows. Null without storage.
    virtual uint8_t* UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY);
    // The palette's storage, or null.
    virtual uint8_t* UpdatePalette() { return nullptr; }
    virtual uint8_t* UpdatePaletteDeswizzled() { return UpdatePalette(); }
    virtual void ClearTileFlags() { m_textureDef.flags &= ~ETextureDef::kTileFlags; }
    virtual void ClearSwizzleFlag() { m_textureDef.flags &= ~ETextureDef::kSwizzled; }
    virtual void SetSwizzleFlag() { m_textureDef.flags |= ETextureDef::kSwizzled; }
    virtual void UpdateEnd() = 0;
    // Copies the definition. True.
    virtual bool Create(const ETextureDef& def);
    // A console developer's probe: the base only says it was called.
    virtual void Test1(int, int, int, int);
    virtual void Validate() {}

    const ETextureDef& GetTextureDef() const { return m_textureDef; }
    uint16_t GetXSize() const { return m_textureDef.xsize; }
    uint16_t GetYSize() const { return m_textureDef.ysize; }
    uint16_t GetPaletteSize() const { return m_textureDef.paletteSize; }
    uint8_t GetPaletteFormat() const { return m_textureDef.paletteFormat; }
    uint8_t GetBitsPerImagePixel() const { return m_textureDef.bitsPerImagePixel; }

    uint32_t m_validsig = kValid;

protected:
    ETextureDef m_textureDef;
};
