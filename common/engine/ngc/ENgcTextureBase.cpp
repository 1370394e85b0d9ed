#include "common/engine/ngc/ENgcTextureBase.h"

#include "common/base/tovalloc/OvHeap.h"
#include "platform/gx/GX.h"
#include "platform/os/OSCache.h"

#include <cstring>
#include <limits>

int32_t _ngcTexCount = 0;
uint32_t _ngcTexMem = 0;
uint32_t ENgcTextureBase::s_nextTlutName = 0;

namespace {

constexpr uint32_t kStorageAlignment = 32;

uint32_t RoundUp(uint32_t v, uint32_t step) { return (v + step - 1) / step * step; }

// 24-bit texels are kept in 32 bits.
uint32_t StoredBits(const ETextureDef& def) { return def.bitsPerImagePixel == 24 ? 32 : def.bitsPerImagePixel; }

// A padded row rounded up to whole bytes. A level holds pitch x padded rows:
// sized from packed bits instead, an odd texel size with a 4-texel tile made
// a level shorter than the rows UpdateMipLevel hands out.
uint64_t RowPitch(uint32_t paddedX, uint32_t bits) { return (uint64_t(paddedX) * bits + 7) / 8; }

}  // namespace

ENgcTextureBase::ENgcTextureBase(uint32_t texFormat, uint8_t tileWidth, uint8_t tileHeight)
    : m_texFormat(texFormat), m_pixelsPerTileRow(tileWidth), m_pixelsPerTileCol(tileHeight)
{
}

ENgcTextureBase::~ENgcTextureBase()
{
    if (m_pImage) {
        --_ngcTexCount;
        _ngcTexMem -= m_imageSize;
    }
    MainHeap()->Free(m_pCopyData);
    _textureman.Free(m_pImage);
    _textureman.Free(m_pPalette);
}

void* ENgcTextureBase::AllocMain(uint32_t size)
{
    void* const p = MainHeap()->MallocAlignedWrapper(size, kStorageAlignment, 0, 0);
    if (p) std::memset(p, 0, size);
    return p;
}

uint32_t ENgcTextureBase::ComputeMipLevelOffset(int mipLevel, uint32_t& paddedX, uint32_t& paddedY) const
{
    return uint32_t(MipLevelOffset64(mipLevel, paddedX, paddedY));
}

uint64_t ENgcTextureBase::MipLevelOffset64(int mipLevel, uint32_t& paddedX, uint32_t& paddedY) const
{
    const uint32_t bits = StoredBits(m_textureDef);
    uint32_t w = m_textureDef.xsize;
    uint32_t h = m_textureDef.ysize;
    uint64_t offset = 0;
    for (int level = 0;; ++level) {
        paddedX = RoundUp(w, m_pixelsPerTileRow);
        paddedY = RoundUp(h, m_pixelsPerTileCol);
        // Past the 1 x 1 level nothing more is stored, however many levels
        // the definition claims.
        if (level >= mipLevel || (w | h) == 0) return offset;
        offset += RowPitch(paddedX, bits) * paddedY;
        w >>= 1;
        h >>= 1;
    }
}

bool ENgcTextureBase::Create(const ETextureDef& def)
{
    m_init = 0;
    if (!ETexture::Create(def)) return false;
    uint32_t paddedX = 0;
    uint32_t paddedY = 0;
    // A definition's 16-bit sizes can ask for more than 32 bits of texels.
    const uint64_t wanted = MipLevelOffset64(LevelCount(), paddedX, paddedY);
    if (wanted == 0 || wanted > std::numeric_limits<uint32_t>::max()) return false;
    const auto size = uint32_t(wanted);
    m_pImage = static_cast<uint8_t*>(_textureman.Alloc(size, kStorageAlignment));
    if (!m_pImage) return false;
    std::memset(m_pImage, 0, size);
    m_imageSize = size;
    ++_ngcTexCount;
    _ngcTexMem += size;
    if (!IsSwizzled() && !MakeCopy()) return false;
    if (!IsPaletteFormat()) return true;
    m_paletteSize = (uint32_t(def.paletteSize) * def.bitsPerPaletteEntry + 7) / 8;
    if (m_paletteSize == 0) return true;
    m_pPalette = static_cast<uint8_t*>(_textureman.Alloc(m_paletteSize, kStorageAlignment));
    if (!m_pPalette) return false;
    std::memset(m_pPalette, 0, m_paletteSize);
    return true;
}

bool ENgcTextureBase::Lock()
{
    ++m_lockCount;
    return true;
}

void ENgcTextureBase::Unlock() { --m_lockCount; }

void ENgcTextureBase::UpdateBegin(ETextureUpdateType type)
{
    m_Mutex.Acquire(ESyncObject::kWaitForever);
    m_updateType = type;
}

// A copy made after the image holds texels starts as those texels, so a
// read-only or partial update sees the texture rather than zeros.
bool ENgcTextureBase::MakeCopy()
{
    m_pCopyData = static_cast<uint8_t*>(AllocMain(m_imageSize));
    if (!m_pCopyData) return false;
    if (m_hasTexels && m_updateType != E_TEXUPDATE_DISCARD) ConvertLevels(m_pImage, m_pCopyData, false);
    return true;
}

uint8_t* ENgcTextureBase::UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY)
{
    pitchX = 0;
    pitchY = 0;
    if (!m_pImage || mipLevel < 0 || mipLevel >= LevelCount()) return nullptr;
    // A read-write update of a linear texture whose copy is gone was handed
    // the tiled image to edit as rows; it gets a copy holding the texels.
    uint8_t* buffer = m_pImage;
    if (!IsSwizzled()) {
        if (!m_pCopyData && !MakeCopy()) return nullptr;
        buffer = m_pCopyData;
    }
    uint32_t paddedX = 0;
    uint32_t paddedY = 0;
    const uint32_t offset = ComputeMipLevelOffset(mipLevel, paddedX, paddedY);
    pitchX = int(RowPitch(paddedX, StoredBits(m_textureDef)));
    pitchY = int(paddedY);
    return buffer + offset;
}

void ENgcTextureBase::ConvertLevels(const uint8_t* from, uint8_t* to, bool toTiles)
{
    if (StoredBits(m_textureDef) != FormatBits()) {
        std::memcpy(to, from, m_imageSize);
        return;
    }
    for (int level = 0; level < LevelCount(); ++level) {
        uint32_t paddedX = 0;
        uint32_t paddedY = 0;
        const uint32_t offset = ComputeMipLevelOffset(level, paddedX, paddedY);
        if (paddedX == 0 || paddedY == 0) break;
        if (toTiles) SwizzleImage(from + offset, paddedX, paddedY, to + offset);
        else UnswizzleImage(from + offset, paddedX, paddedY, to + offset);
    }
}

void ENgcTextureBase::UpdateEnd()
{
    if (m_updateType != E_TEXUPDATE_PALETTE) {
        m_sWrap = (m_textureDef.flags & kFlagRepeatS) ? GX_REPEAT : GX_CLAMP;
        m_tWrap = (m_textureDef.flags & kFlagRepeatT) ? GX_REPEAT : GX_CLAMP;
        if (!IsSwizzled() && m_pCopyData) {
            if (m_updateType != E_TEXUPDATE_READONLY) ConvertLevels(m_pCopyData, m_pImage, true);
            if (!(m_textureDef.flags & kFlagKeepLinearCopy)) {
                MainHeap()->Free(m_pCopyData);
                m_pCopyData = nullptr;
            }
        }
        m_hasTexels = true;
        FlushImageMemoryRange(true);
    }
    if (m_pPalette) DCFlushRange(m_pPalette, m_paletteSize);
    // Outside an update a level is read through a copy that starts as the
    // texels.
    m_updateType = E_TEXUPDATE_UNDEFINED;
    m_Mutex.Release();
}

void ENgcTextureBase::ClearTileFlags()
{
    m_sWrap = GX_CLAMP;
    m_tWrap = GX_CLAMP;
    ETexture::ClearTileFlags();
}

void ENgcTextureBase::ClearSwizzleFlag()
{
    if (IsSwizzled() && m_pImage) {
        UpdateBegin(E_TEXUPDATE_DISCARD);
        if (m_pCopyData || MakeCopy()) ConvertLevels(m_pImage, m_pCopyData, false);
        UpdateEnd();
    }
    ETexture::ClearSwizzleFlag();
}

void ENgcTextureBase::FlushImageMemoryRange(bool sync)
{
    if (!m_pImage) return;
    if (sync) DCFlushRange(m_pImage, m_imageSize);
    else DCFlushRangeNoSync(m_pImage, m_imageSize);
}

uint32_t ENgcTextureBase::NextTlutName()
{
    const uint32_t name = s_nextTlutName;
    s_nextTlutName = (s_nextTlutName + 1) % kTlutSlotCount;
    return name;
}

// Built once, the object kept repeating after ClearTileFlags; a change of the
// tile bits since the build builds it again.
bool ENgcTextureBase::NeedsBuild() const
{
    return !m_init || (m_textureDef.flags & ETextureDef::kTileFlags) != m_builtTileFlags;
}

void ENgcTextureBase::MarkBuilt()
{
    m_init = 1;
    m_builtTileFlags = m_textureDef.flags & ETextureDef::kTileFlags;
}

// The processor stops halving a side at 1 where the level sizes here reach 0:
// past the first level whose shorter side is gone, it would read levels that
// were never stored, however honest the level count.
int ENgcTextureBase::StoredLevelCount() const
{
    uint32_t w = m_textureDef.xsize;
    uint32_t h = m_textureDef.ysize;
    int stored = 0;
    while (stored < LevelCount() && w != 0 && h != 0) {
        ++stored;
        w >>= 1;
        h >>= 1;
    }
    return stored > 1 ? stored : 1;
}

void ENgcTextureBase::SetLevelOfDetail(GXTexObj& obj, bool twoPalette) const
{
    if (!(m_textureDef.flags & kFlagMipmapped)) {
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        return;
    }
    const float maxLod = float(StoredLevelCount() - 1);
    if (twoPalette) {
        GXInitTexObjLOD(&obj, GX_LIN_MIP_NEAR, GX_LINEAR, 0.0f, maxLod, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        return;
    }
    const GXTexFilter minFilt = IsPaletteFormat() ? GX_LIN_MIP_NEAR : GX_LIN_MIP_LIN;
    GXInitTexObjLOD(&obj, minFilt, GX_LINEAR, 0.0f, maxLod, 0.0f, GX_FALSE, GX_TRUE, GX_ANISO_4);
}

void ENgcTextureBase::Select(int, int texMap)
{
    if (!m_pImage) return;
    const auto sWrap = GXTexWrapMode(m_sWrap);
    const auto tWrap = GXTexWrapMode(m_tWrap);
    if (NeedsBuild()) {
        if (IsPaletteFormat()) {
            GXInitTlutObj(&m_tlutObj, m_pPalette, GX_TL_RGB5A3, m_textureDef.paletteSize);
            GXInitTexObjCI(&m_texObj, m_pImage, m_textureDef.xsize, m_textureDef.ysize, GXCITexFmt(m_texFormat), sWrap,
                           tWrap, GX_FALSE, m_tlutName);
        } else {
            GXInitTexObj(&m_texObj, m_pImage, m_textureDef.xsize, m_textureDef.ysize, m_texFormat, sWrap, tWrap,
                         (m_textureDef.flags & kFlagMipmapped) ? GX_TRUE : GX_FALSE);
        }
        SetLevelOfDetail(m_texObj, false);
        MarkBuilt();
    }
    if (IsPaletteFormat()) {
        m_tlutName = NextTlutName();
        GXInitTexObjTlut(&m_texObj, m_tlutName);
        GXLoadTlut(&m_tlutObj, m_tlutName);
    }
    GXLoadTexObj(&m_texObj, GXTexMapID(texMap));
}
