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

// The 'FONT' entry header's signature and its one version.
constexpr uint32_t kFontSignature = MakeFourCC('F', 'O', 'N', 'T');
constexpr uint32_t kFontVersion = 10;
