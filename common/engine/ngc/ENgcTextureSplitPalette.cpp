/*
 * Splits 32-bit palette entries into two 16-bit palettes and binds one index image with each.
 * Create points the halves into a tiled texture's own palette or allocates them for a linear one;
 * UpdateEnd refills them before the index format's own UpdateEnd, and Select loads both palettes
 * and both texture objects. The 8-bit class adds a temporary 32-bit palette, joined from the
 * halves on request and split back when the update ends.
 */
#include "common/engine/ngc/ENgcTextureSplitPalette.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/gx/GX.h"
#include "platform/os/OSCache.h"

#include <cstring>

namespace {

constexpr uint32_t kSplitPaletteAlignment = 32;

}  // namespace

void ENgcTextureSplitPalette::Split(const uint8_t* source, uint32_t entries, uint8_t* rg, uint8_t* ba)
{
    for (uint32_t j = 0; j < entries; ++j) {
        const uint8_t* entry = source + j * 4;
        StoreBE16(rg + j * 2, uint16_t(entry[1] << 8 | entry[0]));
        StoreBE16(ba + j * 2, uint16_t(entry[3] << 8 | entry[2]));
    }
}

void ENgcTextureSplitPalette::Join(const uint8_t* rg, const uint8_t* ba, uint32_t entries, uint8_t* dest)
{
    for (uint32_t j = 0; j < entries; ++j) {
        const uint16_t first = LoadBE16(rg + j * 2);
        const uint16_t second = LoadBE16(ba + j * 2);
        uint8_t* entry = dest + j * 4;
        entry[0] = uint8_t(first);
        entry[1] = uint8_t(first >> 8);
        entry[2] = uint8_t(second);
        entry[3] = uint8_t(second >> 8);
    }
}

template <class IndexFormat>
TENgcTextureTwoPalette<IndexFormat>::~TENgcTextureTwoPalette()
{
    // A tiled texture's halves point into m_pPalette, so freeing them here would release memory
    // this class did not allocate.
    if (!m_ownsSplit) return;
    _textureman.Free(m_pPaletteRG);
    _textureman.Free(m_pPaletteBA);
}

template <class IndexFormat>
bool TENgcTextureTwoPalette<IndexFormat>::Create(const ETextureDef& def)
{
    if (!IndexFormat::Create(def)) return false;
    const uint32_t half = uint32_t(def.paletteSize) * 2;
    if (half == 0 || !this->m_pPalette) return true;
    // Both forms of the palette, 32-bit entries and the two halves, take
    // four bytes an entry; a definition giving narrower entries is refused.
    if (def.bitsPerPaletteEntry < 32) return false;
    // No allocation here: with 256 entries half is 512, so the blue-alpha half starts at byte 512
    // of the 1024-byte palette.
    if (this->IsSwizzled()) {
        m_pPaletteRG = this->m_pPalette;
        m_pPaletteBA = this->m_pPalette + half;
        return true;
    }
    // Set before allocating, so the destructor frees the half that was made when the other
    // allocation fails.
    m_ownsSplit = true;
    m_pPaletteRG = static_cast<uint8_t*>(_textureman.Alloc(half, kSplitPaletteAlignment));
    m_pPaletteBA = static_cast<uint8_t*>(_textureman.Alloc(half, kSplitPaletteAlignment));
    if (!m_pPaletteRG || !m_pPaletteBA) return false;
    std::memset(m_pPaletteRG, 0, half);
    std::memset(m_pPaletteBA, 0, half);
    return true;
}

template <class IndexFormat>
void TENgcTextureTwoPalette<IndexFormat>::SplitPalettes(const uint8_t* workingPalette)
{
    if (this->m_updateType == E_TEXUPDATE_READONLY || !m_pPaletteRG) return;
    // Splitting a tiled palette onto itself would overwrite entries not yet read, so without a
    // working palette its halves stay as written.
    if (this->IsSwizzled() && !workingPalette) return;
    // A tiled texture's palette is its two halves, never 32-bit entries.
    const uint8_t* source = workingPalette ? workingPalette : (m_ownsSplit ? this->m_pPalette : nullptr);
    if (!source) return;
    const uint32_t entries = this->m_textureDef.paletteSize;
    ENgcTextureSplitPalette::Split(source, entries, m_pPaletteRG, m_pPaletteBA);
    // The graphics processor reads memory, not the data cache, so the new words must be written
    // back before a selection loads them.
    DCFlushRange(m_pPaletteRG, entries * 2);
    DCFlushRange(m_pPaletteBA, entries * 2);
}

template <class IndexFormat>
void TENgcTextureTwoPalette<IndexFormat>::UpdateEnd()
{
    SplitPalettes(nullptr);
    IndexFormat::UpdateEnd();
}

template <class IndexFormat>
void TENgcTextureTwoPalette<IndexFormat>::Select(int, int texMap)
{
    if (!this->m_pImage) return;
    const ETextureDef& def = this->m_textureDef;
    if (this->NeedsBuild()) {
        const auto sWrap = GXTexWrapMode(this->m_sWrap);
        const auto tWrap = GXTexWrapMode(this->m_tWrap);
        const auto format = GXCITexFmt(this->m_texFormat);
        GXInitTlutObj(&this->m_tlutObj, m_pPaletteRG, GX_TL_IA8, def.paletteSize);
        GXInitTlutObj(&m_tlutObj2, m_pPaletteBA, GX_TL_IA8, def.paletteSize);
        // The slot names given here are provisional: GXInitTexObjTlut replaces them below on every
        // selection, whether the objects were rebuilt or not.
        GXInitTexObjCI(&this->m_texObj, this->m_pImage, def.xsize, def.ysize, format, sWrap, tWrap, GX_FALSE,
                       this->m_tlutName);
        GXInitTexObjCI(&m_texObj2, this->m_pImage, def.xsize, def.ysize, format, sWrap, tWrap, GX_FALSE,
                       m_tlutName2);
        this->SetLevelOfDetail(this->m_texObj, true);
        this->SetLevelOfDetail(m_texObj2, true);
        this->MarkBuilt();
    }
    // The slot counter is shared, so slots from an earlier selection may since hold another
    // texture's palette; each selection takes two new ones and reloads both.
    this->m_tlutName = ENgcTextureBase::NextTlutName();
    m_tlutName2 = ENgcTextureBase::NextTlutName();
    GXInitTexObjTlut(&this->m_texObj, this->m_tlutName);
    GXInitTexObjTlut(&m_texObj2, m_tlutName2);
    GXLoadTlut(&this->m_tlutObj, this->m_tlutName);
    GXLoadTlut(&m_tlutObj2, m_tlutName2);
    GXLoadTexObj(&this->m_texObj, GXTexMapID(texMap));
    GXLoadTexObj(&m_texObj2, GXTexMapID(texMap + 1));
}

// The template bodies are visible only here, so an index format used from elsewhere needs its own
// instantiation.
template class TENgcTextureTwoPalette<ENgcTextureC4>;
template class TENgcTextureTwoPalette<ENgcTextureC8>;

ENgcTextureC8_32::~ENgcTextureC8_32() { MainHeap()->Free(m_pUpdatePalette); }

uint8_t* ENgcTextureC8_32::UpdatePaletteDeswizzled()
{
    if (!m_pPaletteRG) return nullptr;
    const uint32_t entries = m_textureDef.paletteSize;
    if (!m_pUpdatePalette) m_pUpdatePalette = static_cast<uint8_t*>(AllocMain(entries * 4));
    // Joining again on each call replaces edits made since the last one, so a caller should ask
    // once per update.
    if (m_pUpdatePalette) ENgcTextureSplitPalette::Join(m_pPaletteRG, m_pPaletteBA, entries, m_pUpdatePalette);
    return m_pUpdatePalette;
}

// A linear texture also keeps the edited entries in its 32-bit palette: left
// stale there, the next update split the old entries over the edit.
void ENgcTextureC8_32::UpdateEnd()
{
    if (m_pUpdatePalette) {
        if (m_ownsSplit && m_updateType != E_TEXUPDATE_READONLY) {
            std::memcpy(m_pPalette, m_pUpdatePalette, size_t(m_textureDef.paletteSize) * 4);
        }
        SplitPalettes(m_pUpdatePalette);
        // A read-only update keeps the buffer; the next UpdatePaletteDeswizzled refills it, and
        // the destructor frees what remains.
        if (m_updateType != E_TEXUPDATE_READONLY) {
            MainHeap()->Free(m_pUpdatePalette);
            m_pUpdatePalette = nullptr;
        }
    } else {
        SplitPalettes(nullptr);
    }
    // Skips the two-palette UpdateEnd, which would split a second time.
    ENgcTextureC8::UpdateEnd();
}
