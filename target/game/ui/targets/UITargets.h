// The user-interface targets the hub owns (router, quick-data, database,
// audio and analog targets, the screen manager, the dialog service) and the
// screens the game data keeps (memory-card manager, pause menu). The router,
// the quick-data, database, audio and analog targets, the screen manager,
// the dialog service and the memory-card manager are the real ones; until
// the pause menu lands it is a least stand-in: an object that registers
// nothing, counted through its base.
#pragma once

#include "target/game/ui/core/UIDBTarget.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/M2MTarget.h"
#include "target/game/ui/targets/UIAUDIOTarget.h"
#include "target/game/ui/targets/UIAnalog.h"
#include "target/game/ui/targets/UIObjectBase.h"
#include "target/game/ui/targets/UIRouter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The pause menu: whether it was opened afresh (entry) or from one of its
// own pages.
class PAZTarget : public UIObjectBase, public FlashScreen<PAZTarget> {
public:
    explicit PAZTarget(bool entry = true) : m_bEntry(entry) {}
    bool IsEntry() const { return m_bEntry; }

private:
    bool m_bEntry;
};
