// What the paragraph tests and the paragraph fuzz target both make: a clock
// manager whose seconds are set by hand, so blinking follows the caller,
// and an icon shader of one pass written by the shader writer.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/core/EClock.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "tools/ShaderWriter.h"

#include <cstdint>
#include <vector>

class ParagraphClock : public EClockMan {
public:
    bool Init() override { return true; }
    void Update() override {}
    void Start(EClock*) override {}
    float GetSec(EClock*) override { return seconds; }
    double GetSecDouble(EClock*) override { return seconds; }
    float seconds = 0.0f;
};

// Null when the writer refuses or there is no memory.
inline ERShader* MakeParagraphIconShader()
{
    ShaderFields f;
    f.version = 25;
    f.passes.push_back(ShaderPassFields{});
    std::vector<uint8_t> entry;
    if (!BuildShaderEntry("", f, entry).Ok()) return nullptr;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return static_cast<ERShader*>(_shaderman.AllocateAndLoadResource(&file, uint32_t(entry.size()), 0x7200));
}
