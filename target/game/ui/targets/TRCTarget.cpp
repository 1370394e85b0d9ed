#include "target/game/ui/targets/TRCTarget.h"

#include "target/game/EGlobal.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/UITargets.h"

void TRCTarget::Show(int32_t kind, int32_t channel)
{
    s_Calls.push_back({true, kind, channel});
    s_bShowing = true;
    s_shownKind = kind;
    if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager) screens->LoadUIScreen(UIScreenID_TRC);
}

// The stand-in has one dialog at a time: any hide takes it down.
void TRCTarget::HideDialog(int32_t kind, int32_t channel)
{
    s_Calls.push_back({false, kind, channel});
    s_bShowing = false;
    s_shownKind = kAnyDialog;
    if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager) {
        screens->UnloadUIScreen(UIScreenID_TRC);
        // The stand-in has no movie to report the screen gone, so it does.
        screens->SetVariable(kUIScreenUnloaded, "TRC");
    }
}

void TRCTarget::ResetForTest()
{
    s_Calls.clear();
    s_bShowing = false;
    s_shownKind = kAnyDialog;
}
