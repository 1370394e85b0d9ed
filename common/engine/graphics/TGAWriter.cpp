/*
 * Saves a texture's top mip level as a TGA image and can write two text descriptions next to it.
 * Write locks the texture, records its name, size and palette in the members, then runs OpenTGA,
 * WriteTGARows and CloseTGA in that order; WriteTDF and WriteSDF follow once the texture is
 * released and need only the name and size. The row buffer and the open file are shared by the
 * three image steps, while the text files go through WriteFile with a file of their own.
 */
#include "common/engine/graphics/TGAWriter.h"

#include "common/base/core/EFile.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TGALayout.h"
#include "common/engine/graphics/TextureUtils.h"

namespace {

// Serves for source texels, palette words and image pixels alike, since all three are 32 bits
// wide.
constexpr uint32_t kBytesPerOutputPixel = 4;

// Memory bytes b0 b1 b2 b3 (R, G, B, A) are written b2 b1 b0 b3 (B, G, R, A).
void ConvertPixel(const uint8_t* in, uint8_t* out)
{
    // Only red and blue trade places: 10 20 30 40 becomes 30 20 10 40. The two buffers must not
    // overlap, because out[0] is written before in[0] is read.
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = in[3];
}

// Appends key=value lines to one text.
class TextLines {
public:
    void Add(const char* line) { Add(line, ""); }
    void Add(const char* key, const char* value)
    {
        m_text += key;
        m_text += value;
        m_text += "\n";
    }
    // The temporary string lives until the inner Add returns, so its c_str stays valid while it is
    // appended.
    void Add(const char* key, int32_t value) { Add(key, EString(value).c_str()); }
    const EString& Text() const { return m_text; }

private:
    EString m_text;
};

// The result may point into the override's own string, so it must not outlive the override.
const char* OrDefault(const EString* override, const char* fallback)
{
    return override != nullptr && !override->IsEmpty() ? override->c_str() : fallback;
}

}  // namespace

bool TGAWriter::CreateHostFile(EFile*& file, const char* fileName)
{
    // The image and both text files are created here, so they share one mode and one device.
    return UlmFileSys().Create(file, fileName, "w", EFile::DT_HOST, EFile::AM_UNSPECIFIED, 0);
}

bool TGAWriter::Write(const char* szFileName, ETexture* pTexture, bool bWriteTDF, bool bWriteSDF,
                      TDF_INFO* pTDFOverride, bool bCatalogThumbnail)
{
    if (pTexture == nullptr || szFileName == nullptr || szFileName[0] == '\0') return false;
    // Must come before UpdateBegin; the returned flag goes back to PostUpdateEnd, which runs after
    // UpdateEnd.
    const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(pTexture);
    const ETextureDef& def = pTexture->GetTextureDef();
    pTexture->UpdateBegin(E_TEXUPDATE_READONLY);
    // Stays null for a texture without a palette, and that null is what selects direct 32-bit
    // conversion further down.
    const uint8_t* const palette = def.paletteFormat != 0 ? pTexture->UpdatePalette() : nullptr;
    int pitchX = 0;
    int pitchY = 0;
    const uint8_t* const pixels = pTexture->UpdateMipLevel(0, pitchX, pitchY);

    m_fileName = szFileName;
    m_fileName.MakeLower();
    // Set before any row is converted, because ConvertRow and WriteTGARows tell indexed from
    // direct pixels by this pointer.
    SetPalette(palette, palette != nullptr ? def.paletteSize : 0);
    // Recorded even when the texture cannot be converted, since WriteTDF takes its default size
    // from here.
    m_info.width = def.xsize;
    m_info.height = def.ysize;

    // Only 32-bit texels and 8-bit indices into 32-bit palette words convert
    // to the image's pixels; the host pads rows to whole tiles.
    const bool indexed = palette != nullptr;
    const bool convertible = pixels != nullptr && (indexed ? def.bitsPerImagePixel == 8 && def.bitsPerPaletteEntry == 32
                                                           : def.bitsPerImagePixel == 32);
    const uint32_t rowBytes = uint32_t(def.xsize) * (indexed ? 1 : kBytesPerOutputPixel);
    // A pitch shorter than a row, zero or negative becomes 0, which WriteTGARows takes as rows
    // without gaps. For 100 direct pixels a row is 400 bytes: a pitch of 416 is kept, 0 steps by
    // 400.
    const uint32_t pitch = pitchX > 0 && uint32_t(pitchX) >= rowBytes ? uint32_t(pitchX) : 0;
    bool written = convertible;
    if (convertible) {
        const EString imageName(m_fileName.c_str(), ".tga");
        written = OpenTGA(imageName.c_str(), m_info);
        // The call stands left of && so that it runs even after a failure, and CloseTGA below
        // likewise always gets to release the buffer. If OpenTGA left no file, WriteTGARows
        // returns false by itself.
        written = WriteTGARows(pixels, def.xsize, def.ysize, pitch) && written;
        written = CloseTGA() && written;
    }
    pTexture->UpdateEnd();
    TextureUtils::PostUpdateEnd(pTexture, wasSwizzled);
    // The palette pointer came from the update that has just ended, so it must not be kept.
    SetPalette(nullptr, 0);

    if (bWriteTDF) written = WriteTDF(pTDFOverride, bCatalogThumbnail) && written;
    if (bWriteSDF) written = WriteSDF(bCatalogThumbnail) && written;
    return written;
}

bool TGAWriter::OpenTGA(const char* fileName, TGA_INFO& info)
{
    // Finishes an image still open from an earlier call, whose buffer would otherwise be lost when
    // the pointer is overwritten.
    CloseTGA();
    // The output row in bytes: a width of 640 at 32 bits gives 2560. WriteTGARows later refuses
    // rows wider than this.
    m_rowBytes = uint32_t(info.width) * info.bits / 8;
    // A zero-width image still asks for one byte, so that a null result can only mean a failed
    // allocation.
    m_pPixelBuffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(m_rowBytes > 0 ? m_rowBytes : 1, 0));
    if (m_pPixelBuffer == nullptr) return false;
    if (!CreateHostFile(m_pTGAFile, fileName)) {
        MainHeap()->Free(m_pPixelBuffer);
        m_pPixelBuffer = nullptr;
        return false;
    }
    // Write passes m_info itself as info, in which case this assigns it to itself.
    m_info = info;
    TStoredRecord<TGAHeaderLayout> header;
    header.Set<TGAHeaderLayout::identsize>(info.identsize);
    header.Set<TGAHeaderLayout::colourmaptype>(info.colourmaptype);
    header.Set<TGAHeaderLayout::imagetype>(info.imagetype);
    header.Set<TGAHeaderLayout::colourmapstart>(info.colourmapstart);
    header.Set<TGAHeaderLayout::colourmaplength>(info.colourmaplength);
    header.Set<TGAHeaderLayout::colourmapbits>(info.colourmapbits);
    header.Set<TGAHeaderLayout::xstart>(info.xstart);
    header.Set<TGAHeaderLayout::ystart>(info.ystart);
    header.Set<TGAHeaderLayout::width>(info.width);
    header.Set<TGAHeaderLayout::height>(info.height);
    header.Set<TGAHeaderLayout::bits>(info.bits);
    header.Set<TGAHeaderLayout::descriptor>(info.descriptor);
    return m_pTGAFile->Write(header.Bytes(), header.Size()) == header.Size();
}

// Fills the row buffer from one source row. The caller must have checked that width pixels fit, as
// WriteTGARows does.
void TGAWriter::ConvertRow(const uint8_t* source, uint32_t width)
{
    static constexpr uint8_t kNoColour[4] = {};
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* in = source + kBytesPerOutputPixel * x;
        if (m_pPaletteData != nullptr) {
            // An index takes one byte and picks a four-byte entry: index 3 reads palette bytes 12
            // to 15. With 16 entries, index 20 gives four zero bytes instead of reading past the
            // palette.
            const uint8_t index = source[x];
            in = index < m_paletteEntries ? m_pPaletteData + kBytesPerOutputPixel * index : kNoColour;
        }
        ConvertPixel(in, m_pPixelBuffer + kBytesPerOutputPixel * x);
    }
}

bool TGAWriter::WriteTGARows(const void* pPixelData, uint32_t width, uint32_t height, uint32_t pitch)
{
    if (m_pPixelBuffer == nullptr || m_pTGAFile == nullptr || pPixelData == nullptr) return false;
    // The row buffer was sized from the header's width.
    if (uint64_t(width) * kBytesPerOutputPixel > m_rowBytes) return false;
    // Source and output rows differ in size for indexed images: 64 pixels are read from 64 bytes
    // but written as 256.
    const uint32_t sourceRow = m_pPaletteData != nullptr ? width : width * kBytesPerOutputPixel;
    const uint32_t step = pitch != 0 ? pitch : sourceRow;
    const uint32_t outRow = width * kBytesPerOutputPixel;
    const auto* source = static_cast<const uint8_t*>(pPixelData);
    bool whole = true;
    for (uint32_t y = 0; y < height; ++y, source += step) {
        ConvertRow(source, width);
        // The write comes first in the expression, so a short row is remembered while the
        // remaining rows are still written.
        whole = m_pTGAFile->Write(m_pPixelBuffer, outRow) == outRow && whole;
    }
    return whole;
}

// Also called by OpenTGA and the destructor, so it has to work with nothing open; it then writes
// no footer and returns true.
bool TGAWriter::CloseTGA()
{
    bool whole = true;
    if (m_pTGAFile != nullptr && m_pPixelBuffer != nullptr) {
        TStoredRecord<TGAFooterLayout> footer;
        for (uint32_t i = 0; i < TGAFooterLayout::kSignatureSize; ++i) {
            footer.SetAt<TGAFooterLayout::signature>(i, uint8_t(kTGASignature[i]));
        }
        whole = m_pTGAFile->Write(footer.Bytes(), footer.Size()) == footer.Size();
    }
    EFileSystem::Destroy(m_pTGAFile);
    if (m_pPixelBuffer != nullptr) MainHeap()->Free(m_pPixelBuffer);
    m_pPixelBuffer = nullptr;
    m_rowBytes = 0;
    return whole;
}

// Relies on m_fileName and m_info, which Write fills in beforehand. Width and height are
// overridden separately, so an override may change just one of them.
bool TGAWriter::WriteTDF(const TDF_INFO* pTDFOverride, bool bCatalogThumbnail)
{
    int32_t w = m_info.width;
    int32_t h = m_info.height;
    if (pTDFOverride != nullptr && pTDFOverride->width != 0) w = pTDFOverride->width;
    if (pTDFOverride != nullptr && pTDFOverride->height != 0) h = pTDFOverride->height;
    const char* const filter = OrDefault(pTDFOverride ? &pTDFOverride->filter : nullptr, "LancZos3");
    const char* const format = OrDefault(pTDFOverride ? &pTDFOverride->format : nullptr, "Index256");
    const char* const clamp = OrDefault(pTDFOverride ? &pTDFOverride->clamp : nullptr, "Tile");
    const char* const source = OrDefault(pTDFOverride ? &pTDFOverride->sourceFile : nullptr, "");

    TextLines t;
    t.Add("Version=4");
    t.Add("MinorVersion=0");
    const struct {
        const char* prefix;
        int32_t width;
        int32_t height;
        const char* composite;
    } platforms[] = {
        {"PS2:", w, h, nullptr},
        {"XBox:", bCatalogThumbnail ? 2 * w : w, bCatalogThumbnail ? 2 * h : h, nullptr},
        {"NGC:", w, h, bCatalogThumbnail ? "False" : "True"},
    };
    for (const auto& p : platforms) {
        const EString prefix(p.prefix);
        t.Add((prefix + "Width=").c_str(), p.width);
        t.Add((prefix + "Height=").c_str(), p.height);
        t.Add((prefix + "Filter=").c_str(), filter);
        t.Add((prefix + "Format=").c_str(), format);
        t.Add((prefix + "Trilinear=True").c_str());
        t.Add((prefix + "Mipmap=False").c_str());
        // A null composite means "False", so "True" appears only for NGC and only when this is no
        // thumbnail.
        t.Add((prefix + "Composite=").c_str(), p.composite != nullptr ? p.composite : "False");
        // One clamp setting serves both texture directions.
        t.Add((prefix + "U=").c_str(), clamp);
        t.Add((prefix + "V=").c_str(), clamp);
    }
    t.Add("SourceFile=", source);
    const EString name(m_fileName.c_str(), ".tdf");
    return WriteFile(name.c_str(), t.Text().c_str(), uint32_t(t.Text().GetLength()));
}

// Describes a one-pass shader that draws the saved image. Thumbnail and normal variants hold the
// same keys in the same order and differ in six values, those chosen by thumb.
bool TGAWriter::WriteSDF(bool bCatalogThumbnail)
{
    const bool thumb = bCatalogThumbnail;
    const EString texture = m_fileName.ExtractFilename() + ".tga";
    TextLines t;
    for (const char* line :
         {"Version=3", "MinorVersion=0", "AmbientColor=[R=255, G=255, B=255]", "AmbientScale=1", "BackfaceCull=False",
          "DiffuseColor=[R=255, G=255, B=255]", "DiffuseScale=1", "FaceCamera=Normal", "FrontfaceCull=False",
          "LightOtherSide=False", "PassCount=1", "RuntimeLight=False", "Shadow=Normal", "Sort=Objects", "SortOffset=0",
          "0:AlphaBlendEnabled=True"}) {
        t.Add(line);
    }
    t.Add(thumb ? "0:AlphaTest=True" : "0:AlphaTest=False");
    t.Add("0:AlphaTestThreshold=0.01");
    t.Add(thumb ? "0:BlendEquation=[Src,Src,Src,Src,1]" : "0:BlendEquation=[Src,Dst,Src,Dst,1]");
    t.Add("0:FramesPerTexture=1");
    t.Add(thumb ? "0:GouraudShaded=False" : "0:GouraudShaded=True");
    t.Add(thumb ? "0:MipmapShift=1" : "0:MipmapShift=0");
    for (const char* line : {"0:Projection=Side", "0:RenderMode=Modulate", "0:SequenceCount=0",
                             "0:TextureCoordinateSource=First", "0:TextureCount=1"}) {
        t.Add(line);
    }
    t.Add("0:TextureName0=", texture.c_str());
    for (const char* line : {"0:TextureSequence=", "0:UOffset=0", "0:UScale=1", "0:UScroll=0", "0:VOffset=0",
                             "0:VScale=1", "0:VScroll=0"}) {
        t.Add(line);
    }
    // A thumbnail neither tests nor writes depth; otherwise both are on.
    t.Add(thumb ? "0:ZTest=False" : "0:ZTest=True");
    t.Add(thumb ? "0:ZWrite=False" : "0:ZWrite=True");
    const EString name(m_fileName.c_str(), ".sdf");
    return WriteFile(name.c_str(), t.Text().c_str(), uint32_t(t.Text().GetLength()));
}

bool TGAWriter::WriteFile(const char* fileName, const void* pData, uint32_t nDataLen)
{
    EFile* file = nullptr;
    if (!CreateHostFile(file, fileName)) return false;
    // The result is kept until the file has been destroyed, so a short write releases it too.
    const bool whole = file->Write(pData, nDataLen) == nDataLen;
    EFileSystem::Destroy(file);
    return whole;
}
