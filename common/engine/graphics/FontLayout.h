// The stored bodies of a glyph and of a glyph page inside a font's object
// graph, declared once for the font's reader and the writer in tools/.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <bit>
#include <cstdint>

// One glyph's place on its page.
struct EFontCharacterLayout {
    enum Field : uint32_t { m_left, m_right, m_line, m_page };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(m_left, "m_left", 0),
        StoredScalar<int32_t>(m_right, "m_right", 4),
        StoredScalar<uint16_t>(m_line, "m_line", 8),
        StoredScalar<uint16_t>(m_page, "m_page", 10),
    };
};
static_assert(StoredRecordIsSound<EFontCharacterLayout>());

// One page image: its shader's resource id and its texture size.
struct EFontPageLayout {
    enum Field : uint32_t { m_shaderId, m_xsize, m_ysize };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 12;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(m_shaderId, "m_shaderId", 0),
        StoredScalar<int32_t>(m_xsize, "m_xsize", 4),
        StoredScalar<int32_t>(m_ysize, "m_ysize", 8),
    };
};
static_assert(StoredRecordIsSound<EFontPageLayout>());

// The kerning table's key of a pair of character codes.
constexpr uint32_t FontKerningKey(uint32_t first, uint32_t second) { return (first << 16) | second; }

// The stored bodies as the font's Write and the writer in tools/ build them.
inline TStoredRecord<EFontCharacterLayout> FontCharacterRecord(int32_t left, int32_t right, uint16_t line,
                                                               uint16_t page)
{
    using L = EFontCharacterLayout;
    TStoredRecord<L> r;
    r.Set<L::m_left>(left);
    r.Set<L::m_right>(right);
    r.Set<L::m_line>(line);
    r.Set<L::m_page>(page);
    return r;
}

inline TStoredRecord<EFontPageLayout> FontPageRecord(uint32_t shaderId, int32_t xsize, int32_t ysize)
{
    using L = EFontPageLayout;
    TStoredRecord<L> r;
    r.Set<L::m_shaderId>(shaderId);
    r.Set<L::m_xsize>(xsize);
    r.Set<L::m_ysize>(ysize);
    return r;
}

// The 'FONT' entry header's signature and its one version.
constexpr uint32_t kFontSignature = MakeFourCC('F', 'O', 'N', 'T');
constexpr uint32_t kFontVersion = 10;
