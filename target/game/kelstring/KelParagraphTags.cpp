/*
 * Walks the word chain once, before wrapping, and uses up the markup in it. A button tag is
 * replaced by an icon word; a tag from the table becomes a format of the word after it and is then
 * deleted. When that next word is itself a tag, it holds the format until its own turn and passes
 * it on, so stacked tags build up on the first ordinary word. The font must be at the paragraph
 * size here, because new icons are measured with it.
 */
#include "target/game/kelstring/KelParagraphTags.h"

#include "target/game/kelstring/KelFormat.h"
#include "target/game/kelstring/KelLine.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelShaderWord.h"
#include "target/game/kelstring/KelWord.h"
#include "target/game/ui/core/UISingletons.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

enum class TagEffect { kColor, kFont, kWhite, kBlink, kNone };

// A tag is known by its first units and its length; any length when the
// length is 0. Effects the layout does not draw are still taken out.
struct KelTag {
    std::u16string_view prefix;
    size_t length;
    // The second accepted length, for tags with a long and a short form; the same as length when
    // there is one form.
    size_t otherLength;
    TagEffect effect;
};

// No prefix here is the start of another, which lets FindTag give up as soon as a prefix matches
// but the length does not. A new entry must keep this true.
constexpr KelTag kTags[] = {
    {u"<COLOR_", 16, 16, TagEffect::kColor},      {u"<FONT", 9, 9, TagEffect::kFont},
    {u"<WT>", 4, 4, TagEffect::kWhite},           {u"<BLINK_", 16, 12, TagEffect::kBlink},
    {u"<PULSE_", 18, 14, TagEffect::kNone},       {u"<ROCK_", 13, 13, TagEffect::kNone},
    {u"<ROTATE_", 13, 13, TagEffect::kNone},      {u"<PARTICLE_", 13, 13, TagEffect::kNone},
    {u"<RUMBLE_", 13, 13, TagEffect::kNone},      {u"<REVEAL_", 13, 13, TagEffect::kNone},
    {u"<WAVE_", 11, 11, TagEffect::kNone},        {u"<OUTLINE_", 16, 16, TagEffect::kNone},
    {u"<SEARCHLIGHT_", 20, 20, TagEffect::kNone}, {u"<BULGE_", 12, 12, TagEffect::kNone},
    {u"<TIPSY>", 0, 0, TagEffect::kNone},
};

constexpr std::u16string_view kButtonTag = u"<BUTTON_";
constexpr size_t kButtonTagLength = 11;
// Tag digits are bytes read as a share of 255; sizes and blink times are
// then scaled so that "FF" means 2.56.
constexpr float kTagScale = 2.56f;
constexpr float kMinFontFactor = 0.25f;

const KelTag* FindTag(std::u16string_view word)
{
    for (const KelTag& tag : kTags) {
        if (!word.starts_with(tag.prefix)) continue;
        if (tag.length == 0 || word.size() == tag.length || word.size() == tag.otherLength) return &tag;
        return nullptr;
    }
    return nullptr;
}

float HexByte(const KelWord& word, int at)
{
    return float(KelParagraph::GetWideHexValue(word.GetText(), at, 2));
}

// The long form holds four times. The short form holds two, each widened into a pair so that the
// four can increase strictly: digits 40 and 80 give about 0.643, 0.668, 1.285 and 1.311. Times
// that IsValidCycle turns down, such as two equal ones, are replaced by the default cycle.
EVec4 BlinkCycle(const KelWord& tag)
{
    EVec4 cycle;
    if (tag.m_pString.size() == 16) {
        cycle = EVec4(HexByte(tag, 7), HexByte(tag, 9), HexByte(tag, 11), HexByte(tag, 13)) * (kTagScale / 255.0f);
    } else {
        const float a = HexByte(tag, 7) / 255.0f;
        const float b = HexByte(tag, 9) / 255.0f;
        cycle = EVec4(a, a + 0.01f, b, b + 0.01f) * kTagScale;
    }
    return KelFormat::IsValidCycle(cycle) ? cycle : KelFormat::kDefaultCycle;
}

void SetColour(KelWord& word, const EVec4& colour, const EVec4& paragraphColour)
{
    word.m_pFormat->m_bColor = true;
    word.m_pFormat->m_pvColor = colour;
    word.m_pFormatRestore->m_bColor = true;
    word.m_pFormatRestore->m_pvColor = paragraphColour;
}

// Formats next as tag asks, carrying the tag word's own formats forward.
void FormatNext(const KelParagraph& paragraph, const KelTag& tag, const KelWord& tagWord, KelWord& next)
{
    // Creates both formats, so the references below are valid, and copies the carried values first
    // so that this tag's own settings override them.
    next.ForceFormat(tagWord);
    KelFormat& format = *next.m_pFormat;
    KelFormat& restore = *next.m_pFormatRestore;
    switch (tag.effect) {
        case TagEffect::kColor: {
            // The fourth component, alpha, comes first in the tag: digits 80FF0000 give (1, 0, 0)
            // with an alpha of about 0.5.
            const EVec4 colour(HexByte(tagWord, 9) / 255.0f, HexByte(tagWord, 11) / 255.0f,
                               HexByte(tagWord, 13) / 255.0f, HexByte(tagWord, 7) / 255.0f);
            SetColour(next, colour, paragraph.GetColor());
            break;
        }
        case TagEffect::kWhite:
            SetColour(next, WT_COLOR, paragraph.GetColor());
            break;
        case TagEffect::kFont: {
            // Digits 64 are 100, a factor of about 1.004, so nearly the paragraph size. Digits 18
            // and below fall under the minimum and give a quarter of it.
            const float factor = std::max(HexByte(tagWord, 6) / 255.0f * kTagScale, kMinFontFactor);
            format.m_bSize = true;
            format.m_fontSize = paragraph.GetFontSize() * factor;
            restore.m_bSize = true;
            restore.m_fontSize = paragraph.GetFontSize();
            break;
        }
        case TagEffect::kBlink:
            format.m_bBlink = true;
            format.m_pvBlinkCycle = BlinkCycle(tagWord);
            // Blinking drops a size carried from an earlier tag, so for a word to have both, the
            // font tag must come after the blink tag.
            format.m_bSize = false;
            restore.m_bSize = false;
            break;
        case TagEffect::kNone:
            break;
    }
}

// The icon that takes the tag word's place, or null when the number is no icon's.
KelShaderWord* ButtonFor(const KelParagraph& paragraph, const KelWord& tagWord)
{
    const int32_t index = KelParagraph::GetWideHexValue(tagWord.GetText(), int(kButtonTag.size()), 2);
    // On null the caller leaves the tag word in the chain, where it shows as text.
    if (index < 0 || index >= UIButtonImages::kButtonCount) return nullptr;
    auto* const icon = new KelShaderWord;
    icon->m_spaces = tagWord.m_spaces;
    icon->m_lineFeeds = tagWord.m_lineFeeds;
    icon->m_vWordPos = tagWord.m_vWordPos;
    if (tagWord.m_pFormat) icon->ForceFormat(tagWord);
    icon->SetShader(index);
    // SetShader measured the icon at the paragraph size; a carried size format needs a second
    // measurement at its own size, after which the font returns to the paragraph's.
    if (icon->HasSizeFormat()) icon->Resize(paragraph.GetFontSize());
    return icon;
}

}  // namespace

void ApplyParagraphTags(const KelParagraph& paragraph, KelLine& words)
{
    KelWord* word = words.m_pWordList;
    while (word) {
        // Read before the branches below, which may delete word. The view in text also ends with
        // that word.
        KelWord* const next = word->m_pNext;
        const std::u16string_view text = word->m_pString;
        if (text.find(u'<') == std::u16string_view::npos) {
            word = next;
            continue;
        }
        if (text.starts_with(kButtonTag) && text.size() == kButtonTagLength) {
            if (KelShaderWord* const icon = ButtonFor(paragraph, *word)) delete words.ReplaceWord(word, icon);
        } else if (const KelTag* const tag = FindTag(text); tag && next) {
            FormatNext(paragraph, *tag, *word, *next);
            delete words.UnlinkWord(word);
        }
        word = next;
    }
}
