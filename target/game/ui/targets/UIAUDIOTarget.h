// UIAUDIOTarget: lets a movie play the interface's sounds by name (a set of
// "audio:" + name, with anything after a second ':' ignored) and tells it
// whether movie files are still loading. Owned by the hub.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class UIAUDIOTarget : public UIObjectBase {
public:
    UIAUDIOTarget();
    ~UIAUDIOTarget() override;

    void SetVariable(const char* name, const char* value) override;
    // "ALP_async_pending" answers "1" while a movie load is queued, else
    // "0"; any other name the empty text.
    char* GetVariable(const char* name) override;
};
