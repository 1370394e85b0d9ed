#include "common/engine/ngc/ENgcTexture.h"

#include "common/engine/ngc/ENgcTextureSplitPalette.h"
#include "platform/gx/GX.h"

namespace {

// The implementation for a definition, or null; format 0 is a palette
// texture whose 32-bit entries must be split.
ENgcTextureBase* NewImplementation(const ETextureDef& def)
{
    switch (def.imageFormat) {
    case 0:
        if (def.bitsPerPaletteEntry != 32) return nullptr;
        if (def.bitsPerImagePixel == 8) return new ENgcTextureC8_32;
        if (def.bitsPerImagePixel == 4) return new ENgcTextureC4_32;
        return nullptr;
    case 1:
    case 133: return new ENgcTextureRGBA8;
    case 129: return new ENgcTextureCMPR;
    case 130: return new ENgcTextureRGB5A3;
    case 131: return new ENgcTextureC4;
    case 132: return new ENgcTextureC8;
    case 137: return new ENgcTextureC4_32;
    case 138: return new ENgcTextureC8_32;
    default: return nullptr;
    }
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
