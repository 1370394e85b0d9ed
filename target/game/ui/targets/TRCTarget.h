// TRCTarget: the system-dialog screen that shows the console's required
// messages (remote or nunchuk disconnected, low battery, disc and storage
// messages) over the game. Until it lands this is its least stand-in: it
// keeps the dialog it was asked to show, has the hub's screen manager show
// the system-dialog screen while one is up, and records the calls.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <vector>

class TRCTarget : public UIObjectBase {
public:
    // The dialog kinds, as the notification kinds name them.
    enum DialogKind : int32_t {
        kAnyDialog = 0,
        kCoreDialog = 2,
        kExtensionDialog = 3,
        kBatteryLowDialog = 4,
    };
    struct Call {
        bool show;
        int32_t kind;
        int32_t channel;
        bool operator==(const Call&) const = default;
    };

    void ShowCoreDialog(int32_t channel) { Show(kCoreDialog, channel); }
    void ShowExtensionDialog(int32_t kind, int32_t channel) { Show(kind, channel); }
    void ShowBatteryLowDialog(int32_t channel) { Show(kBatteryLowDialog, channel); }
    void HideDialog(int32_t kind, int32_t channel);

    static bool IsShowing() { return s_bShowing; }
    static int32_t GetShownKind() { return s_shownKind; }
    static void SetShowingForTest(bool showing) { s_bShowing = showing; }
    static void ResetForTest();

    static inline std::vector<Call> s_Calls;

private:
    void Show(int32_t kind, int32_t channel);

    static inline bool s_bShowing = false;
    static inline int32_t s_shownKind = kAnyDialog;
};
