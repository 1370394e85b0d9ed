// O2TTarget: the in-game options screen, opened from the pause menu or its
// game sub-menu. Until the screen lands this is its least stand-in: the
// request it was opened for and the save results it was told, in order.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <vector>

class O2TTarget : public UIObjectBase, public FlashScreen<O2TTarget> {
public:
    explicit O2TTarget(int32_t request) : m_request(request) {}
    int32_t GetRequest() const { return m_request; }

    void OnSaveGameComplete(bool success) { m_SaveResults.push_back(success); }
    std::vector<bool> m_SaveResults;

private:
    int32_t m_request;
};
