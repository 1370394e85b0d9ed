// InteractorManager: the active tool of each player. Until the player tools
// land this is its least stand-in: player 0's interactor of type 0 (also
// its active tool) and its ray interactor, when a test gave them, and no
// interactor for anyone else; an interactor is an empty tool that does not
// drive its person autonomously and records its object-menu requests. The
// manager is not initialised unless a test says so.
#pragma once

#include <cstdint>
#include <vector>

class cXObject;

class Interactor {
public:
    virtual ~Interactor() = default;
    virtual bool IsAutonomous() const { return false; }
    // The direct tool's control status (1 while the player steers the
    // person); no other tool has one.
    virtual int32_t GetControlStatus() const { return 0; }

    // The object menu: the stand-in counts the closes and keeps the objects
    // whose menu it was asked to open.
    void StopInObjectMenu() { ++m_MenuStops; }
    void ExecuteObjectActionMenu(cXObject* obj) { m_MenusOpened.push_back(obj); }
    int32_t m_MenuStops = 0;
    std::vector<cXObject*> m_MenusOpened;
};

namespace InteractorModule {

// The kinds of tool a player can hold; the pointing ray is the one the
// camera moves ask after.
enum InteractorType : int32_t {
    RAY_INTERACTOR = 1,
};

class InteractorManager {
public:
    static InteractorManager* GetSingleton()
    {
        static InteractorManager s_manager;
        return &s_manager;
    }

    Interactor* GetPlayerInteractor(int32_t playerId, int32_t type) const
    {
        if (playerId != 0) return nullptr;
        // -1 asks for whichever tool is active: the stand-in's only one.
        return type == 0 || type == -1 ? m_pPlayer0 : type == RAY_INTERACTOR ? m_pPlayer0Ray : nullptr;
    }
    void SetPlayerInteractorForTest(Interactor* interactor) { m_pPlayer0 = interactor; }
    void SetPlayerRayInteractorForTest(Interactor* interactor) { m_pPlayer0Ray = interactor; }
    bool IsInitialized() const { return m_bInitialized; }
    void SetInitializedForTest(bool on) { m_bInitialized = on; }

private:
    Interactor* m_pPlayer0 = nullptr;
    Interactor* m_pPlayer0Ray = nullptr;
    bool m_bInitialized = false;
};

}  // namespace InteractorModule
