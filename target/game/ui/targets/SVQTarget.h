// SVQTarget: the save-and-quit screen, leaving for the main menu or for the
// neighbourhood screen. Until the screen lands this is its least stand-in:
// its mode and the save results it was told, in order.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <vector>

enum SVQMode : int32_t {
    SVQ_QuitToMainMenu = 0,
    SVQ_QuitToNeighborhoodScreen = 1,
};

class SVQTarget : public UIObjectBase {
public:
    explicit SVQTarget(SVQMode mode) : m_mode(mode) {}
    SVQMode GetMode() const { return m_mode; }

    void OnSaveGameComplete(bool success) { m_SaveResults.push_back(success); }
    std::vector<bool> m_SaveResults;

private:
    SVQMode m_mode;
};
