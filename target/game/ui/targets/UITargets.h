// The user-interface targets the hub owns (router, quick-data, database,
// audio and analog targets, the screen manager, the dialog service) and the
// screens the game data keeps (memory-card manager, pause menu). The router,
// the quick-data, database, audio and analog targets and the screen manager
// are the real ones; until the screens land the others are least stand-ins:
// objects that register nothing, counted through their base.
#pragma once

#include "target/game/ui/core/UIDBTarget.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIAUDIOTarget.h"
#include "target/game/ui/targets/UIAnalog.h"
#include "target/game/ui/targets/UIObjectBase.h"
#include "target/game/ui/targets/UIRouter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The dialog service; a transition is pending only when a test says so, and
// dialogs are left to close only as many as a test says: each shutdown
// service closes one.
class G2DTarget : public UIObjectBase {
public:
    bool HasPendingTransition() const { return s_bPendingTransition; }
    // No dialog shows until the dialog screens land.
    static bool IsG2DActive() { return false; }
    static void SetPendingTransitionForTest(bool pending) { s_bPendingTransition = pending; }
    // The dialogs still to close after this call's.
    int32_t ServiceG2DShutdown()
    {
        if (m_DialogsToClose > 0) --m_DialogsToClose;
        return m_DialogsToClose;
    }
    int32_t m_DialogsToClose = 0;

private:
    static inline bool s_bPendingTransition = false;
};
class M2MTarget : public UIObjectBase {};
// The pause menu: whether it was opened afresh (entry) or from one of its
// own pages.
class PAZTarget : public UIObjectBase, public FlashScreen<PAZTarget> {
public:
    explicit PAZTarget(bool entry = true) : m_bEntry(entry) {}
    bool IsEntry() const { return m_bEntry; }

private:
    bool m_bEntry;
};
