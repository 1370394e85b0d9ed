// UIRouter: the one message handler of the movie host. Every variable a
// movie reads or writes that the host does not answer itself comes here
// whole and goes on, by the name forms of UIMovieProtocol.h, to the target
// registered in the get or set command table; the target receives the whole
// name. A read nobody answers is null (the movie then sees the name itself)
// and such a write is dropped. The hub makes one, after the command tables
// and before any screen; it registers itself with the viewer (or the host
// slot when there is no viewer) and takes itself out when destroyed. It
// registers no names and owns nothing.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

class UIRouter : public UIObjectBase {
public:
    UIRouter();
    ~UIRouter() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
};
