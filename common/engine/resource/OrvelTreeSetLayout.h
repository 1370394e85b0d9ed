// The stored records of a tree-set archive entry, declared once for the
// reader (OrvelTreeSet.h) and the writer in tools/: the block header of the
// container's chain and the preamble of the older entry form. Every word is
// big-endian. The container opens with a 64-byte file header the reader skips.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// One block of the container: this header, then size - 76 bytes of data. A
// "BHAV" block's data is one behaviour-tree record.
struct IffBlockHeader {
    enum Field : uint32_t { fType, fSize, fID, fFlags };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 76;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(fType, "fType", 0),
        StoredScalar<uint32_t>(fSize, "fSize", 4),
        StoredScalar<uint16_t>(fID, "fID", 8),
        StoredScalar<uint16_t>(fFlags, "fFlags", 10),
    };
    // The name: zero-terminated 8-bit text, NUL-filled to its 64 bytes.
    static constexpr uint32_t kNameOffset = 12;
    static constexpr uint32_t kNameSize = 64;
};
static_assert(StoredRecordIsSound<IffBlockHeader>());
static_assert(IffBlockHeader::kNameOffset + IffBlockHeader::kNameSize == IffBlockHeader::kStoredSize);

// The older entry form, without a data header: five words, the fifth the
// length of what follows (a zero-terminated name, then the container).
struct OrvelTreeSetPreamble {
    enum Field : uint32_t { word0, word1, word2, word3, uLength };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(word0, "word0", 0),   StoredScalar<uint32_t>(word1, "word1", 4),
        StoredScalar<uint32_t>(word2, "word2", 8),   StoredScalar<uint32_t>(word3, "word3", 12),
        StoredScalar<uint32_t>(uLength, "uLength", 16),
    };
};
static_assert(StoredRecordIsSound<OrvelTreeSetPreamble>());

constexpr uint32_t kOrvelTreeSetSignature = MakeFourCC('O', 'R', 'V', 'T');
constexpr uint32_t kOrvelTreeSetVersion = 3;
constexpr uint32_t kIffContainerHeaderSize = 64;
constexpr uint32_t kBehaviorTreeBlockType = MakeFourCC('B', 'H', 'A', 'V');
// The first word of the older entry form that carries no trees at all.
constexpr uint32_t kEmptyTreeSetMark = 0x20464649u;
