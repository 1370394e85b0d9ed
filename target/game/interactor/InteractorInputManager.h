// InteractorInputManager: the player tools' hold on the controller. While a
// tool is active it has an input session: a table of which controller
// commands and stick axes it listens to and what each means to it, and a
// filter on the player's controller that claims them from listeners below.
// The interactor manager makes one session per player and updates them once
// a frame before any tool update; the tools open and close their session in
// OnStart and OnStop.
#pragma once

#include "common/engine/core/EControllerCommands.h"
#include "target/game/interactor/CompactMap.h"

#include <cstdint>
#include <utility>
#include <vector>

class EController;

namespace InteractorModule {

class Interactor;

class InteractorInputManager {
public:
    enum InteractorCommand : int32_t {
        EICMD_INVALID = -1,
        EICMD_ACCEPT_1 = 0,
        EICMD_ACCEPT_2 = 1,
        EICMD_ACCEPT_3 = 2,
        EICMD_ACCEPT_4 = 3,
        EICMD_CANCEL = 4,
        EICMD_CURSOR_ROTATE_CW = 5,
        EICMD_CURSOR_ROTATE_CCW = 6,
        EICMD_CURSOR_TRANSLATE_X = 7,
        EICMD_CURSOR_TRANSLATE_Y = 8,
        EICMD_CURSOR_NAV_UP = 9,
        EICMD_CURSOR_NAV_DOWN = 10,
        EICMD_CURSOR_NAV_LEFT = 11,
        EICMD_CURSOR_NAV_RIGHT = 12,
        EICMD_CAMERA_ROTATE_CW = 13,
        EICMD_CAMERA_ROTATE_CCW = 14,
        EICMD_CAMERA_TRANSLATE_X = 15,
        EICMD_CAMERA_TRANSLATE_Y = 16,
        EICMD_SWITCH_VOK_NEXT = 17,
        EICMD_SWITCH_VOK_PREV = 18,
        EICMD_SWITCH_TARGETING_MODE = 19,
        EICMD_CHANGE_CONTROL_MODE = 20,
        EICMD_PLAYER_MOVE_X = 21,
        EICMD_PLAYER_MOVE_Y = 22,
        EICMD_SHOW_CATALOG = 23,
        EICMD_EXIT_TOOL = 24,
        EICMD_UNDO = 25,
        EICMD_PAN = 26,
        EICMD_CLONE = 27,
        EICMD_CHANGE_TOOL = 28,
        EICMD_TRACK_CONTROLLER_CURSOR_X = 29,
        EICMD_TRACK_CONTROLLER_CURSOR_Y = 30,
        EICMD_COUNT = 31,
    };

    struct ButtonSemantic {
        ECTRL_CMD eCntrCmd;
        InteractorCommand eInteractorCmd;
    };
    struct StickSemantic {
        int16_t nStick;
        int16_t nAxis;  // 0 x, 1 y
        InteractorCommand eInteractorCmd;
    };

    // The first updates of a session deliver nothing, so the press that
    // started a tool does not reach it.
    static constexpr int32_t kInitialControlLockout = 15;
    static constexpr float kStickDeadZone = 0.1f;

    // One player's session.
    class InstanceData {
    public:
        InstanceData() = default;
        ~InstanceData() { Close(); }
        InstanceData(const InstanceData&) = delete;
        InstanceData& operator=(const InstanceData&) = delete;

        // A later row of the same interactor command replaces the earlier one.
        void AddCommandMapping(InteractorCommand command, ECTRL_CMD controllerCommand);
        void AddCommandMapping(InteractorCommand command, int32_t stick, int32_t axis);
        int32_t GetControllerFilterId() const { return m_controllerFilterID; }
        Interactor* GetInteractor() const { return m_pInteractor; }

        void Open(Interactor* tool, int32_t nButtons, const ButtonSemantic* buttons, int32_t nSticks,
                  const StickSemantic* sticks, const char* filterName, int32_t priority);
        void Close();
        void Update(float dt);

        // Sorted by interactor command; the second member of the value is a
        // controller command, or a packed stick axis when the first is true.
        vokstd::compact_map<InteractorCommand, std::pair<bool, ECTRL_CMD>> m_commandMapping;
        int32_t m_controllerFilterID = -1;
        Interactor* m_pInteractor = nullptr;
        int32_t m_initialControlLockoutCounter = 0;

    private:
        // Opened while no controller was mapped to the player: the filter is
        // made once one is, and its lockout starts then.
        bool AddFilter(EController* pad);
        void DeliverRow(const EController& pad, InteractorCommand command, const std::pair<bool, ECTRL_CMD>& row);
        void DeliverStick(const EController& pad, InteractorCommand command, uint32_t packed);
        void DeliverButton(const EController& pad, InteractorCommand command, ECTRL_CMD controllerCommand);
        void CountIdleTime(const EController& pad, float dt);
        uint32_t Filter() const { return uint32_t(m_controllerFilterID); }

        EController* m_pFilterController = nullptr;
        const char* m_filterName = nullptr;
        int32_t m_filterPriority = 0;
        // What the filter claims, the rows a later row replaced included.
        std::vector<ECTRL_CMD> m_filterCommands;
        uint32_t m_filterSticks = 0;
    };

    explicit InteractorInputManager(int32_t nPlayers);
    ~InteractorInputManager();
    InteractorInputManager(const InteractorInputManager&) = delete;
    InteractorInputManager& operator=(const InteractorInputManager&) = delete;

    // False, opening nothing, for a player without a session; closing one
    // does nothing.
    bool OpenSession(int32_t player, Interactor* tool, int32_t nButtons, const ButtonSemantic* buttons, int32_t nSticks,
                     const StickSemantic* sticks, const char* filterName, int32_t priority);
    void CloseSession(int32_t player);
    void Update(float dt);
    InstanceData* GetSessionData(int32_t player);

    // Shared by all sessions: a held action-text button reaches a tool once
    // and again only after it was seen up, across tool changes too.
    static inline uint8_t cButtonCmdUp = true;

private:
    InstanceData* m_pInstanceData = nullptr;
    int32_t m_nActivePlayers = 0;
};

// A stick axis carried in a controller-command slot.
constexpr uint32_t PackStickCommand(int32_t stick, int32_t axis)
{
    return uint32_t(stick) << 16 | uint32_t(axis);
}
constexpr void UnpackStickCommand(uint32_t packed, int32_t& stick, int32_t& axis)
{
    stick = int32_t(packed >> 16);
    axis = int32_t(packed & 0xFFFF);
}

// A text for logs naming the command.
const char* Debug_GetNameFromCommand(InteractorInputManager::InteractorCommand command);

}  // namespace InteractorModule
