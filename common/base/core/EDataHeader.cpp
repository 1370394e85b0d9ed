#include "common/base/core/EDataHeader.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/DataHeaderLayout.h"
#include "common/base/core/EFile.h"

namespace {

// The words before the name: version, signature, reserved and name length.
constexpr uint32_t kFixedPartSize = DataHeaderLayout::kNameOffset;
// The size word after the name.
constexpr uint32_t kSizeWordSize = DataHeaderLayout::kFixedSize - DataHeaderLayout::kNameOffset;
// The console read the header twice before giving up on it.
constexpr int kAttempts = 2;

}  // namespace

void EDataHeader::Clear()
{
    ContainerMainFree(m_name);
    m_name = nullptr;
    m_nVersion = 0;
    m_nSignature = 0;
    m_reserved = 0xFFFFFFFFu;
    m_nSize = 0;
}

bool EDataHeader::Read(EFile& file, uint32_t signature, uint32_t minVersion, uint32_t maxVersion)
{
    const int32_t start = file.Tell();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (Attempt(file, start, signature, minVersion, maxVersion)) return true;
    }
    Clear();
    file.Seek(start, EFile::ST_SET);
    return false;
}

bool EDataHeader::Attempt(EFile& file, int32_t start, uint32_t signature, uint32_t minVersion, uint32_t maxVersion)
{
    Clear();
    file.Seek(start, EFile::ST_SET);
    uint8_t fixed[kFixedPartSize];
    if (file.Read(fixed, kFixedPartSize) != kFixedPartSize) return false;
    m_nVersion = LoadBE32(fixed + DataHeaderLayout::kVersionOffset);
    m_nSignature = LoadBE32(fixed + DataHeaderLayout::kSignatureOffset);
    m_reserved = LoadBE32(fixed + DataHeaderLayout::kReservedOffset);
    if (m_nSignature != signature || m_nVersion < minVersion || m_nVersion > maxVersion) return false;
    return ReadNameAndSize(file, LoadBE32(fixed + DataHeaderLayout::kNameLengthOffset));
}

// The console trusted the name length and the size; both are checked against
// the bytes the file still holds, and the name gets a terminator.
bool EDataHeader::ReadNameAndSize(EFile& file, uint32_t nameLength)
{
    const uint32_t left = file.GetBytesLeft();
    if (nameLength > left || left - nameLength < kSizeWordSize) return false;
    if (nameLength != 0) {
        m_name = static_cast<char*>(ContainerMainAlloc(size_t(nameLength) + 1));
        if (m_name == nullptr || file.Read(m_name, nameLength) != nameLength) return false;
        m_name[nameLength] = '\0';
    }
    uint8_t size[kSizeWordSize];
    if (file.Read(size, kSizeWordSize) != kSizeWordSize) return false;
    m_nSize = LoadBE32(size);
    return m_nSize <= file.GetBytesLeft();
}
