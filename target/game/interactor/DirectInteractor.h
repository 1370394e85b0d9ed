// DirectInteractor (kind 0): the tool with which the player steers the
// selected person. Until the real tool lands this is its least stand-in:
// while active it keeps the selection marker above the selected person's
// head (placed, set moving and updated in its update) and its cursor where
// the person stood when it started; it reads no input. It records what the
// menus and the simulator tell it: the objects the menu moves its focus
// to, free will handed back, and the menu's picks, which it queues on the
// pick's person.
#pragma once

#include "target/game/interactor/Interactor.h"
#include "target/game/interactor/InteractorVisualizer.h"

#include <cstdint>

class Halomark;
class cXObject;
class cXPerson;

namespace InteractorModule {

class DirectInteractor : public Interactor {
public:
    void OnCreate() override {}
    void OnDestroy() override {}
    void OnStart(const InteractorParams* params) override;
    void OnStop() override {}
    void Update(float dt) override;
    void PreDraw(InteractorVisualizer& visualizer) override { visualizer.PreDraw(*this); }
    void Draw(InteractorVisualizer& visualizer) override { visualizer.Draw(*this); }
    // The cursor jumps to the point at once.
    void SnapToPos(const EVec3& pos) override
    {
        Interactor::SnapToPos(pos);
        m_pos = pos;
    }
    // Queues a copy of the pick on its person; whether the person took it.
    bool ChooseAction(Interaction* ia) override;

    // 1 while the player steers the person.
    virtual int32_t GetControlStatus() const { return 0; }
    virtual bool IsAutonomous() const { return m_bAutonomous; }
    void SetAutonomous(bool on)
    {
        m_bAutonomous = on;
        ++m_AutonomousSets;
    }
    bool m_bAutonomous = false;
    int32_t m_AutonomousSets = 0;

    void SetAdvanceRightIVok(cXObject* obj) { m_pAdvanceRight = obj; }
    void SetAdvanceLeftIVok(cXObject* obj) { m_pAdvanceLeft = obj; }
    void SetExpandedMenuIVok(cXObject* obj) { m_pExpandedMenu = obj; }
    cXObject* m_pAdvanceRight = nullptr;
    cXObject* m_pAdvanceLeft = nullptr;
    cXObject* m_pExpandedMenu = nullptr;

    // The marker over the selected person, as of the last update.
    Halomark* GetHalomark() const { return m_pHalomark; }
    Halomark* m_pHalomark = nullptr;
};

// Player's active tool when it is the direct one; null otherwise.
DirectInteractor* GetPlayerDirectInteractor(int32_t player);

}  // namespace InteractorModule
