#include "common/engine/ngc/ENgcTexture.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/ngc/ENgcTextureSplitPalette.h"
#include "platform/gx/GX.h"

namespace {

template <class Format>
ENgcTextureBase* Make()
{
    return new Format;
}

// The definitions the processor can read: a format, the texel size its tiles
// hold and, for the colour-index formats, the entry size its palette loads
// read. The image is sized from the definition's texel bits and the palette
// from its entry bits, so any other pairing leaves the processor reading past
// one or the other. Format 0 is a palette texture whose 32-bit entries must
// be split.
struct Readable {
    uint8_t imageFormat;
    uint8_t texelBits;
    uint8_t paletteBits;  // 0: the palette is not read
    ENgcTextureBase* (*make)();
};

constexpr Readable kReadable[] = {
    {0, 8, 32, Make<ENgcTextureC8_32>},   {0, 4, 32, Make<ENgcTextureC4_32>},
    {1, 32, 0, Make<ENgcTextureRGBA8>},   {1, 24, 0, Make<ENgcTextureRGBA8>},
    {133, 32, 0, Make<ENgcTextureRGBA8>}, {133, 24, 0, Make<ENgcTextureRGBA8>},
    {129, 4, 0, Make<ENgcTextureCMPR>},   {130, 16, 0, Make<ENgcTextureRGB5A3>},
    {131, 4, 16, Make<ENgcTextureC4>},    {132, 8, 16, Make<ENgcTextureC8>},
    {137, 4, 32, Make<ENgcTextureC4_32>}, {138, 8, 32, Make<ENgcTextureC8_32>},
};

// The entry size matters only where there is a palette to read, except for
// format 0, where it picks the class.
bool PaletteFits(const Readable& r, const ETextureDef& def)
{
    if (r.paletteBits == 0) return true;
    if (def.paletteSize == 0 && r.imageFormat != 0) return true;
    return def.bitsPerPaletteEntry == r.paletteBits;
}

// The implementation for a definition, or null, traced with its sizes.
ENgcTextureBase* NewImplementation(const ETextureDef& def)
{
    for (const Readable& r : kReadable) {
        if (r.imageFormat == def.imageFormat && r.texelBits == def.bitsPerImagePixel && PaletteFits(r, def)) {
            return r.make();
        }
    }
    ULMDbgTrace("ENgcTexture: \"%s\" refused: format %u with %u-bit texels and %u-bit palette entries\n",
                def.name ? def.name : "", unsigned(def.imageFormat), unsigned(def.bitsPerImagePixel),
                unsigned(def.bitsPerPaletteEntry));
    return nullptr;
}

}  // namespace

ENgcTexture::~ENgcTexture() { delete m_textureImp; }

bool ENgcTexture::Create(const ETextureDef& def)
{
    delete m_textureImp;
    m_textureImp = nullptr;
    if (!ETexture::Create(def)) return false;
    m_textureImp = NewImplementation(def);
    if (m_textureImp && m_textureImp->Create(def)) return true;
    // A half-made implementation would still answer with its levels and palette.
    delete m_textureImp;
    m_textureImp = nullptr;
    return false;
}

bool ENgcTexture::Lock() { return m_textureImp ? m_textureImp->Lock() : false; }

void ENgcTexture::Unlock()
{
    if (m_textureImp) m_textureImp->Unlock();
}

void ENgcTexture::Invalidate()
{
    if (m_textureImp) m_textureImp->Invalidate();
}

void ENgcTexture::UpdateBegin(ETextureUpdateType type)
{
    if (m_textureImp) m_textureImp->UpdateBegin(type);
}

uint8_t* ENgcTexture::UpdateMipLevel(int mipLevel, int& pitchX, int& pitchY)
{
    pitchX = 0;
    pitchY = 0;
    return m_textureImp ? m_textureImp->UpdateMipLevel(mipLevel, pitchX, pitchY) : nullptr;
}

uint8_t* ENgcTexture::UpdatePalette() { return m_textureImp ? m_textureImp->UpdatePalette() : nullptr; }

uint8_t* ENgcTexture::UpdatePaletteDeswizzled()
{
    return m_textureImp ? m_textureImp->UpdatePaletteDeswizzled() : nullptr;
}

void ENgcTexture::UpdateEnd()
{
    if (m_textureImp) m_textureImp->UpdateEnd();
}

void ENgcTexture::ClearTileFlags()
{
    ETexture::ClearTileFlags();
    if (m_textureImp) m_textureImp->ClearTileFlags();
}

void ENgcTexture::ClearSwizzleFlag()
{
    ETexture::ClearSwizzleFlag();
    if (m_textureImp) m_textureImp->ClearSwizzleFlag();
}

void ENgcTexture::SetSwizzleFlag()
{
    ETexture::SetSwizzleFlag();
    if (m_textureImp) m_textureImp->SetSwizzleFlag();
}

void ENgcTexture::Select(int texturecount, int texMap)
{
    if (m_textureImp) m_textureImp->Select(texturecount, texMap);
}

int ENgcTexture::GetTEVStageCount() const { return m_textureImp ? m_textureImp->GetTEVStageCount() : 1; }

int ENgcTexture::GetTEXCount() const { return m_textureImp ? m_textureImp->GetTEXCount() : 1; }

void ENgcTexture::FlushImageMemoryRange(bool sync)
{
    if (m_textureImp) m_textureImp->FlushImageMemoryRange(sync);
}

void ENgcTexture::CopyFrameBufferIntoTexture()
{
    if (!m_textureImp || !m_textureImp->GetImage()) return;
    const uint16_t w = m_textureDef.xsize;
    const uint16_t h = m_textureDef.ysize;
    GXSetTexCopySrc(0, 0, w, h);
    GXSetTexCopyDst(w, h, m_textureImp->GetGXTexFmt(), GX_FALSE);
    GXCopyTex(m_textureImp->GetImage(), GX_TRUE);
    GXPixModeSync();
}
