// Loads arbitrary bytes as a shader archive entry, then works the resource:
// selection, every listed state switched to synchronously and
// asynchronously, updates at several times of day, the closest-time
// choice, texture replacement and a clone. Nothing may be read past the
// entry; a single shader must have its device shader with a texture list per
// pass, a multi-state one its states in ascending order; and every device
// shader and update-list node must go with the resources. No loader runs:
// every texture and state shader the entry names stays absent.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the shader writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ShaderLayout.h"
#include "tools/ShaderWriter.h"
#include "fuzz/FuzzGraphics.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kResourceId = 0x51;

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    ShaderFields single;
    single.version = 24;
    single.shaderFlags = 0x1000;
    ShaderPassFields pass;
    pass.textureId = 0x1234;
    pass.rasterModes = 0x48;
    pass.blendSettings = 0x68;
    pass.blendFix = 200;
    pass.scrollSpeed[0] = 0.5f;
    pass.textureGen = 1;
    single.passes = {pass, ShaderPassFields{}};
    FuzzCheck(BuildShaderEntry("single", single, entry).Ok(), "single");
    WriteFuzzSeed(dir, "single", entry);

    ShaderFields cycling;
    cycling.shaderFlags = kShaderMultiTextureFlag;
    ShaderPassFields first;
    first.textureCount = 3;
    first.sequenceCount = 4;
    first.framesPerTexture = 2;
    cycling.passes = {first};
    cycling.textureIds = {0x11, 0, 0x33};
    cycling.sequence = {2, 0, 1, 0};
    FuzzCheck(BuildShaderEntry("cycling", cycling, entry).Ok(), "cycling");
    WriteFuzzSeed(dir, "multi-texture", entry);

    ShaderFields old = single;
    old.version = 22;
    FuzzCheck(BuildShaderEntry("old", old, entry).Ok(), "old");
    WriteFuzzSeed(dir, "version-22", entry);

    for (uint8_t type = 0; type < 3; ++type) {
        MultiShaderFields states;
        states.type = type;
        states.blendInDuration = 1.0f;
        states.states = {{26, 0x300}, {0, 0x100}, {8, 0x200}, {72, 0x400}};
        FuzzCheck(BuildMultiShaderEntry("states", states, entry).Ok(), "states");
        WriteFuzzSeed(dir, "multi-state-" + std::to_string(type), entry);
    }
}

void CheckSingle(const ERShader& shader)
{
    const EShader* const device = shader.GetShader();
    FuzzCheck(device != nullptr, "a single shader without its device shader");
    const EShaderDef& def = device->GetShaderDef();
    FuzzCheck(def.nRenderPasses <= def.rp.GetSize(), "more passes in use than defined");
    FuzzCheck(shader.GetRTextureCount() == def.rp.GetSize(), "a texture list of another length");
    for (int32_t i = 0; i < def.rp.GetSize(); ++i) {
        FuzzCheck(def.rp[i].pTexture == nullptr, "a texture no loader loaded");
    }
    if (shader.GetMultiTextureCount() > 0) {
        FuzzCheck(def.rp[0].ppTextureList != nullptr, "cycled textures without their list");
        FuzzCheck(shader.GetMultiTextureCount() == def.rp[0].textureCount, "a list of another length");
        FuzzCheck(def.rp[0].sequenceCount == 0 || def.rp[0].sequenceIdxList != nullptr, "a sequence without its list");
    }
}

void CheckStates(const ERShader& shader)
{
    const MultiShaderInfo& info = shader.GetMultiShaderInfo();
    for (uint8_t i = 1; i < info.shaderCount; ++i) {
        FuzzCheck(info.shaderStateIdxList[i - 1] <= info.shaderStateIdxList[i], "states out of order");
    }
    FuzzCheck(shader.GetShader() == nullptr, "a state shader no loader loaded");
}

// Everything a game would do with the resource; nothing may fail or leak.
void Work(ERShader& shader)
{
    shader.Select(nullptr, 1);
    shader.SelectForShadowMask(nullptr);
    EShader::DirtyShader();
    const MultiShaderInfo& info = shader.GetMultiShaderInfo();
    for (uint8_t i = 0; i < info.shaderCount && i < 8; ++i) {
        const uint8_t state = info.shaderStateIdxList[i];
        uint8_t first = i;
        while (first > 0 && info.shaderStateIdxList[first - 1] == state) --first;
        FuzzCheck(shader.GetMultiShaderStateID(state) == info.shaderIdList[first], "a state's shader id lost");
        shader.SetShaderASyncForState(state);
        shader.Update(0.5f, state / 4, state % 4 * 15, state);
        shader.SetCurrentShaderForState(state);
    }
    for (const int hour : {0, 6, 12, 23}) shader.SetDayNightShaderToClosestTime(hour, 45);
    shader.ReplaceTexture(nullptr, 0);
    shader.SwapTexture(nullptr, 1);
    ERShader::UpdateAll(0.25f, 6, 44, 1);
    if (ERShader* const clone = shader.Clone(kResourceId + 1)) clone->DelRef();
    shader.DelRefSubResources();
    shader.AddRefSubResources();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    FuzzSetUpGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    const int32_t shaders = _pGfx->GetShaderCount();
    EMemoryFile file(data, uint32_t(size));
    auto* const shader = static_cast<ERShader*>(_shaderman.AllocateAndLoadResource(&file, uint32_t(size), kResourceId));
    FuzzCheck(shader != nullptr, "no resource");
    FuzzCheck(file.Tell() >= 0 && size_t(file.Tell()) <= size, "read past the entry");
    if (shader->IsMultiShader()) CheckStates(*shader);
    else CheckSingle(*shader);
    Work(*shader);
    shader->SafeDelete();
    FuzzCheck(_pGfx->GetShaderCount() == shaders, "a device shader outlived its resource");
    // A node left on the update list would be reached here, after its shader went.
    ERShader::UpdateAll(0.0f, 0, 0, 0);
    return 0;
}
