/*
 * Sets up an effect's matrices and flags and changes them later on request. The client parameters
 * have to be filled before DefaultInit runs, since it takes the starting parent matrix from them.
 */
#include "common/engine/effects/Effect.h"

namespace Effects {

Effect::ClientParams::ClientParams() { m_parentTransform.Id(); }

Effect::Effect()
{
    m_effectToWorld.Id();
    m_combinedMatrix.Id();
    DefaultInit();
}

Effect::Effect(const ClientParams& params) : m_clientParams(params)
{
    m_effectToWorld.Id();
    m_combinedMatrix.Id();
    DefaultInit();
}

void Effect::DefaultInit()
{
    m_parentTransform = m_clientParams.m_parentTransform;
    m_effectFlags = kDefaultFlags;
}

void Effect::SetParentTransform(const EMat4& m)
{
    m_parentTransform = m;
    if (GetEffectFlag(kFollowParentRotation)) return;
    // Row 3 stays, so a parent turned and moved to (5, 0, 2) still places the effect there,
    // unrotated.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m_parentTransform[r][c] = r == c ? 1.0f : 0.0f;
    }
}

void Effect::SetEffectFlags(uint32_t bits, bool on)
{
    m_effectFlags = int32_t(on ? uint32_t(m_effectFlags) | bits : uint32_t(m_effectFlags) & ~bits);
}

}  // namespace Effects
