// A movie's ".const" file: a 32-byte header (a text tag, the main character's
// offset in the image, the constant count and the table's offset), the
// table of 8-byte constants, and the texts of the string constants. The
// runtime reads it once, while preparing the movie's streams, and never
// writes it. The view answers null or false for anything not wholly inside.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct KelConstFileHeader {
    enum Field : uint32_t { pMainCharacter, nConstants, aConstants };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 32;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(pMainCharacter, "pMainCharacter", 20),
        StoredScalar<int32_t>(nConstants, "nConstants", 24),
        StoredScalar<uint32_t>(aConstants, "aConstants", 28),
    };
    // The tag the runtime does not check, bytes 0 to 19.
    static constexpr uint32_t kMagicSize = 20;
};
static_assert(StoredRecordIsSound<KelConstFileHeader>());

// One constant: its value kind and a 32-bit value (for a string the offset
// of its text from the start of the file, for a float its bits).
struct KelConstantTable {
    enum Field : uint32_t { eType, value };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(eType, "eType", 0),
        StoredScalar<uint32_t>(value, "value", 4),
    };
};
static_assert(StoredRecordIsSound<KelConstantTable>());

class KelConstFile {
public:
    KelConstFile(const uint8_t* pBytes, uint32_t nSize) : m_pBytes(pBytes), m_nSize(nSize) {}

    // The header is there and the table lies wholly inside the file.
    bool IsSound() const;
    // 0 unless the file is sound.
    int32_t GetConstantCount() const;
    // The main character's offset in the movie image; 0 unless the file is sound.
    uint32_t GetMainCharacter() const;
    // Entry n of the table; null unless the file is sound and n is below the count.
    const uint8_t* GetConstant(int32_t n) const;
    // The text at a non-zero offset, terminated inside the file; null otherwise.
    const char* GetText(uint32_t offset) const;

private:
    const uint8_t* m_pBytes;
    uint32_t m_nSize;
};

// The value kinds a constant may name: string, undefined, register,
// boolean, float, integer and lookup.
bool KelIsConstantType(uint32_t eType);
