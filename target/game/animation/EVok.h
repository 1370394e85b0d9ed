// EVok: a person's drawable. Until the person drawables land this is its
// headless least stand-in: its model counts as loaded at once, and it keeps
// whether it is shown and counts the rebuilds it is asked for. It is the
// object's drawable interface as well, so the machine's two links to a
// person's drawable lead to one object.
#pragma once

#include "target/game/level/IVokInstance.h"

#include <cstdint>

class EVok : public IVokInstance {
public:
    void DrawVok(bool on) { m_bDrawn = on; }
    bool IsDrawn() const { return m_bDrawn; }
    void UpdateVokModel() { ++m_ModelUpdates; }
    bool GetIsModelLoaded() const { return true; }

    int32_t m_ModelUpdates = 0;

private:
    bool m_bDrawn = true;
};
