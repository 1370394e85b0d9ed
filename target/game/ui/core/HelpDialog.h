// HelpDialog: a one-option dialog request built from keys of the game's
// localised text tables (a title, a body and a button, "close_help" by
// default), whose answer goes to the screen's listener. A screen keeps one
// as a member and spawns it as often as it needs; while its dialog is open
// a further spawn through the same object is refused.
#pragma once

#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIDialog.h"

#include <cstdint>

class HelpDialog : public UIDialog {
public:
    static constexpr uint32_t kWarningIconShaderId = 0x8E35EC90u;
    static constexpr int16_t kWarningIconSize = 64;

    HelpDialog() = default;
    ~HelpDialog() override = default;

    // With useUIStrings the title and body come from the interface's table,
    // otherwise from the panels'; a null buttonKey gives "close_help" on the
    // select button. False, changing nothing, while this object's dialog is
    // open.
    bool SpawnHelpDialog(const char* titleKey, const char* bodyKey, HelpDialogCallback* listener, bool useUIStrings,
                         const char* buttonKey);
    // The keys name + "_title" and name + "_body".
    bool SpawnHelpDialog(const char* name, HelpDialogCallback* listener, bool useUIStrings, const char* buttonKey);

    void SelectionCallback(int selection) override;
    // The warning icon is for one spawn only.
    void ResetConfigVariables() { m_useWarningIcon = false; }

    bool m_useWarningIcon = false;
    bool m_enabled = false;
    HelpDialogCallback* m_callBack = nullptr;
};
