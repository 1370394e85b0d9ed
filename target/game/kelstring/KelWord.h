// KelWord: one word of a paragraph as its layout cut it: its text, the
// spaces and line feeds that followed it, its formats, its centre and its
// size in the paragraph font. A line owns its words; a word owns its text
// and formats. Measuring and drawing go through the paragraph font.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>
#include <memory>
#include <string>

class ERC;
class KelFormat;
class KelLine;
struct EMat4;

class KelWord {
public:
    KelWord();
    virtual ~KelWord();
    KelWord(const KelWord&) = delete;
    KelWord& operator=(const KelWord&) = delete;

    // The word centred on its position; scale and translation are the movie's
    // colour transform (both or neither).
    virtual void Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation);
    // One trailing space, measured in.
    virtual void InsertSpace();
    // A word with a size format is measured again at that size; the font is
    // then set to restore.
    virtual void Resize(float restore);

    // Copies count units of text, which are measured at the font's current size.
    void SetWord(const char16_t* text, int count, const EVec2& position);
    // Gives the word both formats if it has none, then carries the formats
    // of the word before it (a tag) forward into them.
    void ForceFormat(const KelWord& carried);
    void AddSpace() { ++m_spaces; }
    void AddLineFeed() { ++m_lineFeeds; }

    // The format sets a size (or a pulse) the word is measured at.
    bool HasSizeFormat() const;
    const char16_t* GetText() const { return m_pString.c_str(); }

    KelWord* m_pNext = nullptr;
    KelLine* m_pLine = nullptr;
    std::u16string m_pString;
    std::unique_ptr<KelFormat> m_pFormat;
    std::unique_ptr<KelFormat> m_pFormatRestore;
    int32_t m_lineFeeds = 0;
    int32_t m_spaces = 0;
    EVec2 m_vWordPos{0.5f, 0.5f};
    EVec2 m_vSize{0.0f, 0.0f};

protected:
    // Applies the format, first keeping in the restore format the colour the
    // format will change: the font's colour now, which has the movie's colour
    // transform in it already.
    void ApplyFormat(const EVec4* scale, const EVec4* translation);
    // The matrix, or the identity for none.
    static EMat4 MatrixOrIdentity(const EMat4* matrix);
    // The font at the format's size, when the format sets one: whether it did.
    bool SelectFormatSize() const;
    // After SelectFormatSize changed it, the font back at the restore
    // format's size.
    void RestoreFormatSize(bool changed) const;

private:
    void Measure();
};
