// A burst: each new particle's birth state (position and velocity from the
// emission shape, angle, spin, size, alpha rate and tint), written into the
// ring after the live particles.
#include "common/engine/effects/FastParticleEmitter.h"

#include "common/engine/effects/EffectsMath.h"
#include "common/engine/effects/FastParticleRandom.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/resource/EffectsRecords.h"
#include "common/base/core/Numeric.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Effects {

extern const EMat4* gpCurrentMatrix1Ptr;

namespace {

constexpr float kTwoPi = 6.2831855f;

float TruncatedFraction(float x) { return x - float(ConsoleFloatToS32(x)); }

// Row vector times matrix, with the translation taken from row 3.
EVec3 TransformPoint(const EVec3& v, const EMat4& m)
{
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]};
}

// Leaves out row 3: a velocity turns with the emitter but must not be shifted by its position.
EVec3 TransformDirection(const EVec3& v, const EMat4& m)
{
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

float Dot(const float* row, const EVec3& v) { return row[0] * v.x + row[1] * v.y + row[2] * v.z; }

// The hollow volume's inner fraction: values below k are pushed out to
// k + (1 − k)·value.
float PushOut(float value, float k) { return k + (1.0f - k) * value; }

}  // namespace

// Fills ring slots from the first free one and returns how many it took. f is the particle's place
// in the burst, starting at 0 and staying below 1: a burst of 4 uses 0, 0.25, 0.5 and 0.75.
int32_t FastParticleEmitter::AddBurst(int32_t count, float age, const EVec3& ambientColor)
{
    if (count < 1) return 0;
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    const FastParticleParticleInitData& p = m_pParticleBirthData->m_particleInit;
    // Drops the age that PreRollParticles passes in, so these particles start at zero.
    if (d.m_flags2 & 0x4) age = 0.0f;
    const uint16_t mirror = d.m_iUVMirroring == 1 ? 0x8000 : 0;
    // Taken from the requested count, before the ring's free room limits it. With 8 asked and 4
    // free, f stops at 0.375 and only the first half of the pattern is laid out.
    const float step = 1.0f / float(count);
    m_runtimeFlags |= kHasEmitted;
    int32_t index = (m_firstUsedParticleInPackets + m_particlesUsedInPackets) % m_maxParticles;
    count = std::min(count, m_maxParticles - int32_t(m_particlesUsedInPackets));
    gpCurrentMatrix1Ptr = &m_combinedMatrix;
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    float f = 0.0f;
    for (int32_t i = 0; i < count; ++i, f += step, index = (index + 1) % m_maxParticles) {
        FastParticlePacket& packet = PacketOf(index);
        const uint32_t slot = uint32_t(index % FastParticlePacket::kParticles);
        FastParticleState& state = packet.state[slot];
        packet.timeAlive[slot] = age;
        // With this flag, only a slot carrying the replay mark gets a new birth state; another
        // keeps its old one and just restarts its age. It still counts towards the burst.
        if ((d.m_flags & 0x1000) && state.Angle0 != kReplayMark) continue;
        ComputeDispersionPositionAndVelocity(&state, f, step, age);
        if ((d.m_flags & 0x20000000) && !(d.m_flags2 & 0x2)) {
            // The phase rides in the low 12 bits of x: no field of its own.
            const uint32_t x = std::bit_cast<uint32_t>(state.Pos0.x);
            // Only the low 12 of the 23 mantissa bits are replaced, so x moves by less than 1/2048
            // of its size.
            state.Pos0.x = std::bit_cast<float>((x & ~0xFFFu) | (Rand2() & 0xFFFu));
        }
        if (d.m_flags & 0x4000) {
            const EVec3 dir = (d.m_flags2 & 0x40000000u) ? state.Velocity0 : p.Acceleration;
            // A direction this short gives no dependable angle, so the particle gets neither angle
            // nor spin.
            const bool usable = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z) > 0.01f;
            if (!usable) {
                state.Angle0 = state.AngleDelta = 0.0f;
            } else if (window) {
                const float a = Dot(window->m_mLookAt[0], dir);
                const float b = Dot(window->m_mLookAt[2], dir);
                // The angle comes from the direction's components along rows 0 and 2 of the view
                // matrix; a direction along row 2 gives just the initial angle.
                state.Angle0 = -std::atan2(a, b) + d.m_initialAngle;
                // Without the 0x2 flag the spin is scaled by the row 0 component, so its sign
                // depends on which side the direction points to.
                state.AngleDelta = (d.m_flags & 0x2) ? -d.m_rotationSpeed : -d.m_rotationSpeed * a;
            }
        } else {
            if ((d.m_flags & 0x1) && (d.m_flags & 0x4000000)) {
                // Spreads evenly around the initial angle, up to m_angleLimit to either side: a
                // limit of 0.5 and a draw of 0.25 add 0.25.
                state.Angle0 = d.m_initialAngle + 2.0f * d.m_angleLimit * (0.5f - Rand2f());
            } else if (d.m_flags & 0x1) {
                state.Angle0 = kTwoPi * Rand2f();
            } else {
                state.Angle0 = d.m_initialAngle;
            }
            if ((d.m_flags & 0x2) && (d.m_flags & 0x400000)) {
                // Spins one way only, from zero up to m_rotationSpeed; the next case spreads over
                // both directions.
                state.AngleDelta = d.m_rotationSpeed * Rand2f();
            } else if (d.m_flags & 0x2) {
                state.AngleDelta = d.m_rotationSpeed * (1.0f - 2.0f * Rand2f());
            } else {
                state.AngleDelta = d.m_rotationSpeed;
            }
        }
        // Size grows along the burst towards MaxSize without reaching it: the last of 4 particles
        // stands three quarters of the way.
        if (d.m_flags & 0x20000) packet.size0[slot] = d.m_initialSize + f * (p.MaxSize - d.m_initialSize);
        else if (d.m_flags & 0x4) packet.size0[slot] = d.m_initialSize + d.m_initialSizeRange * Rand2f();
        else packet.size0[slot] = d.m_initialSize;
        const float alphaRate = p.RGBA_delta[3];
        packet.alphaDelta[slot] =
            (d.m_flags & 0x200000) ? alphaRate + d.m_RandomAlphaRange * (1.0f - 2.0f * Rand2f()) : alphaRate;
        packet.ABGR1555[slot] = BirthTint(f, ambientColor, mirror);
    }
    // Moved only after the loop, since the starting index was worked out from the old count.
    m_particlesUsedInPackets = uint16_t(m_particlesUsedInPackets + count);
    m_particlesCreated += count;
    return count;
}

// Packs the tint as 5 bits a channel, red lowest, with bit 15 left for the mirror flag. 16 stands
// for a tint of 1, so 0.5 under white light gives 8. The first matching flag decides the mix.
uint16_t FastParticleEmitter::BirthTint(float f, const EVec3& color, uint16_t mirror) const
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    const EVec3& base = d.m_colorMixerBase;
    const EVec3& range = d.m_colorMixerRange;
    EVec3 tint;
    if (d.m_flags & 0x20000) {
        // Here m_colorMixerRange is the end colour of a blend; in the cases below it is a span
        // added to the base.
        tint = base + (range - base) * f;
    } else if (d.m_flags & 0x800000) {
        tint = EVec3(base.x + range.x * m_terrainColor.x, base.y + range.y * m_terrainColor.y,
                     base.z + range.z * m_terrainColor.z);
    } else if (d.m_flags & 0x8000000) {
        // One draw for all three channels keeps them moving together along a line of colours.
        tint = base + range * Rand2f();
    } else if (d.m_flags & 0x1000000) {
        const uint32_t w = Rand2();
        tint = EVec3(base.x + range.x * WordFraction(w), base.y + range.y * WordFraction8(w),
                     base.z + range.z * WordFraction16(w));
    } else {
        // 16 in each channel, which is a tint of 1 under white; the ambient colour is not applied
        // here.
        return uint16_t(0x4210 | mirror);
    }
    // Not clamped: a channel above 31 spills into its neighbour's field.
    const uint32_t r = uint32_t(ConsoleFloatToS32(16.0f * tint.x * color.x));
    const uint32_t g = uint32_t(ConsoleFloatToS32(16.0f * tint.y * color.y));
    const uint32_t b = uint32_t(ConsoleFloatToS32(16.0f * tint.z * color.z));
    return uint16_t(r | (g << 5) | (b << 10) | mirror);
}

// Works in the emitter's own space: a direction from azimuth and elevation gives position and
// velocity, a box or ellipsoid may be added to the position, and only then do the emitter's matrix
// and its movement come in.
void FastParticleEmitter::ComputeDispersionPositionAndVelocity(FastParticleState* pState, float f, float step, float)
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    FastParticleState& s = *pState;
    // An even ring in the xy plane with no velocity. It returns before the matrix step, so the
    // positions stay in emitter space.
    if (d.m_flags2 & 0x2) {
        float sr = 0.0f, cr = 1.0f;
        SinCosf(kTwoPi * f, sr, cr);
        s.Pos0 = EVec3(d.m_minRadius * cr, -d.m_minRadius * sr, 0.0f);
        s.Velocity0 = EVec3(0.0f);
        return;
    }
    // One word serves both speed and radius, and it is drawn even when neither flag uses it.
    const uint32_t w1 = Rand2();
    const float speed = (d.m_flags & 0x8) ? d.m_minVelocity + d.m_diffVelocity * WordFraction(w1) : d.m_minVelocity;
    float radius = m_currRadius;
    if (d.m_flags & 0x20) {
        float u = WordFraction16(w1);
        // The exact root where the console took an estimate's reciprocal.
        if (d.m_flags & 0x10) u = std::sqrt(u);
        radius = m_currRadius + d.m_diffRadius * u;
    } else if (d.m_flags & 0x20000) {
        radius = m_currRadius + d.m_diffRadius * f;
    }
    const uint32_t w2 = Rand2();
    // Either steps evenly round the arc with f or picks a random place on it; a full circle with 4
    // particles steps by 90°.
    float azimuth = (d.m_flags2 & 0x2000) ? d.m_arcAngle * f : d.m_arcAngle * WordFraction(w2);
    float elevation = d.m_minDispersionAngle;
    if (d.m_flags2 & 0x40) elevation += d.m_diffDispersionAngle * WordFraction16(w2);
    else if (d.m_flags2 & 0x4000) elevation += d.m_diffDispersionAngle * f;
    // Lays the burst out as an even lattice on a band of the sphere, replacing both angles. Equal
    // steps in the sine of the elevation cover equal areas, so the band is measured by h, not by
    // its angle. area is one particle's share of the unit sphere and g the matching number of
    // particles per unit length.
    if (d.m_flags2 & 0x8000) {
        const float s0 = std::sin(d.m_minDispersionAngle);
        const float h = std::sin(d.m_minDispersionAngle + d.m_diffDispersionAngle) - s0;
        const float area = std::fabs(h * step * d.m_arcAngle);
        if (area > 1e-12f) {
            const float g = 1.0f / std::sqrt(area + 1.175494e-38f);
            azimuth = d.m_arcAngle * TruncatedFraction(f * h * g);
            // Rounding may carry the sum just past 1, where asin would give not-a-number.
            const float z = std::clamp(s0 + h * TruncatedFraction(f * d.m_arcAngle * g), -1.0f, 1.0f);
            elevation = std::asin(z);
        } else {
            // A band or arc without area has no lattice spacing, so the angles fall back to zero.
            azimuth = elevation = 0.0f;
        }
    }
    float sa = 0.0f, ca = 1.0f, se = 0.0f, ce = 1.0f;
    SinCosf(azimuth, sa, ca);
    SinCosf(elevation, se, ce);
    const EVec3 dir(ce * ca, -ce * sa, se);
    s.Pos0 = dir * radius;
    s.Velocity0 = dir * speed;
    if (d.m_flags & 0x200) {
        const EVec3& size = d.m_systemSize;
        const bool hollow = (d.m_flags & 0x10000) && size.z != 0.0f && size.z > d.m_diffRadius;
        // The hole's size as a fraction of the shape: a size.z of 10 and a m_diffRadius of 4 give
        // 0.4. The test above keeps the divisor from being zero and k below 1.
        const float k = hollow ? d.m_diffRadius / size.z : 0.0f;
        EVec3 unit;
        if (d.m_flags & 0x400) {
            const uint32_t w3 = Rand2();
            float s1 = 0.0f, c1 = 1.0f, s2 = 0.0f, c2 = 1.0f;
            SinCosf(kTwoPi * WordFraction(w3), s1, c1);
            SinCosf(kTwoPi * WordFraction16(w3), s2, c2);
            if (d.m_flags & 0x800) {
                float t = Rand2f();
                // With k = 0.4, a draw of 0.1 moves out to 0.46.
                if (hollow && t < k) t = PushOut(t, k);
                unit = EVec3(t * s2 * c1, t * s2 * s1, t * c2);
            } else if (size.z == 0.0f) {
                // A shape without height is laid out as a flat circle.
                unit = EVec3(c1, s1, 0.0f);
            } else {
                unit = EVec3(s2 * c1, s2 * s1, c2);
            }
            // Unless the elevation is randomised, the velocity now points out from the shape's
            // centre. In the filled case unit is shorter than 1, so inner particles are slower.
            if (!(d.m_flags2 & 0x40)) s.Velocity0 = EVec3(unit.x, -unit.y, unit.z) * speed;
        } else {
            const uint32_t w3 = Rand2();
            unit = EVec3(WordFraction(w3), WordFraction16(w3), WordFraction8(w3));
            // A point lies in the hole only when all three coordinates are below k, so pushing one
            // of them out is enough. The two low bits choose it: 1 or 3 takes z, 2 takes x and 0
            // takes y.
            if (hollow && unit.x < k && unit.y < k && unit.z < k) {
                const uint32_t bits = std::rotl(w3, 16);
                if (bits & 1) unit.z = PushOut(unit.z, k);
                else if (bits & 2) unit.x = PushOut(unit.x, k);
                else unit.y = PushOut(unit.y, k);
            }
            const uint32_t w4 = Rand2();
            // Three separate bits of one word (1, 25 and 17) choose the signs and mirror the point
            // into the eight octants.
            if (!(w4 & 2)) unit.x = -unit.x;
            if (!(std::rotl(w4, 8) & 2)) unit.z = -unit.z;
            if (!(std::rotl(w4, 16) & 2)) unit.y = -unit.y;
            // Replaces the random height by even layers: 4 particles sit at -1, -0.5, 0 and 0.5.
            if (d.m_flags & 0x20000) unit.z = 2.0f * f - 1.0f;
        }
        s.Pos0 = s.Pos0 + EVec3(unit.x * size.x, -unit.y * size.y, unit.z * size.z);
    }
    // Places the particle in world space at birth, so later movement of the emitter does not carry
    // it along.
    if (d.m_flags & 0x40000000u) {
        s.Pos0 = TransformPoint(s.Pos0, m_combinedMatrix);
        s.Velocity0 = TransformDirection(s.Velocity0, m_combinedMatrix);
    }
    // m_lastDt is zero until an update has completed a step, so pre-rolled and first particles
    // skip this and the division below never meets zero.
    if (m_lastDt > 1e-5f) {
        const EVec3 moved = MatRow3(m_combinedMatrix, 3) - EVec3(m_previousPos);
        // Scatters births back along the path travelled since the last update, so a fast emitter
        // leaves a trail instead of clumps: a move of 2 and a draw of 0.25 set the particle back
        // by 0.5.
        if (d.m_flags & 0x40000000u) s.Pos0 = s.Pos0 - moved * Rand2f();
        if (d.m_flags2 & 0x40000000u) s.Velocity0 = s.Velocity0 + moved * (d.m_useEmitterVelocity / m_lastDt);
    }
}

}  // namespace Effects
