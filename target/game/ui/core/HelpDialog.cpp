/*
 * Turns text keys into a one-button dialog and passes the answer on. The overload taking a name
 * builds two keys and calls the full one, which looks up the texts, fills the inherited request
 * fields, binds the callbacks to this object and spawns. m_enabled is set when a spawn starts and
 * cleared by SelectionCallback, so one object serves one dialog at a time.
 */
#include "target/game/ui/core/HelpDialog.h"

#include "common/base/stdio/Sprintf.h"
#include "target/game/hub/EGlobal.h"

namespace {

constexpr int kKeySize = 256;
constexpr const char* kCloseHelpKey = "close_help";
constexpr const char* kHelpDialogName = "Help Dialog";
constexpr int32_t kPositionCentre = 3;

BString2 TableText(const char* key, bool useUIStrings)
{
    return useUIStrings ? EGlobal::GetNewUIString(key, nullptr) : EGlobal::GetPDAString(key);
}

}  // namespace

bool HelpDialog::SpawnHelpDialog(const char* titleKey, const char* bodyKey, HelpDialogCallback* listener,
                                 bool useUIStrings, const char* buttonKey)
{
    if (m_enabled) return false;
    m_callBack = listener;
    m_enabled = true;

    // The icon's sizes alone would leave the service showing a previous
    // spawn's warning icon: its id goes too.
    if (m_useWarningIcon) {
        m_iconShaderId = kWarningIconShaderId;
    } else if (m_iconShaderId == kWarningIconShaderId) {
        m_iconShaderId = 0;
    }
    // A warning spawn uses the warning id at 64 by 64, and ResetConfigVariables then clears the
    // flag. The next plain spawn finds that id left over, sets it to 0 and makes both sizes 0.
    m_iconWidth = m_iconHeight = m_useWarningIcon ? kWarningIconSize : 0;

    title = TableText(titleKey, useUIStrings);
    body = TableText(bodyKey, useUIStrings);
    // The button text comes from the interface's table even when useUIStrings is false.
    selection0 = EGlobal::GetNewUIString(buttonKey ? buttonKey : kCloseHelpKey, nullptr);
    useSelectButton = buttonKey ? 0 : 1;
    selection1 = u"";
    selection2 = u"";

    number_of_selections = 1;
    preselected = 0;
    positioning = kPositionCentre;
    continueType = 0;
    smallDialogFlag = 1;
    timeoutEnabled = 1;

    m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &HelpDialog::SelectionCallback);
    m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &HelpDialog::ZeroInputCallback);
    m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &HelpDialog::DialogClosedCallback);
    m_dialogName = kHelpDialogName;

    SpawnDialog();
    ResetConfigVariables();
    return true;
}

bool HelpDialog::SpawnHelpDialog(const char* name, HelpDialogCallback* listener, bool useUIStrings,
                                 const char* buttonKey)
{
    char titleKey[kKeySize];
    char bodyKey[kKeySize];
    Snprintf(titleKey, kKeySize, "%s_title", name);
    Snprintf(bodyKey, kKeySize, "%s_body", name);
    return SpawnHelpDialog(titleKey, bodyKey, listener, useUIStrings, buttonKey);
}

void HelpDialog::SelectionCallback(int selection)
{
    // Cleared before the listener is called, so that the listener can spawn its next dialog
    // through this same object.
    m_enabled = false;
    if (m_callBack) m_callBack->onHelpDialogSelection(selection);
}
