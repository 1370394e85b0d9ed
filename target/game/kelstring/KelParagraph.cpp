/*
 * Turns a text into positioned words. Build measures the whole text at the paragraph size; a text
 * without markup that fits the box becomes one word, and other text is cut onto a temporary line,
 * has its tags applied and is wrapped. The order matters: the font must be at the paragraph size
 * before words are measured, and tags must be applied while a tag and the word after it are still
 * neighbours in one chain.
 */
#include "target/game/kelstring/KelParagraph.h"

#include "common/base/core/WideString.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/kelstring/KelFormat.h"
#include "target/game/kelstring/KelLine.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/kelstring/KelParagraphTags.h"
#include "target/game/kelstring/KelWord.h"

#include <algorithm>
#include <string>

namespace {

// Blank lines after a line are capped here, however many line feeds follow.
constexpr int32_t kMaxLineFeeds = 20;

// A line feed and a bar count as markup too, because both need the text cut into words even when
// it would fit the box.
bool HasMarkup(const char16_t* text)
{
    for (; *text; ++text)
        if (*text == u'<' || *text == u'\n' || *text == u'|') return true;
    return false;
}

bool EndsWord(char16_t c)
{
    return c == 0 || IsSpaceW(c) || c == u'|' || c == u'<' || c == u'>';
}

// Cuts text into words, in order, onto the holding line. A word runs from its first unit to the
// next white space, bar, "<", ">" or the end; ">" and "|" stay in it, the
// bar shown as a hyphen. The white space after a word is counted on it, and
// a word cut at a line feed counts that line feed twice.
void Tokenise(const char16_t* text, KelLine& words)
{
    int p = 0;
    while (text[p] != 0) {
        // Starting one unit on makes each word at least one unit long, so the loop advances even
        // when the word begins with a character that would end it.
        int stop = p + 1;
        while (!EndsWord(text[stop])) ++stop;
        const char16_t end = text[stop];
        // In "ab|cd" the stop is 2 and the bar is counted in, so the pieces are "ab-" and "cd".
        const int count = stop - p + (end == u'>' || end == u'|' ? 1 : 0);
        std::u16string piece(text + p, size_t(count));
        if (end == u'|') piece.back() = u'-';
        auto* const word = new KelWord;
        word->SetWord(piece.c_str(), count, EVec2(0.0f, 0.0f));
        if (end == u'\n') word->AddLineFeed();
        for (p += count; IsSpaceW(text[p]); ++p) {
            if (text[p] == u' ') word->AddSpace();
            if (text[p] == u'\n') word->AddLineFeed();
        }
        words.AddWord(word);
    }
}

int32_t HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

}  // namespace

KelParagraph::~KelParagraph()
{
    Empty();
}

// Build relies on the count going back to 0, since LayOutLines recognises the first line by it.
void KelParagraph::Empty()
{
    while (KelLine* line = m_pLineList) {
        m_pLineList = line->m_pNext;
        delete line;
    }
    m_pLastLine = nullptr;
    m_lineCount = 0;
}

void KelParagraph::AddLine(KelLine* line)
{
    if (!line) return;
    line->m_pNext = nullptr;
    line->m_pParagraph = this;
    if (m_pLastLine)
        m_pLastLine->m_pNext = line;
    else
        m_pLineList = line;
    m_pLastLine = line;
}

int32_t KelParagraph::GetWideHexValue(const char16_t* text, int start, int count)
{
    uint32_t value = 0;
    bool ended = !text || start < 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = ended ? char16_t(0) : text[start + i];
        ended = ended || c == 0;
        // "1F" gives 1 * 16 + 15 = 31. The sum is unsigned so that long numbers wrap instead of
        // overflowing; eight F digits come out as -1.
        value = value * 16u + uint32_t(HexDigitValue(c));
    }
    return int32_t(value);
}

float KelParagraph::LeftOf(float total) const
{
    if (m_alignment == KelStringAlignment_Left) return m_vTL.x;
    if (m_alignment == KelStringAlignment_Right) return m_vBR.x - total;
    return m_vTL.x + (m_vBR.x - m_vTL.x) / 2.0f - total / 2.0f;
}

void KelParagraph::Build(const EVec2& tl, const EVec2& br, float fontSize, const EVec4& colour,
                         KelStringAlignment alignment, const char16_t* text)
{
    Empty();
    m_printWidth = 0.0f;
    m_vTL = tl;
    m_vBR = br;
    m_alignment = alignment;
    m_pvColor = colour;
    m_fontSize = fontSize;
    m_vTextSize = EVec2(0.0f, 0.0f);
    if (!text) text = u"";

    ERFont* const font = gpParagraphFont;
    if (font) font->SetSize(fontSize, 1.0f, true);
    const EVec2 textSize = font ? font->GetStringSize(text) : EVec2(0.0f, 0.0f);
    const bool markup = HasMarkup(text);
    // An empty text is one empty word whatever the box: there is nothing
    // to cut into words.
    if (text[0] == 0 || (!markup && textSize.x <= br.x - tl.x)) {
        BuildOneWord(text, textSize);
        return;
    }
    // Owns the words not yet placed. LayOutLines moves them one by one into the paragraph's lines,
    // so this line is empty when it is destroyed.
    KelLine words;
    Tokenise(text, words);
    if (markup) ApplyParagraphTags(*this, words);
    LayOutLines(words, textSize);
}

void KelParagraph::BuildOneWord(const char16_t* text, const EVec2& textSize)
{
    auto* const line = new KelLine;
    AddLine(line);
    auto* const word = new KelWord;
    const float left = LeftOf(textSize.x);
    word->SetWord(text, ewcslen(text), EVec2(left + textSize.x / 2.0f, m_vTL.y + textSize.y / 2.0f));
    line->AddWord(word);
    m_vTextSize = word->m_vSize;
    m_printWidth = textSize.x;
}

// Each outer pass fills one line with as many words as fit, then positions them, which has to wait
// until the line's full width and tallest word are known.
void KelParagraph::LayOutLines(KelLine& words, const EVec2& textSize)
{
    const float boxWidth = m_vBR.x - m_vTL.x;
    float y = m_vTL.y;
    float top = m_vTL.y;
    while (words.m_pWordList) {
        auto* const line = new KelLine;
        AddLine(line);
        float lineWidth = 0.0f;
        float tallest = 0.0f;
        int32_t lastLineFeeds = 0;
        bool largeFirstWord = false;
        while (KelWord* const w = words.m_pWordList) {
            w->Resize(m_fontSize);
            // The first word of a line is accepted however wide it is; otherwise a word wider than
            // the box would keep the loop from ending. The width tested here is still without the
            // word's trailing space.
            if (line->m_pWordList && lineWidth + w->m_vSize.x >= boxWidth) break;
            words.UnlinkWord(w);
            bool endsLine = false;
            if (words.m_pWordList) {
                // However many spaces followed the word, one is added. The last word of the text
                // gets neither a space nor a forced line end.
                if (w->m_spaces != 0) w->InsertSpace();
                endsLine = w->m_lineFeeds != 0;
            }
            line->AddWord(w);
            lineWidth += w->m_vSize.x;
            lastLineFeeds = w->m_lineFeeds;
            if (w->m_vSize.y > tallest) {
                tallest = w->m_vSize.y;
                // Despite its name the flag describes the tallest word so far: whether a size
                // format makes it larger than the paragraph size.
                largeFirstWord = w->m_pFormat && w->m_pFormat->m_bSize && w->m_pFormat->m_fontSize > m_fontSize;
            }
            m_printWidth = std::max(m_printWidth, lineWidth);
            if (endsLine) break;
        }
        // A large word on the first line grows it upwards as much as down.
        if (m_lineCount == 0 && largeFirstWord) {
            // With a text height of 20 and a tallest word of 30, the line starts 5 units higher.
            y -= (tallest - textSize.y) / 2.0f;
            top = y;
        }
        float total = 0.0f;
        for (const KelWord* w = line->m_pWordList; w; w = w->m_pNext) total += w->m_vSize.x;
        m_vTextSize.x = std::max(m_vTextSize.x, total);
        float left = LeftOf(total);
        for (KelWord* w = line->m_pWordList; w; w = w->m_pNext) {
            w->m_vWordPos = EVec2(left + w->m_vSize.x / 2.0f, y + tallest / 2.0f);
            left += w->m_vSize.x;
        }
        y += tallest + GetLineGap();
        ++m_lineCount;
        // A count of 1 adds nothing to the normal step, 3 adds two more text heights, and 20 or
        // more adds nineteen.
        if (lastLineFeeds > 0) y += float(std::min(lastLineFeeds, kMaxLineFeeds) - 1) * textSize.y;
    }
    m_vTextSize.y = y - top - GetLineGap();
}

void KelParagraph::Draw(ERC* rc, const EMat4* matrix, const EVec4* scale, const EVec4* translation) const
{
    for (const KelLine* line = m_pLineList; line; line = line->m_pNext) line->Draw(rc, matrix, scale, translation);
}
