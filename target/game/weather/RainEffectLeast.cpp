// The rain's least form: see RainEffect.h.
#include "target/game/weather/RainEffect.h"

RainEffect::RainEffect(uint32_t modelId, uint32_t characterId, uint32_t animId)
    : m_modelId(modelId), m_characterId(characterId), m_animId(animId)
{
}
RainEffect::~RainEffect() = default;
void RainEffect::Update() {}
void RainEffect::DoAnimation() {}
void RainEffect::Draw(ERC*) {}
// A zero id keeps the animation already set, so a caller without an animation for its rain level
// cannot clear the one in use.
void RainEffect::SetRainRate(uint32_t animId, float)
{
    if (animId != 0) m_animId = animId;
}
void RainEffect::SetWindAcceleration() {}
