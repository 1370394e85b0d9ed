/*
 * Turns controller state into command callbacks on the active tool, through one session per
 * player. Opening a session puts the tool's button and stick rows into a sorted mapping and claims
 * the same inputs with a controller filter; if there is no controller yet, the frame update keeps
 * trying to make that filter. Once the lockout has passed, an update walks the mapping, calls the
 * tool row by row and then adjusts its idle time. Closing removes the filter and drops the tool,
 * after which updates do nothing.
 */
#include "target/game/interactor/InteractorInputManager.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/Interactor.h"

#include <cmath>
#include <new>

namespace InteractorModule {

namespace {

EController* PlayerController()
{
    return _pCtrlMan ? _pCtrlMan->GetPlayerController() : nullptr;
}

constexpr uint32_t StickFilterBits(int32_t stick)
{
    return stick == 0 ? EController::kStick0Bits : stick == 1 ? EController::kStick1Bits : 0u;
}

}  // namespace

void InteractorInputManager::InstanceData::AddCommandMapping(InteractorCommand command, ECTRL_CMD controllerCommand)
{
    m_commandMapping.insert({command, {false, controllerCommand}});
}

void InteractorInputManager::InstanceData::AddCommandMapping(InteractorCommand command, int32_t stick, int32_t axis)
{
    // The true flag is what marks the number as a stick axis: stick 1, axis 1 packs to 0x10001,
    // which DeliverStick unpacks again.
    m_commandMapping.insert({command, {true, ECTRL_CMD(PackStickCommand(stick, axis))}});
}

// Expects a closed session, since it neither removes an earlier filter nor empties the mapping;
// Close does both. The row arrays are read only during this call.
void InteractorInputManager::InstanceData::Open(Interactor* tool, int32_t nButtons, const ButtonSemantic* buttons,
                                                int32_t nSticks, const StickSemantic* sticks, const char* filterName,
                                                int32_t priority)
{
    m_pInteractor = tool;
    m_initialControlLockoutCounter = 0;
    // Only the pointer is kept, and the filter may be made in a later update, so the name must
    // outlive the session.
    m_filterName = filterName ? filterName : "InteractorInputManager(UNKNOWN)";
    m_filterPriority = priority;
    m_filterCommands.clear();
    m_filterSticks = 0;
    for (int32_t i = 0; i < nButtons; ++i) {
        AddCommandMapping(buttons[i].eInteractorCmd, buttons[i].eCntrCmd);
        m_filterCommands.push_back(buttons[i].eCntrCmd);
    }
    for (int32_t i = 0; i < nSticks; ++i) {
        AddCommandMapping(sticks[i].eInteractorCmd, sticks[i].nStick, sticks[i].nAxis);
        m_filterSticks |= StickFilterBits(sticks[i].nStick);
    }
    AddFilter(PlayerController());
}

bool InteractorInputManager::InstanceData::AddFilter(EController* pad)
{
    if (!pad) return false;
    m_controllerFilterID = int32_t(pad->AddFilter(0, m_filterName, uint32_t(m_filterPriority)));
    // Remembered so that Close removes the filter from the controller it was made on, whichever
    // one the player has by then.
    m_pFilterController = pad;
    // Filter() reads m_controllerFilterID, so the id has to be stored before these calls.
    for (const ECTRL_CMD command : m_filterCommands) pad->AddCmdToFilter(Filter(), uint32_t(command));
    if (m_filterSticks) pad->AddBtnToFilter(Filter(), m_filterSticks);
    return true;
}

// Can run on a session that is already closed, as the destructor does after a normal close: -1 and
// the null controller skip the removal. The tool gets no callback for commands still held.
void InteractorInputManager::InstanceData::Close()
{
    if (m_controllerFilterID != -1 && m_pFilterController) m_pFilterController->RemoveFilter(Filter());
    m_controllerFilterID = -1;
    m_pFilterController = nullptr;
    m_commandMapping.clear();
    m_filterCommands.clear();
    m_filterSticks = 0;
    m_pInteractor = nullptr;
}

void InteractorInputManager::InstanceData::Update(float dt)
{
    if (!m_pInteractor) return;
    if (!m_pFilterController) {
        // Nothing is delivered until a controller is mapped to the player;
        // its filter's lockout starts when the filter is made.
        if (!AddFilter(PlayerController())) return;
        m_initialControlLockoutCounter = 0;
    }
    // The count is tested before it grows, so values 0 to 14 return and the sixteenth update is
    // the first to deliver. Idle time does not run during the lockout either.
    if (m_initialControlLockoutCounter++ < kInitialControlLockout) return;
    const EController& pad = *m_pFilterController;
    // The tool must not close its session from these callbacks, because Close clears the mapping
    // being walked. Tool changes queued through InteractorManager respect this, as they are
    // applied after the input update.
    for (const auto& [command, row] : m_commandMapping) DeliverRow(pad, command, row);
    CountIdleTime(pad, dt);
}

void InteractorInputManager::InstanceData::DeliverRow(const EController& pad, InteractorCommand command,
                                                      const std::pair<bool, ECTRL_CMD>& row)
{
    if (row.first) {
        DeliverStick(pad, command, uint32_t(row.second));
        return;
    }
    if (row.second == ECTRL_CMD_CONTROLLER_CURSOR_X || row.second == ECTRL_CMD_CONTROLLER_CURSOR_Y) {
        EVec2 cursor(0.0f, 0.0f);
        pad.GetControllerCursorPosition(&cursor);
        m_pInteractor->OnCommandUpdate(command, row.second == ECTRL_CMD_CONTROLLER_CURSOR_X ? cursor.x : cursor.y);
        return;
    }
    DeliverButton(pad, command, row.second);
}

void InteractorInputManager::InstanceData::DeliverStick(const EController& pad, InteractorCommand command,
                                                        uint32_t packed)
{
    int32_t stick = 0;
    int32_t axis = 0;
    UnpackStickCommand(packed, stick, axis);
    const float last = pad.GetLastStick(stick, axis, Filter());
    const float current = pad.GetStick(stick, axis, Filter());
    const bool outside = std::fabs(current) > kStickDeadZone;
    if (std::fabs(last - current) > kStickDeadZone) {
        if (!outside)
            m_pInteractor->OnCommandReleased(command);
        else if (std::fabs(last) > kStickDeadZone)
            m_pInteractor->OnCommandUpdate(command, current);
        else
            m_pInteractor->OnCommandPressed(command, current);
    } else if (outside) {
        m_pInteractor->OnCommandUpdate(command, current);
    } else {
        // A stick resting in the dead zone is released every frame.
        m_pInteractor->OnCommandReleased(command);
    }
}

void InteractorInputManager::InstanceData::DeliverButton(const EController& pad, InteractorCommand command,
                                                         ECTRL_CMD controllerCommand)
{
    const uint32_t k = uint32_t(controllerCommand);
    // This command obeys the shared latch and sends no repeats. A delivered press clears
    // cButtonCmdUp, and further presses are dropped until the button is reported up or released.
    // The release is passed on whether or not its press was.
    if (controllerCommand == ECTRL_CMD_VIEW_ACTION_TEXT) {
        if (!cButtonCmdUp) cButtonCmdUp = pad.GetCmdUp(k, Filter());
        if (pad.GetCmdPressed(k, Filter()) && cButtonCmdUp) {
            m_pInteractor->OnCommandPressed(command, 1.0f);
            cButtonCmdUp = false;
        } else if (pad.GetCmdReleased(k, Filter())) {
            m_pInteractor->OnCommandReleased(command);
            cButtonCmdUp = true;
        }
        return;
    }
    if (pad.GetCmdPressed(k, Filter()))
        m_pInteractor->OnCommandPressed(command, 1.0f);
    else if (pad.GetCmdReleased(k, Filter()))
        m_pInteractor->OnCommandReleased(command);
    else if (pad.GetCmdRepeat(k, Filter()))
        m_pInteractor->OnCommandRepeated(command, 1.0f);
}

void InteractorInputManager::InstanceData::CountIdleTime(const EController& pad, float dt)
{
    const bool sequencing = GetULMGlobals()->Cheats.m_debugSequenceLots;
    // Read with no filter, so input the tool has not mapped still counts as activity. While
    // m_debugSequenceLots is on, active stays false and idle time grows whatever the player does.
    const bool active = !sequencing && (pad.StickMoved(0, kStickDeadZone, EController::kNoFilter) ||
                                        pad.StickMoved(1, kStickDeadZone, EController::kNoFilter) ||
                                        pad.GetBtnDownAny(0xFFFFFFFFu, EController::kNoFilter));
    if (active)
        m_pInteractor->ResetIdleTime();
    else
        m_pInteractor->AddIdleTime(dt);
}

// The count is set only after the allocation succeeds, so with a count of zero or less, or no
// memory, every player lookup gives null and Update has nothing to walk.
InteractorInputManager::InteractorInputManager(int32_t nPlayers)
{
    if (nPlayers <= 0) return;
    m_pInstanceData = new (std::nothrow) InstanceData[size_t(nPlayers)];
    if (m_pInstanceData) m_nActivePlayers = nPlayers;
}

InteractorInputManager::~InteractorInputManager()
{
    // Each session's destructor closes it, which calls RemoveFilter on its controller, so
    // controllers with open sessions must still exist here.
    delete[] m_pInstanceData;
}

bool InteractorInputManager::OpenSession(int32_t player, Interactor* tool, int32_t nButtons,
                                         const ButtonSemantic* buttons, int32_t nSticks, const StickSemantic* sticks,
                                         const char* filterName, int32_t priority)
{
    // The player comes from a tool's start parameters.
    InstanceData* const session = GetSessionData(player);
    if (!session) return false;
    session->Open(tool, nButtons, buttons, nSticks, sticks, filterName, priority);
    return true;
}

void InteractorInputManager::CloseSession(int32_t player)
{
    if (InstanceData* const session = GetSessionData(player)) session->Close();
}

void InteractorInputManager::Update(float dt)
{
    for (int32_t i = 0; i < m_nActivePlayers; ++i) m_pInstanceData[i].Update(dt);
}

InteractorInputManager::InstanceData* InteractorInputManager::GetSessionData(int32_t player)
{
    return m_pInstanceData && player >= 0 && player < m_nActivePlayers ? &m_pInstanceData[player] : nullptr;
}

// Returns string literals, which the caller must not free. Commands without a case, such as
// EICMD_UNDO, share the default text.
const char* Debug_GetNameFromCommand(InteractorInputManager::InteractorCommand command)
{
    using C = InteractorInputManager;
    switch (command) {
        case C::EICMD_INVALID:
            return "InteractorInputManager::EICMD_INVALID";
        case C::EICMD_ACCEPT_1:
            return "InteractorInputManager::EICMD_ACCEPT_1";
        case C::EICMD_ACCEPT_2:
            return "InteractorInputManager::EICMD_ACCEPT_2";
        case C::EICMD_CANCEL:
            return "InteractorInputManager::EICMD_CANCEL";
        case C::EICMD_CURSOR_ROTATE_CW:
            return "InteractorInputManager::EICMD_CURSOR_ROTATE_CW";
        case C::EICMD_CURSOR_ROTATE_CCW:
            return "InteractorInputManager::EICMD_CURSOR_ROTATE_CCW";
        case C::EICMD_CURSOR_TRANSLATE_X:
            return "InteractorInputManager::EICMD_CURSOR_TRANSLATE_X";
        case C::EICMD_CURSOR_TRANSLATE_Y:
            return "InteractorInputManager::EICMD_CURSOR_TRANSLATE_Y";
        case C::EICMD_CAMERA_ROTATE_CW:
            return "InteractorInputManager::EICMD_CAMERA_ROTATE_CW";
        case C::EICMD_CAMERA_ROTATE_CCW:
            return "InteractorInputManager::EICMD_CAMERA_ROTATE_CCW";
        case C::EICMD_CAMERA_TRANSLATE_X:
            return "InteractorInputManager::EICMD_CAMERA_TRANSLATE_X";
        case C::EICMD_CAMERA_TRANSLATE_Y:
            return "InteractorInputManager::EICMD_CAMERA_TRANSLATE_Y";
        case C::EICMD_TRACK_CONTROLLER_CURSOR_X:
            return "InteractorInputManager::EICMD_TRACK_CONTROLLER_CURSOR_X";
        case C::EICMD_TRACK_CONTROLLER_CURSOR_Y:
            return "InteractorInputManager::EICMD_TRACK_CONTROLLER_CURSOR_Y";
        default:
            return "InteractorInputManager::unknown cmd";
    }
}

}  // namespace InteractorModule
