// Builds the data of an IFF 'BCON' resource from its values and tuning flag,
// through the record's one declaration; the constants tests use it.
#pragma once

#include <cstdint>
#include <vector>

// The flags word holds values.size() (at most 0x7FFF) and the tuning bit;
// claimedCount, when not negative, is written as the count instead, so tests
// can state more values than follow.
std::vector<uint8_t> BuildBehaviorConstantsResource(const std::vector<int16_t>& values, bool tuning,
                                                    int32_t claimedCount = -1);
