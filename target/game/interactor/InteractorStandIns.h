// The tools that have not landed yet, as far as the camera, the menus and
// the user interface read them: least stand-ins under their real names,
// each concrete and doing nothing as a tool. The manager makes none of them;
// tests put them into a player's set.
#pragma once

#include "target/game/interactor/Interactor.h"

namespace InteractorModule {

// A menu's pick queued on its person; whether the person took it.
bool QueuePickOnPerson(Interaction* ia);

// What the stand-ins do as tools: nothing beyond the base update.
class InertInteractor : public Interactor {
public:
    void OnCreate() override {}
    void OnDestroy() override {}
    void OnStart(const InteractorParams*) override {}
    void OnStop() override {}
    void Update(float dt) override { Interactor::Update(dt); }
    void PreDraw(InteractorVisualizer&) override {}
    void Draw(InteractorVisualizer&) override {}
};

}  // namespace InteractorModule
