// Interactor: the base of every player tool. The interactor manager owns one
// tool of each kind per player and makes one of them the player's active
// tool; the active tool hears the controller only through its input session
// (command callbacks), is updated once a frame with the game camera attached,
// and reports back to the screen that started it through the callback in
// its start parameters. The base gives each virtual operation its default.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/utility/PyramidFade.h"
#include "target/game/interactor/InteractorInputManager.h"

#include <cstdint>

struct EBound3;
class EIObjectMan;
class EVoksCam;
class Interaction;
class cXObject;
enum CursorState : int32_t;

namespace InteractorModule {

class BluePrintGrid;
class InteractorVisualizer;

enum InteractorType : int32_t {
    INVALID_TYPE = -1,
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
    INTERACTOR_TYPE_COUNT = 10,
};

// Where a player's tool is on the floor and how large its footprint is.
struct InteractorInfo {
    EVec2 m_floorPos{0.0f, 0.0f};
    EVec2 m_extents{0.0f, 0.0f};
};

class Interactor {
public:
    enum ClientNotificationState : int32_t {
        CNS_OPERATION_STATE_INVALID = -1,
        CNS_OPERATION_STATE_SUCCESS = 0,
        CNS_OPERATION_STATE_CANCEL = 1,
        CNS_OPERATION_STATE_GRAB_REMOVE_FROM_WORLD = 2,
        CNS_OPERATION_STATE_GRAB_PICKUP = 3,
        CNS_SESSION_CANCEL = 4,
        CNS_SESSION_SWAP_TOOLS = 5,
        CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED = 6,
        CNS_SHOW_CATALOG = 7,
        CNS_EXIT_TOOL = 8,
        CNS_EVENT_EYEDROPPER_ACTIVATED = 9,
        CNS_EVENT_UNDO = 10,
        CNS_OPERATION_STATE_COUNT = 11,
    };

    // A notification; each tool derives its own with the details of its events.
    struct CallbackData {
        virtual ~CallbackData() = default;
        ClientNotificationState state = CNS_OPERATION_STATE_INVALID;
        uintptr_t uiUserData = 0;
    };

    // What a tool is started with. The starter fills all four members; a
    // tool that needs more takes a derived record, which sets its own type.
    struct InteractorParams {
        virtual ~InteractorParams() = default;
        InteractorType type = INVALID_TYPE;
        int32_t iPlayerID = 0;
        // The starter's own word, handed back in every notification; a
        // pointer here is never stored.
        uintptr_t uiCallbackUserData = 0;
        void (*fnNotificationCallBack)(CallbackData*) = nullptr;
    };

    // A box and the object it belongs to.
    struct OverlapData {
        const EBound3* m_pBound = nullptr;
        const cXObject* m_pObject = nullptr;
    };

    using InteractorCommand = InteractorInputManager::InteractorCommand;

    Interactor() = default;
    virtual ~Interactor() = default;
    Interactor(const Interactor&) = delete;
    Interactor& operator=(const Interactor&) = delete;

    virtual void OnCreate() = 0;
    virtual void OnDestroy() = 0;
    virtual void OnStart(const InteractorParams* params) = 0;
    virtual void OnStop() = 0;
    // Every tool's update calls this first.
    virtual void Update(float dt) = 0;
    virtual void AttachCamera(EVoksCam* camera) { m_pCamera = camera; }
    virtual EVoksCam* GetAttachedCamera() { return m_pCamera; }
    virtual void GetInteractorInfo(InteractorInfo& info);
    virtual void SetExtents(const EVec2& extents) { m_extents = extents; }
    virtual void UpdateObjectHighlights(EIObjectMan* objects);
    virtual void OnCommandPressed(InteractorCommand, float) {}
    virtual void OnCommandReleased(InteractorCommand command);
    virtual void OnCommandUpdate(InteractorCommand command, float value);
    virtual void OnCommandRepeated(InteractorCommand, float) {}
    virtual void ResetInputState();
    virtual void ResetIdleTime() { m_idleTime = 0.0f; }
    // Grows from 0.35 at the nearest zoom to 1 at the farthest; 0 without a camera.
    virtual float GetSelectionRadius();
    virtual void UpdateOverlapIntersection(OverlapData*) {}
    virtual void ExecuteObjectActionMenu(cXObject*) {}
    virtual void StopInObjectMenu() {}
    // Whether the tool took the menu's pick.
    virtual bool ChooseAction(Interaction*) { return false; }
    virtual void PreDraw(InteractorVisualizer& visualizer) = 0;
    virtual void Draw(InteractorVisualizer& visualizer) = 0;
    virtual void SnapToPos(const EVec3& pos)
    {
        m_snapPos = pos;
        m_bSnapTo = true;
    }

    EVec3& GetPos() { return m_pos; }
    const EVec3& GetPos() const { return m_pos; }
    const EVec3& GetSnappedPos() const { return m_snapPos; }
    int32_t GetPlayerId() const { return m_playerId; }
    void SetDrawState(int32_t state) { m_DrawState = state; }
    int32_t GetDrawState() const { return m_DrawState; }
    float GetIdleTime() const { return m_idleTime; }
    void AddIdleTime(float dt) { m_idleTime += dt; }
    bool EitherStickCentered() const { return m_bStickCentered[0] || m_bStickCentered[1]; }
    void SetBaseCursorState(CursorState state) { m_BaseCursorState = state; }
    void SetBaseCursorStateAndHighlight(CursorState state, bool highlight);

    static BluePrintGrid* GetBluePrintGrid() { return s_pBPG; }
    // True while the pointer tools must leave the lot alone: the pause menu
    // is up, or there is no interaction menu, or switching people is locked.
    static bool BlockInteractorUpdate();
    // Fills in the record and calls the starter's callback at once; nothing
    // when the starter gave none.
    static void NotifyClient(ClientNotificationState state, CallbackData& data, const InteractorParams& params);

protected:
    // A stick counts as centred while both its axes stay inside the camera's
    // off-threshold; recomputed each frame.
    void UpdateStickCentering();
    // Where the pointing tools keep a stick or pointer axis's command value:
    // the cursor stick, the camera stick, the tracked pointer; null for any
    // other command.
    float* StickCommandValue(InteractorCommand command);

    int32_t m_playerId = 0;
    EVoksCam* m_pCamera = nullptr;
    EVec3 m_pos{0.0f};
    EVec3 m_lastPos{0.0f};
    EVec3 m_snapPos{0.0f};
    bool m_bSnapTo = false;
    bool m_bAction = false;
    // The cursor stick's x in element 0 and y in element 1, each in both components.
    EVec2 m_StickInputValueRead[2] = {EVec2(0.0f, 0.0f), EVec2(0.0f, 0.0f)};
    EVec2 m_ControllerCursorPosition{0.0f, 0.0f};
    bool m_bStickCentered[2] = {false, false};
    int32_t m_DrawState = 0;
    EVec2 m_extents{0.0f, 0.0f};
    float m_idleTime = 0.0f;
    PyramidFade::InterestFadeType m_interestFade = PyramidFade::kInterestFade_NoObjects;
    CursorState m_BaseCursorState{};
    int32_t m_CURRefID = 0;

    static inline BluePrintGrid* s_pBPG = nullptr;
};

}  // namespace InteractorModule
