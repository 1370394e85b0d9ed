// A tool double for tests that put a tool into a player's set: it records
// what the game asks of it (menus opened and closed, snaps, input resets,
// menu picks) and lets the test place its cursor and its sticks. Built on
// any tool class, the direct tool by default, so it answers as that kind.
#pragma once

#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/simulator/object/Interaction.h"

#include <cstdint>
#include <memory>
#include <vector>

class cXObject;
class Interaction;

template <class Base = InteractorModule::DirectInteractor>
class RecordingTool : public Base {
public:
    void StopInObjectMenu() override { ++m_MenuStops; }
    void ExecuteObjectActionMenu(cXObject* obj) override { m_MenusOpened.push_back(obj); }
    // The cursor jumps to the point, as the tools that snap do.
    void SnapToPos(const EVec3& pos) override
    {
        Base::SnapToPos(pos);
        this->m_pos = pos;
        ++m_Snaps;
    }
    void ResetInputState() override
    {
        Base::ResetInputState();
        ++m_InputResets;
    }
    bool ChooseAction(Interaction* ia) override
    {
        m_Chosen.push_back(ia);
        m_ChosenCopies.push_back(ia ? std::make_shared<const Interaction>(*ia) : nullptr);
        return Base::ChooseAction(ia);
    }

    // Counted, with the time each was given.
    void Update(float dt) override
    {
        Base::Update(dt);
        ++m_Updates;
        m_LastUpdateDt = dt;
    }

    void SetPos(const EVec3& pos) { this->m_pos = pos; }
    void SetStickCentered(bool on) { this->m_bStickCentered[0] = this->m_bStickCentered[1] = on; }

    int32_t m_MenuStops = 0;
    std::vector<cXObject*> m_MenusOpened;
    int32_t m_Snaps = 0;
    int32_t m_InputResets = 0;
    std::vector<const Interaction*> m_Chosen;
    // What each pick was, for a caller that frees the pick once it is made.
    std::vector<std::shared_ptr<const Interaction>> m_ChosenCopies;
    int32_t m_Updates = 0;
    float m_LastUpdateDt = 0.0f;
};

// Makes the double player 0's active tool of that kind.
inline void UseToolForTest(InteractorModule::Interactor* tool,
                           InteractorModule::InteractorType kind = InteractorModule::DIRECT_INTERACTOR)
{
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, kind, tool);
}
