/*
 * Fills one buffer, sized up front, with a header and then the values back to back.
 */
#include "tools/BehaviorConstantsWriter.h"

#include "target/game/simulator/qdata/ConstantsRecords.h"

std::vector<uint8_t> BuildBehaviorConstantsResource(const std::vector<int16_t>& values, bool tuning,
                                                    int32_t claimedCount)
{
    using Header = OrvelBehaviorConstantsLayout;
    using Value = OrvelBehaviorConstantValueLayout;
    std::vector<uint8_t> bytes(Header::kStoredSize + values.size() * Value::kStoredSize, 0);
    const uint32_t count = claimedCount >= 0 ? uint32_t(claimedCount) : uint32_t(values.size());
    // The mask keeps a large count from spilling into the tuning bit. The buffer follows the
    // values alone, so a claim of 5 with 2 values states 5 and carries 2.
    const auto flags = uint16_t((count & Header::kCountMask) | (tuning ? Header::kTuningBit : 0));
    StoredSet<Header, Header::flags>(bytes.data(), int16_t(flags));
    for (size_t i = 0; i < values.size(); ++i) {
        StoredSet<Value, Value::value>(bytes.data() + Header::kStoredSize + i * Value::kStoredSize, values[i]);
    }
    return bytes;
}
