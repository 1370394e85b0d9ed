// TextBlock: one block of 16-bit text laid out and drawn with an engine font
// into a render context, in normalised screen units. The anchor names the
// box's centre or its top-left corner; lines are centred or left-justified,
// wrapped at the box width, cut at 254 characters, and the whole block may
// be centred vertically on the anchor. A pass without a context measures:
// it records the widest line, the height and the line count that a later
// vertically centred draw uses. The text and the font are the caller's;
// each text item of the wrapper panes owns one block.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;
class ERFont;

class TextBlock {
public:
    static constexpr uint32_t kLeftJustify = 0x1;
    static constexpr uint32_t kAlignYCenter = 0x4;
    static constexpr uint32_t kVerticalCenter = 0x8;
    static constexpr uint32_t kXPosCentered = 0x10;
    static constexpr uint32_t kYPosCentered = 0x20;
    static constexpr uint32_t kDropShadow = 0x80;
    static constexpr uint32_t kDirty = 0x10000000;
    static constexpr uint32_t kOverflow = 0x40000000;
    static constexpr uint32_t kScrolled = 0x80000000;
    // The line buffer; a line ends two short of it.
    static constexpr int32_t kLineBufferSize = 256;
    static constexpr int32_t kMaxLineLength = 254;

    TextBlock() { Clear(); }
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    void Clear();
    // alpha scales the colour's alpha; a null rc measures instead.
    void DrawText(ERC* rc, float alpha);
    void CalcSizes() { DrawText(nullptr, 1.0f); }
    // Measured first when the text, font or size changed since.
    EVec2& GetActualSize();

    void SetText(const char16_t* text);
    void SetFont(ERFont* font);
    void SetFontSize(float size);
    void SetDirty() { m_flags |= kDirty; }

    // None of these re-measures.
    void SetCenterJustify() { m_flags &= ~kLeftJustify; }
    void SetVerticalCenter(bool on) { SetFlag(kVerticalCenter, on); }
    void SetDropShadow(bool on) { SetFlag(kDropShadow, on); }
    void SetXPosCentered(bool on) { SetFlag(kXPosCentered, on); }
    void SetYPosCentered(bool on) { SetFlag(kYPosCentered, on); }
    void SetLineGap(float gap) { m_fLineGap = gap; }
    void SetPos(const EVec2& pos) { m_vPos = pos; }
    void SetPosX(float x) { m_vPos.x = x; }
    void SetPosY(float y) { m_vPos.y = y; }
    EVec2& GetPos() { return m_vPos; }
    const EVec2& GetPos() const { return m_vPos; }
    float GetFontSize() const { return m_fFontSize; }
    void SetShadowAlpha(float alpha) { m_fShadowAlpha = alpha; }
    float GetShadowAlpha() const { return m_fShadowAlpha; }
    void SetShadowSize(float size) { m_fShadowSize = size; }
    float GetShadowSize() const { return m_fShadowSize; }
    void SetColor(const EVec4& color) { m_vColor = color; }
    EVec4* GetColor() { return &m_vColor; }
    void SetAlpha(float alpha) { m_vColor.w = alpha; }
    float GetAlpha() const { return m_vColor.w; }

    // The box, the scroll line and the results of the last pass; nothing
    // in the game sets the first three, the tests do.
    void SetDisplaySize(const EVec2& size) { m_vDisplaySize = size; }
    void SetDisplayPadSize(const EVec2& pad) { m_vDisplayPadSize = pad; }
    void SetScrollLine(int32_t line) { m_iScrollLine = line; }
    const char16_t* GetText() const { return m_pText; }
    ERFont* GetFont() const { return m_pFont; }
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetDisplayLines() const { return m_iDisplayLines; }
    int32_t GetTotalLines() const { return m_iTotalLines; }

private:
    void SetFlag(uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; }
    // From start S with the bottom limit; a null rc measures.
    void LinePass(ERC* rc, const EVec2& start, float bottom, float alpha);
    // Takes the next line of m_pText from at into line; the count of width
    // breaks grows when the line was wrapped.
    void TakeLine(const char16_t*& at, char16_t* line, float wrapWidth, int32_t& widthBreaks) const;

    // Every field is given its value by Clear.
    const char16_t* m_pText;
    EVec2 m_vPos;
    EVec2 m_vDisplaySize;
    EVec2 m_vDisplayPadSize;
    EVec2 m_vActualSize;
    EVec4 m_vColor;
    float m_fShadowAlpha;
    float m_fShadowSize;
    ERFont* m_pFont;
    float m_fFontSize;
    uint32_t m_flags;
    int32_t m_iScrollLine;
    int32_t m_iDisplayLines;
    int32_t m_iTotalLines;
    float m_fLineGap;
};
