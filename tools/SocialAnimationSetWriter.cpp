/*
 * Writes a 32-bit pair count followed by one fixed-size record per pair, then hands the bytes to
 * BuildDataEntry with the header fields. An empty list is valid and gives a payload of just the
 * count, 0.
 */
#include "tools/SocialAnimationSetWriter.h"

#include "common/base/core/ByteStream.h"
#include "common/engine/resource/SocialAnimationSetLayout.h"
#include "tools/DataHeaderWriter.h"

#include <limits>

WriteStatus BuildSocialAnimationSetEntry(const std::string& name, const std::vector<SocialAnimationPair>& pairs,
                                         std::vector<uint8_t>& entry)
{
    // Checked before the cast below, which would otherwise drop the high bits and store a count
    // smaller than the number of records.
    if (pairs.size() > std::numeric_limits<uint32_t>::max()) return WriteStatus::Failure("more than 32 bits of pairs");
    EByteWriter out;
    out.PutBE32(uint32_t(pairs.size()));
    for (const SocialAnimationPair& pair : pairs) {
        TStoredRecord<AnimSetIndexLayout> record;
        record.Set<AnimSetIndexLayout::m_index>(pair.index);
        record.Set<AnimSetIndexLayout::m_animID>(pair.animId);
        out.PutBytes(record.Bytes(), record.Size());
    }
    return BuildDataEntry({kSocialAnimationSetVersion, kSocialAnimationSetSignature, 0, name}, out.Take(), entry);
}
