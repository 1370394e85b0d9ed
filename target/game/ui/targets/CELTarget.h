// CELTarget: the phone screen (81) the family stage holds up during the
// closing slide show. The stage makes it as the show starts, switches the
// phone's pictures through the movie's functions once IsLoaded answers
// true, and deletes it with itself. The screen keeps no logic beyond
// knowing that its movie has asked for "CEL_exists".
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class CELTarget : public UIObjectBase {
public:
    CELTarget();
    ~CELTarget() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;

    bool IsLoaded() const { return m_IsLoaded; }

private:
    bool m_IsLoaded = false;
};
