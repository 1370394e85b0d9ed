/*
 * Plays one movie at a time in the Kel runtime and ties it to the game's clock, screen and
 * controllers. Init starts the runtime that Load then uses; from there UpdateAll advances the
 * movie by a clamped frame time and Draw renders it, both under one mutex. NewReadController turns
 * controller commands into runtime input events, looking them up through the button filter on top
 * of a small stack and pacing held directions by the time gap UpdateAll measured. NewCallFunction
 * goes the other way and calls a function inside the movie.
 */
#include "target/game/app/KelViewer.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EClock.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "target/external/kel/include/kel/Kel.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelauxpculmgl/KelAuxHost.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/UITargets.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// The longest step one update gives the movie: a 200 ms frame advances it by 66 ms, so it slows
// down instead of jumping ahead.
constexpr int32_t kMaxFrameMilliseconds = 66;
constexpr float kRepeatStepSeconds = 1.0f / 30.0f;
constexpr float kRepeatWrapSeconds = 0.125f;
constexpr int32_t kMaxRepeatSteps = 4;
// The rates are counts of steps, so a smaller number repeats faster. A held direction repeats
// after 22, 19, 16, 13 and then 12 steps, since 13 - 3 = 10 is raised to the floor of 12.
constexpr int32_t kFirstRepeatRate = 22;
constexpr int32_t kRepeatRateStep = 3;
constexpr int32_t kFastestRepeatRate = 12;
constexpr uint32_t kFilterPriority = 100;
constexpr uint32_t kUnloadSteps = 5;
constexpr unsigned kUnloadStepMilliseconds = 500;

// A command pressed this frame sends its one event.
struct SingleCommand {
    uint32_t cmd;
    KelInputType event;
};
// The Connected and Disconnected events are sent here for button presses, not for a controller
// being plugged in or out.
constexpr SingleCommand kSingleCommands[] = {
    {ECTRL_CMD_HELP, KelInputType_PadSelect},
    {ECTRL_CMD_VIEW_ACTION_TEXT, KelInputType_Connected},
    {ECTRL_CMD_PAN, KelInputType_Disconnected},
    {ECTRL_CMD_PAUSE, KelInputType_PadStart},
    {ECTRL_CMD_SELECT, KelInputType('x')},
    {ECTRL_CMD_CANCEL, KelInputType('t')},
    {ECTRL_CMD_PAGE_LEFT, KelInputType_PadL1},
    {ECTRL_CMD_PAGE_RIGHT, KelInputType_PadR1},
    {ECTRL_CMD_SWITCH_VOK_LEFT, KelInputType_PadL2},
    {ECTRL_CMD_SWITCH_VOK_RIGHT, KelInputType_PadR2},
    {ECTRL_CMD_OPEN_XAM_BASE, KelInputType('c')},
    {ECTRL_CMD_OPEN_XAM_REL, KelInputType('o')},
    {ECTRL_CMD_TOOLS, KelInputType('s')},
};

// Indexed by direction like the arrays in NavigationCommands, so both orders and the direction
// constants must stay in step.
constexpr KelInputType kDirectionEvents[KelViewer::kDirections] = {KelInputType_Up, KelInputType_Down,
                                                                   KelInputType_Left, KelInputType_Right};

// The four navigation commands, up, down, left, right.
const uint32_t* NavigationCommands(bool analogOnly)
{
    static constexpr uint32_t kAnalog[] = {ECTRL_CMD_ANALOG_ONLY_NAVIGATE_UP, ECTRL_CMD_ANALOG_ONLY_NAVIGATE_DOWN,
                                           ECTRL_CMD_ANALOG_ONLY_NAVIGATE_LEFT, ECTRL_CMD_ANALOG_ONLY_NAVIGATE_RIGHT};
    static constexpr uint32_t kDpad[] = {ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN,
                                         ECTRL_CMD_DPAD_ONLY_NAVIGATE_LEFT, ECTRL_CMD_DPAD_ONLY_NAVIGATE_RIGHT};
    static constexpr uint32_t kAny[] = {ECTRL_CMD_NAVIGATE_UP, ECTRL_CMD_NAVIGATE_DOWN, ECTRL_CMD_NAVIGATE_LEFT,
                                        ECTRL_CMD_NAVIGATE_RIGHT};
    // The viewer's own setting is tested first and so overrides the UIDB switch.
    if (analogOnly) return kAnalog;
    if (UIDB::UIDBGetInt("DisableAnalogNavigation") != 0) return kDpad;
    return kAny;
}

// A diagonal pair wins over a single direction; a single one is taken in
// the order up, down, right, left.
void ChooseDirections(const bool (&on)[KelViewer::kDirections], bool (&chosen)[KelViewer::kDirections])
{
    using V = KelViewer;
    // With up, down and right on, up and right match first and down is dropped. Entries are only
    // ever set to true, so the caller must pass chosen in all false.
    for (const int32_t vertical : {V::kUp, V::kDown}) {
        for (const int32_t horizontal : {V::kRight, V::kLeft}) {
            if (on[vertical] && on[horizontal]) {
                chosen[vertical] = chosen[horizontal] = true;
                return;
            }
        }
    }
    for (const int32_t d : {V::kUp, V::kDown, V::kRight, V::kLeft}) {
        if (on[d]) {
            chosen[d] = true;
            return;
        }
    }
}

// Only the pressed state is posted; a held direction reaches the movie as repeated presses.
void Send(KelInputType type, int32_t playerNum)
{
    KelAddToInputQueue(type, KelInputState_Pressed, KelInputController(KelInputController_Gamepad0 + playerNum));
}

}  // namespace

KelViewer::KelViewer()
{
    ++s_Created;
    m_pClock = new (std::nothrow) EClock;
    if (m_pClock && _pClockMan) _pClockMan->Start(m_pClock);
}

// UnLoad steps the runtime, so it has to come before closeFunc. The global pointer is cleared only
// if it still names this viewer, so deleting another one leaves it valid.
KelViewer::~KelViewer()
{
    ++s_Deleted;
    UnLoad();
    // Only a viewer that started the runtime stops it.
    if (m_bInitialized) closeFunc();
    delete m_pClock;
    if (_gpKelViewer == this) _gpKelViewer = nullptr;
}

// Being noexcept, this may answer null; the new expression then skips the constructor and yields
// null, which CreateKelViewer passes on.
void* KelViewer::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return MainHeap()->MallocAlignedWrapper(size, 16, 0, 0);
}

void KelViewer::operator delete(void* block) noexcept
{
    if (block) MainHeap()->Free(block);
}

KelViewer* CreateKelViewer()
{
    if (KelViewer::TakeCreateFailure()) return nullptr;
    _gpKelViewer = new (std::nothrow) KelViewer;
    return _gpKelViewer;
}

// May be called again: the runtime is started only the first time, while the message object is
// handed over on each call.
void KelViewer::Init(UIObjectBase* uiObject)
{
    if (!m_bInitialized) {
        StartItAll();
        m_bInitialized = true;
    }
    KelAuxPCUlmGL_SetUiObject(uiObject);
    m_topOfKelFilterStack = 0;
}

// A null or empty name is refused before the current movie is touched. With wait false the answer
// is true once the load is requested, so the movie may not be ready yet.
bool KelViewer::Load(const char* name, bool wait)
{
    if (!name || !*name) return false;
    if (m_bAnimLoaded) UnLoad();
    std::strncpy(m_loadedFile, name, kLoadedFileSize - 1);
    // strncpy writes no terminator when the name fills the buffer. The stored copy may be cut
    // short; the load itself uses the full name.
    m_loadedFile[kLoadedFileSize - 1] = '\0';
    KelAuxPCUlmGL_LoadFile(name);
    // Set before the wait because UnLoad does nothing while this is false, and the failure path
    // below depends on it.
    m_bAnimLoaded = true;
    if (wait && !KelAuxPCUlmGL_WaitOn(name)) {
        // A movie that never got ready would otherwise play on half set up.
        UnLoad();
        ULMDbgTrace("KelViewer: movie %s did not get ready and is not loaded\n", name);
        return false;
    }
    KelSetValidFocusButton();
    return true;
}

// Loads an empty name over the base level, then runs five updates of 500 ms, 2.5 seconds of movie
// time, in which the runtime can act on it. m_loadedFile keeps the old name.
void KelViewer::UnLoad()
{
    if (!m_bAnimLoaded) return;
    KelLoadAnimation("", "_level0");
    for (uint32_t i = 0; i < kUnloadSteps; ++i) KelUpdate(kUnloadStepMilliseconds);
    m_bAnimLoaded = false;
}

void KelViewer::UpdateAll()
{
    ++m_Updates;
    // Runs before the early return, so loads are still checked while no movie is up.
    KelAuxCheckFlashLoadingForBeingDone();
    if (!m_bAnimLoaded) return;
    const float now = m_pClock && _pClockMan ? _pClockMan->GetSec(m_pClock) : 0.0f;
    // Measured from the end of the last update, so the time spent inside UpdateAll is not counted.
    // RepeatCheck reads it later, and its step cap absorbs the long gap after a spell with no
    // movie.
    repeatSeconds = now - m_lastUpdateEnd;
    // Draw takes the same mutex, so the movie is not stepped and rendered at once. Any return
    // added before the release would leave it locked.
    m_mutex.Acquire(ESyncObject::kWaitForever);
    if (UIUpdateTable* const updates = UIUpdateTable::Current()) updates->ExecuteUpdatesPreFlash();
    KelAuxPCUlmGL_TimerStartFrame();
    int32_t milliseconds = KelAuxPCUlmGL_TimerGetTicks();
    if (milliseconds > kMaxFrameMilliseconds) milliseconds = kMaxFrameMilliseconds;
    // A negative value would turn into a huge step in the unsigned conversion below.
    if (milliseconds < 0) milliseconds = 0;
    KelUpdate(unsigned(milliseconds));
    // Despite its name this sums movie milliseconds, not updates.
    GetULMGlobals()->m_kelUpdateCount += uint32_t(milliseconds);
    if (UIUpdateTable* const updates = UIUpdateTable::Current()) updates->ExecuteUpdatesPostFlash();
    m_mutex.Release();
    m_lastUpdateEnd = m_pClock && _pClockMan ? _pClockMan->GetSec(m_pClock) : 0.0f;
}

// Maps the movie's size onto the screen; without graphics the screen counts as 0 by 0 and the
// given size is used as it is.
void KelViewer::SetProjection(int32_t width, int32_t height)
{
    const int32_t screenWidth = _pGfx ? _pGfx->GetActualScreenXSize() : 0;
    const int32_t screenHeight = _pGfx ? _pGfx->GetActualScreenYSize() : 0;
    // On a screen wider than 640 the movie's size is replaced by the screen's, so 1280 by 720
    // gives a 1280 by 720 projection and the scaled branch below is not taken.
    if (screenWidth > 640) {
        width = screenWidth;
        height = screenHeight;
    }
    m_ViewportLeft = 0;
    m_ViewportRight = width;
    m_ViewportTop = 0;
    m_ViewportBottom = height;
    const float w = float(width);
    const float h = float(height);
    // Reached only on screens up to 640 wide with a narrower movie: 512 by 384 on 640 by 480 is
    // scaled by 1.25 both ways.
    if (screenWidth > width) {
        m_win.SetOrthoProjectionForUIHD(0.0f, w, h, 0.0f, 1.0f, 1000.0f, float(screenWidth) / w,
                                        float(screenHeight) / h, 1.0f, 1.0f, 1.0f);
    } else if (_pGfx && _pGfx->GetWiiWideScreen()) {
        // Widens the view equally on both sides: a width of 640 with an offset of 100 spans -100
        // to 740.
        const float x = float(ConsoleFloatToS32(_pGfx->GetWiiWideScreenXOffset()));
        m_win.SetOrthoProjection(-x, w + x, h, 0.0f, 1.0f, 1000.0f);
    } else {
        m_win.SetOrthoProjection(0.0f, w, h, 0.0f, 1.0f, 1000.0f);
    }
    m_win.SetLookAt(EVec3(0.0f, 0.0f, 35.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
    m_bWindowCorrectSize = true;
}

void KelViewer::Draw(ERC* rc)
{
    ++m_Draws;
    if (!m_bAnimLoaded || !rc) return;
    m_mutex.Acquire(ESyncObject::kWaitForever);
    if (UIDrawTable* const draws = UIDrawTable::Current()) draws->ExecuteDrawsPreFlash(rc);
    KelAuxPCUlmGL_SetRC(rc);
    int width = 0;
    int height = 0;
    KelGetAnimationSize(&width, &height);
    // The size may still be 0 by 0, in which case the projection is left for a later draw. Once
    // set, it is kept while the flag stays true.
    if (width != 0 && height != 0 && !m_bWindowCorrectSize) SetProjection(width, height);
    m_win.Select(rc);
    iUseStencil = 0;
    rc->StencilClear(0.0f, 0.0f, 1.0f, 1.0f, 0);
    KelAuxPCUlmGL_VertexMatrixId();
    rc->DisableGeometryModes(6);
    KelRender();
    if (UIDrawTable* const draws = UIDrawTable::Current()) draws->ExecuteDrawsPostFlash(rc);
    m_mutex.Release();
}

// The arguments are ignored. The mapped controller reads as player 0; the others read as
// m_unmappedControllerPlayer, or are skipped when that is -1. With no mapping, that applies to
// every controller.
int32_t KelViewer::NewReadController(int32_t, bool, int32_t, bool)
{
    ++m_ControllerReads;
    if (!_pCtrlMan) return 0;
    const bool mapped = _pCtrlMan->GetPlayerMapped();
    const uint32_t playerController = _pCtrlMan->GetPlayerControllerIndex();
    for (uint32_t c = 0; c < _pCtrlMan->GetControllerCount(); ++c) {
        if (mapped && c == playerController) {
            OnePlayerReadController(0, int32_t(c));
        } else if (m_unmappedControllerPlayer != -1) {
            OnePlayerReadController(m_unmappedControllerPlayer, int32_t(c));
        }
    }
    return 0;
}

// Sends nothing while a loading screen is in progress, reading is switched off or no movie is
// loaded.
void KelViewer::OnePlayerReadController(int32_t playerNum, int32_t controllerNum)
{
    if (!m_bAnimLoaded || !m_bReadController || LoadingScreenStateMachine::LoadInProgress()) return;
    const EController* const controller =
        _pCtrlMan && controllerNum >= 0 ? _pCtrlMan->GetController(uint32_t(controllerNum)) : nullptr;
    if (!controller) return;
    const uint32_t filter = GetCurrentKelButtonFilter();
    const GameData* const gd = GetGameData();
    const bool screenRepeat = gd->m_pCAFTarget || gd->m_pCharacterTarget;
    const G2DTarget* const dialogs = GetULMGlobals()->m_pG2DTarget;
    const bool navigation = screenRepeat || gd->m_pH2DTarget || (dialogs && dialogs->IsG2DActive()) ||
                            gd->m_pPAZTarget || !gd->m_bInGamePlay;

    // Directions go to the movie only while a screen or dialog wants them, or outside in-game
    // play; the single commands further down are sent either way.
    if (navigation) {
        const uint32_t* const commands = NavigationCommands(m_bAnalogOnlyNavigation);
        bool pressed[kDirections];
        bool held[kDirections];
        for (int32_t d = 0; d < kDirections; ++d) {
            pressed[d] = controller->GetCmdPressed(commands[d], filter);
            held[d] = controller->GetCmdDown(commands[d], filter);
        }
        bool send[kDirections] = {};
        const bool diagonal = (pressed[kUp] || pressed[kDown]) && (pressed[kLeft] || pressed[kRight]);
        // A queued up or down replaces this read's single press, and up goes before down. A
        // diagonal press wins instead and leaves the queued one for a later read.
        if (!diagonal && m_AddUpToQue.bAddVar && m_AddUpToQue.controllerNum == controllerNum) {
            m_AddUpToQue.bAddVar = false;
            send[kUp] = true;
        } else if (!diagonal && m_AddDownToQue.bAddVar && m_AddDownToQue.controllerNum == controllerNum) {
            m_AddDownToQue.bAddVar = false;
            send[kDown] = true;
        } else {
            ChooseDirections(pressed, send);
        }
        for (int32_t d = 0; d < kDirections; ++d) {
            if (send[d]) Send(kDirectionEvents[d], playerNum);
        }
        bool repeat[kDirections] = {};
        ChooseDirections(held, repeat);
        for (int32_t d = 0; d < kDirections; ++d) {
            // Only released directions start over. One that is held but lost the choice, such as
            // down while up is held too, keeps its count and rate.
            if (!held[d]) RepeatClear(d);
        }
        for (int32_t d = 0; d < kDirections; ++d) {
            if (repeat[d] && RepeatCheck(d)) Send(kDirectionEvents[d], playerNum);
        }
    } else {
        // Without this, a direction held through play could repeat early when a screen opens.
        for (int32_t d = 0; d < kDirections; ++d) RepeatClear(d);
    }

    for (const SingleCommand& single : kSingleCommands) {
        if (controller->GetCmdPressed(single.cmd, filter)) {
            Send(single.event, playerNum);
        } else if (single.cmd == ECTRL_CMD_OPEN_XAM_REL && screenRepeat && controller->GetCmdDown(single.cmd, filter)) {
            Send(KelInputType('u'), playerNum);
        }
    }
}

void KelViewer::RepeatClear(int32_t direction)
{
    repeatCount[direction] = 0;
    repeatRate[direction] = kFirstRepeatRate;
}

// Answers true when the direction is due to send again, then restarts its count at a shorter rate.
// RepeatClear must have set the first rate beforehand.
bool KelViewer::RepeatCheck(int32_t direction)
{
    s_repeatAccumulator += repeatSeconds;
    int32_t steps = ConsoleFloatToS32(s_repeatAccumulator / kRepeatStepSeconds);
    // The accumulator is shared by all directions and wraps at an eighth of a second; the steps
    // just counted are not subtracted from it.
    s_repeatAccumulator = std::fmod(s_repeatAccumulator, kRepeatWrapSeconds);
    // A gap of 0.25 s comes to about 7 steps and is cut to 4, so a stall can't set off a repeat by
    // itself from a fresh count.
    if (steps > kMaxRepeatSteps) steps = kMaxRepeatSteps;
    repeatCount[direction] += steps;
    if (repeatCount[direction] < repeatRate[direction]) return false;
    repeatCount[direction] = 0;
    repeatRate[direction] = repeatRate[direction] - kRepeatRateStep;
    if (repeatRate[direction] < kFastestRepeatRate) repeatRate[direction] = kFastestRepeatRate;
    return true;
}

// Leaves the rates at 0, not 22: a direction checked before any RepeatClear fires at once and
// continues at 12.
void KelViewer::ResetRepeatForTest()
{
    repeatSeconds = 0.0f;
    s_repeatAccumulator = 0.0f;
    for (int32_t d = 0; d < kDirections; ++d) repeatCount[d] = repeatRate[d] = 0;
}

// Answers the new filter's id, or 0 when filters are off, the stack is full or there is no
// controller.
uint32_t KelViewer::PushKelButtonFilter(const char* targetName)
{
    if (!m_bAllowFilters || m_topOfKelFilterStack >= kFilterStackSize) return 0;
    EController* const controller = GetPlayersController();
    if (!controller) return 0;
    int32_t occupied = 0;
    for (const kelFilterStackEntry& entry : m_kelFilterStack) occupied += entry.filterId != 0;
    if (occupied == kFilterStackSize) return 0;
    // The top index names the top entry, not the next free slot, so an empty stack is slot 0 with
    // id 0 and the first push must not move it.
    if (m_kelFilterStack[m_topOfKelFilterStack].filterId != 0) ++m_topOfKelFilterStack;
    const uint32_t id = controller->AddFilter(0, targetName, kFilterPriority);
    m_kelFilterStack[m_topOfKelFilterStack] = {id, targetName};
    return id;
}

// Filters may be removed out of order; an id that isn't on the stack changes nothing.
void KelViewer::PopKelButtonFilter(uint32_t filterId)
{
    if (filterId == 0 || !m_bAllowFilters) return;
    if (m_topOfKelFilterStack < 0 || m_topOfKelFilterStack >= kFilterStackSize) return;
    if (m_kelFilterStack[m_topOfKelFilterStack].filterId == 0) return;
    EController* const controller = GetPlayersController();
    if (!controller) return;
    if (m_kelFilterStack[m_topOfKelFilterStack].filterId != filterId) {
        int32_t at = m_topOfKelFilterStack - 1;
        while (at >= 0 && m_kelFilterStack[at].filterId != filterId) --at;
        if (at < 0) return;
        // Closes the gap: removing A from A, B, C gives B, C, C, and the last slot is then cleared
        // and the top drops from 2 to 1.
        for (int32_t i = at; i < m_topOfKelFilterStack; ++i) m_kelFilterStack[i] = m_kelFilterStack[i + 1];
    }
    controller->RemoveFilter(filterId);
    m_kelFilterStack[m_topOfKelFilterStack] = {};
    if (m_topOfKelFilterStack > 0) --m_topOfKelFilterStack;
}

void KelViewer::AddCmdToKelButtonFilter(uint32_t filterId, uint32_t cmd)
{
    if (!m_bAllowFilters || cmd >= ECTRL_CMD_LAST) return;
    if (EController* const controller = GetPlayersController()) controller->AddCmdToFilter(filterId, cmd);
}

void KelViewer::RemoveCmdFromKelButtonFilter(uint32_t filterId, uint32_t cmd)
{
    if (!m_bAllowFilters || cmd >= ECTRL_CMD_LAST) return;
    if (EController* const controller = GetPlayersController()) controller->RemoveCmdFromFilter(filterId, cmd);
}

uint32_t KelViewer::GetCurrentKelButtonFilter() const
{
    if (!m_bAllowFilters) return EController::kNoFilter;
    if (m_topOfKelFilterStack < 0 || m_topOfKelFilterStack >= kFilterStackSize) return 0;
    return m_kelFilterStack[m_topOfKelFilterStack].filterId;
}

// Answers the previous setting so a caller can put it back.
bool KelViewer::AllowControllerReading(bool allow)
{
    const bool previous = m_bReadController;
    m_bReadController = allow;
    return previous;
}

int32_t KelViewer::GetPlayersControllerNumber() const
{
    if (!_pCtrlMan) return -1;
    if (_pCtrlMan->GetPlayerMapped()) return int32_t(_pCtrlMan->GetPlayerControllerIndex());
    return _pCtrlMan->FindActiveController();
}

// The test controller stands in only for callers of this method; OnePlayerReadController takes its
// controller from the manager.
EController* KelViewer::GetPlayersController() const
{
    if (m_pControllerForTest) return m_pControllerForTest;
    const int32_t index = GetPlayersControllerNumber();
    return index < 0 || !_pCtrlMan ? nullptr : _pCtrlMan->GetController(uint32_t(index));
}

void KelViewer::NewSetMessageHandler(UIObjectBase* uiObject)
{
    KelAuxPCUlmGL_SetUiObject(uiObject);
}

void KelViewer::NewRemoveMessageHandler(UIObjectBase* uiObject)
{
    KelAuxPCUlmGL_RemoveUiObject(uiObject);
}

// Each extra argument must be a const char*, as va_arg reads it as one. A negative count is taken
// as 0, and arguments past the maximum are dropped.
void KelViewer::NewCallFunction(const char* name, char* result, size_t resultSize, const char* target,
                                int32_t count, ...)
{
    if (!m_bAnimLoaded) return;
    const int32_t taken = count < 0 ? 0 : count > kMaxCallArguments ? kMaxCallArguments : count;
    const char* args[kMaxCallArguments] = {};
    va_list list;
    va_start(list, count);
    for (int32_t i = 0; i < taken; ++i) args[i] = va_arg(list, const char*);
    va_end(list);
    NewCallFunction2(name, result, resultSize, target, taken, args);
}

// Unlike NewCallFunction, this refuses a count out of range instead of clipping it, and doesn't
// check that a movie is loaded.
void KelViewer::NewCallFunction2(const char* name, char* result, size_t resultSize, const char* target,
                                 int32_t count, const char* const* args)
{
    if (count < 0 || count > kMaxCallArguments || (count > 0 && !args)) return;
    if (s_callWatcherForHost) s_callWatcherForHost(name, count, args);
    // KelCallFunction takes its arguments spelled out, so each count needs its own call. The
    // default case reads five entries; raising kMaxCallArguments means adding cases here.
    switch (count) {
        case 0: KelCallFunction(name, result, resultSize, target, 0); break;
        case 1: KelCallFunction(name, result, resultSize, target, 1, args[0]); break;
        case 2: KelCallFunction(name, result, resultSize, target, 2, args[0], args[1]); break;
        case 3: KelCallFunction(name, result, resultSize, target, 3, args[0], args[1], args[2]); break;
        case 4: KelCallFunction(name, result, resultSize, target, 4, args[0], args[1], args[2], args[3]); break;
        default: KelCallFunction(name, result, resultSize, target, 5, args[0], args[1], args[2], args[3], args[4]);
    }
}

const EMat4& KelViewer::GetNormalizedProjection() const
{
    return m_bProjectionForTest ? m_mProjectionForTest : m_win.GetNormalizedProjection();
}
