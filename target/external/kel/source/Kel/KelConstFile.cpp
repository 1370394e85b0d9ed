/*
 * Reads a constant file in place through a view that owns no bytes. The count, main character and
 * table lookups first go through IsSound, so a damaged header reads as an empty file.
 */
#include "target/external/kel/source/Kel/KelConstFile.h"

#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"

#include <cstring>

bool KelConstFile::IsSound() const
{
    if (m_pBytes == nullptr || m_nSize < KelConstFileHeader::kStoredSize) return false;
    const int32_t count = StoredGet<KelConstFileHeader, KelConstFileHeader::nConstants>(m_pBytes);
    const uint64_t table = StoredGet<KelConstFileHeader, KelConstFileHeader::aConstants>(m_pBytes);
    if (count < 0) return false;
    // The sum is taken in 64 bits so that a huge count cannot wrap. Three constants in a table at
    // 32 need 32 + 3 * 8 = 56 bytes.
    return table + uint64_t(count) * KelConstantTable::kStoredSize <= m_nSize;
}

int32_t KelConstFile::GetConstantCount() const
{
    return IsSound() ? StoredGet<KelConstFileHeader, KelConstFileHeader::nConstants>(m_pBytes) : 0;
}

uint32_t KelConstFile::GetMainCharacter() const
{
    return IsSound() ? StoredGet<KelConstFileHeader, KelConstFileHeader::pMainCharacter>(m_pBytes) : 0;
}

const uint8_t* KelConstFile::GetConstant(int32_t n) const
{
    // An unsound file has a count of 0, so any n is refused before the table offset is used.
    if (n < 0 || n >= GetConstantCount()) return nullptr;
    const uint32_t table = StoredGet<KelConstFileHeader, KelConstFileHeader::aConstants>(m_pBytes);
    return m_pBytes + table + uint32_t(n) * KelConstantTable::kStoredSize;
}

const char* KelConstFile::GetText(uint32_t offset) const
{
    if (m_pBytes == nullptr || offset == 0 || offset >= m_nSize) return nullptr;
    const uint8_t* const text = m_pBytes + offset;
    // The terminator is searched for only up to the file's end, so a returned text can be read as
    // a C string.
    return std::memchr(text, 0, m_nSize - offset) != nullptr ? reinterpret_cast<const char*>(text) : nullptr;
}

bool KelIsConstantType(uint32_t eType)
{
    switch (eType) {
        case KelVFT_StringValue:
        case KelVFT_None:
        case KelVFT_Register:
        case KelVFT_Boolean:
        case KelVFT_Float:
        case KelVFT_Integer:
        case KelVFT_Lookup:
            return true;
        default:
            return false;
    }
}
