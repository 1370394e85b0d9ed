// KelParagraph: a movie text laid out once, when it is built, and drawn any
// number of times. 16-bit text with inline markup is cut into words; tags
// become formats of the word after them (colour, size, blink) or button
// icons; words wrap into lines inside the box width and the lines are
// aligned. Drawing only places the prepared words, in the paragraph font
// (gpParagraphFont). The paragraph owns its lines, the lines their words.
#pragma once

#include "common/base/core/EVec.h"
#include "target/external/kel/include/kel/KelTextLayout.h"

#include <cstdint>

class ERC;
class KelLine;
struct EMat4;

class KelParagraph {
public:
    KelParagraph() = default;
    virtual ~KelParagraph();
    KelParagraph(const KelParagraph&) = delete;
    KelParagraph& operator=(const KelParagraph&) = delete;

    // Lays text out in the box tl..br at the font size; empties the
    // paragraph first, so it can be built again. Null text is empty text.
    void Build(const EVec2& tl, const EVec2& br, float fontSize, const EVec4& colour, KelStringAlignment alignment,
               const char16_t* text);
    // Every word, line by line; scale and translation are the movie's colour
    // transform (both or neither).
    void Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation) const;
    void Empty();
    // Appends a line the paragraph then owns.
    void AddLine(KelLine* line);

    float GetParagraphHeight() const { return m_vTextSize.y; }
    float GetPrintWidth() const { return m_printWidth; }
    static constexpr float GetLineGap() { return 1.0f; }
    static constexpr float GetPixelXSize() { return 0.933333f; }
    // Lines placed by wrapping: 0 for a text laid out as one word.
    int32_t GetLineCount() const { return m_lineCount; }
    const EVec2& GetTextSize() const { return m_vTextSize; }
    float GetFontSize() const { return m_fontSize; }
    const EVec4& GetColor() const { return m_pvColor; }
    const KelLine* GetFirstLine() const { return m_pLineList; }

    // count units from start read as a hexadecimal number; a unit that is no
    // hexadecimal digit counts as 0, and so does every unit from a
    // terminator on.
    static int32_t GetWideHexValue(const char16_t* text, int start, int count);

private:
    void BuildOneWord(const char16_t* text, const EVec2& textSize);
    void LayOutLines(KelLine& holding, const EVec2& textSize);
    // The left edge of a line total wide, by the alignment.
    float LeftOf(float total) const;

    KelLine* m_pLineList = nullptr;
    KelLine* m_pLastLine = nullptr;
    EVec4 m_pvColor{1.0f, 1.0f, 1.0f, 1.0f};
    EVec2 m_vTL{0.0f, 0.0f};
    EVec2 m_vBR{0.0f, 0.0f};
    float m_fontSize = 0.0f;
    float m_printWidth = 0.0f;
    KelStringAlignment m_alignment = KelStringAlignment_Left;
    EVec2 m_vTextSize{0.0f, 0.0f};
    int32_t m_lineCount = 0;
};
