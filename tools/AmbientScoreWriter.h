// Builds ambient-score archive entries from the stored records the reader
// uses: the head's words as given, the name with its terminator (counted in
// its length; an empty name has length 0), the counts and the sounds. Used
// by the ambient-score tests, the fuzz target's seeds and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct AmbientSoundFields {
    std::array<float, 3> point1{};
    std::array<float, 3> point2{};
    uint8_t volume = 0;
    uint8_t looping = 0;
    uint8_t positionType = 0;
    uint8_t probability = 0;
    uint8_t radius = 0;
    uint8_t startTime = 0;
    uint8_t endTime = 0;
    uint8_t angle = 0;
    uint8_t angleVariation = 0;
    uint8_t velocity = 0;
    std::vector<uint32_t> samples;
};

struct AmbientScoreFields {
    int32_t version = 0;
    int32_t sign = 0;
    int32_t reserved = 0;
    std::string name;  // no NUL
    int32_t size = 0;
    uint8_t minSounds = 0;
    uint8_t maxSounds = 0;
    uint8_t volume = 0;
    std::vector<AmbientSoundFields> sounds;
};

WriteStatus BuildAmbientScoreEntry(const AmbientScoreFields& fields, std::vector<uint8_t>& entry);
