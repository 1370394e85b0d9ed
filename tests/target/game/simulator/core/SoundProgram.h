// A track program assembled from a listing into a loaded ERSoundTrackData,
// as the sound tests give one to the events they build.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/SoundTrackData.h"
#include "tools/SoundProgramAssembler/SoundProgramAssembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The caller takes the first reference.
inline ERSoundTrackData* AssembledProgram(const char* listing)
{
    std::vector<uint8_t> program;
    const WriteStatus status = AssembleSoundTrackDataEntry("program", listing, program);
    EXPECT_TRUE(status.Ok()) << status.Message();
    auto* const data = new ERSoundTrackData;
    EMemoryFile file(program.data(), uint32_t(program.size()));
    EXPECT_TRUE(data->Load(&file, uint32_t(program.size())));
    return data;
}
