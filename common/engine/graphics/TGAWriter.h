// TGAWriter: saves the top mip level of a texture as an uncompressed 32-bit
// TGA image on the development host and, on request, a texture description
// (".tdf") and a shader description (".sdf") beside it. A developer output:
// the character-creation editor's save commands call it. The texture is read
// through the device-independent ETexture interface; files are created on
// DT_HOST through the engine's file system. One writer serves one Write at a
// time; nothing stays open between calls.
#pragma once

#include "common/base/core/EString.h"

#include <cstdint>

class EFile;
class ETexture;

// The image header in memory; the stored form is TGAHeaderLayout.
struct TGA_INFO {
    uint8_t identsize = 0;
    uint8_t colourmaptype = 0;
    uint8_t imagetype = 2;  // uncompressed true colour
    uint16_t colourmapstart = 0;
    uint16_t colourmaplength = 0;
    uint8_t colourmapbits = 0;
    uint16_t xstart = 0;
    uint16_t ystart = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bits = 32;
    uint8_t descriptor = 8;  // eight alpha bits, origin bit clear
};

// The caller's overrides of the texture description: a zero number or an
// empty string keeps the default.
struct TDF_INFO {
    int32_t width = 0;
    int32_t height = 0;
    EString filter;
    EString format;
    EString clamp;
    EString sourceFile;
};

class TGAWriter {
public:
    TGAWriter() = default;
    // Closes what a caller of OpenTGA left open.
    ~TGAWriter() { CloseTGA(); }
    TGAWriter(const TGAWriter&) = delete;
    TGAWriter& operator=(const TGAWriter&) = delete;

    // Writes "<name>.tga" (the name lower-cased) and, when asked, its ".tdf"
    // and ".sdf" texts. False for a null texture or a null or empty name
    // (nothing written then), and when any file asked for was not created
    // or not written whole, or the texture is neither 32-bit nor 8-bit over
    // 32-bit palette words (no image then); the other files are still
    // written and the texture is always put back as it was.
    bool Write(const char* szFileName, ETexture* pTexture, bool bWriteTDF, bool bWriteSDF, TDF_INFO* pTDFOverride,
               bool bCatalogThumbnail);

    // Allocates the row buffer, creates the file and writes the header.
    // False, leaving neither buffer nor file, when either cannot be had;
    // false with both kept when the header was written short.
    bool OpenTGA(const char* fileName, TGA_INFO& info);
    // Converts and writes height rows of width pixels, pitch bytes apart in
    // the source (0: rows without gaps). False without an open file or when
    // a row was written short.
    bool WriteTGARows(const void* pPixelData, uint32_t width, uint32_t height, uint32_t pitch = 0);
    // Writes the footer when a file and a row buffer exist, closes the file
    // and frees the buffer. False only when the footer was written short.
    bool CloseTGA();
    bool WriteTDF(const TDF_INFO* pTDFOverride, bool bCatalogThumbnail);
    bool WriteSDF(bool bCatalogThumbnail);
    // True only when the file was created and all nDataLen bytes written.
    static bool WriteFile(const char* fileName, const void* pData, uint32_t nDataLen);

    const EString& GetFileName() const { return m_fileName; }
    const TGA_INFO& GetInfo() const { return m_info; }
    // Entries of m_pPaletteData; an index at or past it converts as 0.
    void SetPalette(const uint8_t* palette, uint32_t entries)
    {
        m_pPaletteData = palette;
        m_paletteEntries = entries;
    }

private:
    static bool CreateHostFile(EFile*& file, const char* fileName);
    void ConvertRow(const uint8_t* source, uint32_t width);

    EString m_fileName;
    TGA_INFO m_info;
    const uint8_t* m_pPaletteData = nullptr;  // big-endian 32-bit words
    uint32_t m_paletteEntries = 0;
    uint8_t* m_pPixelBuffer = nullptr;
    uint32_t m_rowBytes = 0;
    EFile* m_pTGAFile = nullptr;
};
