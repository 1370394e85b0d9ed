// Builds sound-event archive entries ('SEVT') and track-program entries
// ('STRD') from the stored records the readers use. Fields are written as
// the bytes given, so a test can store bits a reader drops. Used by the
// sound tests, the fuzz targets' seeds and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SoundEventPatch {
    uint32_t musicID = 0;
    uint32_t sampleID = 0;
};

struct SoundEventFields {
    uint8_t eventType = 0;
    uint8_t hasBody = 1;  // 0: the entry ends after the type
    uint8_t argsType = 0;
    uint8_t duckingPri = 0;
    uint8_t controlGroup = 0;
    uint16_t volume = 0;
    uint8_t prob = 0;
    uint8_t loop = 0;
    uint8_t duck = 0;
    uint8_t interrupt = 0;
    uint8_t superduck = 0;
    uint8_t minRange = 0;
    uint8_t maxRange = 0;
    std::vector<std::vector<SoundEventPatch>> hitLists;
    uint32_t trackId = 0;
};

// What follows the data header; a body-less event writes its two bytes only.
WriteStatus BuildSoundEventPayload(const SoundEventFields& fields, std::vector<uint8_t>& payload);
// The data header ('SEVT', version 1, the name), then the payload.
WriteStatus BuildSoundEventEntry(const std::string& name, const SoundEventFields& fields, std::vector<uint8_t>& entry);

using SoundInstructionBytes = std::array<uint8_t, 4>;
// An instruction of either stored form.
SoundInstructionBytes SoundRegInstruction(int8_t cmd, int8_t reg1, int8_t reg2, int8_t reg3);
SoundInstructionBytes SoundRegValInstruction(int8_t cmd, int8_t reg1, uint16_t val);
// The data header ('STRD', version 1, the name), then the instructions.
WriteStatus BuildSoundTrackDataEntry(const std::string& name, const std::vector<SoundInstructionBytes>& program,
                                     std::vector<uint8_t>& entry);
