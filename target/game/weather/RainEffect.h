// RainEffect: the rain that falls around the camera, a model the weather
// manager makes when a sequence brings rain, switches to another animation
// when the rain level changes, tilts with the wind, updates, animates and
// draws, and deletes when the rain has faded or the weather is suspended.
//
// Least form: it keeps the ids it was made with and the animation asked
// for, and draws nothing. The full effect replaces RainEffectLeast.cpp.
#pragma once

#include <cstdint>

class ERC;

class RainEffect {
public:
    RainEffect(uint32_t modelId, uint32_t characterId, uint32_t animId);
    ~RainEffect();
    RainEffect(const RainEffect&) = delete;
    RainEffect& operator=(const RainEffect&) = delete;

    void Update();
    void DoAnimation();
    void Draw(ERC* rc);
    // Blends to animId over duration seconds; the playing one or 0 is ignored.
    void SetRainRate(uint32_t animId, float duration);
    // Tilts the rain with the weather's wind.
    void SetWindAcceleration();

    uint32_t GetModelId() const { return m_modelId; }
    uint32_t GetCharacterId() const { return m_characterId; }
    uint32_t GetAnimId() const { return m_animId; }

private:
    uint32_t m_modelId = 0;
    uint32_t m_characterId = 0;
    uint32_t m_animId = 0;
};
