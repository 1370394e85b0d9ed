// The engine's shader: the update list and the per-frame animation of
// sequences and scrolling, alpha passes, validation, the depth test and
// material changes, clones, and the valid word.
#include "common/engine/graphics/EShader.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/engine/graphics/ETexture.h"
#include "tests/common/engine/graphics/RCWorld.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Builds shaders from small definitions and checks how they animate, blend, validate, clone and
// end. Create gives a shader that scrolls or runs a sequence an update record, held in m_pUpdate;
// Update steps one shader by hand, while UpdateAll steps the listed ones until their destructor
// takes them off. Most tests call Update directly with chosen times, so that the positions can be
// worked out. Two subclasses count calls of virtual methods, and refused allocations show what
// happens when a record or a clone cannot be made.
class MaterialCountingShader : public EShader {
public:
    void UpdateMaterialCoefficients() override { ++m_coefficientUpdates; }
    int m_coefficientUpdates = 0;
};

// Only the number of Validate calls matters here, so the update pair does nothing.
class ValidateCountingTexture : public ETexture {
public:
    void UpdateBegin(ETextureUpdateType) override {}
    void UpdateEnd() override {}
    void Validate() override { ++m_validations; }
    int m_validations = 0;
};

// The definition is given the caller's pointer, not a copy of the order, so the array must stay
// alive as long as the definition is used. A default definition already has its first pass, so no
// SetSize is needed.
EShaderDef SequenceDef(uint8_t* order, uint8_t framesPerTexture, uint16_t sequenceCount)
{
    EShaderDef def;
    def.shaderFlags = EShaderDef::kTextureSequence;
    def.rp[0].framesPerTexture = framesPerTexture;
    def.rp[0].sequenceCount = sequenceCount;
    def.rp[0].sequenceIdxList = order;
    return def;
}

// One scrolling pass of speed (s, s), or three passes and a fourth.
EShaderDef ScrollDef(float speed, int passes = 1)
{
    EShaderDef def;
    def.shaderFlags = EShaderDef::kScrollsTextureCoordinates;
    def.nRenderPasses = uint8_t(passes);
    def.rp.SetSize(passes, 0);
    for (int i = 0; i < passes; ++i) {
        // The flag is added to the pass's default flags; assigning it would drop the others, such
        // as the depth test.
        def.rp[i].passFlags |= EShaderRenderPassDef::kPassScrolls;
        def.rp[i].vScrollSpeed = EVec2(speed, speed);
    }
    return def;
}

}  // namespace

class EShaderTest : public RCWorld {
protected:
    // Ends allocation faults even when a failed assertion left a test early, so that they cannot
    // reach the base class's clean-up or the next test.
    void TearDown() override
    {
        ContainerAllocFaultsOff();
        RCWorld::TearDown();
    }
};

TEST_F(EShaderTest, ASequenceAdvancesEveryThirdFrameWithTimeAndWraps)
{
    uint8_t order[4] = {7, 5, 3, 1};
    EShaderDef def = SequenceDef(order, 3, 4);
    EShader shader;
    ASSERT_TRUE(shader.Create(def));
    ASSERT_NE(shader.m_pUpdate, nullptr);

    // The index moves on every third update: the third makes it 1, the sixth 2, the ninth 3, and
    // the twelfth wraps it to 0. Through the order list the textures shown are 7, 5, 3, 1 and 7
    // again.
    const uint8_t expectedSeq[12] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0};
    for (int frame = 0; frame < 12; ++frame) {
        shader.Update(0.016f);
        EXPECT_EQ(shader.m_textureSeqIdx, expectedSeq[frame]) << "frame " << frame;
        EXPECT_EQ(shader.m_textureIdx, order[expectedSeq[frame]]) << "frame " << frame;
    }
    // Ten updates would move the sequence on three times if frames alone counted. With no time
    // passing, neither the index nor the frame counter changes.
    for (int frame = 0; frame < 10; ++frame) shader.Update(0.0f);
    EXPECT_EQ(shader.m_textureSeqIdx, 0) << "a paused game holds the sequence";
    EXPECT_EQ(shader.m_framesElapsedSinceLastTextureChange, 0);

    shader.SetSurfaceProperty(EShaderDef::kSequenceHeld);
    // Six frames with time passing would otherwise bring the index to 2.
    for (int frame = 0; frame < 6; ++frame) shader.Update(0.016f);
    EXPECT_EQ(shader.m_textureSeqIdx, 0) << "a held sequence stays";
}

TEST_F(EShaderTest, ScrollingKeepsEachComponentWithinMinusOneAndOne)
{
    const struct {
        float start;  // reached at speed's sign in 1.8 s
        float speed;
        float after;  // after 0.5 s more
    } kCases[] = {{0.9f, 0.5f, 0.15f}, {-0.9f, -0.5f, -0.15f}};
    // Worked through for the first case: 0.5 × 1.8 = 0.9, then 0.25 more makes 1.15, and one whole
    // turn is taken off to leave 0.15. The second case mirrors this below zero.
    for (const auto& c : kCases) {
        EShaderDef def = ScrollDef(c.speed);
        EShader shader;
        ASSERT_TRUE(shader.Create(def));
        shader.Update(1.8f);
        EXPECT_NEAR(shader.GetScrollPos(0).x, c.start, 1e-6f);
        shader.Update(0.5f);
        EXPECT_NEAR(shader.GetScrollPos(0).x, c.after, 1e-6f) << "speed " << c.speed;
        EXPECT_NEAR(shader.GetScrollPos(0).y, c.after, 1e-6f);
    }
}

TEST_F(EShaderTest, ScrollingPastEveryBoundStaysFiniteAndEnds)
{
    // Taking 1 from 1e30 leaves a float unchanged, and infinity never shrinks, so wrapping by
    // repeated subtraction would not end for these speeds. The last speed is an ordinary one that
    // needs many turns.
    const float kSpeeds[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(), 40.25f};
    for (const float speed : kSpeeds) {
        EShaderDef def = ScrollDef(speed);
        EShader shader;
        ASSERT_TRUE(shader.Create(def));
        shader.Update(1.0f);
        const float x = shader.GetScrollPos(0).x;
        EXPECT_TRUE(std::isfinite(x)) << "speed " << speed;
        EXPECT_LE(std::fabs(x), 1.0f) << "speed " << speed;
    }
    EShaderDef def = ScrollDef(40.25f);
    EShader shader;
    ASSERT_TRUE(shader.Create(def));
    shader.Update(1.0f);
    // 40.25 is exact in binary, so dropping the 40 whole turns leaves exactly a quarter.
    EXPECT_FLOAT_EQ(shader.GetScrollPos(0).x, 0.25f) << "whole turns dropped as the loop would";
}

TEST_F(EShaderTest, OnlyTheFirstThreeScrollingPassesScroll)
{
    // All four passes carry the scroll flag and the same speed, so only the pass number can make
    // the fourth stay at 0.
    EShaderDef def = ScrollDef(0.25f, 4);
    EShader shader;
    ASSERT_TRUE(shader.Create(def));
    shader.Update(1.0f);
    for (int pass = 0; pass < 3; ++pass) EXPECT_FLOAT_EQ(shader.GetScrollPos(pass).x, 0.25f) << "pass " << pass;
    EXPECT_EQ(shader.GetScrollPos(3).x, 0.0f);
}

TEST_F(EShaderTest, UpdateAllAnimatesListedShadersUntilTheyAreDestroyed)
{
    EShaderDef scrolling = ScrollDef(0.25f);
    EShaderDef still;
    // Made with new so that it can be destroyed between two UpdateAll calls while the other
    // shaders live on.
    auto* const listed = new EShader;
    EShader unlisted;
    ASSERT_TRUE(listed->Create(scrolling));
    ASSERT_TRUE(unlisted.Create(still));
    EXPECT_NE(listed->m_pUpdate, nullptr);
    EXPECT_EQ(unlisted.m_pUpdate, nullptr) << "a shader that neither scrolls nor sequences is not listed";

    EShader::UpdateAll(1.0f);
    EXPECT_FLOAT_EQ(listed->GetScrollPos(0).x, 0.25f);
    delete listed;
    EShader::UpdateAll(1.0f);  // would reach the destroyed shader if it stayed listed

    // A shader created after a removal must be listed and animated as usual, which shows that the
    // list still works.
    EShader second;
    ASSERT_TRUE(second.Create(scrolling));
    EShader::UpdateAll(1.0f);
    EXPECT_FLOAT_EQ(second.GetScrollPos(0).x, 0.25f);
}

TEST_F(EShaderTest, AShaderWithoutAnUpdateRecordIsCreatedButStaysStill)
{
    EShaderDef def = ScrollDef(0.25f);
    EShader shader;
    // The next container allocation, made inside Create, is refused. Create still succeeds and
    // keeps the scroll flag, but UpdateAll then has no record through which to reach this shader.
    ContainerAllocFailAfter(0);
    const bool created = shader.Create(def);
    ContainerAllocFaultsOff();
    EXPECT_TRUE(created);
    EXPECT_EQ(shader.m_pUpdate, nullptr);
    EXPECT_EQ(shader.GetShaderDef().shaderFlags, EShaderDef::kScrollsTextureCoordinates);
    EShader::UpdateAll(1.0f);
    EXPECT_EQ(shader.GetScrollPos(0).x, 0.0f);
}

TEST_F(EShaderTest, AnAlphaPassBlendsAndReadsTheFrameBuffer)
{
    // The blend settings hold four two-bit fields, A in the lowest bits, then B, C and D: 0x44 is
    // 01 00 01 00, so D and B are 1. A pass counts as alpha only when raster mode bit 0x40 is set.
    // A or D being 1 is then enough, while C being 1 is not.
    const struct {
        uint16_t rasterModes;
        uint8_t blendSettings;
        bool alpha;
    } kCases[] = {
        {0x48, 0x44, true},   // B 1, D 1
        {0x08, 0x44, false},  // blending off
        {0x48, 0x2A, false},  // A, B, C 2, D 0
        {0x40, 0x01, true},   // A 1
        {0x40, 0x10, false},  // only C is 1
        {0x40, 0x40, true},   // D 1
    };
    for (const auto& c : kCases) {
        EShaderDef def;
        def.rp[0].rasterModes = c.rasterModes;
        def.rp[0].blendSettings = c.blendSettings;
        EXPECT_EQ(def.rp[0].IsAlphaPass(), c.alpha) << std::hex << c.rasterModes << " " << int(c.blendSettings);
        EShader shader;
        shader.Create(def);
        EXPECT_EQ(shader.IsAlphaShader(), c.alpha);
    }
}

TEST_F(EShaderTest, ValidateReachesTheSequenceOrThePassesInUse)
{
    ValidateCountingTexture a, b, c;
    // The gap in the middle checks that a null entry is skipped and the textures after it are
    // still reached.
    ETexture* list[3] = {&a, nullptr, &b};
    uint8_t order[1] = {0};
    EShaderDef sequence = SequenceDef(order, 1, 1);
    sequence.rp[0].ppTextureList = list;
    sequence.rp[0].textureCount = 3;
    sequence.rp[0].pTexture = &c;
    EShader sequenced;
    sequenced.Create(sequence);
    sequenced.Validate();
    EXPECT_EQ(a.m_validations, 1);
    EXPECT_EQ(b.m_validations, 1);
    EXPECT_EQ(c.m_validations, 0) << "a sequence shader validates its list only";

    EShaderDef passes;
    passes.rp.SetSize(2, 0);
    passes.rp[0].pTexture = &a;
    passes.rp[1].pTexture = &b;
    // Two passes are defined but one is in use, so only the first pass's texture is validated
    // again. The counters go on from the first shader's results.
    passes.nRenderPasses = 1;
    EShader plain;
    plain.Create(passes);
    plain.Validate();
    EXPECT_EQ(a.m_validations, 2);
    EXPECT_EQ(b.m_validations, 1) << "a pass not in use is left alone";
}

TEST_F(EShaderTest, ClearZTestAndChangeMaterialTouchWhatTheyName)
{
    EShaderDef def;
    def.rp.SetSize(2, 0);
    def.nRenderPasses = 1;
    MaterialCountingShader shader;
    shader.Create(def);
    shader.ClearZTest();
    // The pass starts with 0x18, as the untouched second pass shows; clearing bit 0x08 leaves
    // 0x10.
    EXPECT_EQ(shader.GetShaderDef().rp[0].passFlags, 0x10);
    EXPECT_EQ(shader.GetShaderDef().rp[1].passFlags, 0x18) << "a pass not in use keeps its depth test";

    EMaterial red;
    red.vDiffuseColor = EVec4(1.0f, 0.0f, 0.0f, 1.0f);
    shader.ChangeMaterial(red);
    EXPECT_EQ(shader.GetMaterial().vDiffuseColor, red.vDiffuseColor);
    // The count covers everything since construction, so the coefficients were worked out once,
    // for the new material.
    EXPECT_EQ(shader.m_coefficientUpdates, 1);
}

TEST_F(EShaderTest, ACloneCarriesTheCountersAndIsNullWhenCreationFails)
{
    uint8_t order[2] = {0, 1};
    EShaderDef def = SequenceDef(order, 1, 2);
    EShader shader;
    shader.Create(def);
    // With one frame per texture a single update moves the index to 1, a value that a freshly
    // created shader would not have.
    shader.Update(0.1f);
    EShader* const clone = shader.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_textureSeqIdx, 1);
    EXPECT_EQ(clone->m_textureIdx, 1);
    EXPECT_NE(clone->m_pUpdate, nullptr) << "the clone animates on its own";
    _pGfx->Destroy(clone);

    const int32_t shaders = _pGfx->GetShaderCount();
    ContainerAllocFailAfter(0);
    EXPECT_EQ(shader.Clone(), nullptr);
    ContainerAllocFaultsOff();
    // A failed clone must not stay behind in the manager's count.
    EXPECT_EQ(_pGfx->GetShaderCount(), shaders);
}

TEST_F(EShaderTest, ADestroyedShaderCarriesTheDestroyedWord)
{
    alignas(EShader) unsigned char storage[sizeof(EShader)];
    // Built in local storage so that the destructor can be run by itself, without the memory being
    // given back. The word is then copied out as raw bytes, because no shader lives there any
    // more.
    EShader* const shader = new (storage) EShader;
    EXPECT_EQ(shader->m_validsig, 0x900DBEEFu);
    shader->~EShader();
    uint32_t word = 0;
    std::memcpy(&word, &shader->m_validsig, sizeof(word));
    EXPECT_EQ(word, 0xDEADBEEFu);
}
