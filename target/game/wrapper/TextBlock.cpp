/*
 * Lays out a text line by line, drawing and measuring with the same routine. DrawText turns the
 * anchor and the box into a starting point, LinePass walks the text from there, and TakeLine cuts
 * off one line at a time. Setting the text, font or font size raises the dirty flag, and the next
 * pass then measures first, because vertically centred drawing needs the line count.
 */
#include "target/game/wrapper/TextBlock.h"

#include "common/base/core/WideString.h"
#include "common/engine/resource/ERFont.h"

// The constructor relies on this for all initial values, so a new field needs its line here.
void TextBlock::Clear()
{
    m_pText = nullptr;
    m_vPos = EVec2(0.0f, 0.0f);
    m_vDisplaySize = EVec2(0.0f, 0.0f);
    m_vDisplayPadSize = EVec2(0.0f, 0.0f);
    m_vActualSize = EVec2(0.0f, 0.0f);
    m_vColor = EVec4(1.0f, 1.0f, 1.0f, 1.0f);
    m_fShadowAlpha = 1.0f;
    m_fShadowSize = 2.0f;
    m_pFont = nullptr;
    m_fFontSize = 0.0f;
    m_flags = 0;
    m_iScrollLine = 0;
    m_iDisplayLines = 0;
    m_iTotalLines = 0;
    m_fLineGap = 0.0f;
}

void TextBlock::SetText(const char16_t* text)
{
    // Characters changed later in the same buffer do not mark the block dirty; only a new call
    // does.
    m_pText = text;
    SetDirty();
}

void TextBlock::SetFont(ERFont* font)
{
    m_pFont = font;
    SetDirty();
}

void TextBlock::SetFontSize(float size)
{
    m_fFontSize = size;
    SetDirty();
}

EVec2& TextBlock::GetActualSize()
{
    if (m_flags & kDirty) CalcSizes();
    return m_vActualSize;
}

void TextBlock::DrawText(ERC* rc, float alpha)
{
    const EVec2& p = m_vPos;
    const EVec2& d = m_vDisplaySize;
    // Anchor (0.5, 0.5) with a box of (0.4, 0.2): centred on both axes, the top-left corner is
    // (0.3, 0.4); otherwise the anchor is that corner and the centre is (0.7, 0.6).
    const EVec2 topLeft((m_flags & kXPosCentered) ? p.x - 0.5f * d.x : p.x,
                        (m_flags & kYPosCentered) ? p.y - 0.5f * d.y : p.y);
    const EVec2 centre((m_flags & kXPosCentered) ? p.x : p.x + 0.5f * d.x,
                       (m_flags & kYPosCentered) ? p.y : p.y + 0.5f * d.y);
    const EVec2 start((m_flags & kLeftJustify) ? topLeft.x : centre.x,
                      (m_flags & kVerticalCenter) ? centre.y : topLeft.y);
    LinePass(rc, start, topLeft.y + d.y - m_vDisplayPadSize.y, alpha);
}

void TextBlock::TakeLine(const char16_t*& at, char16_t* line, float wrapWidth, int32_t& widthBreaks) const
{
    int32_t n = 0;
    while (*at) {
        const char16_t c = *at++;
        if (c == u'\n') break;
        line[n++] = c;
        // The buffer must arrive zeroed: the line is measured after each character, and no
        // terminator is written here.
        if (wrapWidth > 0.0f && m_pFont->GetStringSize(line, nullptr, true).x > wrapWidth) {
            ++widthBreaks;
            int32_t space = n - 1;
            while (space >= 0 && !IsSpaceW(line[space])) --space;
            // Cut at the last white space, which is dropped, the rest going
            // back to the text; else the character that did not fit begins
            // the next line, unless it was alone: a character wider than the
            // box is lost.
            const int32_t kept = space > 0 ? space : n > 1 ? n - 1 : 0;
            // If "ab cd" gets too wide at d, n is 5 and space is 2: the line keeps ab and at steps
            // back 2, to c.
            at -= space > 0 ? n - 1 - space : n > 1 ? 1 : 0;
            for (int32_t i = kept; i < n; ++i) line[i] = 0;
            return;
        }
        if (n == kMaxLineLength) return;
    }
}

void TextBlock::LinePass(ERC* rc, const EVec2& start, float bottom, float alpha)
{
    // The text leaves a block without a font undrawn rather than fail.
    if (!m_pText || !m_pFont) return;
    if (m_flags & kDirty) {
        // Cleared before the nested call, which would otherwise come back here without end.
        m_flags &= ~kDirty;
        LinePass(nullptr, start, bottom, 1.0f);
    }
    m_pFont->SetSize(m_fFontSize, 1.0f, true);
    EVec4 colour = m_vColor;
    colour.w *= alpha;
    if (colour.w == 0.0f) return;
    m_pFont->SetColor(colour);
    m_pFont->Select(rc);

    const float lineHeight = m_pFont->GetStringSize(u"", nullptr, true).y + m_fLineGap;
    const float wrapWidth = m_vDisplaySize.x != 0.0f ? m_vDisplaySize.x - 2.0f * m_vDisplayPadSize.x : 0.0f;
    EVec2 pen = start;
    // Three lines of 0.05 start 0.075 above the starting point; the count comes from the last
    // measuring pass.
    if (rc && (m_flags & kVerticalCenter)) pen.y -= 0.5f * float(m_iDisplayLines) * lineHeight;
    m_flags &= ~(kOverflow | kScrolled);
    if (!rc) {
        m_vActualSize = EVec2(0.0f, 0.0f);
        m_iDisplayLines = 0;
    }
    const EFontAlignX alignX = (m_flags & kLeftJustify) ? E_FAX_LEFT : E_FAX_CENTER;
    const EFontAlignY alignY = (m_flags & kAlignYCenter) ? E_FAY_CENTER : E_FAY_TOP;

    int32_t widthBreaks = 0;
    int32_t skipped = 0;
    const char16_t* at = m_pText;
    while (*at) {
        char16_t line[kLineBufferSize] = {};
        TakeLine(at, line, wrapWidth, widthBreaks);
        const float width = m_pFont->GetStringSize(line, nullptr, true).x;
        if (!rc && width > m_vActualSize.x) m_vActualSize.x = width;
        if (skipped < m_iScrollLine) {
            ++skipped;
            m_flags |= kScrolled;
        } else {
            if (rc && (m_flags & kDropShadow)) {
                m_pFont->DrawDs(rc, line, pen, alignX, alignY, nullptr, m_fShadowSize, m_fShadowAlpha * alpha, true);
            } else if (rc) {
                m_pFont->Draw(rc, line, pen, alignX, alignY, nullptr, nullptr, E_MATTYPE_APPLYCHAR, nullptr, true);
            }
            pen.x = start.x;
            pen.y += lineHeight;
            if (!rc) ++m_iDisplayLines;
            if (pen.y > bottom) m_flags |= kOverflow;
        }
        // Skipped lines count here but not in m_iDisplayLines: five lines with a scroll line of 2
        // give the height of five and three display lines.
        if (!rc) m_vActualSize.y += lineHeight;
    }
    // The number of width breaks, not of lines: a text split by newlines alone gives 0.
    if (!rc) m_iTotalLines = widthBreaks;
}
