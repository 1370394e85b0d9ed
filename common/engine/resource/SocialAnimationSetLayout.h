// The stored records of a social-animation-set archive entry ('SASS'),
// declared once for the reader (SocialAnimationSet.h) and the writer in
// tools/: after the data header, the pair count (32-bit) and the pairs,
// packed. Every word is big-endian.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// One pair: the species pair key and the animation's resource id.
struct AnimSetIndexLayout {
    enum Field : uint32_t { m_index, m_animID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 5;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(m_index, "m_index", 0),
        StoredScalar<uint32_t>(m_animID, "m_animID", 1),
    };
};
static_assert(StoredRecordIsSound<AnimSetIndexLayout>());

constexpr uint32_t kSocialAnimationSetSignature = MakeFourCC('S', 'A', 'S', 'S');
constexpr uint32_t kSocialAnimationSetVersion = 2;
