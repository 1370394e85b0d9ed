// The character-format settings a text field applies and reports
// (TextFormat), and the script TextFormat object around one record
// (KelTextFormat, kind KelVFT_TextFormat). Every field has a value meaning
// "not set"; a copy takes only the fields that are set, so records layer.
// The script object's members are all properties: reads answer fresh
// values (undefined for a field not set), writes are taken for every name
// the class knows, and the names it ignores (bullet, url, ...) are lost.
#pragma once

#include "target/external/kel/include/kel/KelTextLayout.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelPoolManagers.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <cstdint>

struct TextFormat : KelNonGCAllocated {
    static constexpr float kSizeNotSet = -1.0f;
    static constexpr int32_t kNotSet = -1;
    // A style word with no style given; a given style keeps this bit.
    static constexpr uint32_t kStyleNotSet = 2;
    static constexpr uint32_t kBold = 1u << 0;
    static constexpr uint32_t kItalic = 1u << 4;
    static constexpr uint32_t kUnderline = 1u << 8;
    static constexpr uint32_t kBoldGiven = 1u << 16;
    static constexpr uint32_t kItalicGiven = 1u << 20;
    static constexpr uint32_t kUnderlineGiven = 1u << 24;

    // bold, italic and underline: 1 on, 0 off, anything else not given.
    // url, target and leading are taken and not kept.
    // Every field not set.
    TextFormat();
    TextFormat(const KelValue* font, float size, int32_t color, int32_t bold, int32_t italic, int32_t underline,
               int32_t url, int32_t target, const KelValue* align, int32_t leftMargin, int32_t rightMargin,
               int32_t indent, int32_t leading);
    // Every field not set, then the set fields of other.
    explicit TextFormat(const TextFormat& other);
    TextFormat& operator=(const TextFormat&) = delete;

    // Copies the fields of source that are set; the style word goes whole.
    void copyTextFormatObj(const TextFormat& source);

    OvStringC pFontName;
    float fSize;
    // 0xRRGGBB as given (unmasked) when set.
    int32_t nColor;
    KelStringAlignment eAlignment;
    uint32_t nFontStyle;
    int32_t nIndent;
    int32_t nLeftMargin;
    int32_t nRightMargin;
};

class KelTextFormat : public KelObject {
public:
    enum TextFormatMembersIndex : int32_t {
        kAlign = 1,
        kBlockIndent,
        kBold,
        kBullet,
        kColor,
        kFont,
        kIndent,
        kItalic,
        kLeading,
        kLeftMargin,
        kRightMargin,
        kTabStops,
        kTarget,
        kSize,
        kUnderline,
        kUrl,
    };

    KelTextFormat(const KelValue* font, float size, int32_t color, int32_t bold, int32_t italic, int32_t underline,
                  int32_t url, int32_t target, const KelValue* align, int32_t leftMargin, int32_t rightMargin,
                  int32_t indent, int32_t leading);
    explicit KelTextFormat(const TextFormat& record);

    // A fresh value for a known property; null for the ignored names and
    // names the class does not know, and when no this value is given.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;
    // 1 for every name the class knows, 0 for any other.
    int objectMemberSet(KelValue* target, const OvStringC* name, KelValue* value) override;

    TextFormat mFormat;
};
