// What the pointing tools share outside their classes, and a tool that
// does nothing: a menu's pick queued on its person, and the concrete tool
// with no behaviour beyond the base update on which the tests' doubles
// build. The manager makes no such tool; tests put them into a player's set.
#pragma once

#include "target/game/interactor/Interactor.h"

namespace InteractorModule {

// A menu's pick queued on its person; whether the person took it.
bool QueuePickOnPerson(Interaction* ia);

// A tool that does nothing beyond the base update.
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
