/*
 * Fills and spawns the memory-card dialogs and switches the interruptions that are held while the
 * device works. MemCardUnshownDialog::Show traces a dialog, passes it to MemCardShowDialog and
 * notes it when that answers false; the owner later collects the note with Take. The remaining
 * helpers act on global objects and keep no state of their own.
 */
#include "target/game/ui/targets/MemCardFlow.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EEngine.h"
#include "target/game/app/KelViewer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/wii/BrummHomeButton.h"

BString2 MemCardBody(const char* key, MemoryDevice_t device)
{
    return key && device == DEVICE_HDD ? EGlobal::GetMemCardString(key) : BString2();
}

bool MemCardShowDialog(UIDialog& dialog, const MemCardDialogLayout& layout, const BString2& body)
{
    if (layout.hidesFirst) dialog.HideDialog();
    dialog.body = body;
    BString2* const rows[G2DTarget::kMaxSelections] = {&dialog.selection0, &dialog.selection1, &dialog.selection2};
    int32_t count = 0;
    // Rows without a key are emptied, so no text of an earlier question stays behind. Only the
    // number of keys is passed on, so a layout must fill its rows from the front.
    for (int32_t i = 0; i < G2DTarget::kMaxSelections; ++i) {
        *rows[i] = layout.rows[i] ? EGlobal::GetMemCardString(layout.rows[i]) : BString2();
        count += layout.rows[i] ? 1 : 0;
    }
    dialog.number_of_selections = count;
    dialog.preselected = layout.preselected;
    dialog.backoutEnabled = layout.backout ? 1 : 0;
    dialog.continueType = count == 0 ? 1 : 0;
    dialog.SpawnDialog();
    // The dialog is spawned in either case; a card dialog, whose body is empty, therefore answers
    // false.
    return GetULMGlobals()->m_pG2DTarget && !dialog.body.empty();
}

void MemCardAllowInterruptions(bool allowed)
{
    TRCStateMachine::Monitor(allowed, 0);
    if (allowed)
        _wiiHomeButton.Enable();
    else
        _wiiHomeButton.Disable(0, 0);
}

void MemCardFlowEnded(bool succeeded)
{
    _wiiHomeButton.Enable();
    if (!succeeded) TRCStateMachine::Monitor(true, 0);
}

void MemCardAllowResets(bool allowed)
{
    if (_pEngine) _pEngine->SetResetAllowed(allowed);
}

EController* MemCardPlayersController()
{
    return _gpKelViewer ? _gpKelViewer->GetPlayersController() : nullptr;
}

void MemCardForgetDialogs(const void* owner)
{
    if (G2DTarget* const service = GetULMGlobals()->m_pG2DTarget) service->ForgetCallee(owner);
}

void MemCardUnshownDialog::Show(UIDialog& dialog, const MemCardDialogLayout& layout, const BString2& body,
                                const char* owner)
{
    FlowTrace::Dialog(owner, layout.body, layout.rows, G2DTarget::kMaxSelections);
    if (!MemCardShowDialog(dialog, layout, body)) Note(dialog, owner);
}

void MemCardUnshownDialog::Note(const UIDialog& dialog, const char* owner)
{
    // Reads the row count MemCardShowDialog has just stored, so the dialog must be filled first. A
    // new note replaces one not yet taken.
    m_kind = dialog.number_of_selections > 0 ? kQuestion : kNotice;
    ULMDbgTrace("%s: the dialog service cannot show a %s without a text; answered unseen\n", owner ? owner : "",
                m_kind == kQuestion ? "question" : "notice");
}

MemCardUnshownDialog::Kind MemCardUnshownDialog::Take()
{
    // Cleared on reading, so one unshown dialog is answered once.
    const Kind kind = m_kind;
    m_kind = kNone;
    return kind;
}
