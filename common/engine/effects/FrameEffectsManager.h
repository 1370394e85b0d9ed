// FrameEffectsManager: makes and owns the three frame effects (the
// console's classes), each stopped with fade times 0 and default settings.
// The game's camera director owns one for its life.
#pragma once

#include "common/engine/effects/FrameEffect.h"

class FrameEffectsManager {
public:
    FrameEffectsManager() = default;
    ~FrameEffectsManager() { Shutdown(); }
    FrameEffectsManager(const FrameEffectsManager&) = delete;
    FrameEffectsManager& operator=(const FrameEffectsManager&) = delete;

    void Init();
    void Shutdown();
    MotionBlur* MotionBlurObject() const { return m_motionBlurObject; }
    Bloom* BloomObject() const { return m_bloomObject; }
    DepthOfField* DepthOfFieldObject() const { return m_depthOfFieldObject; }

private:
    MotionBlur* m_motionBlurObject = nullptr;
    Bloom* m_bloomObject = nullptr;
    DepthOfField* m_depthOfFieldObject = nullptr;
};
