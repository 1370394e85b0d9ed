// Text comparisons here are exact and case-sensitive: a boolean written to
// a style reads as "true" or "false", a number as its digits, so bold = 1
// changes nothing.
#include "target/external/kel/source/Kel/KelObject/KelTextFormat.h"

#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "target/external/kel/source/Kel/string/KelString.h"

namespace {

using TF = KelTextFormat;

constexpr KelMemberIndexEntry kTextFormatMembers[] = {
    {"align", TF::kAlign},
    {"blockIndent", TF::kBlockIndent},
    {"bold", TF::kBold},
    {"bullet", TF::kBullet},
    {"color", TF::kColor},
    {"font", TF::kFont},
    {"indent", TF::kIndent},
    {"italic", TF::kItalic},
    {"leading", TF::kLeading},
    {"leftMargin", TF::kLeftMargin},
    {"rightMargin", TF::kRightMargin},
    {"tabStops", TF::kTabStops},
    {"target", TF::kTarget},
    {"size", TF::kSize},
    {"underline", TF::kUnderline},
    {"url", TF::kUrl},
};
constexpr KelMemberIndex kTextFormatIndex{kTextFormatMembers};

// value must not be null; callers that can be handed a null or undefined value test for it first.
OvStringC TextOf(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text;
}

// The style bit and its "given" bit for a style given as 1 (on) or 0 (off).
uint32_t GivenStyle(int32_t given, uint32_t on, uint32_t givenBit)
{
    // For bold, 1 gives 0x10001 and 0 gives 0x10000; any other number gives 0, so the bits can be
    // or-ed into the word without marking the style as given.
    if (given == 1) return givenBit | on;
    if (given == 0) return givenBit;
    return 0;
}

// Text that names no alignment gives None, the not-set mark. A write through objectMemberSet
// differs: there unknown text keeps the old alignment.
KelStringAlignment AlignmentOf(const KelValue* align)
{
    if (align == nullptr || align->isUndefined()) return KelStringAlignment_None;
    const OvStringC text = TextOf(align);
    if (text.Equal("left") || text.Equal("true")) return KelStringAlignment_Left;
    if (text.Equal("center")) return KelStringAlignment_Center;
    if (text.Equal("right")) return KelStringAlignment_Right;
    return KelStringAlignment_None;
}

// The "given" bit is tested first, so a style switched off reads false while one never given reads
// undefined.
KelValue* StyleValue(uint32_t style, uint32_t on, uint32_t givenBit)
{
    if ((style & givenBit) == 0) return gpUndefinedValue;
    return KelBoolean::Create((style & on) != 0);
}

// Only -1 stands for not set; 0 and other negative numbers read back as integers. The cast gives
// both arms of the conditional one pointer type.
KelValue* SignedOrUndefined(int32_t value)
{
    return value == TextFormat::kNotSet ? static_cast<KelValue*>(gpUndefinedValue) : KelInteger::Create(value);
}

// bold leaves the style alone on any other text; italic and underline
// clear their bit, leaving their "given" bit as it was.
void WriteStyle(uint32_t& style, const OvStringC& text, uint32_t on, uint32_t givenBit, bool otherClears)
{
    // From the not-set word 2, "true" for bold gives 0x10003, and "false" after that gives
    // 0x10002.
    if (text.Equal("true")) {
        style |= givenBit | on;
    } else if (text.Equal("false")) {
        // The "given" bit goes in with the style bit cleared, so the property then reads false and
        // not undefined.
        style = (style | givenBit) & ~on;
    } else if (otherClears) {
        // An italic given earlier reads false after this; one never given still reads undefined,
        // as its "given" bit stays clear.
        style &= ~on;
    }
}

}  // namespace

TextFormat::TextFormat()
    : pFontName(),
      fSize(kSizeNotSet),
      nColor(kNotSet),
      eAlignment(KelStringAlignment_None),
      nFontStyle(kStyleNotSet),
      nIndent(kNotSet),
      nLeftMargin(kNotSet),
      nRightMargin(kNotSet)
{
}

// The style word starts from kStyleNotSet and the given styles are or-ed on: bold 1, italic 0 and
// underline -1 make 0x110003. With no style given it stays exactly 2, the value copyTextFormatObj
// compares against to skip it.
TextFormat::TextFormat(const KelValue* font, float size, int32_t color, int32_t bold, int32_t italic, int32_t underline,
                       int32_t, int32_t, const KelValue* align, int32_t leftMargin, int32_t rightMargin, int32_t indent,
                       int32_t)
    : pFontName(),
      fSize(size),
      nColor(color),
      eAlignment(AlignmentOf(align)),
      nFontStyle(kStyleNotSet | GivenStyle(bold, kBold, kBoldGiven) | GivenStyle(italic, kItalic, kItalicGiven) |
                 GivenStyle(underline, kUnderline, kUnderlineGiven)),
      nIndent(indent),
      nLeftMargin(leftMargin),
      nRightMargin(rightMargin)
{
    // An absent font leaves the name empty, which is how a font not set is told apart in copies
    // and reads.
    if (font != nullptr && !font->isUndefined()) pFontName = TextOf(font);
}

// The delegated constructor must run first: the copy skips fields that are not set in other, and
// those would otherwise be left without a value.
TextFormat::TextFormat(const TextFormat& other) : TextFormat()
{
    copyTextFormatObj(other);
}

// Lays source over this record: a source with only size 12 set changes the size and leaves colour,
// font and margins alone. Styles do not merge bit by bit. If this record has italic on (0x100012)
// and source has bold on (0x10003), the result is 0x10003 and italic reads undefined.
void TextFormat::copyTextFormatObj(const TextFormat& source)
{
    if (source.eAlignment != KelStringAlignment_None) eAlignment = source.eAlignment;
    if (source.nColor != kNotSet) nColor = source.nColor;
    if (!source.pFontName.IsEmpty()) pFontName = source.pFontName;
    if (source.fSize != kSizeNotSet) fSize = source.fSize;
    if (source.nFontStyle != kStyleNotSet) nFontStyle = source.nFontStyle;
    if (source.nIndent != kNotSet) nIndent = source.nIndent;
    if (source.nLeftMargin != kNotSet) nLeftMargin = source.nLeftMargin;
    if (source.nRightMargin != kNotSet) nRightMargin = source.nRightMargin;
}

KelTextFormat::KelTextFormat(const KelValue* font, float size, int32_t color, int32_t bold, int32_t italic,
                             int32_t underline, int32_t url, int32_t target, const KelValue* align, int32_t leftMargin,
                             int32_t rightMargin, int32_t indent, int32_t leading)
    : KelObject(KelVFT_TextFormat, 8),
      mFormat(font, size, color, bold, italic, underline, url, target, align, leftMargin, rightMargin, indent, leading)
{
}

KelTextFormat::KelTextFormat(const TextFormat& record) : KelObject(KelVFT_TextFormat, 8), mFormat(record)
{
    mFormat.copyTextFormatObj(record);
}

// The target is only tested for null; the values come from mFormat. A field holding its not-set
// mark answers undefined, while null means the name has no value here at all.
KelValue* KelTextFormat::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = kTextFormatIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    const TextFormat& format = mFormat;
    switch (member->id) {
        case kAlign:
            switch (format.eAlignment) {
                case KelStringAlignment_Left:
                    return KelString::Create("left");
                case KelStringAlignment_Right:
                    return KelString::Create("right");
                case KelStringAlignment_Center:
                    return KelString::Create("center");
                default:
                    return gpUndefinedValue;
            }
        case kBold:
            return StyleValue(format.nFontStyle, TextFormat::kBold, TextFormat::kBoldGiven);
        case kItalic:
            return StyleValue(format.nFontStyle, TextFormat::kItalic, TextFormat::kItalicGiven);
        case kUnderline:
            return StyleValue(format.nFontStyle, TextFormat::kUnderline, TextFormat::kUnderlineGiven);
        case kColor:
            if (format.nColor == TextFormat::kNotSet) return gpUndefinedValue;
            // A colour passed to the constructor is stored unmasked, so the top byte is dropped on
            // reading: 0x7F112233 reads as 0x112233. The not-set test has to come before the mask,
            // which would turn -1 into 0xFFFFFF.
            return KelInteger::Create(format.nColor & 0xFFFFFF);
        case kFont:
            if (format.pFontName.IsEmpty()) return gpUndefinedValue;
            return KelString::Create(format.pFontName.c_str());
        case kIndent:
            return SignedOrUndefined(format.nIndent);
        case kLeftMargin:
            return SignedOrUndefined(format.nLeftMargin);
        case kRightMargin:
            return SignedOrUndefined(format.nRightMargin);
        case kSize:
            if (format.fSize == TextFormat::kSizeNotSet) return gpUndefinedValue;
            return KelFloat::Create(format.fSize);
        // Reached by names that are in the table but have no stored field, such as blockIndent,
        // tabStops and leading.
        default:
            return nullptr;
    }
}

// Matches the name, converts value by its text or number, and stores it in mFormat, so value must
// not be null for a name that is stored. The result tells whether the name is known, not whether
// anything changed: align = "top" answers 1 and keeps the old alignment.
int KelTextFormat::objectMemberSet(KelValue*, const OvStringC* name, KelValue* value)
{
    const KelMemberIndexEntry* const member = kTextFormatIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return 0;
    TextFormat& format = mFormat;
    switch (member->id) {
        case kAlign: {
            const OvStringC text = TextOf(value);
            if (text.Equal("left") || text.Equal("true")) {
                format.eAlignment = KelStringAlignment_Left;
            } else if (text.Equal("center")) {
                format.eAlignment = KelStringAlignment_Center;
            } else if (text.Equal("right")) {
                format.eAlignment = KelStringAlignment_Right;
            } else if (text.Equal("false") || text.Equal("none")) {
                // These two texts put the alignment back to not set, so it then reads undefined
                // and is skipped when the record is copied.
                format.eAlignment = KelStringAlignment_None;
            }
            break;
        }
        case kBold:
            WriteStyle(format.nFontStyle, TextOf(value), TextFormat::kBold, TextFormat::kBoldGiven, false);
            break;
        case kItalic:
            WriteStyle(format.nFontStyle, TextOf(value), TextFormat::kItalic, TextFormat::kItalicGiven, true);
            break;
        case kUnderline:
            WriteStyle(format.nFontStyle, TextOf(value), TextFormat::kUnderline, TextFormat::kUnderlineGiven, true);
            break;
        case kColor:
            // The mask keeps a written colour within 0 to 0xFFFFFF, so it can never equal kNotSet:
            // writing -1 stores white, 0xFFFFFF, and not the not-set mark.
            format.nColor = value->toInteger() & 0xFFFFFF;
            break;
        case kFont:
            // An empty text makes the font not set again.
            format.pFontName = TextOf(value);
            break;
        case kIndent:
            format.nIndent = value->toInteger();
            break;
        case kLeftMargin:
            format.nLeftMargin = value->toInteger();
            break;
        case kRightMargin:
            format.nRightMargin = value->toInteger();
            break;
        case kSize:
            format.fSize = value->toFloat();
            break;
        default:
            break;
    }
    return 1;
}
