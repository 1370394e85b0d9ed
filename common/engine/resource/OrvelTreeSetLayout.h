// The stored records of a tree-set archive entry, declared once for the
// reader (OrvelTreeSet.h) and the writer in tools/: the preamble of the older
// entry form. Every word is big-endian. The trees sit in the blocks of the
// simulator's resource container (IffContainerLayout.h), behind its 64-byte
// file header, which the reader skips; a "BHAV" block's data is one tree.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/IffContainerLayout.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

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
constexpr uint32_t kBehaviorTreeBlockType = MakeFourCC('B', 'H', 'A', 'V');
// The first word of the older entry form that carries no trees at all.
constexpr uint32_t kEmptyTreeSetMark = 0x20464649u;
