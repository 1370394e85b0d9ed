// Builds character archive entries ('CHRC') from the stored records the
// reader uses, with the data header or in the headerless form (a
// zero-terminated name first). Node fields are written as given, so a test
// can store parent and child indices the reader refuses. Used by the
// character tests, the fuzz target's seeds and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CharacterNodeFields {
    int32_t parent = -1;
    std::vector<int32_t> children;
    std::array<float, 3> pivot{};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t identity = 1;
    std::array<float, 16> localRot{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 16> invLocalRot{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::string name;  // no NUL
};

struct CharacterFields {
    std::vector<CharacterNodeFields> nodes;
    std::array<float, 3> center{};
    float radius = 0.0f;
    float outerRadius = 0.0f;  // m_radius
};

// The nodes and bounds, as they follow the header.
WriteStatus BuildCharacterPayload(const CharacterFields& fields, std::vector<uint8_t>& payload);
// The data header ('CHRC', version 9, the name), then the payload.
WriteStatus BuildCharacterEntry(const std::string& name, const CharacterFields& fields, std::vector<uint8_t>& entry);
// The headerless form: the name and its terminator, then the payload.
WriteStatus BuildHeaderlessCharacterEntry(const std::string& name, const CharacterFields& fields,
                                          std::vector<uint8_t>& entry);
