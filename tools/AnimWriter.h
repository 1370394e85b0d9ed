// Builds animation clip archive entries ('ANIM') from the stored records the
// reader uses: any version (morph rows from version 20 on), the bit stream
// made with the channel encoder, notes and events. Counts and positions are
// written as given, so tests can store what the reader refuses. Used by the
// clip tests, the fuzz target's seeds and the demo data set.
#pragma once

#include "tools/AnimChannelWriter.h"
#include "tools/WriteStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AnimNoteFields {
    int32_t time = 0;
    int32_t kind = 0;
    std::string value;  // no NUL
};

struct AnimEventFields {
    std::array<float, 16> orient{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t node = 0;
    int32_t frame = 0;
    uint32_t data = 0;
    int32_t type = 0;
};

struct AnimFields {
    int32_t frames = 0;
    std::array<float, 3> transAccum{1, 1, 1};
    std::array<float, 3> rotAccum{1, 1, 1};
    // rot, scale, trans, visibility, lightColor, lightIntensity,
    // lightAttenuationStart, cameraFOV.
    std::vector<std::array<int32_t, 8>> nodes;
    std::vector<int32_t> morphChannels;
    float radius = 0.0f;
    std::vector<float> constants;
    AnimBitWriter stream;
    std::optional<int32_t> streamBits;  // the stored bit count, when not the stream's
    float fps = 60.0f;
    float intensity = 1.0f;
    uint32_t flags = 0xFB;
    uint8_t blendType = 1;
    float blendM1 = 0.0f;
    float blendM2 = 0.0f;
    float blendDuration = 0.5f;
    float blendSpeed = 0.08f;
    uint8_t rotAccumMode = 3;
    uint8_t endAction = 0;
    bool notesRow = true;  // the older reader's entries have none
    std::vector<AnimNoteFields> notes;
    std::vector<AnimEventFields> events;
};

WriteStatus BuildAnimPayload(uint32_t version, const AnimFields& fields, std::vector<uint8_t>& payload);
// The data header ('ANIM', the version, the name), then the payload.
WriteStatus BuildAnimEntry(const std::string& name, uint32_t version, const AnimFields& fields,
                           std::vector<uint8_t>& entry);
