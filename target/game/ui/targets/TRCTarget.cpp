#include "target/game/ui/targets/TRCTarget.h"

#include "target/game/ui/targets/UITargets.h"

void TRCTarget::Show(int32_t kind, int32_t channel)
{
    s_Calls.push_back({true, kind, channel});
    s_bShowing = true;
    s_shownKind = kind;
    UIScreenManager::SetUIScreenLoadedForTest(UIScreenID_TRC, true);
}

// The stand-in has one dialog at a time: any hide takes it down.
void TRCTarget::HideDialog(int32_t kind, int32_t channel)
{
    s_Calls.push_back({false, kind, channel});
    s_bShowing = false;
    s_shownKind = kAnyDialog;
    UIScreenManager::SetUIScreenLoadedForTest(UIScreenID_TRC, false);
}

void TRCTarget::ResetForTest()
{
    s_Calls.clear();
    s_bShowing = false;
    s_shownKind = kAnyDialog;
    UIScreenManager::ResetForTest();
}
