// The user-interface targets the hub owns (router, quick-data, database,
// audio and analog targets, the screen manager, the dialog service) and the
// screens the game data keeps (memory-card manager, pause menu). The router,
// the quick-data, database, audio and analog targets, the screen manager and
// the dialog service are the real ones; until the screens land the others
// are least stand-ins: objects that register nothing, counted through their
// base; the memory-card manager also keeps what its save flow reads.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "target/game/ui/core/UIDBTarget.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/UIAUDIOTarget.h"
#include "target/game/ui/targets/UIAnalog.h"
#include "target/game/ui/targets/UIObjectBase.h"
#include "target/game/ui/targets/UIRouter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The memory-card manager: the port its flows save to (pending until a
// caller sets it), whether it saves from character creation, and how often
// a flow asked it to hide its movie elements.
class M2MTarget : public UIObjectBase {
public:
    MemoryDevice_t GetDevice() const { return m_port.device; }
    void HideWidget() { ++m_hideWidgetCount; }
    int32_t CountHideWidget() const { return m_hideWidgetCount; }

    MemoryDevicePort_t m_port;
    bool m_bInCreateAVok = false;

private:
    int32_t m_hideWidgetCount = 0;
};
// The pause menu: whether it was opened afresh (entry) or from one of its
// own pages.
class PAZTarget : public UIObjectBase, public FlashScreen<PAZTarget> {
public:
    explicit PAZTarget(bool entry = true) : m_bEntry(entry) {}
    bool IsEntry() const { return m_bEntry; }

private:
    bool m_bEntry;
};
