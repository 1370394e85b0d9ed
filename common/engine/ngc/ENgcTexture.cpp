#include "common/engine/ngc/ENgcTexture.h"

#include <cstring>
#include <limits>

int32_t _ngcTexCount = 0;
uint32_t _ngcTexMem = 0;

namespace {

constexpr uint32_t kStorageAlignment = 32;

struct FormatClass {
    uint32_t texFormat;
    uint8_t tileWidth;
    uint8_t tileHeight;
};

constexpr FormatClass kNoClass{ENgcTexture::kNone, 0, 0};
constexpr FormatClass kRGBA8{ENgcTexture::kRGBA8, 4, 4};
constexpr FormatClass kRGB5A3{ENgcTexture::kRGB5A3, 4, 4};
constexpr FormatClass kCMPR{ENgcTexture::kCMPR, 8, 8};
constexpr FormatClass kC4{ENgcTexture::kC4, 8, 8};
constexpr FormatClass kC8{ENgcTexture::kC8, 8, 4};

// The class the console made for a definition; format 0 is a colour-index
// texture whose 32-bit palette the console split in two.
FormatClass ClassFor(const ETextureDef& def)
{
    switch (def.imageFormat) {
    case 0:
        if (def.bitsPerPaletteEntry != 32) return kNoClass;
        if (def.bitsPerImagePixel == 8) return kC8;
        if (def.bitsPerImagePixel == 4) return kC4;
        return kNoClass;
    case 1:
    case 133: return kRGBA8;
    case 129: return kCMPR;
    case 130: return kRGB5A3;
    case 131:
    case 137: return kC4;
    case 132:
    case 138: return kC8;
    default: return kNoClass;
    }
}

bool IsColourIndex(uint32_t texFormat) { return texFormat >= ENgcTexture::kC4 && texFormat <= 10; }

uint32_t RoundUp(uint32_t v, uint32_t step) { return (v + step - 1) / step * step; }

// 24-bit texels are kept in 32 bits.
uint32_t StoredBits(const ETextureDef& def) { return def.bitsPerImagePixel == 24 ? 32 : def.bitsPerImagePixel; }

// A padded row rounded up to whole bytes. A level holds pitch × padded rows:
// sized from packed bits instead, an odd texel size with a 4-texel tile made
// a level shorter than the rows UpdateMipLevel hands out.
uint64_t RowPitch(uint32_t paddedX, uint32_t bits) { return (uint64_t(paddedX) * bits + 7) / 8; }

}  // namespace

ENgcTexture::~ENgcTexture() { FreeStorage(); }

void ENgcTexture::FreeStorage()
{
    if (m_pImage) {
        --_ngcTexCount;
        _ngcTexMem -= m_imageSize;
    }
    _textureman.Free(m_pImage);
    _textureman.Free(m_pPalette);
    m_pImage = nullptr;
    m_pPalette = nullptr;
    m_imageSize = 0;
    m_texFormat = kNone;
}

uint64_t ENgcTexture::ComputeMipLevelOffset(int mipLevel, uint32_t& paddedX, uint32_t& paddedY) const
{
    const uint32_t bits = StoredBits(m_textureDef);
    uint32_t w = m_textureDef.xsize;
    uint32_t h = m_textureDef.ysize;
    uint64_t offset = 0;
    for (int level = 0;; ++level) {
        paddedX = RoundUp(w, m_pixelsPerTileRow);
        paddedY = RoundUp(h, m_pixelsPerTileCol);
        if (level >= mipLevel) return offset;
        offset += RowPitch(paddedX, bits) * paddedY;
        w >>= 1;
        h >>= 1;
    }
}

bool ENgcTexture::Create(const ETextureDef& def)
{
    FreeStorage();
    ETexture::Create(def);
    const FormatClass format = ClassFor(def);
    if (format.texFormat == kNone) return false;
    m_pixelsPerTileRow = format.tileWidth;
    m_pixelsPerTileCol = format.tileHeight;
    uint32_t paddedX = 0;
    uint32_t paddedY = 0;
    const int levels = def.mipMapLevels > 1 ? def.mipMapLevels : 1;
    const uint64_t size = ComputeMipLevelOffset(levels, paddedX, paddedY);
    if (size == 0 || size > std::numeric_limits<uint32_t>::max()) return false;
    m_pImage = static_cast<uint8_t*>(_textureman.Alloc(uint32_t(size), kStorageAlignment));
    if (!m_pImage) return false;
    std::memset(m_pImage, 0, size_t(size));
    m_imageSize = uint32_t(size);
    m_texFormat = format.texFormat;
    ++_ngcTexCount;
    _ngcTexMem += m_imageSize;
    if (!IsColourIndex(m_texFormat)) return true;
    const uint32_t paletteBytes = (uint32_t(def.paletteSize) * def.bitsPerPaletteEntry + 7) / 8;
    if (paletteBytes == 0) return true;
    m_pPalette = static_cast<uint8_t*>(_textureman.Alloc(paletteBytes, kStorageAlignment));
    if (!m_pPalette) {
        FreeStorage();
        return false;
    }
    std::memset(m_pPalette, 0, paletteBytes);
    return true;
}

void ENgcTexture::UpdateBegin(ETextureUpdateType type)
{
    m_Mutex.Acquire(ESyncObject::kWaitForever);
    m_updateType = type;
}

uint8_t* ENgcTexture::UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY)
{
    pitchX = 0;
    pitchY = 0;
    const int levels = m_textureDef.mipMapLevels > 1 ? m_textureDef.mipMapLevels : 1;
    if (!m_pImage || mipLevel < 0 || mipLevel >= levels) return nullptr;
    uint32_t paddedX = 0;
    uint32_t paddedY = 0;
    const uint64_t offset = ComputeMipLevelOffset(mipLevel, paddedX, paddedY);
    pitchX = int(RowPitch(paddedX, StoredBits(m_textureDef)));
    pitchY = int(paddedY);
    return m_pImage + offset;
}

void ENgcTexture::UpdateEnd()
{
    m_updateType = E_TEXUPDATE_UNDEFINED;
    m_Mutex.Release();
}
