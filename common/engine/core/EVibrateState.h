// EVibrateState: a controller's two logical motors, each an intensity (the
// motor runs above 0) and a remaining run time in seconds (0: no limit).
#pragma once

struct EVibrateState {
    float m_IntensityOne = 0.0f;
    float m_IntensityTwo = 0.0f;
    float m_DelayOne = 0.0f;
    float m_DelayTwo = 0.0f;
};
