// What the memory-card screens share: the manager (M2MTarget) and its save
// and load flows put every question and notice on the dialog service from a
// layout of "MemCardStrings" keys, hold the console-requirement messages
// and the home menu while the device works, and answer a dialog the service
// will not show themselves, since nobody else ever will. Application
// thread.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/G2DTarget.h"

#include <cstdint>

class EController;

// One dialog: its body's key (the body on the console's internal memory),
// its rows' keys, and how it is asked.
struct MemCardDialogLayout {
    const char* body;
    const char* rows[G2DTarget::kMaxSelections];
    int32_t preselected;
    bool backout;
    // The dialog on show is taken down first; the dialogs that follow one
    // already answered leave it.
    bool hidesFirst;
};

// The body key's text on the console's internal memory, where a player
// reads it; on a memory card the dialogs have no body.
BString2 MemCardBody(const char* key, MemoryDevice_t device);

// Fills dialog from the layout with body as its text and spawns it: the
// rows' texts, their count, the preselected row, the back-out, a notice
// (no rows) continuing at once. False when the service will not show it,
// because there is none or the body is empty.
bool MemCardShowDialog(UIDialog& dialog, const MemCardDialogLayout& layout, const BString2& body);

// The dialog an owner asks its questions with: named, laid out the same
// way, no time-out, and answering the owner's own callbacks.
template <class Owner>
void MemCardSetUpDialog(Owner& owner, const char* name)
{
    owner.m_dialogName = name;
    owner.positioning = 3;
    owner.smallDialogFlag = 0;
    owner.timeoutEnabled = 0;
    owner.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), owner, &Owner::SelectionCallback);
    owner.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), owner, &Owner::ZeroInputCallback);
    owner.m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), owner, &Owner::DialogClosedCallback);
}

// The console-requirement messages and the home menu, held while the device
// works and given back for a question.
void MemCardAllowInterruptions(bool allowed);
// A flow's end gives the home menu back, and the console-requirement
// messages unless it succeeded (its caller takes them from there).
void MemCardFlowEnded(bool succeeded);
void MemCardAllowResets(bool allowed);
EController* MemCardPlayersController();
// The owner of dialogs (whose callbacks it binds to itself) goes away: the
// service calls nothing of it from then on.
void MemCardForgetDialogs(const void* owner);

// A dialog the service would not show waits for an answer that never comes.
// Its owner notes it and, at its next update, takes the note and answers it
// itself: a notice as if it had been shown, a question as its flow's end.
class MemCardUnshownDialog {
public:
    enum Kind : int32_t { kNone, kNotice, kQuestion };

    // MemCardShowDialog, noting the dialog when the service will not show
    // it; traced with owner's name.
    void Show(UIDialog& dialog, const MemCardDialogLayout& layout, const BString2& body, const char* owner);
    void Note(const UIDialog& dialog, const char* owner);
    // The noted kind, once; kNone when nothing is noted.
    Kind Take();

private:
    Kind m_kind = kNone;
};
