// A clock manager whose time the test sets: every clock reads it.
#pragma once

#include "common/engine/core/EClock.h"

class ScriptedClockMan : public EClockMan {
public:
    bool Init() override { return true; }
    void Update() override {}
    void Start(EClock*) override {}
    float GetSec(EClock*) override { return m_now; }
    double GetSecDouble(EClock*) override { return m_now; }

    float m_now = 0.0f;
};
