// The single shader resource over entries the shader writer built: the
// definition it reads (versions, surface flags, blending, scrolling), the
// textures it references by id and gives back while cached, selection,
// texture replacement, clones, the shader made for a texture, and entries
// whose block does not hold what it claims.
#include "common/base/core/ByteOrder.h"
#include "common/base/core/DataHeaderLayout.h"
#include "common/engine/resource/ShaderLayout.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tools/CommandListTracer/CommandListTracer.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads built entries into ERShader and compares the resulting EShaderDef with what was stored,
// then follows the textures behind it. The tests on this class get a shader from ShaderFrom, look
// at it through DefOf and end it with SafeDelete. The ShaderTexturesTest cases go through
// _shaderman and _textureman, where AddRef on a shader takes its texture references and the last
// DelRef gives them back. The texture ids stay in the cached shader, so the next AddRef can find
// the textures again.
class ERShaderTest : public GraphicsKindsWorld {};

// The cast is unchecked and relies on the device shaders of this platform being ENgcShader
// objects. A null device shader stays null.
ENgcShader* DeviceShader(const ERShader* shader) { return static_cast<ENgcShader*>(shader->GetShader()); }

// This looks the texture up without taking a reference, so it can be used between two reference
// counts. An id that is not loaded gives null, which equals the pointer of an empty pass.
ETexture* DeviceTextureOf(uint32_t id)
{
    auto* const texture = static_cast<ERTexture*>(_textureman.GetRef(id));
    return texture ? texture->GetTexture() : nullptr;
}

// 0 means either cached without references or not loaded at all. A test that needs the difference
// has to ask IsLoaded as well.
int16_t TextureRefs(const char* name)
{
    const EResource* const texture = _textureman.GetRef(Id(name));
    return texture ? texture->GetNumRefs() : 0;
}

TEST_F(ERShaderTest, AVersion22EntryIsOnePassWithoutTexture)
{
    ShaderFields f = OnePass(Id("grass"), 22);
    // The entry stores a texture for its first pass and a second pass, so the single empty pass
    // read back shows that version 22 ignores both.
    f.passes.push_back(ShaderPassFields{});
    ERShader* const shader = ShaderFrom(ShaderEntry(f));
    ASSERT_NE(shader->GetShader(), nullptr);
    const EShaderDef& def = DefOf(shader);
    EXPECT_EQ(def.nRenderPasses, 1);
    EXPECT_EQ(def.rp[0].pTexture, nullptr);
    // The mask covers the surface flags, bits 9 to 14. With none of them taken from the entry, the
    // default 0x2000 is the one left.
    EXPECT_EQ(def.shaderFlags & 0x7E00u, 0x2000u);
    ASSERT_EQ(shader->GetRTextureCount(), 1);
    EXPECT_EQ(shader->GetRTextureIdForRenderPass(0), 0u);
    // The version is a static that holds the value of the entry read last, so it has to be checked
    // before another shader is read.
    EXPECT_EQ(ERShader::_shaderVersion, 22u);
    EXPECT_FALSE(shader->IsMultiShader());
    shader->SafeDelete();
}

TEST_F(ERShaderTest, OlderVersionsNumberTheSurfaceFlagsOneLower)
{
    // Before version 25 the old surface bit is replaced by its new number. For 0x2200 the bit
    // 0x0200 is looked at before 0x2000: it becomes 0x0400, and 0x2000 stays as it was, giving
    // 0x2400. Without an old surface bit the default 0x2000 is added and the other bits are kept,
    // as in 0x80000001 to 0x80002001. From version 25 on 0x4000 is a surface flag itself, so no
    // default joins it.
    const struct {
        uint32_t version;
        uint32_t stored;
        uint32_t read;
    } cases[] = {
        {24, 0x2000, 0x0200}, {24, 0x0200, 0x0400}, {24, 0x0400, 0x0800},
        {24, 0x0800, 0x1000}, {24, 0x1000, 0x4000}, {24, 0x0000, 0x2000},
        // Only the first set bit, in that order, moves.
        {24, 0x2200, 0x2400},
        // Bit 14 is no surface property of the old numbering: the default joins it.
        {24, 0x4000, 0x6000}, {23, 0x80000001, 0x80002001},
        {25, 0x0200, 0x0200}, {25, 0x0000, 0x2000}, {25, 0x4000, 0x4000},
    };
    for (const auto& c : cases) {
        ShaderFields f = OnePass(0, c.version);
        f.shaderFlags = c.stored;
        ERShader* const shader = ShaderFrom(ShaderEntry(f));
        EXPECT_EQ(DefOf(shader).shaderFlags, c.read) << "version " << c.version << " flags 0x" << std::hex << c.stored;
        shader->SafeDelete();
    }
}

TEST_F(ERShaderTest, APassBlendsOnlyWithItsRasterBitAndItsFixedAlphaDoubles)
{
    // Raster bit 0x40 turns blending on: 0x48 has it, 0x08 does not and gets the settings 0x2A.
    // The fixed alpha doubles up to 255, so 200 gives 255 and 100 gives 200. With settings 0x68 it
    // is first held to 127, so 200 gives 254. The last case reads 255, not 254, which shows that
    // the settings are replaced before that limit is applied.
    const struct {
        uint16_t rasterModes;
        uint8_t blendSettings;
        uint8_t blendFix;
        uint8_t settingsRead;
        uint8_t fixRead;
    } cases[] = {
        {0x48, 0x44, 200, 0x44, 255},
        {0x48, 0x44, 100, 0x44, 200},
        // Alpha blending keeps its fixed alpha to 127 before it doubles.
        {0x48, 0x68, 200, 0x68, 254},
        {0x48, 0x68, 100, 0x68, 200},
        {0x08, 0x44, 200, 0x2A, 255},
        {0x08, 0x68, 200, 0x2A, 255},
    };
    for (const auto& c : cases) {
        ShaderFields f = OnePass(0);
        f.passes[0].rasterModes = c.rasterModes;
        f.passes[0].blendSettings = c.blendSettings;
        f.passes[0].blendFix = c.blendFix;
        ERShader* const shader = ShaderFrom(ShaderEntry(f));
        const EShaderRenderPassDef& pass = DefOf(shader).rp[0];
        EXPECT_EQ(pass.blendSettings, c.settingsRead) << "raster 0x" << std::hex << c.rasterModes << " blend 0x"
                                                      << int(c.blendSettings) << std::dec << " fix " << int(c.blendFix);
        EXPECT_EQ(pass.blendFix, c.fixRead) << "raster 0x" << std::hex << c.rasterModes << " blend 0x"
                                            << int(c.blendSettings) << std::dec << " fix " << int(c.blendFix);
        shader->SafeDelete();
    }
}

TEST_F(ERShaderTest, AScrollingPassGeneratesItsCoordinates)
{
    // A scrolling pass turns mode 1 into 6 and mode 0 into 5, while mode 2 stays. Flag 0x80000000
    // records the scrolling and 0x08000000 the modes 4, 5 and 6, so 0.5 with mode 2 sets just the
    // first and mode 4 without scrolling just the second. A negative speed counts as scrolling
    // too.
    const struct {
        float scrollX;
        uint8_t textureGen;
        uint8_t genRead;
        uint32_t flagsSet;
    } cases[] = {
        {0.5f, 1, 6, 0x88000000u},
        {-0.25f, 0, 5, 0x88000000u},
        {0.5f, 2, 2, 0x80000000u},
        {0.0f, 4, 4, 0x08000000u},
        {0.0f, 1, 1, 0},
    };
    for (const auto& c : cases) {
        ShaderFields f = OnePass(0);
        f.passes[0].scrollSpeed[0] = c.scrollX;
        f.passes[0].textureGen = c.textureGen;
        ERShader* const shader = ShaderFrom(ShaderEntry(f));
        const EShaderDef& def = DefOf(shader);
        EXPECT_EQ(def.rp[0].textureGen, c.genRead) << c.scrollX << " " << int(c.textureGen);
        EXPECT_EQ(def.shaderFlags & 0x88000000u, c.flagsSet) << c.scrollX << " " << int(c.textureGen);
        // Besides the flag for the whole shader, each pass records its own scrolling in bit 0x40
        // of its passFlags.
        EXPECT_EQ((def.rp[0].passFlags & 0x40) != 0, c.scrollX != 0.0f) << c.scrollX << " " << int(c.textureGen);
        shader->SafeDelete();
    }
}

TEST_F(ERShaderTest, TheHeadAndThePassesAreReadAsStored)
{
    ShaderFields f = OnePass(0);
    f.sortOffset = -7;
    f.geometryModes = 0x1FF;
    // The float values in this test are sums of powers of two and so exact in binary, which allows
    // plain equality after the trip through the entry.
    f.diffuse[0] = 0.25f;
    f.ambient[3] = 0.5f;
    f.passes[0].alphaTestThreshold = 0.75f;
    f.passes[0].mipmapShift = -1.5f;
    f.passes[0].uvScale[1] = 2.0f;
    f.passes[0].framesPerTexture = 9;
    ShaderPassFields second;
    second.textureGen = 2;
    f.passes.push_back(second);
    ERShader* const shader = ShaderFrom(ShaderEntry(f));
    const EShaderDef& def = DefOf(shader);
    EXPECT_EQ(def.nRenderPasses, 2);
    EXPECT_EQ(def.sortOffset, -7);
    EXPECT_EQ(def.geometryModes, 0x1Fu) << "the console's shader drops the modes it sets per draw";
    EXPECT_EQ(def.mat.vDiffuseColor.x, 0.25f);
    EXPECT_EQ(def.mat.vAmbientColor.w, 0.5f);
    EXPECT_EQ(def.rp[0].alphaTestThreshold, 0.75f);
    EXPECT_EQ(def.rp[0].mipmapShift, -1.5f);
    EXPECT_EQ(def.rp[0].vUVScale.y, 2.0f);
    EXPECT_EQ(def.rp[0].framesPerTexture, 9);
    EXPECT_EQ(def.rp[1].textureGen, 2);
    EXPECT_EQ(shader->GetRTextureCount(), 2);
    shader->SafeDelete();

    // Only the mode of the second pass changes from 2 to 3, so the drop from two passes to one
    // comes from that mode and nothing else.
    f.passes[1].textureGen = 3;
    ERShader* const dropped = ShaderFrom(ShaderEntry(f));
    EXPECT_EQ(DefOf(dropped).nRenderPasses, 1) << "a second pass generating with mode 3 is dropped";
    dropped->SafeDelete();
}

// Blocks that claim more than they hold read as a header mismatch: the
// default one-pass shader without texture, and nothing read past the entry.
TEST_F(ERShaderTest, ABlockThatDoesNotHoldWhatItClaimsGivesTheDefaultShader)
{
    ShaderFields twoPasses = OnePass(Id("grass"));
    twoPasses.passes.push_back(ShaderPassFields{});
    // This block ends with its lists: two texture ids, then three sequence bytes. Cutting from the
    // end therefore hits the sequence first and the ids after it.
    ShaderFields listed = OnePass(0);
    listed.shaderFlags = kShaderMultiTextureFlag;
    listed.passes[0].textureCount = 2;
    listed.passes[0].sequenceCount = 3;
    listed.textureIds = {Id("grass"), Id("bark")};
    listed.sequence = {0, 1, 1};
    MultiShaderFields states;
    states.states = {{0, Id("s0")}, {1, Id("s1")}};

    std::vector<uint8_t> twoPassBlock;
    std::vector<uint8_t> listedBlock;
    std::vector<uint8_t> stateBlock;
    ASSERT_TRUE(BuildShaderBlock(twoPasses, twoPassBlock).Ok());
    ASSERT_TRUE(BuildShaderBlock(listed, listedBlock).Ok());
    ASSERT_TRUE(BuildMultiShaderBlock(states, stateBlock).Ok());
    // cut removes bytes from the end of the block, while entryShort leaves the block whole and
    // understates the length given to LoadEntry. A cut of 3 + 2 takes the three sequence bytes and
    // half of the last texture id. The cuts written as size minus a number leave that many bytes,
    // 58 or 5.
    const struct {
        const char* what;
        const std::vector<uint8_t>& block;
        uint32_t reserved;
        size_t cut;
        uint32_t entryShort;
    } cases[] = {
        {"the second pass one byte short", twoPassBlock, 0, 1, 0},
        {"no room for the head", twoPassBlock, 0, twoPassBlock.size() - 58, 0},
        {"the sequence one byte short", listedBlock, 0, 1, 0},
        {"the texture ids cut", listedBlock, 0, 3 + 2, 0},
        {"the last state's id cut", stateBlock, kMultiShaderReserved, 1, 0},
        {"no room for the states' head", stateBlock, kMultiShaderReserved, stateBlock.size() - 5, 0},
        {"a block longer than its entry", twoPassBlock, 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block(c.block.begin(), c.block.end() - ptrdiff_t(c.cut));
        std::vector<uint8_t> entry;
        // The entry is built around the block already cut, so the data header agrees with the
        // shorter size. Only the counts inside the block claim too much, and the shader's own
        // checks have to notice.
        ASSERT_TRUE(BuildDataEntry({25, kShaderSignature, c.reserved, "bad"}, block, entry).Ok());
        std::vector<uint8_t> file = entry;
        // The bytes behind the entry make an overrun succeed as a read and not stop at the end of
        // the file. The check on Tell then catches it, because the position would pass the entry's
        // length.
        file.resize(file.size() + 32, 0xEE);
        const uint32_t length = uint32_t(entry.size()) - c.entryShort;
        CountingFile reader(file);
        ERShader shader;
        shader.LoadEntry(reader, length);
        EXPECT_LE(reader.Tell(), int32_t(length)) << c.what;
        ASSERT_NE(shader.GetShader(), nullptr) << c.what;
        const EShaderDef& def = shader.GetShader()->GetShaderDef();
        EXPECT_FALSE(shader.IsMultiShader()) << c.what;
        EXPECT_EQ(def.nRenderPasses, 1) << c.what;
        EXPECT_EQ(def.rp[0].pTexture, nullptr) << c.what;
        EXPECT_EQ(def.shaderFlags, 0x2000u) << c.what;
        EXPECT_EQ(shader.GetRTextureIdForRenderPass(0), 0u) << c.what;
        EXPECT_EQ(shader.GetMultiTextureCount(), 0u) << c.what;
        // The version is reset to 0 as well, so a value left by an earlier shader cannot pass for
        // this entry's.
        EXPECT_EQ(ERShader::_shaderVersion, 0u) << c.what;
    }
}

class ShaderTexturesTest : public ERShaderTest {
protected:
    void SetUp() override
    {
        ERShaderTest::SetUp();
        ShaderFields two = OnePass(Id("grass"));
        two.passes.push_back(ShaderPassFields{});
        two.passes[1].textureId = Id("bark");
        ShaderFields missing = OnePass(Id("nowhere"));
        // The pass has no texture of its own and cycles through a list with a gap in the middle.
        // The sequence holds positions in that list: 2, 0, 1, 0 means bark, grass, none, grass.
        // The id 0 must keep its place, or the later positions would point at the wrong texture.
        ShaderFields cycling = OnePass(0);
        cycling.shaderFlags = kShaderMultiTextureFlag;
        cycling.passes[0].textureCount = 3;
        cycling.passes[0].sequenceCount = 4;
        cycling.textureIds = {Id("grass"), 0, Id("bark")};
        cycling.sequence = {2, 0, 1, 0};
        StartKinds({KindEntry("textures", "grass", SmallTextureEntry(1)),
                    KindEntry("textures", "bark", SmallTextureEntry(2)),
                    KindEntry("shaders", "two", ShaderEntry(two)),
                    KindEntry("shaders", "missing", ShaderEntry(missing)),
                    KindEntry("shaders", "cycling", ShaderEntry(cycling))});
    }
};

TEST_F(ShaderTexturesTest, EachPassReferencesItsTextureById)
{
    ERShader* const shader = _shaderman.AddRef("two");
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->GetRTextureCount(), 2);
    EXPECT_EQ(shader->GetRTextureForRenderPass(0), _textureman.GetRef(Id("grass")));
    EXPECT_EQ(shader->GetRTextureIdForRenderPass(1), Id("bark"));
    EXPECT_EQ(DefOf(shader).rp[0].pTexture, DeviceTextureOf(Id("grass")));
    EXPECT_EQ(DefOf(shader).rp[1].pTexture, DeviceTextureOf(Id("bark")));
    // One reference means that the shader is the sole holder; the lookups made above added none.
    EXPECT_EQ(TextureRefs("grass"), 1);
    EXPECT_FALSE(shader->IsMultiTextureShader());
    _shaderman.DelRef(shader, ENABLE_CACHING);
}

TEST_F(ShaderTexturesTest, AMultiTextureShaderReferencesItsCycledTexturesAndKeepsItsSequence)
{
    ERShader* const shader = _shaderman.AddRef("cycling");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsMultiTextureShader());
    ASSERT_EQ(shader->GetMultiTextureCount(), 3u);
    EXPECT_EQ(shader->GetMultiTextureIdList()[0], Id("grass"));
    EXPECT_EQ(shader->GetMultiTextureIdList()[1], 0u);
    EXPECT_EQ(shader->GetMultiTexture(2), _textureman.GetRef(Id("bark")));
    EXPECT_EQ(shader->GetRTextureIdForRenderPass(0), 0u) << "the pass has no texture of its own";
    const EShaderRenderPassDef& pass = DefOf(shader).rp[0];
    ASSERT_NE(pass.ppTextureList, nullptr);
    EXPECT_EQ(pass.ppTextureList[0], DeviceTextureOf(Id("grass")));
    EXPECT_EQ(pass.ppTextureList[1], nullptr);
    EXPECT_EQ(pass.ppTextureList[2], DeviceTextureOf(Id("bark")));
    ASSERT_NE(pass.sequenceIdxList, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pass.sequenceIdxList, pass.sequenceIdxList + 4), (std::vector<uint8_t>{2, 0, 1, 0}));
    // Right after loading, the texture shown is list entry 0, grass, although the first sequence
    // value is 2, the position of bark.
    EXPECT_EQ(shader->GetShader()->GetTexture(0), DeviceTextureOf(Id("grass"))) << "the sequence starts at entry 0";

    _shaderman.DelRef(shader, ENABLE_CACHING);
    EXPECT_EQ(TextureRefs("grass"), 0);
    EXPECT_EQ(shader->GetMultiTexture(0), nullptr);
    EXPECT_EQ(shader->GetMultiTextureIdList()[0], Id("grass")) << "the id stays for the revival";
    ASSERT_EQ(_shaderman.AddRef("cycling"), shader);
    EXPECT_EQ(TextureRefs("bark"), 1);
    // The device list has to be filled again on revival, since the shader gave its textures back
    // and can no longer rely on the old pointers.
    EXPECT_EQ(DefOf(shader).rp[0].ppTextureList[2], DeviceTextureOf(Id("bark")));
    _shaderman.DelRef(shader, ENABLE_CACHING);
}

TEST_F(ShaderTexturesTest, ACachedShaderReleasesItsTexturesAndARevivalTakesThemAgain)
{
    ERShader* const shader = _shaderman.AddRef("two");
    ASSERT_NE(shader, nullptr);
    _shaderman.DelRef(shader, ENABLE_CACHING);
    EXPECT_EQ(TextureRefs("grass"), 0);
    EXPECT_EQ(TextureRefs("bark"), 0);
    EXPECT_EQ(shader->GetRTextureForRenderPass(0), nullptr);
    EXPECT_EQ(shader->GetRTextureIdForRenderPass(0), Id("grass"));

    // Revived here: both textures are still in their cache.
    ASSERT_EQ(_shaderman.AddRef("two"), shader);
    EXPECT_EQ(TextureRefs("grass"), 1);
    EXPECT_EQ(DefOf(shader).rp[1].pTexture, DeviceTextureOf(Id("bark")));
    // The textures must be without references before the next step, because
    // FreeUnreferencedResources leaves referenced ones loaded and the revival would again find
    // them in the cache.
    _shaderman.DelRef(shader, ENABLE_CACHING);

    // Revived on the loader thread: the textures were evicted and load again.
    EXPECT_TRUE(_textureman.FreeUnreferencedResources());
    EXPECT_FALSE(_textureman.IsLoaded(Id("grass")));
    ASSERT_EQ(_shaderman.AddRef("two"), shader);
    EXPECT_EQ(TextureRefs("grass"), 1);
    EXPECT_EQ(DefOf(shader).rp[0].pTexture, DeviceTextureOf(Id("grass")));
    _shaderman.DelRef(shader, ENABLE_CACHING);
}

TEST_F(ShaderTexturesTest, ATextureThatCannotBeReferencedLeavesItsPassEmptyAndIsReported)
{
    TraceCapture trace;
    ERShader* const shader = _shaderman.AddRef("missing");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetRTextureForRenderPass(0), nullptr);
    EXPECT_EQ(DefOf(shader).rp[0].pTexture, nullptr);
    // Caching and reviving makes the shader look for its texture a second time. The stored id
    // survives the first failure, and the shader itself stays usable with an empty pass.
    _shaderman.DelRef(shader, ENABLE_CACHING);
    ASSERT_EQ(_shaderman.AddRef("missing"), shader) << "revived by the loader, which cannot load the texture either";
    // The id is printed as a signed number, so an id of 0x80000000 or more appears negative. The
    // expected text needs the same cast to match.
    const std::string expected =
        "Could not AddRef texture with id " + std::to_string(int32_t(Id("nowhere"))) + " for pass 0!\n";
    bool reported = false;
    // Other messages may be captured along with this one, so the text is searched for among all of
    // them and not expected at a fixed place.
    for (const std::string& text : trace.Take()) reported = reported || text == expected;
    EXPECT_TRUE(reported) << expected;
    _shaderman.DelRef(shader, ENABLE_CACHING);
}

// The command names a retained context records for the selections made in
// record, the end left out.
template <class Record>
std::vector<std::string> RecordedSelections(Record record)
{
    ERC* const rc = _pGfx->Open(RC_RETAINED);
    EXPECT_NE(rc, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the function leaves here before it uses the null context.
    if (!rc) return {};
    record(rc);
    EDL* const list = _pGfx->Close(rc);
    std::vector<std::string> names;
    for (const std::string& line : TraceCommandLines(list)) {
        // The name ends at the first space or opening parenthesis. A line with neither is taken
        // whole, because substr accepts the npos that find_first_of then returns.
        const std::string name = line.substr(0, line.find_first_of(" ("));
        if (name != "End") names.push_back(name);
    }
    // The names are copies, so the list can be destroyed once it has been traced; doing so earlier
    // would leave nothing to trace.
    _pGfx->Destroy(list);
    return names;
}

TEST_F(ShaderTexturesTest, SelectionBindsTheDeviceShaderOnceUntilTheShaderIsDirtied)
{
    ERShader* const shader = _shaderman.AddRef("two");
    ASSERT_NE(shader, nullptr);
    const uint8_t passes = DeviceShader(shader)->GetShaderDef().nRenderPasses;
    // A selection sends one Texture command per pass and then the Shader command, so the two-pass
    // shader gives Texture, Texture, Shader.
    std::vector<std::string> bound(passes, "Texture");
    bound.push_back("Shader");
    // The shader selected last is remembered outside the shader object. Without this call a
    // selection made earlier could suppress the first binding.
    EShader::DirtyShader();
    // The second call passes 6 where the first passed 5 and still records nothing: a different
    // second argument does not cause a new binding.
    EXPECT_EQ(RecordedSelections([&](ERC* rc) {
                  shader->Select(rc, 5);
                  shader->Select(rc, 6);
              }),
              bound)
        << "the shader selected last sends nothing again";
    EXPECT_EQ(RecordedSelections([&](ERC* rc) { shader->SelectForShadowMask(rc); }),
              (std::vector<std::string>{"Texture", "Shader"}))
        << "always sent, texture slot 0 emptied";
    EXPECT_TRUE(RecordedSelections([&](ERC* rc) { shader->Select(rc, 6); }).empty())
        << "the shadow mask leaves the shader selected last alone";
    EShader::DirtyShader();
    EXPECT_EQ(RecordedSelections([&](ERC* rc) { shader->Select(rc, 6); }), bound);
    _shaderman.DelRef(shader, ENABLE_CACHING);
}

TEST_F(ShaderTexturesTest, ReplacingAPassTextureTakesAReferenceAndSwappingTakesTheCallers)
{
    ERShader* const shader = _shaderman.AddRef("two");
    ERTexture* const bark = _textureman.AddRef("bark");
    // ReplaceTexture adds a reference for the shader and leaves the caller's alone, so bark goes
    // from 2 to 3 and the test still has one to give back. The replaced grass loses its only
    // reference.
    shader->ReplaceTexture(bark, 0);
    EXPECT_EQ(TextureRefs("grass"), 0);
    EXPECT_EQ(TextureRefs("bark"), 3) << "its own, the second pass's and the first pass's";
    EXPECT_EQ(shader->GetRTextureIdForRenderPass(0), Id("bark"));
    EXPECT_EQ(DefOf(shader).rp[0].pTexture, bark->GetTexture());

    ERTexture* const grass = _textureman.AddRef("grass");
    // SwapTexture takes over the reference from the AddRef above, so grass stays at 1 and the test
    // must not release it again. The second pass gives up bark, which falls from 3 to 2.
    shader->SwapTexture(grass, 1);
    EXPECT_EQ(TextureRefs("grass"), 1) << "the caller's reference passed to the shader";
    EXPECT_EQ(TextureRefs("bark"), 2);
    EXPECT_EQ(DefOf(shader).rp[1].pTexture, grass->GetTexture());
    shader->ReplaceTexture(bark, 5);
    EXPECT_EQ(TextureRefs("bark"), 2) << "a pass the shader lacks is left alone";
    _textureman.DelRef(bark, ENABLE_CACHING);
    _shaderman.DelRef(shader, ENABLE_CACHING);
    EXPECT_EQ(TextureRefs("grass"), 0);
    EXPECT_EQ(TextureRefs("bark"), 0);
}

TEST_F(ShaderTexturesTest, AClonedShaderHasItsOwnIdDeviceShaderAndTextureReferences)
{
    ERShader* const shader = _shaderman.AddRef("two");
    // A clone needs a new id: the shader's own, 0 and one already loaded are each refused with
    // null, before any texture reference is taken.
    EXPECT_EQ(shader->Clone(shader->GetResId()), nullptr);
    EXPECT_EQ(shader->Clone(0), nullptr);
    ERShader* const cycling = _shaderman.AddRef("cycling");
    EXPECT_EQ(shader->Clone(Id("cycling")), nullptr) << "an id already loaded";

    ERShader* const clone = shader->Clone(0x1234);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetResId(), 0x1234u);
    EXPECT_EQ(clone->GetResSize(), shader->GetResSize());
    EXPECT_FALSE(clone->IsManaged()) << "the caller adds it";
    ASSERT_NE(clone->GetShader(), nullptr);
    EXPECT_NE(clone->GetShader(), shader->GetShader());
    EXPECT_EQ(DefOf(clone).rp[1].pTexture, DeviceTextureOf(Id("bark")));
    EXPECT_EQ(TextureRefs("grass"), 3) << "the two shaders and the clone";

    ERShader* const cycled = cycling->Clone(0x5678);
    ASSERT_NE(cycled, nullptr);
    // The clone needs a texture list of its own. With a shared one, releasing either shader would
    // pull the list from under the other.
    EXPECT_NE(DefOf(cycled).rp[0].ppTextureList, DefOf(cycling).rp[0].ppTextureList);
    EXPECT_EQ(DefOf(cycled).rp[0].ppTextureList[2], DeviceTextureOf(Id("bark")));
    EXPECT_EQ(DefOf(cycled).rp[0].sequenceIdxList[0], 2);
    EXPECT_EQ(cycled->GetMultiTextureIdList()[2], Id("bark"));
    EXPECT_EQ(TextureRefs("bark"), 4) << "the two shaders and the two clones";

    // The clones were never added to _shaderman, so their references are dropped directly. Grass
    // falls from 4 to 2, one for each original.
    clone->DelRef();
    cycled->DelRef();
    EXPECT_EQ(TextureRefs("grass"), 2);
    _shaderman.DelRef(cycling, ENABLE_CACHING);
    _shaderman.DelRef(shader, ENABLE_CACHING);
    // The id 0x1234 is free again since the clone is gone, so the refusal comes from the source:
    // once cached it holds no textures for a clone to share.
    EXPECT_EQ(shader->Clone(0x1234), nullptr) << "a shader without references";
}

TEST_F(ERShaderTest, AShaderMadeForATextureOwnsItThroughATextureResourceNumberedFromOne)
{
    // The resource size is width * height * whole bytes per texel. For 4 bits, 4 / 8 is 0 and so
    // is the size; for 32 bits it is 16 * 8 * 4 = 512.
    ETextureDef def;
    def.xsize = 16;
    def.ysize = 8;
    def.bitsPerImagePixel = 4;
    def.imageFormat = 131;
    ETexture* const first = _pGfx->CreateTexture(def);
    def.bitsPerImagePixel = 32;
    def.imageFormat = 1;
    ETexture* const second = _pGfx->CreateTexture(def);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // One shader already has a device shader from its entry and the other is fresh, so both
    // replacing and first creating are covered.
    ERShader* const a = ShaderFrom(ShaderEntry(OnePass(0)));
    auto* const b = new ERShader;
    ASSERT_NE(b, nullptr);
    // The only test of the program that makes such shaders: the numbering starts here.
    a->CreateEShaderForTexture(first);
    b->CreateEShaderForTexture(second);
    ASSERT_NE(a->GetRTextureForRenderPass(0), nullptr);
    EXPECT_EQ(a->GetRTextureIdForRenderPass(0), 1u);
    EXPECT_EQ(b->GetRTextureIdForRenderPass(0), 2u);
    EXPECT_EQ(a->GetRTextureForRenderPass(0)->GetTexture(), first);
    EXPECT_EQ(a->GetRTextureForRenderPass(0)->GetResSize(), 0u) << "half a byte per texel counts as none";
    EXPECT_EQ(b->GetRTextureForRenderPass(0)->GetResSize(), 16u * 8u * 4u);
    const EShaderDef& made = DefOf(a);
    EXPECT_EQ(made.nRenderPasses, 1);
    EXPECT_EQ(made.shaderFlags, 3u);
    EXPECT_EQ(made.geometryModes, 0u);
    EXPECT_EQ(made.rp[0].pTexture, first);
    EXPECT_EQ(made.rp[0].blendSettings, 0x44);
    EXPECT_EQ(made.rp[0].passFlags, 0);
    EXPECT_EQ(made.rp[0].rasterModes, 0x48);
    // Three device shaders were made in all, one from the entry and two for the textures. A count
    // of two above the start shows that the first was destroyed when it was replaced.
    EXPECT_EQ(_pGfx->GetShaderCount(), m_shaders + 2) << "the shader read first was destroyed";
    a->DelRef();
    b->DelRef();
}

TEST_F(ERShaderTest, WithoutADeviceShaderSelectionDoesNothing)
{
    EGraphics* const graphics = _pGfx;
    // Without graphics the entry is still read but no device shader can be made. The pointer is
    // put back right after the load, because the rest of the test and the fixture need it.
    _pGfx = nullptr;
    ERShader* const unmade = ShaderFrom(ShaderEntry(OnePass(0)));
    _pGfx = graphics;
    // A multi-state shader with no states has no state shader to forward to, which is a second way
    // to end up with a null GetShader.
    MultiShaderFields noStates;
    ERShader* const empty = ShaderFrom(MultiShaderEntry(noStates));
    for (ERShader* const shader : {unmade, empty}) {
        EXPECT_EQ(shader->GetShader(), nullptr);
        // The context is null on purpose: both selections have to return before they touch it, or
        // the test would crash.
        shader->Select(nullptr, 0);
        shader->SelectForShadowMask(nullptr);
        shader->SafeDelete();
    }
}

}  // namespace
