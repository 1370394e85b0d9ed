// The stored records of a dataset archive entry ('DTST'), declared once for
// the reader (Dataset.h) and the writer in tools/. After the data header:
// 64 bytes the reader skips, the member count, then each member: its
// record, E extra bytes the reader skips and the member's own entry of D
// bytes, read by its kind's manager. Every word is big-endian.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct DatasetMemberLayout {
    enum Field : uint32_t { resId, dataSize, extraSize };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 44;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(resId, "resId", 32),
        StoredScalar<uint32_t>(dataSize, "dataSize", 36),
        StoredScalar<uint32_t>(extraSize, "extraSize", 40),
    };
    // The member's kind name opens the record: 8-bit text, NUL-padded to
    // its 32 bytes.
    static constexpr uint32_t kKindNameOffset = 0;
    static constexpr uint32_t kKindNameSize = 32;
};
static_assert(StoredRecordIsSound<DatasetMemberLayout>());
static_assert(DatasetMemberLayout::kKindNameOffset + DatasetMemberLayout::kKindNameSize ==
              kStoredFieldOf<DatasetMemberLayout, DatasetMemberLayout::resId>.offset);

constexpr uint32_t kDatasetSignature = MakeFourCC('D', 'T', 'S', 'T');
constexpr uint32_t kDatasetVersion = 10;
constexpr uint32_t kDatasetSkippedSize = 64;
constexpr uint32_t kDatasetCountSize = 4;
