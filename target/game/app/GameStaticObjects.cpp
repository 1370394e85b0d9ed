#include "target/game/app/GameStaticObjects.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/SharedConstants.h"
#include "target/game/app/VoksApp.h"

EVoksApp* _app = nullptr;

// The objects that are namespace-scope globals (the cheat capture, the
// background routines, the camera parameters and tweak tools, the data
// manager and its file, the tool colour) are built before main without
// touching the heaps; the ones behind accessors are built here in their
// place in the order, so none is first built from inside a frame. The shared
// texture corners and colours are constants (SharedConstants.h).
EVoksApp* BuildGameStaticObjects()
{
    static EVoksApp s_app;
    _app = &s_app;
    GetGameData();
    GetULMGlobals();
    return _app;
}
