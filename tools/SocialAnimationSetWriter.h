// Builds social-animation-set archive entries ('SASS') from the stored
// pair the reader uses. Used by their tests, the fuzz target's seeds and the
// demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct SocialAnimationPair {
    uint8_t index = 0;
    uint32_t animId = 0;
};

// The data header ('SASS', version 2, the name), the count and the pairs.
WriteStatus BuildSocialAnimationSetEntry(const std::string& name, const std::vector<SocialAnimationPair>& pairs,
                                         std::vector<uint8_t>& entry);
