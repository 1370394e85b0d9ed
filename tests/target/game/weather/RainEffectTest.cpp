// The rain that travels with the camera: where it stands when the camera is
// low under a roof (on the nearest open ground ahead, or hidden below the
// ground), forced rain, a point off the grid, switching the animation, the
// wind's tilt, the references it holds, and drawing without a window.
#include "target/game/weather/RainEffect.h"

#include "common/engine/core/EEngine.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/CameraRig.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kRainCharacter = 0x5201;
// SetUp maps a clip for this id alone. The two ids below have none until a test adds one, which is
// how a load still in progress is staged.
constexpr uint32_t kLightRain = 0x5202;
constexpr uint32_t kHeavyRain = 0x5203;
constexpr uint32_t kLaterRain = 0x5204;
constexpr int32_t kGrid = 24;
// Model sphere radius 2 at scaler 1.5.
constexpr float kRadius = 3.0f;

EVec3 Row(const EMat4& m, int r) { return {m[r][0], m[r][1], m[r][2]}; }
// Where the instance is drawn: the matrix's translation.
EVec3 Row3(const EMat4& m) { return Row(m, 3); }

class RainEffectTest : public LevelModelWorld {
protected:
    // The order matters: the engine, level and weather globals are set before a test first calls
    // Rain(), because the effect takes its level from the engine at construction. The old pointers
    // are kept so that TearDown can put them back.
    void SetUp() override
    {
        LevelModelWorld::SetUp();
        m_rig.Up();
        m_rig.AddSkeleton(kRainCharacter);
        m_rig.AddClip(kLightRain, 0.5f);
        m_model = AddModel("rain", {"wood"}, 1.5f);
        m_previousEngine = _pEngine;
        _pEngine = &Engine();
        Engine().SetCurrentLevel(&m_level);
        m_previousWeather = Globs::pWeatherManager;
        Globs::pWeatherManager = &m_weather;
        ASSERT_NE(cFixedWorld::CreateTheWorld(), nullptr);
        ASSERT_TRUE(GetFixedWorld()->SetSize(kGrid, kGrid, false));
        // The camera's room: grid tile (5, 5), roofed.
        Room(5, 5);
        // Draw places the rain from the current 3D window, so without this selection the instance
        // would stay where it was.
        m_window.Select(&m_rc);
    }
    void TearDown() override
    {
        // The effect goes first, while the model, the clips and the level it points to still
        // exist. The rest is undone roughly in reverse.
        m_rain.reset();
        cFixedWorld::ResetForTest();
        Globs::pWeatherManager = m_previousWeather;
        Engine().SetCurrentLevel(nullptr);
        _pEngine = m_previousEngine;
        m_rig.Down();
        LevelModelWorld::TearDown();
    }
    // The function's static engine outlives each test, so TearDown must clear its current level,
    // or it would keep pointing at a destroyed m_level.
    static EEngine& Engine()
    {
        static EEngine engine;
        return engine;
    }
    static void Room(int32_t x, int32_t y, bool roof = true)
    {
        GetFixedWorld()->SetRoom(CTilePt(x, y, 0), 1);
        if (roof) GetFixedWorld()->SetFlags(CTilePt(x, y, 0), 0x08);
    }
    // The camera at engine (x, y, z) looking along +x; the engine's x runs
    // along the grid's y.
    void Look(float x, float y, float z)
    {
        m_window.SetLookAt(EVec3(x, y, z), EVec3(x + 10.0f, y, z), EVec3(0.0f, 0.0f, 1.0f));
    }
    RainEffect& Rain()
    {
        if (!m_rain) m_rain = std::make_unique<RainEffect>(ResId("rain"), kRainCharacter, kLightRain);
        return *m_rain;
    }
    EVec3 DrawnAt()
    {
        Rain().Draw(&m_rc);
        EXPECT_NE(Rain().GetInstance(), nullptr);
        return Rain().GetInstance() ? Row3(Rain().GetInstance()->GetDrawMatrix()) : EVec3(0.0f);
    }

    CameraRig m_rig;
    ERModel* m_model = nullptr;
    EEngine* m_previousEngine = nullptr;
    ERLevel m_level;
    WeatherManager m_weather;
    WeatherManager* m_previousWeather = nullptr;
    LevelModelRC m_rc;
    E3DWindow m_window;
    std::unique_ptr<RainEffect> m_rain;
};

// Engine x 12.5 is grid y 12, clear of the roofed tile at 5, so the rain is pushed one sphere
// radius ahead and no further: 12.5 + 2 × 1.5 = 15.5.
TEST_F(RainEffectTest, TheInstanceIsMadeAtOnceWhenEverythingIsLoadedAndStandsOneRadiusAhead)
{
    Look(12.5f, 5.5f, 2.0f);
    ASSERT_NE(Rain().GetInstance(), nullptr);
    EXPECT_EQ(Rain().GetInstance()->m_pLevel, &m_level);
    EXPECT_FLOAT_EQ(Rain().GetRainModelRadius(), kRadius);
    const EVec3 p = DrawnAt();
    EXPECT_NEAR(p.x, 12.5f + kRadius, 1e-4f);
    EXPECT_NEAR(p.y, 5.5f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
}

// The camera stands in the roofed tile (5, 5), so its rain starts at 5.5 + 3 = 8.5 and is moved on
// from there. With rooms 3 and 5 ahead it moves 7, to 15.5, past both rooms although the tile 1
// ahead is open. A room 15 ahead leaves no place and the rain drops to z -100. A camera at 3.5 or
// forced rain skips the move.
TEST_F(RainEffectTest, UnderARoofTheRainMovesToTheNearestOpenGroundAheadOrHides)
{
    const struct {
        const char* what;
        float z;                    // camera height
        std::vector<int32_t> rooms;  // grid y of more roofed tiles in the camera's row
        bool forced;
        float x;  // expected rain x; y stays 5.5
        float rainZ;
    } cases[] = {
        {"all ahead outdoors", 2.0f, {}, false, 5.5f + kRadius + 1.0f, 2.0f},
        {"a room 3 and 5 ahead", 2.0f, {8, 10}, false, 5.5f + kRadius + 7.0f, 2.0f},
        {"a room 1 ahead", 2.0f, {6}, false, 5.5f + kRadius + 3.0f, 2.0f},
        {"a room 15 ahead", 2.0f, {20}, false, 5.5f + kRadius, -100.0f},
        {"the camera high", 3.5f, {}, false, 5.5f + kRadius, 3.5f},
        {"rain forced", 2.0f, {20}, true, 5.5f + kRadius, 2.0f},
    };
    for (const auto& c : cases) {
        for (int32_t y : c.rooms) Room(5, y);
        m_weather.SetForceRain(c.forced);
        Look(5.5f, 5.5f, c.z);
        const EVec3 p = DrawnAt();
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, 5.5f, 1e-4f) << c.what;
        EXPECT_NEAR(p.z, c.rainZ, 1e-4f) << c.what;
        // Room number 0 turns the tile back into open ground though its roof flag stays, so the
        // next case starts with the camera's room alone.
        for (int32_t y : c.rooms) GetFixedWorld()->SetRoom(CTilePt(5, y, 0), 0);
    }
}

TEST_F(RainEffectTest, ACameraOffTheGridStandsOnOpenGroundNotOnTheTileItsCoordinatesWrapTo)
{
    // Engine x 200 would wrap to grid y 0 in a tile point: make that tile a
    // roofed room, and the camera low.
    Room(5, 0);
    // At z 1 the roof would matter if grid y 0 were looked up. The expected 203.5 is the camera
    // plus one radius, with no extra step and no hiding.
    Look(200.5f, 5.5f, 1.0f);
    const EVec3 p = DrawnAt();
    EXPECT_NEAR(p.x, 200.5f + kRadius, 1e-3f);
    EXPECT_NEAR(p.z, 1.0f, 1e-4f);
    // Below the grid's first row.
    Look(5.5f, -3.5f, 1.0f);
    EXPECT_NEAR(DrawnAt().z, 1.0f, 1e-4f);
}

// SetRainRate parks a new clip as the blend animation, and Draw swaps it in once it has loaded.
// The clip already playing and id 0 are ignored, so no blend is pending and UpdateAssetLoad
// reports ready.
TEST_F(RainEffectTest, ANewAnimationHoldsTheDrawUntilItHasLoadedAndTheSameOrNoneChangesNothing)
{
    Look(12.5f, 5.5f, 2.0f);
    Rain().SetRainRate(kLightRain, 1.0f);
    Rain().SetRainRate(0, 1.0f);
    EXPECT_EQ(Rain().GetBlendAnimId(), 0u);
    EXPECT_EQ(Rain().GetBlendDuration(), 0.0f);
    EXPECT_TRUE(Rain().UpdateAssetLoad());

    Rain().SetRainRate(kHeavyRain, -2.0f);
    EXPECT_EQ(Rain().GetBlendAnimId(), kHeavyRain);
    EXPECT_EQ(Rain().GetBlendDuration(), 0.0f);
    // The camera moves 2 after this is read. An exactly equal x shows that Draw returned before
    // placing the rain, not that it placed it in the same spot.
    const EVec3 before = Row3(Rain().GetInstance()->GetDrawMatrix());
    Look(14.5f, 5.5f, 2.0f);
    Rain().Draw(&m_rc);
    EXPECT_EQ(Row3(Rain().GetInstance()->GetDrawMatrix()).x, before.x);
    EXPECT_EQ(Rain().GetAnimId(), kLightRain);

    // The load comes in: the clip is mapped with the reference asked for.
    ERAnim* const heavy = m_rig.AddClip(kHeavyRain, 0.5f);
    EXPECT_NEAR(DrawnAt().x, 14.5f + kRadius, 1e-4f);
    EXPECT_EQ(Rain().GetAnimId(), kHeavyRain);
    EXPECT_EQ(Rain().GetBlendAnimId(), 0u);
    EXPECT_GE(heavy->GetNumRefs(), 1);
}

TEST_F(RainEffectTest, AssetsStillLoadingSkipTheDrawAndTheInstanceIsMadeOnceTheyAreThere)
{
    Look(12.5f, 5.5f, 2.0f);
    RainEffect rain(ResId("rain"), kRainCharacter, kLaterRain);
    EXPECT_EQ(rain.GetInstance(), nullptr);
    EXPECT_FALSE(rain.UpdateAssetLoad());
    rain.Draw(&m_rc);
    EXPECT_EQ(rain.GetInstance(), nullptr);
    m_rig.AddClip(kLaterRain, 0.5f);
    rain.Draw(&m_rc);
    ASSERT_NE(rain.GetInstance(), nullptr);
    EXPECT_NEAR(Row3(rain.GetInstance()->GetDrawMatrix()).x, 12.5f + kRadius, 1e-4f);
}

TEST_F(RainEffectTest, WithoutALevelTheInstanceStaysUnplacedAndWithoutAWindowNothingIsDrawn)
{
    Engine().SetCurrentLevel(nullptr);
    RainEffect rain(ResId("rain"), kRainCharacter, kLightRain);
    ASSERT_NE(rain.GetInstance(), nullptr);
    EXPECT_EQ(rain.GetInstance()->m_pLevel, nullptr);
    EXPECT_EQ(rain.GetRainModelRadius(), RainEffect::kDefaultRainModelRadius);

    // A window destroyed while selected leaves none current.
    {
        // Selecting a second window and letting it go out of scope takes the selection from
        // m_window, so m_window must be selected again below before Draw can place anything.
        E3DWindow other;
        other.Select(&m_rc);
    }
    ASSERT_EQ(EWindow::GetCurrent3DWindow(), nullptr);
    const EVec3 before = Row3(rain.GetInstance()->GetDrawMatrix());
    rain.Draw(&m_rc);
    EXPECT_EQ(Row3(rain.GetInstance()->GetDrawMatrix()).x, before.x);
    m_window.Select(&m_rc);
    Look(50.0f, 5.5f, 2.0f);
    rain.Draw(&m_rc);
    EXPECT_NEAR(Row3(rain.GetInstance()->GetDrawMatrix()).x, 50.0f + RainEffect::kDefaultRainModelRadius, 1e-4f);
}

// Speed 100 lays the model's axis flat, and 50 gives half of that quarter turn: at 45 degrees both
// parts are 0.7071. With the wind direction set to +x, the +Z axis goes to -x.
TEST_F(RainEffectTest, TheWindTiltsTheRainFromStraightDownToAlongTheWind)
{
    const struct {
        float speed;
        EVec3 z;  // where the model's +Z axis goes
    } cases[] = {
        {100.0f, EVec3(-1.0f, 0.0f, 0.0f)},
        {50.0f, EVec3(-0.70710678f, 0.0f, -0.70710678f)},
    };
    m_weather.SetWindDirection(EVec3(1.0f, 0.0f, 0.0f));
    for (const auto& c : cases) {
        m_weather.SetWindSpeed(c.speed);
        Rain().SetWindAcceleration();
        const EMat4& m = Rain().GetWindRotMatrix();
        const EVec3 z = Row(m, 2);
        EXPECT_NEAR(z.x, c.z.x, 1e-4f) << c.speed;
        EXPECT_NEAR(z.y, c.z.y, 1e-4f) << c.speed;
        EXPECT_NEAR(z.z, c.z.z, 1e-4f) << c.speed;
        EXPECT_NEAR(Row(m, 0).Mag(), 1.0f, 1e-5f);
        EXPECT_EQ(Row3(m).Mag(), 0.0f);
        EXPECT_EQ(m[3][3], 1.0f);
    }
    // The tilt goes into the drawn matrix's rows.
    Look(12.5f, 5.5f, 2.0f);
    Rain().Draw(&m_rc);
    EXPECT_NEAR(Row(Rain().GetInstance()->GetDrawMatrix(), 2).z, -0.70710678f, 1e-4f);
}

TEST_F(RainEffectTest, DeletingTheEffectGivesBackEveryReferenceAndAnOvertakenBlendIsLetGo)
{
    ERAnim* const heavy = m_rig.AddClip(kHeavyRain, 0.5f);
    ERAnim* const light = static_cast<ERAnim*>(_animman.GetRef(kLightRain));
    ASSERT_NE(light, nullptr);
    // The counts are read before the first Rain() call builds the effect, so they are what its
    // destruction must return to.
    const int16_t modelRefs = m_model->GetNumRefs();
    const int16_t lightRefs = light->GetNumRefs();
    const int16_t heavyRefs = heavy->GetNumRefs();
    Look(12.5f, 5.5f, 2.0f);
    Rain().Draw(&m_rc);
    EXPECT_GT(m_model->GetNumRefs(), modelRefs);
    Rain().SetRainRate(kHeavyRain, 1.0f);
    EXPECT_EQ(heavy->GetNumRefs(), heavyRefs + 1);
    // This clip is not mapped, so the new blend stays pending. Asking for it releases the heavy
    // clip that had not been drawn yet, and the effect is then destroyed with a load still open.
    Rain().SetRainRate(kLaterRain, 1.0f);
    EXPECT_EQ(heavy->GetNumRefs(), heavyRefs);
    m_rain.reset();
    EXPECT_EQ(m_model->GetNumRefs(), modelRefs);
    EXPECT_EQ(light->GetNumRefs(), lightRefs);
    EXPECT_EQ(heavy->GetNumRefs(), heavyRefs);
}

}  // namespace
