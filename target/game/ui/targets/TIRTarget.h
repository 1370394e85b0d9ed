// TIRTarget: screen "TIR", the iris wipe that closes over the picture before
// a loading screen and opens it again afterwards. The loading-screen machine
// makes it, starts each half and polls the flags; the movie reports being
// loaded, a wipe under way and each half's end through the variables. A
// half started while another has not reported its end is ignored, so the
// caller retries once it has. It has no update, filter or cursor of its own.
#pragma once

#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

class TIRTarget : public UIObjectBase {
public:
    static constexpr const char* kTransitionInFunction = "tirTransitionIn";
    static constexpr const char* kTransitionOutFunction = "tirTransitionOut";

    TIRTarget();
    ~TIRTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;

    void TransitionIn();
    void TransitionOut();
    bool IsTransitionInDone() const { return m_transInDone; }
    bool IsTransitionOutDone() const { return m_transOutDone; }
    bool IsInTransition() const { return m_transInProgress; }
    bool IsLoaded() const { return m_isLoaded; }

private:
    void Start(const char* function, bool& doneFlag);

    UIReflow m_reflow;
    bool m_transInDone = false;
    bool m_transOutDone = false;
    bool m_transInProgress = false;
    bool m_isLoaded = false;
    bool m_transPending = false;
};
