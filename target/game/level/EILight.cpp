/*
 * Stores, restores and evaluates the level's lights and works out the box each can reach. Writing
 * and reading run from the base outward: the instance's fields, the light's, then the kind's own,
 * in an order both directions must share. The boxes and a spot light's cosines come from Setup,
 * which Init runs again. A window light takes its sides, place and strength from the window it is
 * bound to, then moves through the point light's SetPosition, the one place here that raises the
 * shared lights-changed mark.
 */
#include "target/game/level/EILight.h"

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/Numeric.h"
#include "common/base/core/StreamOperators.h"

#include <limits>

ESTORABLE_DEFINE(EILight)
ESTORABLE_DEFINE(EIAmbLight)
ESTORABLE_DEFINE(EIDirLight)
ESTORABLE_DEFINE(EIPointAmbLight)
ESTORABLE_DEFINE(EIPointLight)
ESTORABLE_DEFINE(EIPortalPointLight)
ESTORABLE_DEFINE(EISpotLight)

namespace {

// A window light's reach and strength, lighting the outside and the inside.
constexpr float c_outerRegular[2] = {7.0f, 14.0f};
constexpr float c_outerSmall[2] = {6.0f, 8.0f};
constexpr float c_outerLarge[2] = {12.0f, 24.0f};
constexpr float c_intensityRegular[2] = {0.24f, 0.4f};
constexpr float c_intensitySmall[2] = {0.22f, 0.4f};
constexpr float c_intensityLarge[2] = {0.28f, 0.4f};

// How far in front of the window plane a window light stands.
constexpr float _portalOffset = 0.8f;

EVec3 Product(const EVec3& a, const EVec3& b) { return EVec3(a.x * b.x, a.y * b.y, a.z * b.z); }

// Each class passes its own type info, so the base part and the derived part of one light are
// gated separately. For another version the fields keep the values they already had.
bool ReadsOwnFields(const ETypeInfo& type) { return type.GetReadVersion() == 0; }

EStream& ReadFlag(EStream& s, uint8_t& flag)
{
    // Going through a bool matches the form the writers put in the stream and leaves exactly 0 or
    // 1 in the byte.
    bool b = false;
    s >> b;
    flag = b ? 1 : 0;
    return s;
}

// A box of half-size the falloff end around the position, or everywhere
// without distance falloff.
EBound3 FalloffBounds(const EVec3& position, float falloffEnd, bool falloff)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    // The lower corner is the negated maximum, since the float type's min() is its smallest
    // positive value, not its lowest.
    if (!falloff) return EBound3(EVec3(-kMax), EVec3(kMax));
    EBound3 b;
    b.Compute(position, falloffEnd);
    return b;
}

// Position, falloff start and end, and whether the light falls off.
void WritePointFields(EStream& s, const EVec3& position, float start, float end, uint8_t falloff)
{
    s << position << start << end << (falloff != 0);
}

// Has to mirror WritePointFields field for field; a swap would silently exchange, say, the start
// and end distances.
void ReadPointFields(EStream& s, EVec3& position, float& start, float& end, uint8_t& falloff)
{
    s >> position >> start >> end;
    ReadFlag(s, falloff);
}

}  // namespace

void EILight::Write(EStream& s) const
{
    EInstance::Write(s);
    s << (m_on != 0) << (m_shadows != 0) << (m_sourceCastsShadows != 0) << m_intensity << m_vColor << m_pSource;
}

void EILight::Read(EStream& s)
{
    EInstance::Read(s);
    if (!ReadsOwnFields(m_typeInfo)) return;
    ReadFlag(s, m_on);
    ReadFlag(s, m_shadows);
    ReadFlag(s, m_sourceCastsShadows);
    s >> m_intensity >> m_vColor >> m_pSource;
}

void EILight::SetUnboundedBounds() { SetBounds(FalloffBounds(EVec3(0.0f), 0.0f, false)); }

void EIAmbLight::LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour)
{
    direction = EVec3(0.0f);
    radius = 0.0f;
    position = EVec3(0.0f);
    colour = m_vColor * m_intensity;
}

void EIAmbLight::CalcLightOnPoint(const EVec3&, EVec3& out) { out = IsEnabled() ? m_vColor * m_intensity : EVec3(0.0f); }

void EIDirLight::Write(EStream& s) const
{
    EILight::Write(s);
    s << m_vDir;
}

void EIDirLight::Read(EStream& s)
{
    EILight::Read(s);
    if (ReadsOwnFields(m_typeInfo)) s >> m_vDir;
}

void EIDirLight::LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour)
{
    direction = m_vDir;
    radius = 0.0f;
    position = EVec3(0.0f);
    colour = m_vColor * m_intensity;
}

void EIPointAmbLight::Write(EStream& s) const
{
    EILight::Write(s);
    WritePointFields(s, m_vPos, m_falloffStartDistance, m_falloffEndDistance, m_distanceFalloffEnabled);
}

void EIPointAmbLight::Read(EStream& s)
{
    EILight::Read(s);
    if (ReadsOwnFields(m_typeInfo))
        ReadPointFields(s, m_vPos, m_falloffStartDistance, m_falloffEndDistance, m_distanceFalloffEnabled);
}

void EIPointAmbLight::Setup() { SetBounds(FalloffBounds(m_vPos, m_falloffEndDistance, m_distanceFalloffEnabled)); }

void EIPointLight::Write(EStream& s) const
{
    EILight::Write(s);
    WritePointFields(s, m_vPos, m_falloffStartDistance, m_falloffEndDistance, m_distanceFalloffEnabled);
}

// Tests the point light's type info even when a window light calls it, because that class owns
// these fields. The position goes to the caller, who decides whether setting it counts as a move.
bool EIPointLight::ReadPointForm(EStream& s, EVec3& position)
{
    if (!ReadsOwnFields(EIPointLight::m_typeInfo)) return false;
    ReadPointFields(s, position, m_falloffStartDistance, m_falloffEndDistance, m_distanceFalloffEnabled);
    return true;
}

void EIPointLight::Read(EStream& s)
{
    EILight::Read(s);
    EVec3 p;
    // Assigned directly, so loading a plain point light raises no lights-changed mark here.
    if (ReadPointForm(s, p)) m_vPos = p;
}

void EIPointLight::LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour)
{
    radius = 0.25f * m_falloffEndDistance;
    GetPosition(position);
    colour = m_vColor * m_intensity;
    // A scale of exactly zero means unscaled, not black; a scale of one is skipped because it
    // would change nothing.
    if (m_intensityColorScale != EVec3(0.0f) && m_intensityColorScale != EVec3(1.0f))
        colour = Product(colour, m_intensityColorScale);
    direction = EVec3(0.0f);
}

void EIPointLight::CalcFullIntensityLightOnPoint(const EVec3& p, float& out)
{
    const float dx = p.x - m_vPos.x;
    const float dy = p.y - m_vPos.y;
    const float d = fastsqrtf(dx * dx + dy * dy);
    out = m_intensity == 0.0f ? 0.5f : m_intensity;
    // Leaves before the division by the distance below.
    if (d == 0.0f) return;
    // With a falloff end of 20 and intensity 1, a point 10 away gets (20 / 40) squared, or 0.25;
    // from 5 inward the result stays at 1. The falloff start plays no part.
    const float k = m_distanceFalloffEnabled ? Sqr(m_falloffEndDistance / (4.0f * d)) : 1.0f;
    const float v = k * out;
    out = v < 1.0f ? v : 1.0f;
}

void EIPointLight::Setup() { SetBounds(FalloffBounds(m_vPos, m_falloffEndDistance, m_distanceFalloffEnabled)); }

void EIPointLight::SetPosition(const EVec3& p)
{
    m_vPos = p;
    int16_t room = 0;
    int16_t group = 0;
    GetLocationId(room, group);
    const int32_t x = ConsoleFloatToS32(p.x);
    const int32_t y = ConsoleFloatToS32(p.y);
    // The exact position is already stored, so a move from x 3.2 to 3.9 in one group takes effect
    // without raising the mark.
    if (x == m_xLoc && y == m_yLoc && group == m_roomId) return;
    m_xLoc = x;
    m_yLoc = y;
    m_roomId = group;
    SetHaveLightsChanged(true);
}

EIPortalPointLight::EIPortalPointLight()
{
    SetPosition(EVec3(0.0f));
    m_falloffStartDistance = 0.0f;
    m_falloffEndDistance = c_outerRegular[0];
    m_distanceFalloffEnabled = 1;
    m_intensity = c_intensityRegular[0];
    Enable(true);
    // The point light's constructor made its box with the default falloff end of 20, so it is made
    // again for the shorter reach set here.
    Setup();
}

void EIPortalPointLight::Read(EStream& s)
{
    // Calls the base light's Read rather than the point light's, which would consume the point
    // form itself and store the position without a move.
    EILight::Read(s);
    EVec3 p;
    if (ReadPointForm(s, p)) SetPosition(p);
}

void EIPortalPointLight::LightingParameters(EVec3& direction, float& radius, EVec3& position, EVec3& colour)
{
    radius = 0.25f * m_falloffEndDistance;
    GetPosition(position);
    direction = EVec3(0.0f);
    int16_t room = 0, group = 0, otherRoom = 0, otherGroup = 0;
    GetLocationId(room, group);
    GetOtherSide(otherRoom, otherGroup);
    // Black when both sides share a lighting group. The on flag is not consulted here, only in
    // IsEnabled.
    colour = group != otherGroup ? m_vColor * m_intensity : EVec3(0.0f);
}

bool EIPortalPointLight::IsEnabled() const
{
    int16_t room = 0, group = 0, otherRoom = 0, otherGroup = 0;
    GetLocationId(room, group);
    GetOtherSide(otherRoom, otherGroup);
    return group != otherGroup && m_on != 0;
}

// For a standard window, reach 14 and intensity 0.4 give 3.5 squared times 0.4, or 4.9; reach 7
// and 0.24 give 0.735.
float EIPortalPointLight::GetLumina() const { return Sqr(0.25f * m_falloffEndDistance) * m_intensity; }

void EIPortalPointLight::SetPortal(EInstance* window, bool flip)
{
    m_pPortalObject = window;
    m_isFlip = flip ? 1 : 0;
    Update();
}

void EIPortalPointLight::Update()
{
    EInstance* const window = m_pPortalObject;
    if (!window) return;
    // The sides are settled first because the lighting group read further down selects the reach
    // and intensity.
    if (m_isFlip) {
        RegisterThisSideFn(window->GetOtherSideData(), window->GetOtherSideFn());
        RegisterOtherSideFn(window->GetThisSideData(), window->GetThisSideFn());
    } else {
        RegisterThisSideFn(window->GetThisSideData(), window->GetThisSideFn());
        RegisterOtherSideFn(window->GetOtherSideData(), window->GetOtherSideFn());
    }
    EMat4 orient;
    window->GetOrient(orient);
    // The offset is along the window's own y axis, negative when flipped, before the orientation
    // carries it into the world.
    EVec3 p = EVec3(0.0f, m_isFlip ? -_portalOffset : _portalOffset, 0.0f) * orient;
    int16_t room = 0;
    int16_t group = 0;
    GetLocationId(room, group);
    // Group 0 takes the outside entry of each pair. A standard window lighting group 3 therefore
    // gets reach 14 and intensity 0.4.
    const int32_t idx = group == 0 ? 0 : 1;
    const auto size = [&](float z, const float* outer, const float* intensity) {
        p.z = z;
        m_falloffEndDistance = outer[idx];
        m_intensity = intensity[idx];
    };
    switch (window->GetPortalType()) {
        case ePortalStandardWindow: size(2.0f, c_outerRegular, c_intensityRegular); break;
        case ePortalSmallHigh: size(2.5f, c_outerSmall, c_intensitySmall); break;
        case ePortalFullLength: size(1.0f, c_outerLarge, c_intensityLarge); break;
        // Other kinds keep the height from the window's orientation and whatever reach and
        // intensity the light had before.
        default: break;
    }
    SetPosition(p);
}

void EISpotLight::Write(EStream& s) const
{
    EILight::Write(s);
    // Direction goes before position, the reverse of their declaration; Read depends on this
    // order.
    s << m_vDir << m_vPos << m_falloffStartDistance << m_falloffEndDistance << m_falloffStartAngle
      << m_falloffEndAngle << (m_distanceFalloffEnabled != 0);
}

void EISpotLight::Read(EStream& s)
{
    EILight::Read(s);
    if (!ReadsOwnFields(m_typeInfo)) return;
    s >> m_vDir >> m_vPos >> m_falloffStartDistance >> m_falloffEndDistance >> m_falloffStartAngle >>
        m_falloffEndAngle;
    ReadFlag(s, m_distanceFalloffEnabled);
}

void EISpotLight::Setup()
{
    EBound3 b = FalloffBounds(m_vPos, m_falloffEndDistance, m_distanceFalloffEnabled);
    // With the default 45 degree cone the limit is 112.5. Pointing straight down, the axis is 180
    // degrees from +z, so the top is cut to the position, while x and y, at 90, keep both sides.
    const float limit = 0.5f * m_falloffEndAngle + ANGLE_DTOR(90.0f);
    for (int i = 0; i < 3; ++i) {
        // The cone reaches along +i only when its axis is within the limit
        // of that direction, and likewise along -i.
        if (MathAcosClamped(m_vDir[i]) >= limit)
            b.vMax[i] = m_vPos[i];
        else if (MathAcosClamped(-m_vDir[i]) >= limit)
            b.vMin[i] = m_vPos[i];
    }
    SetBounds(b);
    // The stored angles span the whole cone, so each is halved to measure from the axis. Changing
    // an angle calls for another Setup to refresh these.
    m_cosFalloffStartAngle = MathCos(0.5f * m_falloffStartAngle);
    m_cosFalloffEndAngle = MathCos(0.5f * m_falloffEndAngle);
}
