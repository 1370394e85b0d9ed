// The stored records of a quick-data archive entry: the image directories,
// the image header and the table records, each declared once. The image
// reader, its views and the image builder in tools/ all take the layout from
// here. Every word is big-endian; pointer slots are console addresses laid
// out for the main directory's uDefLoadAddr.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

// One image of an entry: where its bytes and its fix-up words lie, counted
// from the entry's first byte. The main directory opens the entry; one per
// language follows it, up to the main image.
struct EXPORT_DIRECTORY {
    enum Field : uint32_t { uDirSize, uOffsImage, uImageSize, uOffsFixup, uFixupSize, uDefLoadAddr };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(uDirSize, "uDirSize", 0),
        StoredScalar<uint32_t>(uOffsImage, "uOffsImage", 4),
        StoredScalar<uint32_t>(uImageSize, "uImageSize", 8),
        StoredScalar<uint32_t>(uOffsFixup, "uOffsFixup", 12),
        StoredScalar<uint32_t>(uFixupSize, "uFixupSize", 16),
        StoredScalar<uint32_t>(uDefLoadAddr, "uDefLoadAddr", 20),
    };
};
static_assert(StoredRecordIsSound<EXPORT_DIRECTORY>());

// The header at the start of the main image; the table records follow it.
struct QD_IMAGE {
    enum Field : uint32_t { structVersion, pName, uNumTables, dbRevision, reserved1, reserved2 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(structVersion, "structVersion", 0),
        StoredPointer(pName, "pName", 4),
        StoredScalar<uint32_t>(uNumTables, "uNumTables", 8),
        StoredScalar<int32_t>(dbRevision, "dbRevision", 12),
        StoredScalar<int32_t>(reserved1, "reserved1", 16),
        StoredScalar<int32_t>(reserved2, "reserved2", 20),
    };
};
static_assert(StoredRecordIsSound<QD_IMAGE>());

// One table: its name, its rows and their names.
struct ERQTableLayout {
    enum Field : uint32_t { pName, pData, ppRowNames, uNumRows, uRowSize };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredPointer(pName, "pName", 0),
        StoredPointer(pData, "pData", 4),
        StoredPointer(ppRowNames, "ppRowNames", 8),
        StoredScalar<uint32_t>(uNumRows, "uNumRows", 12),
        StoredScalar<uint32_t>(uRowSize, "uRowSize", 16),
    };
};
static_assert(StoredRecordIsSound<ERQTableLayout>());

namespace QuickdataLayout {

constexpr uint32_t kDirectorySize = EXPORT_DIRECTORY::kStoredSize;
constexpr uint32_t kTablesOffset = QD_IMAGE::kStoredSize;

constexpr uint64_t TableRecordOffset(uint64_t index)
{
    return kTablesOffset + index * ERQTableLayout::kStoredSize;
}

// Where the language image starts in the block: the main image size raised
// to a multiple of 4.
constexpr uint64_t LanguageImageOffset(uint32_t mainImageSize)
{
    return (uint64_t(mainImageSize) + 3) & ~uint64_t(3);
}

// A row size of 0 steps rows by one byte.
constexpr uint32_t RowStride(uint32_t uRowSize)
{
    return uRowSize == 0 ? 1 : uRowSize;
}

}  // namespace QuickdataLayout
