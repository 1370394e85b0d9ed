// DovTweakTool: the character-creation scenes' developer tool, one global
// instance (_gDovTweakTool): the camera the scene last set, which the
// tweakables may hold as the resting camera, and the slide show's timings in
// seconds. The scenes read and write it on the application thread.
#pragma once

#include "common/base/core/EVec.h"

class DovTweakTool {
public:
    void GetCamera(EVec3& pos, EVec3& target) const
    {
        pos = m_cameraPos;
        target = m_cameraTarget;
    }
    void SetCamera(const EVec3& pos, const EVec3& target)
    {
        m_cameraPos = pos;
        m_cameraTarget = target;
    }

    // The defaults again; only while no console thread runs.
    static void ResetForTest();

    EVec3 m_cameraPos{0.0f, 0.0f, 0.0f};
    EVec3 m_cameraTarget{0.0f, 0.0f, 0.0f};
    float m_ssOpeningDuration = 5.0f;
    float m_ssFishingDuration = 5.0f;
    float m_ssDrinkingDuration = 5.0f;
    float m_ssSingingDuration = 5.0f;
    float m_ssCapsizingDuration = 5.0f;
    float m_ssClosingDuration = 0.0f;
    float m_ssFadeInDuration = 0.75f;
    float m_ssFadeOutDuration = 2.0f;
};

extern DovTweakTool _gDovTweakTool;
