// InteractorManager: the active tool of each player. Until the player tools
// land this is its least stand-in: player 0's active tool with the type a
// test gave it (0 unless said) and its ray interactor, when a test gave
// them, and no interactor for anyone else; an interactor is an empty tool
// that does not drive its person autonomously, records its object-menu
// requests, snaps and menu picks (queueing each pick on its person), and
// keeps the cursor position and stick state a test gives it; the grab tool
// holds the object a test puts in its hand. The ray tool and the build tools (types 1 and 3..7) keep the
// camera's rotation point a test gives them; a test gives each its own
// class. The manager is not initialised unless a test or the module's
// start-up says so; it counts its frames and keeps the last frame's time,
// and keeps the tool switches asked of it without making them. The
// module's start-up gives player 0, when he has no tool, a direct tool of
// the manager's own at the selected person; its shut-down takes it back.
// While that tool is active it keeps the selection marker above the
// selected person's head: placed, set moving and updated in the tools'
// frame, drawn after the house.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/simulator/object/Interaction.h"

#include <cstdint>
#include <vector>

class ERC;
class cXObject;
class cXPerson;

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

    // The cursor: where it is, and the snaps asked of it, kept.
    const EVec3& GetPos() const { return m_Pos; }
    void SnapToPos(const EVec3& pos)
    {
        m_Pos = pos;
        ++m_Snaps;
    }
    bool EitherStickCentered() const { return m_bStickCentered; }
    EVec3 m_Pos{0.0f};
    int32_t m_Snaps = 0;
    bool m_bStickCentered = false;

    // Drops what the tool was in the middle of reading: counted.
    void ResetInputState() { ++m_InputResets; }
    int32_t m_InputResets = 0;

    // A menu's pick: the stand-in keeps it (null, nothing chosen, included)
    // and queues a copy on the interaction's person, answering whether the
    // person took it.
    virtual bool ChooseAction(Interaction* ia)
    {
        m_Chosen.push_back(ia);
        cXPerson* const person = ia ? ia->GetPerson() : nullptr;
        return person && QueueOnPerson(person, ia);
    }
    std::vector<const Interaction*> m_Chosen;

private:
    static bool QueueOnPerson(cXPerson* person, Interaction* ia);
};

// The direct tool (type 0): the player steers the selected person; the
// stand-in keeps the objects the menu told it to move its focus to, and
// whether it was handed back to autonomy (counted).
class DirectInteractor : public Interactor {
public:
    void SetAutonomous(bool on)
    {
        m_bAutonomous = on;
        ++m_AutonomousSets;
    }
    bool IsAutonomous() const override { return m_bAutonomous; }
    bool m_bAutonomous = false;
    int32_t m_AutonomousSets = 0;

    void SetAdvanceRightIVok(cXObject* obj) { m_pAdvanceRight = obj; }
    void SetAdvanceLeftIVok(cXObject* obj) { m_pAdvanceLeft = obj; }
    void SetExpandedMenuIVok(cXObject* obj) { m_pExpandedMenu = obj; }
    cXObject* m_pAdvanceRight = nullptr;
    cXObject* m_pAdvanceLeft = nullptr;
    cXObject* m_pExpandedMenu = nullptr;
};

// The pointing ray tool (type 1).
class RayInteractor : public Interactor {
public:
    // Where the pointer's ray meets the lot; a third coordinate of -1 means
    // it meets nothing. The stand-in answers what a test gave it.
    const EVec3& GetCurrentIntersectPos() const { return m_IntersectPos; }
    EVec3 m_IntersectPos{0.0f, 0.0f, -1.0f};
    const EVec3& GetCameraRotationPoint() const { return m_CameraRotationPoint; }
    EVec3 m_CameraRotationPoint{0.0f};
};

// The base of the build tools (types 3..7 and the hut tool).
class RayManipulator : public Interactor {
public:
    const EVec3& GetCameraRotationPoint() const { return m_CameraRotationPoint; }
    EVec3 m_CameraRotationPoint{0.0f};
};

// The grab tool (type 3): the object in the player's hand. The stand-in
// holds what a test puts there; destroying it kills the object and keeps
// the context it was destroyed for.
class GrabManipulator : public RayManipulator {
public:
    cXObject* GetObjectInHand() const { return m_pObjectInHand; }
    void DestroyObjectInHand(int32_t context);
    cXObject* m_pObjectInHand = nullptr;
    std::vector<int32_t> m_DestroyContexts;
};

namespace InteractorModule {

// The kinds of tool a player can hold; the pointing ray is the one the
// camera moves ask after.
enum InteractorType : int32_t {
    DIRECT_INTERACTOR = 0,
    RAY_INTERACTOR = 1,
    VOK_INTERACTOR = 2,
    GRAB_MANIPULATOR = 3,
    WALL_MANIPULATOR = 4,
    WALL_PAINTER = 5,
    FLOOR_PAINTER = 6,
    PLACE_MANIPULATOR = 7,
    SOCIALMODE_INTERACTOR = 8,
    HUT_PLACE_MANIPULATOR = 9,
};

// Where the cursor goes for a person: headless, the centre of the person's
// tile in world axes at ground height; (0, 0, 0) without a person.
void GetPersonPosition(EVec3* out, const cXPerson* person, bool, bool);

// A tool switch: the kind of tool, the player it is for, and what the new
// tool reports back to when it is done.
struct InteractorParams {
    int32_t type = DIRECT_INTERACTOR;
    int32_t iPlayerID = 0;
    void* pUserData = nullptr;
    void (*pCallback)(void* userData) = nullptr;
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
        // -1 asks for whichever tool is active.
        return type == -1 || type == m_Player0Type ? m_pPlayer0 : type == RAY_INTERACTOR ? m_pPlayer0Ray : nullptr;
    }
    // The active tool's type, -1 without one.
    int32_t GetPlayerInteractorType(int32_t playerId) const
    {
        return playerId == 0 && m_pPlayer0 ? m_Player0Type : -1;
    }
    void SetPlayerInteractorForTest(Interactor* interactor, int32_t type = DIRECT_INTERACTOR)
    {
        m_pPlayer0 = interactor;
        m_Player0Type = type;
    }
    void SetPlayerRayInteractorForTest(Interactor* interactor) { m_pPlayer0Ray = interactor; }
    // The player's tool dropped: the stand-in counts the drops and leaves
    // the tool a test gave.
    void ChangeActiveInteractorToNull(int32_t playerId)
    {
        if (playerId == 0) ++m_NullSwitches;
    }
    int32_t m_NullSwitches = 0;
    // Blueprint mode of the build tools.
    bool IsBlueprintMode() const { return m_bBlueprintMode; }
    void SetBlueprintMode(bool on) { m_bBlueprintMode = on; }
    bool m_bBlueprintMode = false;
    // The module's own tools: player 0 takes the manager's direct tool at pos
    // unless he holds one already; the drop leaves a tool a test gave him.
    void GiveDirectTool(const EVec3& pos);
    void DropOwnTools();
    bool IsInitialized() const { return m_bInitialized; }
    void SetInitializedForTest(bool on) { m_bInitialized = on; }

    // The tools' frame: counted, with the time each was given.
    void Update(float dt);
    // The tools' feedback drawn over the lot.
    void Draw(ERC* rc);
    int32_t m_Updates = 0;
    float m_LastUpdateDt = 0.0f;

    // Queues a switch of the player's tool; the stand-in keeps each one.
    void ChangeActiveInteractor(const InteractorParams* params)
    {
        if (params) m_ChangeRequests.push_back(*params);
    }
    std::vector<InteractorParams> m_ChangeRequests;

private:
    bool OwnDirectToolActive() const { return m_pOwnDirect && m_pPlayer0 == m_pOwnDirect; }

    Interactor* m_pPlayer0 = nullptr;
    Interactor* m_pPlayer0Ray = nullptr;
    DirectInteractor* m_pOwnDirect = nullptr;
    int32_t m_Player0Type = DIRECT_INTERACTOR;
    bool m_bInitialized = false;
};

// The lot's lighting grid made again after a light left: the stand-in
// counts the requests.
inline int32_t s_LightingRecomputes = 0;
inline void RecomputeLightingGrid(void*) { ++s_LightingRecomputes; }

// The player tools' start-up and shut-down: the manager initialised, with
// player 0 given a direct tool at the selected person, or neither.
void InitializeInteractorModule();
void ShutdownInteractorModule();

}  // namespace InteractorModule
