/*
 * Fills dialog requests and passes them to the dialog service, which is fetched anew for each
 * call; without one, only the request's own fields change.
 */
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

// The title and the option count stay as they were; only the body and the option texts are
// emptied.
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

void UIDialog::SetUpQuestion(const char* titleKey, const char* bodyKey, std::initializer_list<const char*> optionKeys,
                             int32_t preselectedOption)
{
    continueType = 1;
    timeoutEnabled = 0;
    m_timeoutMS = -1;
    title = EGlobal::GetPDAString(titleKey);
    body = EGlobal::GetPDAString(bodyKey);
    BString2* const options[] = {&selection0, &selection1, &selection2};
    number_of_selections = 0;
    for (const char* key : optionKeys) {
        // A fourth key and any after it are ignored, as there are only three option fields.
        if (number_of_selections == 3) break;
        *options[number_of_selections++] = EGlobal::GetNewUIString(key, nullptr);
    }
    // Clears what an earlier question left behind: with two keys the count is 2 and only
    // selection2 is emptied.
    for (int32_t i = number_of_selections; i < 3; ++i) *options[i] = BString2();
    preselected = preselectedOption;
}

void UIDialog::TakeOwnReports()
{
    m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::ZeroInputCallback);
    m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::DialogClosedCallback);
}
