// Pictures of the effects drawn by the console's renderer on our
// rasteriser, written as PNGs and checked at named pixels: a ring emitter's
// sparks in front of a camera, and the previous frame drawn back over the
// screen. The emitter and its white texture are read by the resource
// managers from a disc built at test time.
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/ngc/ENgcFrameEffects.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/resource/PictureKindsWorld.h"
#include "tools/EffectsWriter.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using EI = FastParticleEmitterInitLayout;
using PB = FastParticleBirthLayout;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 528;
constexpr int kSparks = 16;

std::vector<uint8_t> WhiteTextureEntry()
{
    const TextureFields f = TextureFieldsOf(4, 4, 32, 1);
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildTextureEntry("", f, std::vector<uint8_t>(size_t(TextureTexelBytes(f)), 0xFF), {}, entry).Ok());
    return entry;
}

// 16 sparks at rest on a ring of radius 1, white, nearly opaque, drawn
// additively with the white texture, emitted once.
std::vector<uint8_t> RingEmitterEntry()
{
    EmitterInitRecord emitter;
    emitter.Set<EI::m_particleLifetime>(10.0f);
    emitter.Set<EI::m_initialSize>(0.15f);
    emitter.Set<EI::m_burstPeriod>(-1.0f);
    emitter.Set<EI::m_particleReservoir>(int16_t(-1));
    emitter.Set<EI::m_maxParticles>(int16_t(kSparks));
    emitter.Set<EI::m_burstParticleCount>(int16_t(kSparks));
    emitter.Set<EI::m_minRadius>(1.0f);
    emitter.Set<EI::m_flags>(0x80u);
    emitter.Set<EI::m_flags2>(0x2u);
    emitter.Set<EI::m_textureID>(Id("white"));
    ParticleBirthRecord particle;
    for (uint32_t c = 0; c < 4; ++c) {
        particle.SetAt<PB::RGBA0>(c, c == 3 ? 127.0f : 255.0f);
        particle.SetAt<PB::RGBAmax>(c, c == 3 ? 127.0f : 255.0f);
    }
    particle.Set<PB::MaxSize>(10.0f);
    particle.Set<PB::AlphaIn0>(1000.0f);
    particle.Set<PB::offsetU>(1.0f);
    particle.Set<PB::offsetV>(1.0f);
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildEffectsEmitterEntry("ring", 3, particle, emitter, entry).Ok());
    return entry;
}

class EffectsPicturesTest : public PictureKindsWorld {
protected:
    EffectsPicturesTest() : PictureKindsWorld(int(kWidth), int(kHeight)) {}

    void SetUp() override
    {
        PictureKindsWorld::SetUp();
        static const bool started = (Effects::FastParticleEmitter::InitModule(), true);
        ASSERT_TRUE(started);
        Effects::EffectsManager::ResetForTest();
        ASSERT_TRUE(Effects::EffectsManager::GetSingleton()->Initialize());
        StartKinds({KindEntry("textures", "white", WhiteTextureEntry()),
                    KindEntry("effectsEmitters", "ring", RingEmitterEntry())});
        g_effectsEmitterMan.Init("effectsEmitters");
        ClearTo({0, 0, 0, 255});
    }
    void TearDown() override
    {
        Effects::EffectsManager::ResetForTest();
        g_effectsEmitterMan.Shutdown();
        PictureKindsWorld::TearDown();
    }
};

TEST_F(EffectsPicturesTest, ARingOfSparksLightsItsProjectedCentresAndLeavesBlackBetween)
{
    REffectsEmitter* const ring = g_effectsEmitterMan.AddRef("ring");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(ring->GetTexture(), nullptr);
    Effects::EffectsManager& manager = *Effects::EffectsManager::GetSingleton();
    Effects::FastParticleEmitter* const sparks = manager.CreateEffect(*ring, nullptr);
    g_effectsEmitterMan.DelRef(ring, ENABLE_CACHING);
    ASSERT_NE(sparks, nullptr);
    Effects::SetSeed2(5);
    manager.Update(0.02f);
    ASSERT_EQ(sparks->GetLiveParticles(), kSparks);

    // The camera 5 units above the ring's plane, looking down at its centre.
    E3DWindow window;
    window.SetProjection(60.0f, float(kWidth) / float(kHeight), 0.5f, 100.0f);
    window.SetLookAt(EVec3(0.0f, 0.0f, 5.0f), EVec3(0.0f), EVec3(0.0f, 1.0f, 0.0f));
    ENgcRC rc;
    rc.Init(RC_IMMEDIATE);
    window.Select(&rc);
    sparks->Render(&rc);
    rc.Terminate();
    const PngImage png = WriteAndReadEfb("effects-spark-ring", kWidth, kHeight);
    ASSERT_TRUE(png.ok);

    const auto pixelAt = [&](float angle, float radius) {
        EVec2 at(0.0f, 0.0f);
        EXPECT_TRUE(window.TransformToScreen(EVec3(radius * std::cos(angle), -radius * std::sin(angle), 0.0f), at));
        return PixelOf(png, uint32_t(at.x * float(kWidth)), uint32_t(at.y * float(kHeight)));
    };
    constexpr float kStep = 6.2831853f / kSparks;
    for (int i = 0; i < kSparks; ++i) {
        const Rgb centre = pixelAt(kStep * float(i), 1.0f);
        EXPECT_GE(centre.r, 240) << "spark " << i;
        EXPECT_EQ(centre.r, centre.g) << "white, spark " << i;
        EXPECT_EQ(centre.g, centre.b) << "white, spark " << i;
        EXPECT_EQ(pixelAt(kStep * (float(i) + 0.5f), 1.0f), (Rgb{0, 0, 0})) << "between sparks " << i << " and the next";
    }
    EXPECT_EQ(pixelAt(0.0f, 0.0f), (Rgb{0, 0, 0})) << "the ring's centre";
    EXPECT_EQ(pixelAt(0.0f, 1.5f), (Rgb{0, 0, 0})) << "outside the ring";
}

// A frame of horizontal and vertical colour ramps in red and green, with
// blue on in every other column, copied at half size as the renderer copies
// the previous frame, then drawn back by the overlay.
class PrevFramePictureTest : public EffectsPicturesTest {
protected:
    static Rgb Gradient(uint32_t x, uint32_t y)
    {
        return {int(x * 255 / (kWidth - 1)), int(y * 255 / (kHeight - 1)), (x & 1) ? 255 : 0};
    }
    // The ramps written into the embedded buffer as the renderer would leave
    // a drawn frame.
    static void DrawGradientFrame()
    {
        uint32_t* const efb = const_cast<uint32_t*>(GXGetEmbeddedColorForHost());
        for (uint32_t y = 0; y < kHeight; ++y) {
            for (uint32_t x = 0; x < kWidth; ++x) {
                const Rgb c = Gradient(x, y);
                efb[size_t(y) * GX_EFB_WIDTH + x] = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | 0xFF;
            }
        }
    }
};

TEST_F(PrevFramePictureTest, ThePreviousFrameIsDrawnBackAtHalfResolution)
{
    NGCRendererAAImpl& aa = _pNgcRend->m_aaImpl;
    aa.Init();
    ASSERT_NE(aa.GetPreviousFrameBuffer(nullptr, nullptr), nullptr);
    const bool was = aa.EnablePrevFrameCopy(true);
    DrawGradientFrame();
    aa.EndFrame();
    aa.EnablePrevFrameCopy(was);
    ASSERT_EQ(PixelOf(WriteAndReadEfb("effects-prev-frame-cleared", kWidth, kHeight), 320, 264), (Rgb{0, 0, 0}));

    DrawPrevFrameBufferToScreen();
    const PngImage png = WriteAndReadEfb("effects-prev-frame", kWidth, kHeight);
    ASSERT_TRUE(png.ok);
    // RGB565 keeps 5 or 6 bits, and each texel is the mean of a 2 x 2 block
    // filtered again when drawn back: a few steps of the ramp either way.
    constexpr int kTolerance = 12;
    // Half resolution: each texel took the mean of a blue and a black
    // column, so blue is half on everywhere.
    for (const auto& [x, y] : {std::pair{20u, 20u}, {320u, 264u}, {601u, 500u}, {100u, 400u}, {501u, 60u}}) {
        const Rgb expected = Gradient(x, y);
        const Rgb got = PixelOf(png, x, y);
        EXPECT_NEAR(got.r, expected.r, kTolerance) << x << ", " << y;
        EXPECT_NEAR(got.g, expected.g, kTolerance) << x << ", " << y;
        EXPECT_NEAR(got.b, 128, kTolerance) << x << ", " << y;
    }
}

TEST_F(PrevFramePictureTest, DrawingThePreviousFrameRestoresTheCacheButForMatrixAndProjection)
{
    NGCRendererAAImpl& aa = _pNgcRend->m_aaImpl;
    aa.Init();
    ENgcRenderStateCache& cache = _pNgcRend->GetRenderStateCache();
    cache.SetViewport(10.0f, 20.0f, 300.0f, 200.0f, 0.1f, 0.9f);
    cache.SetScissor(5, 6, 7, 8);
    cache.SetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    cache.alphaCompareMode.comp0 = GX_GREATER;
    cache.alphaCompareMode.ref0 = 77;
    cache.geometryModes = 0x8 | 0x2;
    cache.rasterModes = 0x48;
    cache.currentMtx = GX_PNMTX0;
    cache.SetProjType(E_NGCRS_PROJSCREEN);
    cache.Apply(false);
    const ENgcRenderStateCache before = cache;
    DrawPrevFrameBufferToScreen();
    EXPECT_EQ(std::memcmp(&cache.viewport, &before.viewport, sizeof cache.viewport), 0);
    EXPECT_EQ(std::memcmp(&cache.scissor, &before.scissor, sizeof cache.scissor), 0);
    EXPECT_EQ(std::memcmp(&cache.zMode, &before.zMode, sizeof cache.zMode), 0);
    EXPECT_EQ(std::memcmp(&cache.alphaCompareMode, &before.alphaCompareMode, sizeof cache.alphaCompareMode), 0);
    EXPECT_EQ(cache.geometryModes, before.geometryModes);
    EXPECT_EQ(cache.rasterModes, before.rasterModes);
    EXPECT_EQ(cache.currentMtx, GX_PNMTX4);
    EXPECT_EQ(cache.projType, E_NGCRS_PROJNORMAL);
    EXPECT_EQ(cache.modified & (ENgcRenderStateCache::kModifiedAny | ENgcRenderStateCache::kProjection),
              ENgcRenderStateCache::kModifiedAny | ENgcRenderStateCache::kProjection);
}

}  // namespace
