// The tutorial pop-ups. The callback is cleared before anything is checked,
// so a pop-up that is not shown never reports to the last caller's callback.
#include "target/game/ui/core/UISimulatorSupport.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/UITargetText.h"

#include <cstring>

namespace {

constexpr const char* kExists = "TUH_exists";

UIScreenManager* Screens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

}  // namespace

using TutorialGUIManager = UISimulatorSupport::TutorialGUIManager;

TutorialGUIManager::TutorialGUIManager()
{
    BindUIObjectFunctors(*this);
    m_className = "TUH";
    UIObjectBaseInit();
    InstallGetVariableCommand(kExists);
}

TutorialGUIManager::~TutorialGUIManager() { UIObjectBaseClean(); }

// Answers "loaded" only for the exact name TUH_exists; null and other names get an empty text.
char* TutorialGUIManager::GetVariable(const char* name)
{
    if (name && std::strcmp(name, kExists) == 0) return UITargetText("loaded");
    return UITargetText("");
}

// Shows a one-button pop-up when pop-ups have been prompted for, are not disabled and index is
// still locked. Past that gate it loads the suspend screen, stores the callback, fills m_UIDialog
// and spawns it. The answer comes back through DialogSelectionCallback, which unloads the screen.
void TutorialGUIManager::TryCreateTutorialDialog(TutorialUnlockIndex index, const char* titleKey, const char* bodyKey,
                                                 bool uiStrings, bool grantNow, void (*callback)(int))
{
    m_pTutorialDialogCallback = nullptr;
    Neighborhood* const hood = GetNeighborhood();
    if (!hood) return;
    IGoalUnlock& unlocks = hood->GetGoalAndUnlockData();
    constexpr IGoalUnlock::UnlockType kTutorial = IGoalUnlock::kUnlockTypeTutorial;
    if (!unlocks.IsUnlocked(kTutorial, GoalUnlock::kTutorial_PopupsPrompted) ||
        unlocks.IsUnlocked(kTutorial, GoalUnlock::kTutorial_PopupsDisabled) || unlocks.IsUnlocked(kTutorial, index))
        return;

    if (UIScreenManager* const screens = Screens()) screens->LoadUIScreen(UIScreenID_Dummy_TutorialSuspend);
    m_pTutorialDialogCallback = callback;
    // Once granted, the same index stops at the gate above on the next call; otherwise this method
    // leaves it locked and the pop-up can show again.
    if (grantNow) unlocks.GrantUnlock(kTutorial, index);

    // Picks the source of the title and body only; the "ok" label is a user-interface string in
    // either case.
    auto text = [uiStrings](const char* key) {
        return uiStrings ? EGlobal::GetNewUIString(key, nullptr) : EGlobal::GetPDAString(key);
    };
    m_UIDialog.preselected = 0;
    m_UIDialog.title = text(titleKey);
    m_UIDialog.body = text(bodyKey);
    m_UIDialog.number_of_selections = 1;
    m_UIDialog.selection0 = EGlobal::GetNewUIString("ok", nullptr);
    // The null pointer only tells makeFunctor which functor type to build.
    m_UIDialog.m_cbFtor =
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &TutorialGUIManager::DialogSelectionCallback);
    m_UIDialog.m_cbFtorZeroInputs =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &TutorialGUIManager::DialogClosedCallback);
    m_UIDialog.m_cbFtorDialogClosed =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &TutorialGUIManager::DialogClosedCallback);
    m_UIDialog.timeoutEnabled = 1;
    // A pop-up its owner hides unanswered still reports, as -1.
    m_UIDialog.closeCallbackEnabled = 1;
    m_UIDialog.m_iconShaderId = kTutorialIconID;
    // Set ahead of the spawn, so that a callback run from inside SpawnDialog would still have the
    // last word on the flag.
    m_TutorialIsActive = true;
    m_UIDialog.SpawnDialog();
}

// The caller's callback runs first, while the flag is still true and the suspend screen still
// loaded. It may be null, and the clean-up follows either way.
void TutorialGUIManager::DialogSelectionCallback(int selection)
{
    if (m_pTutorialDialogCallback) m_pTutorialDialogCallback(selection);
    m_TutorialIsActive = false;
    if (UIScreenManager* const screens = Screens()) screens->UnloadUIScreen(UIScreenID_Dummy_TutorialSuspend);
}
