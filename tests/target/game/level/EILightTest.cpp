// The light kinds: what each gives the grid, the mark a point light raises
// when it changes tile or lighting group, a window light's placement and
// size, a spot light's box, and each kind's stream.
#include "target/game/level/EILight.h"

#include "common/base/core/EStream.h"
#include "common/base/core/MathUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A side function whose data is the lighting group itself.
void GroupFromData(uintptr_t data, bool, int16_t& roomId, int16_t& lightingGroup)
{
    // Both outputs get the same number, so GetRoomId in these tests also tells which side's group
    // the light took.
    roomId = int16_t(data);
    lightingGroup = int16_t(data);
}

// A window between two lighting groups, turned a quarter to the left and
// standing at (10, 20, 0).
class TestWindow : public EInstance {
public:
    TestWindow(int16_t thisGroup, int16_t otherGroup, EPortalType type)
    {
        RegisterThisSideFn(uintptr_t(thisGroup), &GroupFromData);
        RegisterOtherSideFn(uintptr_t(otherGroup), &GroupFromData);
        SetPortalType(type);
    }
    void GetOrient(EMat4& m) override
    {
        // From the identity, the local x axis is turned to world +y and the local y axis to world
        // -x. A step of 0.8 along local y therefore moves a light from x 10 to 9.2.
        m.Id();
        m.d[0] = 0.0f;
        m.d[1] = 1.0f;
        m.d[4] = -1.0f;
        m.d[5] = 0.0f;
        m.d[12] = 10.0f;
        m.d[13] = 20.0f;
    }
};

TEST(EILightTest, APointLightMarksAChangeOnlyForAnotherTileOrLightingGroup)
{
    EIPointLight light;
    light.SetPosition(EVec3(3.9f, 7.0f, 1.0f));
    // Placing the light for the first time can raise the mark, so it is cleared before the move
    // under test. The mark is static and shared by all lights.
    EILight::SetHaveLightsChanged(false);
    // All three coordinates change, but x and y stay in tile (3, 7). The new position is still
    // stored, and the change of height does not raise the mark.
    light.SetPosition(EVec3(3.95f, 7.5f, 2.0f));
    EXPECT_FALSE(EILight::HaveLightsChanged()) << "same tile";
    EXPECT_EQ(light.m_vPos, EVec3(3.95f, 7.5f, 2.0f));
    light.SetPosition(EVec3(4.0f, 7.5f, 2.0f));
    EXPECT_TRUE(EILight::HaveLightsChanged());
    EXPECT_EQ(light.m_xLoc, 4);

    EILight::SetHaveLightsChanged(false);
    light.RegisterThisSideFn(3, &GroupFromData);
    // The position is the same as before, so only the new group from the side function can raise
    // the mark.
    light.SetPosition(EVec3(4.0f, 7.5f, 2.0f));
    EXPECT_TRUE(EILight::HaveLightsChanged()) << "another lighting group";
    EXPECT_EQ(light.GetRoomId(), 3);

    // Toward zero: -0.5 lies in tile 0 like 0.5.
    light.SetPosition(EVec3(0.5f, 0.5f, 0.0f));
    EILight::SetHaveLightsChanged(false);
    light.SetPosition(EVec3(-0.5f, -0.5f, 0.0f));
    EXPECT_FALSE(EILight::HaveLightsChanged());
    EILight::SetHaveLightsChanged(false);
}

TEST(EILightTest, APointLightsColourTakesTheRoomScaleUnlessItIsAllOnesOrAllZeros)
{
    // The unscaled colour is (0.2, 0.3, 0.5) x 2 = (0.4, 0.6, 1.0). A scale of all zeros is taken
    // as no scale and leaves it alone, yet a zero in one channel does count: (1, 1, 0) takes the
    // blue to 0.
    const struct {
        EVec3 scale;
        EVec3 colour;
    } cases[] = {
        {EVec3(1.0f), EVec3(0.4f, 0.6f, 1.0f)},
        {EVec3(0.0f), EVec3(0.4f, 0.6f, 1.0f)},
        {EVec3(0.5f, 1.0f, 1.0f), EVec3(0.2f, 0.6f, 1.0f)},
        {EVec3(1.0f, 1.0f, 0.0f), EVec3(0.4f, 0.6f, 0.0f)},
    };
    for (const auto& c : cases) {
        EIPointLight light;
        light.SetPosition(EVec3(5.0f, 6.0f, 2.0f));
        light.SetColor(EVec3(0.2f, 0.3f, 0.5f));
        light.SetIntensity(2.0f);
        light.m_falloffEndDistance = 12.0f;
        light.SetIntensityScale(c.scale);
        // The direction starts at 9 so that the zeros expected below must have been written by the
        // call.
        EVec3 direction(9.0f), position, colour;
        float radius = 0.0f;
        light.LightingParameters(direction, radius, position, colour);
        EXPECT_EQ(colour, c.colour) << c.scale.x << " " << c.scale.z;
        // The radius is a quarter of the falloff end: 12 / 4 = 3.
        EXPECT_EQ(radius, 3.0f);
        EXPECT_EQ(position, EVec3(5.0f, 6.0f, 2.0f));
        EXPECT_EQ(direction, EVec3(0.0f));
    }

    // Kinds the grid does not file answer nothing.
    EISpotLight spot;
    EIPointAmbLight pointAmbient;
    for (EILight* light : {static_cast<EILight*>(&spot), static_cast<EILight*>(&pointAmbient)}) {
        EXPECT_EQ(light->GetLightType(), EILight::eNoLight);
        // The nines are markers. Finding them unchanged shows that the call wrote nothing to the
        // colour or the radius.
        EVec3 direction(9.0f), position(9.0f), colour(9.0f);
        float radius = 9.0f;
        light->LightingParameters(direction, radius, position, colour);
        EXPECT_EQ(colour, EVec3(9.0f));
        EXPECT_EQ(radius, 9.0f);
    }
}

TEST(EILightTest, FullIntensityFallsWithTheSquareOfTheHorizontalDistance)
{
    // The factor is (20 / 4d) squared, with d the horizontal distance. At (1.5, 2) d is 2.5, so
    // the factor is 4 and 4 x 0.8 = 3.2 is cut to 1. Height plays no part, as the first row's z of
    // 9 shows. Where d is 0 the intensity is handed back as it is, even at 3.
    const struct {
        float intensity;
        bool falloff;
        EVec3 at;
        float out;
    } cases[] = {
        {0.0f, true, EVec3(5.0f, 0.0f, 9.0f), 0.5f},    // 0 counts as 0.5; (20 / 20)^2
        {0.8f, true, EVec3(10.0f, 0.0f, 0.0f), 0.2f},   // (20 / 40)^2 x 0.8
        {0.8f, true, EVec3(1.5f, 2.0f, 0.0f), 1.0f},    // 4 x 0.8, clamped
        {0.8f, false, EVec3(30.0f, 0.0f, 0.0f), 0.8f},  // no falloff
        {3.0f, true, EVec3(0.0f, 0.0f, 7.0f), 3.0f},    // right below: unclamped
    };
    for (const auto& c : cases) {
        EIPointLight light;
        light.SetIntensity(c.intensity);
        light.m_distanceFalloffEnabled = c.falloff;
        float out = -1.0f;
        light.CalcFullIntensityLightOnPoint(c.at, out);
        EXPECT_FLOAT_EQ(out, c.out) << c.at.x << " " << c.at.y;
    }
}

TEST(EILightTest, AWindowLightStandsBeforeItsWindowAndIsSizedForTheSideItLights)
{
    // The light stands 0.8 off the window, on the side it lights: flipping moves it from x 9.2 to
    // 10.8. Its height comes from the window type, while the falloff end and the intensity depend
    // on both type and side. A type without sizes of its own keeps the values the light was
    // constructed with, at height 0.
    const struct {
        EPortalType type;
        bool flip;
        EVec3 position;
        float falloffEnd;
        float intensity;
    } cases[] = {
        {ePortalStandardWindow, false, EVec3(9.2f, 20.0f, 2.0f), 7.0f, 0.24f},  // lights the outside
        {ePortalStandardWindow, true, EVec3(10.8f, 20.0f, 2.0f), 14.0f, 0.4f},  // lights the inside
        {ePortalSmallHigh, true, EVec3(10.8f, 20.0f, 2.5f), 8.0f, 0.4f},
        {ePortalFullLength, false, EVec3(9.2f, 20.0f, 1.0f), 12.0f, 0.28f},
        {ePortalNone, false, EVec3(9.2f, 20.0f, 0.0f), 7.0f, 0.24f},  // as constructed
    };
    for (const auto& c : cases) {
        TestWindow window(0, 2, c.type);
        EIPortalPointLight light;
        light.SetPortal(&window, c.flip);
        EVec3 p;
        light.GetPosition(p);
        EXPECT_NEAR(p.x, c.position.x, 1e-5f) << c.type << c.flip;
        EXPECT_NEAR(p.y, c.position.y, 1e-5f) << c.type << c.flip;
        EXPECT_EQ(p.z, c.position.z) << c.type << c.flip;
        EXPECT_EQ(light.GetFalloffEnd(), c.falloffEnd) << c.type << c.flip;
        EXPECT_EQ(light.GetIntensity(), c.intensity) << c.type << c.flip;
        // Unflipped, the light belongs to the window's this side, group 0; flipped, it belongs to
        // the other side, group 2.
        EXPECT_EQ(light.GetRoomId(), c.flip ? 2 : 0);
        EXPECT_TRUE(light.IsEnabled());
    }

    TestWindow window(0, 2, ePortalStandardWindow);
    EIPortalPointLight light;
    light.SetColor(EVec3(1.0f, 0.5f, 0.25f));
    light.SetPortal(&window, false);
    EVec3 direction, position, colour;
    float radius = 0.0f;
    light.LightingParameters(direction, radius, position, colour);
    // The colour is scaled by the intensity of 0.24 that SetPortal chose, and the radius is again
    // a quarter of the falloff end: 7 / 4 = 1.75.
    EXPECT_EQ(colour, EVec3(0.24f, 0.12f, 0.06f));
    EXPECT_EQ(radius, 1.75f);
    EXPECT_FLOAT_EQ(light.GetLumina(), 1.75f * 1.75f * 0.24f);
    light.Enable(false);
    EXPECT_FALSE(light.IsEnabled());

    // With the same group on both sides there is nowhere for light to pass between, so the light
    // gives black and reports itself off.
    TestWindow inner(3, 3, ePortalStandardWindow);
    EIPortalPointLight closed;
    closed.SetPortal(&inner, false);
    closed.LightingParameters(direction, radius, position, colour);
    EXPECT_EQ(colour, EVec3(0.0f)) << "both sides in one group";
    EXPECT_FALSE(closed.IsEnabled());
    EXPECT_EQ(closed.GetLightType(), EILight::ePortalLight);
    EILight::SetHaveLightsChanged(false);
}

TEST(EILightTest, ASpotLightsBoxStopsAtItsPositionWhereTheConeCannotReach)
{
    EISpotLight spot;
    spot.m_vPos = EVec3(1.0f, 2.0f, 3.0f);
    spot.m_vDir = EVec3(0.0f, 0.0f, -1.0f);
    spot.m_falloffEndAngle = ANGLE_DTOR(45.0f);
    spot.Setup();
    // The box reaches 20 each way from the position: x from 1 - 20 = -19 to 1 + 20 = 21. The cone
    // points straight down and cannot reach above itself, so the top stays at the light's own z of
    // 3 instead of 23.
    EXPECT_EQ(spot.GetBounds()->vMin, EVec3(-19.0f, -18.0f, -17.0f));
    EXPECT_EQ(spot.GetBounds()->vMax, EVec3(21.0f, 22.0f, 3.0f));
    // The angles are those of the whole cone, so the cosines are taken of half of each: 45 gives
    // 22.5. The start angle is untouched here, and its constructed 30 gives 15.
    EXPECT_FLOAT_EQ(spot.m_cosFalloffEndAngle, MathCos(ANGLE_DTOR(22.5f)));
    EXPECT_FLOAT_EQ(spot.m_cosFalloffStartAngle, MathCos(ANGLE_DTOR(15.0f)));

    // Along +x with a narrow cone: nothing behind it, nothing off the axis
    // is cut, since a cone of 90 degrees or less never reaches 90 + half.
    spot.m_vDir = EVec3(1.0f, 0.0f, 0.0f);
    spot.Setup();
    // Only the low x side is cut, to the position's 1. Both y and z keep their full 20 either way.
    EXPECT_EQ(spot.GetBounds()->vMin, EVec3(1.0f, -18.0f, -17.0f));
    EXPECT_EQ(spot.GetBounds()->vMax, EVec3(21.0f, 22.0f, 23.0f));

    constexpr float kMax = std::numeric_limits<float>::max();
    EIPointLight point;
    // Without falloff the light has no end, so Setup opens its box to the largest float. The
    // directional light below has such a box without a call to Setup.
    point.m_distanceFalloffEnabled = 0;
    point.Setup();
    EXPECT_EQ(point.GetBounds()->vMax, EVec3(kMax));
    EIDirLight sun;
    EXPECT_EQ(sun.GetBounds()->vMin, EVec3(-kMax));
}

// Sets the read versions of a light's chain for one read and puts them back.
struct LightReadVersions {
    // The instance part is set to version 1 in every case, and only the light kinds take the
    // version asked for. The type infos are static, so the destructor puts them back however the
    // scope is left.
    explicit LightReadVersions(uint16_t own)
    {
        EInstance::m_typeInfo.SetReadVersion(1);
        for (const ETypeInfo* t : kinds) t->SetReadVersion(own);
    }
    ~LightReadVersions()
    {
        EInstance::m_typeInfo.SetReadVersion(ETypeInfo::kNoReadVersion);
        for (const ETypeInfo* t : kinds) t->SetReadVersion(ETypeInfo::kNoReadVersion);
    }
    // The whole family is listed, base and derived, so one object serves the read of any kind. The
    // member is initialised before the constructor's body walks it.
    const ETypeInfo* kinds[7] = {&EILight::m_typeInfo,         &EIAmbLight::m_typeInfo,  &EIDirLight::m_typeInfo,
                                 &EIPointAmbLight::m_typeInfo, &EIPointLight::m_typeInfo, &EIPortalPointLight::m_typeInfo,
                                 &EISpotLight::m_typeInfo};
};

// The two byte counts go back to the caller, because a read that stops short raises no stream
// error; only comparing them shows it. A failed ASSERT leaves just this function, so the caller
// carries on with the counts it had.
template <class T>
void RoundTrip(const T& written, T& read, uint16_t version, uint32_t& consumed, uint32_t& length)
{
    EMemoryWriteStream out;
    written.Write(out);
    ASSERT_FALSE(out.HasError());
    length = out.GetLength();
    std::vector<uint8_t> bytes(length);
    ASSERT_TRUE(out.CopyOut(bytes.data(), 0, length));
    // This must stay alive until Read returns. Writing is already finished, so the versions affect
    // the read alone.
    LightReadVersions v(version);
    EMemoryReadStream in(bytes.data(), length);
    read.Read(in);
    EXPECT_FALSE(in.HasError());
    consumed = uint32_t(in.GetPos());
}

void FillLight(EILight& l)
{
    l.m_instanceId = 77;
    l.m_on = 0;
    l.m_shadows = 0;
    l.m_sourceCastsShadows = 1;
    // A fresh light has an intensity of 1, so 0.7 can only come from the stream.
    l.SetIntensity(0.7f);
    l.SetColor(EVec3(0.1f, 0.2f, 0.3f));
}

void ExpectLight(const EILight& l, const char* kind)
{
    EXPECT_EQ(l.m_instanceId, 77u) << kind;
    EXPECT_EQ(l.m_on, 0) << kind;
    EXPECT_EQ(l.m_shadows, 0) << kind;
    EXPECT_EQ(l.m_sourceCastsShadows, 1) << kind;
    EXPECT_EQ(l.GetIntensity(), 0.7f) << kind;
    EXPECT_EQ(l.GetColor(), EVec3(0.1f, 0.2f, 0.3f)) << kind;
}

TEST(EILightTest, EachKindReadsBackWhatItWrote)
{
    uint32_t consumed = 0, length = 0;
    {
        EIAmbLight w, r;
        FillLight(w);
        RoundTrip(w, r, 0, consumed, length);
        ExpectLight(r, "ambient");
        EXPECT_EQ(consumed, length);
        // That is 63 bytes in all. The first 40 are the instance part, which the last block of
        // this test reads on its own.
        EXPECT_EQ(length, 40u + 3 + 4 + 12 + 4) << "the instance, three flags, intensity, colour, source";
    }
    {
        EIDirLight w, r;
        FillLight(w);
        w.SetDir(EVec3(0.0f, 0.6f, -0.8f));
        RoundTrip(w, r, 0, consumed, length);
        ExpectLight(r, "directional");
        EXPECT_EQ(r.GetDir(), EVec3(0.0f, 0.6f, -0.8f));
        EXPECT_EQ(consumed, length);
    }
    {
        EIPointAmbLight w, r;
        FillLight(w);
        w.m_vPos = EVec3(4.0f, 5.0f, 6.0f);
        w.m_falloffStartDistance = 2.0f;
        w.m_falloffEndDistance = 3.0f;
        w.m_distanceFalloffEnabled = 0;
        RoundTrip(w, r, 0, consumed, length);
        ExpectLight(r, "point ambient");
        EXPECT_EQ(r.m_vPos, EVec3(4.0f, 5.0f, 6.0f));
        EXPECT_EQ(r.m_falloffStartDistance, 2.0f);
        EXPECT_EQ(r.m_falloffEndDistance, 3.0f);
        EXPECT_EQ(r.m_distanceFalloffEnabled, 0);
        EXPECT_EQ(consumed, length);
    }
    {
        EIPointLight w, r;
        FillLight(w);
        w.m_vPos = EVec3(4.5f, 5.0f, 6.0f);
        w.m_falloffEndDistance = 3.0f;
        RoundTrip(w, r, 0, consumed, length);
        ExpectLight(r, "point");
        EXPECT_EQ(r.m_vPos, EVec3(4.5f, 5.0f, 6.0f));
        EXPECT_EQ(r.m_falloffEndDistance, 3.0f);
        // The x of 4.5 lies in tile 4, but reading sets the position without working out the tile,
        // so m_xLoc keeps its starting 0.
        EXPECT_EQ(r.m_xLoc, 0) << "a point light's position is taken as it is";
        EXPECT_EQ(consumed, length);
    }
    {
        EIPortalPointLight w, r;
        FillLight(w);
        w.SetPosition(EVec3(4.5f, 5.0f, 6.0f));
        RoundTrip(w, r, 0, consumed, length);
        ExpectLight(r, "window");
        EVec3 p;
        r.GetPosition(p);
        EXPECT_EQ(p, EVec3(4.5f, 5.0f, 6.0f));
        EXPECT_EQ(r.m_xLoc, 4) << "a window light's position is applied as a move";
        EXPECT_EQ(consumed, length);
    }
    {
        EISpotLight w, r;
        FillLight(w);
        w.m_vDir = EVec3(1.0f, 0.0f, 0.0f);
        w.m_vPos = EVec3(7.0f, 8.0f, 9.0f);
        w.m_falloffEndAngle = 1.5f;
        w.m_distanceFalloffEnabled = 0;
        RoundTrip(w, r, 0, consumed, length);
        ExpectLight(r, "spot");
        EXPECT_EQ(r.m_vDir, EVec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(r.m_vPos, EVec3(7.0f, 8.0f, 9.0f));
        EXPECT_EQ(r.m_falloffEndAngle, 1.5f);
        EXPECT_EQ(r.m_falloffStartAngle, ANGLE_DTOR(30.0f));
        EXPECT_EQ(r.m_distanceFalloffEnabled, 0);
        EXPECT_EQ(consumed, length);
    }
    {
        // Another version of the kinds: the instance's fields alone.
        EIDirLight w, r;
        FillLight(w);
        // With version 1 the light kinds take nothing from the stream: 40 bytes are read and the
        // rest is left. The intensity therefore stays at the constructed 1 and not the 0.7
        // written.
        RoundTrip(w, r, 1, consumed, length);
        EXPECT_EQ(consumed, 40u);
        EXPECT_EQ(r.m_instanceId, 77u);
        EXPECT_EQ(r.GetIntensity(), 1.0f);
    }
    // Moving a light, as the window light's read does, can raise the shared mark, so it is cleared
    // for the tests that follow.
    EILight::SetHaveLightsChanged(false);
}

}  // namespace
