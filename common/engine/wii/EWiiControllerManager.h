// EWiiControllerManager: the console's controller manager for the remotes,
// the object behind `_pCtrlMan`. The remote and pad back ends join here;
// until then it keeps the engine's behaviour: the player mapped to slot 0.
#pragma once

#include "common/engine/core/EControllerManager.h"

class EWiiControllerManager : public EControllerManager {
public:
    static constexpr int kRemoteChannels = 4;

    int m_numControllers = kRemoteChannels;
};
