/*
 * Plays the two halves of a screen wipe by calling functions in the movie, and keeps the flags its
 * owner polls. Both halves go through Start, which turns a request away while m_transPending is
 * set. The movie's end reports come back through SetVariable, which raises the matching done flag
 * and clears the pending one.
 */
#include "target/game/ui/targets/TIRTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

constexpr const char* kTIRGetNames[] = {"TIR_exists"};
constexpr const char* kTIRSetNames[] = {"TIR_TransInDone", "TIR_TransOutDone", "TIR_Loaded", "TIR_TransInProgress"};

}  // namespace

TIRTarget::TIRTarget()
{
    BindTarget(*this, "TIRTarget");
    UIObjectBaseInit();
    TargetInstallNames(*this, {kTIRGetNames, kTIRSetNames, {}});
    TargetLoadScreen(UIScreenID_TIR);
}

TIRTarget::~TIRTarget()
{
    // The screen manager may already be taking the screen down (a flow
    // change unloads every screen); it is then left to the manager.
    const UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
    if (screens && screens->IsScreenManaged(UIScreenID_TIR) && !screens->IsUIScreenMarkedForUnloading(UIScreenID_TIR))
        TargetUnloadScreen(UIScreenID_TIR);
    UIObjectBaseClean();
}

char* TIRTarget::GetVariable(const char* name)
{
    if (varcmp(name, "TIR_exists")) {
        ULMDbgTrace("TIR: TIR_exists at frame %u\n", _framecount);
        return TargetAnswerText("loaded");
    }
    return TargetAnswerText("");
}

void TIRTarget::SetVariable(const char* name, const char*)
{
    // The runs follow the wipe by these.
    if (!varcmp(name, "TIR_TransInProgress")) ULMDbgTrace("TIR: %s at frame %u\n", name, _framecount);
    // Either end report clears m_transPending, without which Start would refuse every later half.
    if (varcmp(name, "TIR_TransInDone") || varcmp(name, "TIR_TransOutDone")) {
        (varcmp(name, "TIR_TransInDone") ? m_transInDone : m_transOutDone) = true;
        m_transInProgress = false;
        m_transPending = false;
    } else if (varcmp(name, "TIR_TransInProgress")) {
        m_transInProgress = true;
    } else if (varcmp(name, "TIR_Loaded")) {
        m_isLoaded = true;
    }
}

void TIRTarget::TransitionIn()
{
    Start(kTransitionInFunction, m_transInDone);
}

void TIRTarget::TransitionOut()
{
    Start(kTransitionOutFunction, m_transOutDone);
}

// Lowers only the flag of the half being started, so the other half's flag still tells of its last
// run. A refused call changes nothing, so a done flag read after it may be left from an earlier
// run.
void TIRTarget::Start(const char* function, bool& doneFlag)
{
    if (m_transPending) return;
    KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
    doneFlag = false;
    m_transPending = true;
}
