// What the tests of the texture and shader resources share: the console's
// graphics manager (handing out the engine's recording contexts) and
// renderer, entries built by the texture and shader writers, a reader over
// memory that counts its reads, and a fixture that starts the shader and
// texture managers over a disc built at test time and checks, as each test
// ends, that every device texture and shader went.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/ERTexture.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/graphics/EngineContextGraphics.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/DataHeaderWriter.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A memory file that counts the reads made of it.
class CountingFile : public EMemoryFile {
public:
    explicit CountingFile(const std::vector<uint8_t>& bytes) : EMemoryFile(bytes.data(), uint32_t(bytes.size())) {}

    uint32_t Read(void* buffer, uint32_t count) override
    {
        ++m_reads;
        return EMemoryFile::Read(buffer, count);
    }

    int m_reads = 0;
};

inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + seed);
    return bytes;
}

// A 4 x 4 RGBA8 texture whose texels follow from seed.
inline std::vector<uint8_t> SmallTextureEntry(uint8_t seed)
{
    const TextureFields f = TextureFieldsOf(4, 4, 32, 1);
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildTextureEntry("", f, Pattern(size_t(TextureTexelBytes(f)), seed), {}, entry).Ok());
    return entry;
}

inline std::vector<uint8_t> ShaderEntry(const ShaderFields& fields)
{
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildShaderEntry("", fields, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

inline std::vector<uint8_t> MultiShaderEntry(const MultiShaderFields& fields)
{
    std::vector<uint8_t> entry;
    const WriteStatus status = BuildMultiShaderEntry("", fields, entry);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// One pass showing the texture of that id (0: none).
inline ShaderFields OnePass(uint32_t textureId, uint32_t version = 25)
{
    ShaderFields f;
    f.version = version;
    ShaderPassFields pass;
    pass.textureId = textureId;
    f.passes.push_back(pass);
    return f;
}

inline ResourceEntry KindEntry(const std::string& kind, const std::string& name, std::vector<uint8_t> bytes)
{
    return ResourceEntry{kind, name, std::move(bytes), 0};
}

class GraphicsKindsWorld : public ResourceWorld {
protected:
    GraphicsKindsWorld()
    {
        BuildConsoleStaticObjects();
        m_graphics.emplace();
    }

    void SetUp() override
    {
        ResourceWorld::SetUp();
        ForgetSelections();
        m_textures = _pGfx->GetTextureCount();
        m_shaders = _pGfx->GetShaderCount();
    }

    void TearDown() override
    {
        ForgetSelections();
        _shaderman.Shutdown();
        _textureman.Shutdown();
        ResourceWorld::TearDown();
        ERShader::_localizationShaders = nullptr;
        ERShader::_localizationShadersCount = 0;
        ERShader::SetDefaultShaderState(0);
        EXPECT_EQ(_pGfx->GetTextureCount(), m_textures) << "a device texture outlived the test";
        EXPECT_EQ(_pGfx->GetShaderCount(), m_shaders) << "a device shader outlived the test";
    }

    static void ForgetSelections()
    {
        _pNgcRend->SetTexture(nullptr, 0);
        _pNgcRend->SetTexture(nullptr, 1);
        EShader::DirtyShader();
    }

    // The disc, the loader, and the shader and texture managers as the engine starts them.
    void StartKinds(const std::vector<ResourceEntry>& entries)
    {
        BuildDisc(entries);
        StartLoader();
        _shaderman.Init("shaders");
        _textureman.Init("textures");
    }

    // A shader read from entry bytes in memory, outside any manager.
    static ERShader* ShaderFrom(const std::vector<uint8_t>& entry, uint32_t id = 0x5000)
    {
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        return static_cast<ERShader*>(_shaderman.AllocateAndLoadResource(&file, uint32_t(entry.size()), id));
    }

    static ERTexture* TextureFrom(const std::vector<uint8_t>& entry, uint32_t id = 0x6000)
    {
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        return static_cast<ERTexture*>(_textureman.AllocateAndLoadResource(&file, uint32_t(entry.size()), id));
    }

    static const EShaderDef& DefOf(const ERShader* shader) { return shader->GetShader()->GetShaderDef(); }

    int32_t m_textures = 0;
    int32_t m_shaders = 0;

private:
    std::optional<EngineContextGraphics> m_graphics;
};
