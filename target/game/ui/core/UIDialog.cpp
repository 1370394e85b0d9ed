#include "target/game/ui/core/UIDialog.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/ui/targets/G2DTarget.h"

namespace {

G2DTarget* Service()
{
    return GetULMGlobals()->m_pG2DTarget;
}

}  // namespace

void UIDialog::SpawnDialog()
{
    if (G2DTarget* const service = Service()) service->SpawnDialog(this);
}

void UIDialog::HideDialog()
{
    body = u"";
    selection0 = u"";
    selection1 = u"";
    selection2 = u"";
    if (G2DTarget* const service = Service()) service->WithdrawDialog(*this);
}

void UIDialog::HideDialogCursor(bool hide)
{
    if (G2DTarget* const service = Service()) service->HideDialogCursor(hide);
}
