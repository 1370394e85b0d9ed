/*
 * Creates device textures from stored entries or from memory and fills them. The load paths meet
 * in LoadDefined, which checks that enough data is there before it touches the device, and
 * ReadLevels then copies mip levels and palette straight into the texture's storage. The object
 * owns m_pTexture, whether created here or handed over through Attach, and Deallocate gives it
 * back to the graphics object. Data too short for the definition or its levels costs the texture
 * held before, while an entry header that does not match leaves it in place.
 */
#include "common/engine/resource/ERTexture.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/EFile.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/resource/TextureLayout.h"

#include <algorithm>
#include <limits>

ESTORABLE_DEFINE(ERTexture)
ESTORABLE_REGISTER_AT_STARTUP(ERTexture, 0, EResource)

namespace {

using Def = TextureDefinitionLayout;

bool ReadExactly(EFile& file, uint8_t* to, uint64_t count)
{
    return file.Read(to, uint32_t(count)) == count;
}

// Moves past bytes the texture has no room for.
bool Skip(EFile& file, uint64_t count)
{
    // Added up in 64 bits because file positions are 32-bit: a target past 2147483647 is refused
    // instead of wrapping.
    const int64_t to = int64_t{file.Tell()} + int64_t(count);
    return to <= std::numeric_limits<int32_t>::max() && file.Seek(int32_t(to), EFile::ST_SET) == to;
}

}  // namespace

// The callback slots never become callbacks, whatever they hold: nothing
// here could call a console address.
ETextureDef ReadTextureDefinition(const uint8_t* stored)
{
    ETextureDef def;
    def.flags = StoredGet<Def, Def::flags>(stored);
    def.deadMipmapShift = StoredGet<Def, Def::deadMipmapShift>(stored);
    def.xsize = StoredGet<Def, Def::xsize>(stored);
    def.ysize = StoredGet<Def, Def::ysize>(stored);
    def.paletteSize = StoredGet<Def, Def::paletteSize>(stored);
    def.mipMapLevels = StoredGet<Def, Def::mipMapLevels>(stored);
    def.imageFormat = StoredGet<Def, Def::imageFormat>(stored);
    def.paletteFormat = StoredGet<Def, Def::paletteFormat>(stored);
    def.bitsPerImagePixel = StoredGet<Def, Def::bitsPerImagePixel>(stored);
    def.bitsPerPaletteEntry = StoredGet<Def, Def::bitsPerPaletteEntry>(stored);
    def.name = "N/A";
    return def;
}

ERTexture::~ERTexture() { Deallocate(); }

void ERTexture::Load(EFile& file) { LoadEntry(file, file.GetBytesLeft()); }

bool ERTexture::LoadEntry(EFile& file, uint32_t length)
{
    const int32_t start = file.Tell();
    EDataHeader header;
    if (!header.Read(file, kTextureSignature, kTextureVersion, kTextureVersion)) return false;
    SetResSize(header.GetSize());
    const uint64_t headerBytes = uint64_t(int64_t{file.Tell()} - start);
    // An entry no longer than its header leaves 0 rather than a wrapped count. If the header took
    // 16 bytes of a 1000-byte entry, 984 would remain, and a header claiming 2000 would be held to
    // those 984.
    const uint64_t inEntry = length > headerBytes ? length - headerBytes : 0;
    return LoadFromFile(file, std::min<uint64_t>(header.GetSize(), inEntry));
}

bool ERTexture::Load(const uint8_t* data, uint32_t size)
{
    // The size is tested first, so the subtractions below cannot wrap.
    if (!data || size < kTextureMemoryPrefixSize) return false;
    EMemoryFile file(data + kTextureMemoryPrefixSize, size - kTextureMemoryPrefixSize);
    return LoadFromFile(file, size - kTextureMemoryPrefixSize);
}

bool ERTexture::LoadFromFile(EFile& file, uint64_t available)
{
    uint8_t stored[Def::kStoredSize];
    if (available < Def::kStoredSize || !ReadExactly(file, stored, Def::kStoredSize)) {
        Deallocate();
        return false;
    }
    return LoadDefined(ReadTextureDefinition(stored), file, available - Def::kStoredSize);
}

bool ERTexture::Load(const ETextureDef& def, const uint8_t* data, uint32_t size)
{
    if (!data) {
        Deallocate();
        return false;
    }
    EMemoryFile file(data, size);
    return LoadDefined(def, file, size);
}

bool ERTexture::LoadDefined(const ETextureDef& def, EFile& file, uint64_t available)
{
    // Level 0 and the palette only, as the console counted it.
    const uint64_t bits = uint64_t(def.xsize) * def.ysize * def.bitsPerImagePixel +
                          uint64_t(def.paletteSize) * def.bitsPerPaletteEntry;
    // Replaces the size LoadEntry took from the header. A 64x32 image at 8 bits with 256 palette
    // entries of 32 bits is 16384 + 8192 bits, or 3072 bytes.
    SetResSize(uint32_t(bits / 8));
    const uint64_t data = TextureDataBytes(def.xsize, def.ysize, def.mipMapLevels, def.bitsPerImagePixel,
                                           def.paletteFormat, def.paletteSize, def.bitsPerPaletteEntry);
    // Tested before anything is created, so a definition claiming a huge image with little data
    // behind it allocates nothing.
    if (data > available) {
        Deallocate();
        return false;
    }
    // An existing device texture is redefined in place, so its pointer stays the same. If that
    // fails it is destroyed and no new one is tried.
    if (m_pTexture && !m_pTexture->Create(def)) Deallocate();
    else if (!m_pTexture && _pGfx) m_pTexture = _pGfx->CreateTexture(def);
    if (!m_pTexture) return false;
    return ReadLevels(file);
}

// Each level straight into the texture's storage: one read when the
// device's rows are as long as the stored ones, else row by row.
bool ERTexture::ReadLevels(EFile& file)
{
    const ETextureDef& def = m_pTexture->GetTextureDef();
    bool complete = true;
    // Paired with UpdateEnd below: failures clear complete instead of returning, so the update is
    // closed on every path.
    m_pTexture->UpdateBegin(E_TEXUPDATE_DISCARD);
    uint32_t w = def.xsize;
    uint32_t h = def.ysize;
    // Levels past the 1x1 one store nothing, however many the header claims:
    // a count of thousands would only spin here.
    for (uint32_t level = 0; level < TextureStoredLevels(def.mipMapLevels) && (w | h) != 0 && complete; ++level) {
        const uint64_t rowBytes = TextureRowBytes(w, def.bitsPerImagePixel);
        int pitchX = 0;
        int pitchY = 0;
        uint8_t* dest = m_pTexture->UpdateMipLevel(int(level), pitchX, pitchY);
        if (rowBytes * h == 0) {
            // Nothing stored for this level.
        } else if (!dest || uint64_t(pitchX) < rowBytes || uint64_t(pitchY) < h) {
            // The level has no room in the texture, but its bytes must still be passed over, or
            // the next levels and the palette would be read from the wrong place.
            complete = Skip(file, rowBytes * h);
        } else if (uint64_t(pitchX) == rowBytes) {
            complete = ReadExactly(file, dest, rowBytes * h);
        } else {
            for (uint32_t row = 0; row < h && complete; ++row) {
                // Only the stored bytes of a row are written. With rows of 100 bytes and a pitch
                // of 128, row 2 starts at byte 256 and the last 28 bytes of each row stay
                // untouched.
                complete = ReadExactly(file, dest + uint64_t(row) * uint32_t(pitchX), rowBytes);
            }
        }
        // The sides are not held at 1: 8x2 goes to 4x1 and then 2x0, which stores nothing.
        w >>= 1;
        h >>= 1;
    }
    // The palette follows the last level, so it is read only when the file position is known to be
    // right. A texture that offers no palette storage still counts as complete.
    if (complete && def.paletteFormat != 0) {
        if (uint8_t* const palette = m_pTexture->UpdatePalette()) {
            complete = ReadExactly(file, palette, TexturePaletteBytes(def.paletteSize, def.bitsPerPaletteEntry));
        }
    }
    m_pTexture->UpdateEnd();
    return complete;
}

void ERTexture::Refresh(EFile* file)
{
    if (!file) return;
    if (!m_pTexture) {
        Load(*file);
        return;
    }
    // Drawing already queued may still use this texture, so it is flushed before the storage is
    // overwritten. Without a texture there is nothing to wait for.
    if (_pGfx) _pGfx->Flush();
    Load(*file);
    if (_pGfx) _pGfx->Flush();
}

// Takes ownership of texture. It must not be the one already held, which is destroyed first.
void ERTexture::Attach(ETexture* texture)
{
    Deallocate();
    m_pTexture = texture;
}

void ERTexture::Deallocate()
{
    if (m_pTexture && _pGfx) {
        // The graphics object tells whether queued work still needs the texture; if so, that work
        // is flushed before it is destroyed.
        if (_pGfx->NeedFlushToDestroy(m_pTexture)) _pGfx->Flush();
        _pGfx->Destroy(m_pTexture);
    }
    m_pTexture = nullptr;
}

bool ERTexture::IsSafeToDelete()
{
    if (!m_pTexture || !_pRend) return true;
    // The renderer may still have the texture current in slot 0 or 1, and either one holds off
    // deletion.
    return _pRend->GetCurrentTexture(0) != m_pTexture && _pRend->GetCurrentTexture(1) != m_pTexture;
}
