// Drawing: each live particle's size, colour, position, angle and texture
// frame evaluated from its age, written as a camera-facing quad into the
// shared vertex buffer, which goes to the render context whenever its 64
// quads are full and once more for the rest.
#include "common/engine/effects/FastParticleEmitter.h"

#include "common/engine/effects/EffectsMath.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/EffectsRecords.h"
#include "common/base/core/Numeric.h"

#include <algorithm>
#include <bit>

namespace Effects {

// The arrays are defined in FastParticlePool.cpp. InitModule sets each position's w to 1 once, and
// the code here writes only x, y and z, so it must run before anything is drawn.
extern EVec4 s_vertArray[FastParticleEmitter::kBufferVerts];
extern EVec2 s_texCoordArray[FastParticleEmitter::kBufferVerts];
extern uint8_t s_colorArray[FastParticleEmitter::kBufferVerts][4];
extern int32_t s_renderBufferIndex;

namespace {

constexpr float kMinAlphaScale = 0.00390625f;  // 1/256
constexpr float kMinSize = 0.005f;
constexpr float kPi = 3.14159265f;
constexpr uint32_t kTintFlags = 0x9820000;

// Sends vertices from the start of the shared arrays, so a batch has to be filled from vertex 0
// without gaps.
void SubmitQuads(ERC* rc, int verts)
{
    rc->QuadList(verts, &s_vertArray[0].x, &s_texCoordArray[0].x, s_colorArray[0], nullptr, nullptr, false);
}

float WholePart(float x) { return float(ConsoleFloatToS32(x)); }

// The frame's texture coordinates across (or down) the sheet.
void FrameRange(float t, float speed, float frames, float oneOverFrames, float& lo, float& hi)
{
    if (frames <= 1.0f) {
        lo = 0.0f, hi = 1.0f;
        return;
    }
    const float w = t * speed;
    const float k = WholePart(frames * (w - WholePart(w)));
    lo = k * oneOverFrames;
    hi = (k + 1.0f) * oneOverFrames;
}

}  // namespace

// Stretches the lifetime to the next whole animation period: 1.2 with a period of 0.5 becomes 1.5.
// An exact multiple gains a full period, so 1.0 also becomes 1.5.
float FastParticleEmitter::DieOnLastFrame_Lifetime(const FastParticlePacket* packet, uint32_t slot) const
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    float lifetime = d.m_uvanimPeriod * (1.0f + WholePart(d.m_particleLifetime * d.m_uvanimOOPeriod));
    // The low 12 bits of the birth x give p from 0 to 1, the same on each call without being
    // stored. What p leaves after whole periods is taken off: p 0.7 with period 0.5 removes 0.2.
    if (d.m_flags & 0x20000000) {
        const uint32_t bits = std::bit_cast<uint32_t>(packet->state[slot].Pos0.x);
        const float p = float(bits & 0xFFFu) * 0.0002442003f;
        lifetime -= p - d.m_uvanimPeriod * WholePart(p * d.m_uvanimOOPeriod);
    }
    return std::max(lifetime, 0.0f);
}

void FastParticleEmitter::DoSimulationAndRender(ERC* rc)
{
    s_renderBufferIndex = 0;
    // The capacity test also protects the ring step below, which divides by m_maxParticles.
    if (m_alphaScale < kMinAlphaScale || !rc || !m_pEmitterInitData || m_maxParticles < 1) return;
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    const FastParticleParticleInitData& p = m_pParticleBirthData->m_particleInit;
    rc->ModelMatrixId();
    if (m_pEmitterShader) m_pEmitterShader->Select(rc, 0);
    // No return lies between this and the matching reset at the end, so the stencil setting does
    // not outlast the emitter's quads.
    if (d.m_flags2 & 0x8) rc->Stencil(1, 2, 1);
    EMat4 orientation;
    // Rows 0 and 1 become the axes the quad is built on: the fixed x and y axes, the emitter's own
    // axes, or the camera's. Transposing the look-at matrix inverts its rotation, which turns the
    // camera axes into rows.
    if (d.m_flags2 & 0x80000) {
        orientation.Id();
    } else if (d.m_flags2 & 0x100000) {
        orientation = m_combinedMatrix;
        SetMatRow(orientation, 3, 0.0f, 0.0f, 0.0f, 1.0f);
    } else if (const E3DWindow* const window = EWindow::GetCurrent3DWindow()) {
        orientation.Transpose(window->m_mLookAt);
    } else {
        orientation.Id();
    }
    uint32_t drawn = 0;
    int32_t index = m_firstUsedParticleInPackets;
    // Live particles form a ring that may wrap: with capacity 32, first 30 and 4 live, the indices
    // are 30, 31, 0 and 1.
    for (int32_t k = 0; k < m_particlesUsedInPackets; ++k, index = (index + 1) % m_maxParticles) {
        const FastParticlePacket& packet = PacketOf(index);
        const uint32_t slot = uint32_t(index % FastParticlePacket::kParticles);
        const float t = packet.timeAlive[slot];
        const float size = std::min(packet.size0[slot] + p.size_delta * t, p.MaxSize);
        if (size <= kMinSize) continue;
        float rgba[4];
        for (int c = 0; c < 3; ++c) rgba[c] = p.RGBA0[c] + p.RGBA_delta[c] * t;
        // Alpha is the lower of two lines, the particle's own from RGBA0[3] and the fade-in from
        // AlphaIn0, so whichever is smaller at this age decides.
        rgba[3] = std::min(packet.alphaDelta[slot] * t + p.RGBA0[3], p.AlphaIn0 + p.AlphaInRate * t);
        bool mirror = false;
        if (d.m_flags & kTintFlags) {
            const uint16_t tint = packet.ABGR1555[slot];
            // A tint field of 16 leaves the colour unchanged and 31 multiplies it by 1.9375. The
            // clamp comes afterwards, so a tint cannot push a channel past its limits.
            rgba[0] *= float(tint & 31) * 0.0625f;
            rgba[1] *= float((tint >> 5) & 31) * 0.0625f;
            rgba[2] *= float((tint >> 10) & 31) * 0.0625f;
            mirror = (tint & 0x8000) != 0;
        }
        for (int c = 0; c < 4; ++c) rgba[c] = std::min(std::max(rgba[c], p.RGBAmin[c]), p.RGBAmax[c]);
        // Scaling after the clamp lets a faded emitter go below the alpha minimum.
        if (m_alphaScale < 0.99f) rgba[3] *= m_alphaScale;
        // RenderQuad writes twice the alpha, so anything below 0.5 would not reach one step of the
        // colour byte.
        if (2.0f * rgba[3] < 1.0f) continue;
        const FastParticleState& s = packet.state[slot];
        // With positive Drag, fall climbs from 0 toward oneOverDrag; at Drag * t = 1 it has
        // reached 15/16 of it. The birth velocity then stops adding distance and the particle
        // drifts at Acceleration, which therefore acts as a final velocity.
        const float damp = 1.0f + p.Drag * t;
        const float damp4 = damp * damp * damp * damp;
        const float fall = p.oneOverDrag * (1.0f - 1.0f / damp4);
        const EVec3 at = s.Pos0 + p.Acceleration * t + (s.Velocity0 - p.Acceleration) * fall;
        // Spin time stops at rotationTime, after which the angle stays where it is.
        const float spinTime = std::min(t, p.rotationTime);
        const float angle = kPi - s.Angle0 + s.AngleDelta * spinTime * (1.0f - p.rotationDeceleration * spinTime);
        float phase = 0.0f;
        if (d.m_flags & 0x20000000) {
            // The mantissa bits of the birth x make a number in [1, 2), so each particle keeps its
            // own starting frame from draw to draw without a stored value.
            const uint32_t mantissa = std::bit_cast<uint32_t>(s.Pos0.x) & 0x7FFFFFu;
            phase = p.randomFirstFrameMultiplier * std::bit_cast<float>(0x3F800000u | mantissa);
        }
        FastParticleQuad quad;
        float u0, u1, v0, v1;
        FrameRange(t + phase, p.animSpeedU, p.nbFramesU, p.oneOverNbFramesU, u0, u1);
        FrameRange(t + phase, p.animSpeedV, p.nbFramesV, p.oneOverNbFramesV, v0, v1);
        // Negating both ends reverses the picture: 0 to 1 becomes 0 to -1, which relies on the
        // texture repeating.
        if (mirror) u0 = -u0, u1 = -u1;
        quad.m_texCoords = EVec4(u0, u1, v0, v1);
        // Counted only for particles that passed the tests above, so the quads stay contiguous in
        // the buffer.
        quad.m_quadIndex = drawn++;
        RenderQuad(rc, quad, angle, EVec4(rgba[0], rgba[1], rgba[2], rgba[3]), size, EVec4(at), p, orientation);
    }
    // After 70 quads, 64 have already gone out and 6 remain, sent as 24 vertices; after 128
    // nothing is left.
    const int rest = int(drawn % kBufferQuads);
    if (rest != 0) SubmitQuads(rc, 4 * rest);
    if (d.m_flags2 & 0x8) rc->Stencil(0, 0, 0);
}

void FastParticleEmitter::RenderQuad(ERC* rc, FastParticleQuad& quad, float angle, const EVec4& color, float size,
                                     const EVec4& pos, const FastParticleParticleInitData& data,
                                     const EMat4& orientation)
{
    // Quad 64 lands on vertex 0 again; the 64 before it were submitted when quad 63 was written.
    const int32_t first = int32_t((4 * quad.m_quadIndex) % kBufferVerts);
    s_renderBufferIndex = first;
    const float h = 0.5f * 0.9999999f * size;
    const uint8_t rgba[4] = {uint8_t(ConsoleFloatToS32(color.x)), uint8_t(ConsoleFloatToS32(color.y)),
                             uint8_t(ConsoleFloatToS32(color.z)), uint8_t(ConsoleFloatToS32(2.0f * color.w))};
    // The angle in 1/1024 turns and a two-constant fit of the sine and
    // cosine within its quadrant.
    const int32_t n = ConsoleFloatToS32(angle * 0.1591549f * 1024.0f);
    // Bits 8-9 select the quadrant and the low 8 bits the place within it. Masking also handles
    // negative angles: -1 becomes quadrant 0x300, phase 255/256.
    const int32_t q = n & 0x300;
    const float phase = float(n & 0xFF) / 256.0f;
    const float u = q == 0x100 ? 0.5f - phase : phase - 0.5f;
    // s is the sine and k the cosine. At the start of quadrant 0, u is -0.5 and c is 0.5, giving 0
    // and 1; the fit also meets its neighbours at the other quadrant ends, so a spinning quad does
    // not jump.
    const float c = 0.7125676f - 0.8502703f * u * u;
    float s = 0.0f, k = 0.0f;
    switch (q) {
    case 0: s = c + u, k = c - u; break;
    case 0x100: s = u + c, k = u - c; break;
    case 0x200: s = -c - u, k = u - c; break;
    default: s = u - c, k = u + c; break;
    }
    // (a, b) is the half-diagonal (h, h) turned by the angle.
    const float a = h * (k - s);
    const float b = h * (s + k);
    const EMat4& m = m_combinedMatrix;
    // Only the centre goes through the combined matrix; the corners are added afterwards, so the
    // matrix's scale moves particles apart without enlarging them.
    EVec3 at(pos.x * m[0][0] + pos.y * m[1][0] + pos.z * m[2][0] + m[3][0],
             pos.x * m[0][1] + pos.y * m[1][1] + pos.z * m[2][1] + m[3][1],
             pos.x * m[0][2] + pos.y * m[1][2] + pos.z * m[2][2] + m[3][2]);
    const EVec3 r0 = MatRow3(orientation, 0);
    const EVec3 r1 = MatRow3(orientation, 1);
    // Offsets of 1 and 1 give no shift and centre the quad. Offsets of 0 and 1 move it half its
    // width, putting the particle's position on an edge. Using a and b makes the pivot turn with
    // the quad.
    const float pivotP = (data.offsetV - data.offsetU) / 2.0f;
    const float pivotQ = (data.offsetU + data.offsetV - 2.0f) / 2.0f;
    at = at + r0 * (pivotQ * a - pivotP * b) + r1 * (pivotQ * b + pivotP * a);
    const EVec3 c1 = r0 * a + r1 * b;
    // c2 is c1 turned a quarter, so adding and subtracting the two gives the four corners of a
    // square in order around it.
    const EVec3 c2 = r0 * -b + r1 * a;
    const EVec3 corners[4] = {at + c1, at - c2, at - c1, at + c2};
    const EVec2 uvs[4] = {{quad.m_texCoords.x, quad.m_texCoords.w},
                          {quad.m_texCoords.x, quad.m_texCoords.z},
                          {quad.m_texCoords.y, quad.m_texCoords.z},
                          {quad.m_texCoords.y, quad.m_texCoords.w}};
    for (int i = 0; i < 4; ++i) {
        EVec4& v = s_vertArray[first + i];
        v.x = corners[i].x, v.y = corners[i].y, v.z = corners[i].z;
        s_texCoordArray[first + i] = uvs[i];
        std::copy(rgba, rgba + 4, s_colorArray[first + i]);
    }
    if (first + 4 == kBufferVerts) SubmitQuads(rc, kBufferVerts);
}

}  // namespace Effects
