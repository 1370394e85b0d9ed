// ENgcTextureBase: one texel format of a console texture, owned by the
// ENgcTexture facade. It keeps every mip level in the graphics processor's
// tiled layout in the texture heap, and a linear copy in MainHeap for the
// program to write; UpdateEnd tiles the copy into the image. Selection builds
// the processor's texture and palette objects and loads them into a map,
// taking palette slots from a counter all textures share. Updates hold the
// texture's own mutex; selection is for the drawing thread only.
#pragma once

#include "common/base/core/EMutex.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/KindHeapObject.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/gx/GXStruct.h"

#include <cstdint>

// Live implementations and the bytes of their images.
extern int32_t _ngcTexCount;
extern uint32_t _ngcTexMem;

class ENgcTextureBase : public ETexture, public TKindHeapObject<_textureman> {
public:
    // Definition flags read here beside the two tile bits and the swizzle bit.
    static constexpr uint32_t kFlagRepeatS = 0x1;
    static constexpr uint32_t kFlagRepeatT = 0x2;
    static constexpr uint32_t kFlagMipmapped = 0x20;
    static constexpr uint32_t kFlagKeepLinearCopy = 0x800;
    static constexpr uint32_t kTlutSlotCount = 16;

    ~ENgcTextureBase() override;

    // The image (and the linear copy unless it is already tiled) and, for the
    // palette formats, the palette. False when the heaps refuse; the
    // destructor then frees what was made.
    bool Create(const ETextureDef& def) override;
    bool Lock() override;
    void Unlock() override;
    void UpdateBegin(ETextureUpdateType type) override;
    // The level in the buffer being written: the image when it is tiled
    // already, else the linear copy, made now when missing (holding the
    // texels unless the update discards them). Null past the last level.
    uint8_t* UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY) override;
    uint8_t* UpdatePalette() override { return m_pPalette; }
    uint8_t* UpdatePaletteDeswizzled() override { return m_pPalette; }
    void ClearTileFlags() override;
    // Lays the tiled image out linearly in the copy for the program to edit.
    void ClearSwizzleFlag() override;
    void UpdateEnd() override;

    virtual int GetTEVStageCount() const { return 1; }
    virtual int GetTEXCount() const { return 1; }
    // Binds the texture to map texMap (and texMap + 1 for the two-palette
    // formats).
    virtual void Select(int texturecount, int texMap);
    using ETexture::Select;
    void FlushImageMemoryRange(bool sync);

    // The byte offset of level mipLevel; paddedX and paddedY receive its size
    // raised to whole tiles.
    uint32_t ComputeMipLevelOffset(int mipLevel, uint32_t& paddedX, uint32_t& paddedY) const;
    uint32_t GetGXTexFmt() const { return m_texFormat; }
    uint8_t* GetImage() const { return m_pImage; }
    uint32_t GetImageSize() const { return m_imageSize; }
    const GXTexObj& GetTexObj() const { return m_texObj; }
    uint32_t GetTlutName() const { return m_tlutName; }

    // The shared palette-slot counter back to slot 0. Tests only.
    static void ResetTlutSlotsForTest() { s_nextTlutName = 0; }

protected:
    ENgcTextureBase(uint32_t texFormat, uint8_t tileWidth, uint8_t tileHeight);

    // One level between the linear copy and the tiled image, sizes raised to
    // whole tiles. Called only when the definition's texels are the format's.
    virtual void SwizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) = 0;
    virtual void UnswizzleImage(const uint8_t* image, uint32_t w, uint32_t h, uint8_t* dest) = 0;
    // Bits of one texel of the format.
    virtual uint32_t FormatBits() const = 0;

    static uint32_t NextTlutName();
    bool IsPaletteFormat() const { return m_texFormat >= 8 && m_texFormat <= 10; }
    bool IsSwizzled() const { return (m_textureDef.flags & ETextureDef::kSwizzled) != 0; }
    int LevelCount() const { return m_textureDef.mipMapLevels > 1 ? m_textureDef.mipMapLevels : 1; }
    // Whether the texture object must be built (again) before it is loaded.
    bool NeedsBuild() const;
    void MarkBuilt();
    // Levels 0 up to the last stored one: the levels the processor may read.
    void SetLevelOfDetail(GXTexObj& obj, bool twoPalette) const;
    static void* AllocMain(uint32_t size);

    EMutex m_Mutex;
    int m_lockCount = 0;
    GXTexObj m_texObj = {};
    uint32_t m_sWrap = 0;
    uint32_t m_tWrap = 0;
    uint32_t m_texFormat;
    uint8_t* m_pImage = nullptr;
    uint8_t* m_pCopyData = nullptr;
    uint8_t m_pixelsPerTileRow;
    uint8_t m_pixelsPerTileCol;
    uint8_t m_init = 0;
    GXTlutObj m_tlutObj = {};
    uint8_t* m_pPalette = nullptr;
    uint32_t m_tlutName = 0;
    ETextureUpdateType m_updateType = E_TEXUPDATE_UNDEFINED;

private:
    // Converts every level between the two buffers (tiling when toTiles); a
    // definition whose texel size is not the format's is copied unchanged.
    void ConvertLevels(const uint8_t* from, uint8_t* to, bool toTiles);
    bool MakeCopy();
    uint64_t MipLevelOffset64(int mipLevel, uint32_t& paddedX, uint32_t& paddedY) const;
    // The levels, from the first, whose sides both hold a texel.
    int StoredLevelCount() const;

    uint32_t m_imageSize = 0;
    uint32_t m_paletteSize = 0;
    uint32_t m_builtTileFlags = 0;  // flags 0x3 when the texture object was built
    bool m_hasTexels = false;       // an update has written the image

    static uint32_t s_nextTlutName;
};
