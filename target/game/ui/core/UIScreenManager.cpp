/*
 * Tracks the UI screens in a fixed array of records and drives the root movie by sending it
 * commands that carry a screen's name. A load takes a free record, suspends other screens by the
 * row's rule and stores the number of that suspended group in the new record. An unload sends the
 * remove command and uses the stored number to wake the same group. The record stays occupied
 * until the movie's report arrives through SetVariable, which frees it and may lower the focus
 * level. Loads that can't go yet wait in a small queue that Update retries.
 */
#include "target/game/ui/core/UIScreenManager.h"

#include "target/game/app/KelViewer.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/WidgetScreenFormat.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t kMaskShaderID = 0x20B8427Du;

constexpr UIScreenID kGPDSuspensionList[] = {
    UIScreenID_HUD,       UIScreenID_RelationshipSidePanel, UIScreenID_WantsAndFears,
    UIScreenID_Motives,   UIScreenID_ActionQueue,           UIScreenID_RewardMomentDialog,
    UIScreenID_ModelessDialog, UIScreenID_MMUTarget,        UIScreenID_InteractionMenu,
    UIScreenID_LAST,
};
constexpr UIScreenID kKPSuspensionList[] = {UIScreenID_CAPET_CMU, UIScreenID_CAP_CPI, UIScreenID_CAP_CMA,
                                            UIScreenID_LAST};
constexpr UIScreenID kTutorialSuspensionList[] = {UIScreenID_BuildBuyHUD, UIScreenID_FireCodeMeter,
                                                  UIScreenID_LAST};

// Every screen from 1 to 83 but the excepted ones, ended by UIScreenID_LAST.
struct UIAllScreensBut {
    UIScreenID ids[UIScreenID_LAST];

    explicit UIAllScreensBut(std::initializer_list<UIScreenID> except)
    {
        int32_t n = 0;
        for (int32_t id = UIScreenID_MainMenu; id < UIScreenID_LAST; ++id)
            if (std::find(except.begin(), except.end(), UIScreenID(id)) == except.end()) ids[n++] = UIScreenID(id);
        // The array has room even when nothing is excepted: 83 ids fill slots 0 to 82 and the end
        // mark takes slot 83.
        ids[n] = UIScreenID_LAST;
    }
};

}  // namespace

UIScreenManager::UIScreenManager()
{
    // Both functors name the base class methods, but these are virtual, so a call through them
    // lands in this class's SetVariable and Update.
    m_setFtor = makeFunctor(static_cast<decltype(m_setFtor)*>(nullptr), *this, &UIObjectBase::SetVariable);
    m_updateFtor = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIObjectBase::Update);
    m_className = "UIScreenManager";
    UIObjectBaseInit();
    InstallSetVariableCommand(kUIScreenUnloaded);
    Install2DObject("USM_maskAdd", kMaskShaderID, 0);
    Install2DObject("USM_maskSub", kMaskShaderID, 0);
    InstallUpdate(UIUpdateTable::UpdateTablePriority(75));
}

UIScreenManager::~UIScreenManager()
{
    UIObjectBaseClean();
}

const UIScreenData* UIScreenManager::FindDataByID(UIScreenID id)
{
    for (const UIScreenData& row : UIScreenDataTable) {
        // A row holding UIScreenID_LAST ends the table early, so rows after it are not searched.
        if (row.screenId == UIScreenID_LAST) return nullptr;
        if (row.screenId == id) return &row;
    }
    return nullptr;
}

// A record that is suspended or unloading still matches, so a screen counts as managed until
// SetVariable frees its record.
int32_t UIScreenManager::FindRecordIndexByID(UIScreenID id) const
{
    for (int32_t i = 0; i < kMaxManagedScreens; ++i)
        if (m_activeScreens[i].active != UIScreenState_None && m_activeScreens[i].id == id) return i;
    return -1;
}

int32_t UIScreenManager::FindFreeRecordIndex() const
{
    for (int32_t i = 0; i < kMaxManagedScreens; ++i)
        if (m_activeScreens[i].active == UIScreenState_None) return i;
    return -1;
}

// A row without a layout gives its interface name. A row with one gives the token that follows
// "<scid>", looked for no further than "</scr>". False does not mean that out is unchanged: a row
// with neither source writes "BOGUS" and still returns false.
bool UIScreenManager::GetScreenFlashName(char* out, UIScreenID id)
{
    const UIScreenData* const row = FindDataByID(id);
    if (!row || !out) return false;
    const auto copy = [out](const char* name) {
        std::strncpy(out, name, kScreenNameSize - 1);
        // strncpy adds no terminator when the name has 15 characters or more, so the last byte is
        // set by hand.
        out[kScreenNameSize - 1] = '\0';
    };
    if (!row->ppLayout) {
        copy(row->pFlashInterfaceName ? row->pFlashInterfaceName : "BOGUS");
        return row->pFlashInterfaceName != nullptr;
    }
    // Stopping one short of the count keeps the read of the token after "<scid>" inside the
    // layout.
    for (int32_t i = 0; i + 1 < row->layoutCount; ++i) {
        if (std::strcmp(row->ppLayout[i], "</scr>") == 0) return false;
        if (std::strcmp(row->ppLayout[i], "<scid>") == 0) {
            copy(row->ppLayout[i + 1]);
            return true;
        }
    }
    return false;
}

void UIScreenManager::SendScreenCommand(const char* command, UIScreenID id)
{
    // Zeroed so that name is a terminated string even when the lookup writes nothing.
    char name[kScreenNameSize] = {};
    GetScreenFlashName(name, id);
    if (_gpKelViewer) _gpKelViewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 2, command, name);
}

bool UIScreenManager::SetHandlesInput(UIScreenID id, bool handles)
{
    char name[kScreenNameSize] = {};
    GetScreenFlashName(name, id);
    const char* const args[] = {kUICmdSetHandlesInput, name, handles ? "1" : "0"};
    if (_gpKelViewer) _gpKelViewer->NewCallFunction2(kUICmdProc, nullptr, 0, nullptr, 3, args);
    return true;
}

// The used slots are packed at the front, so the first empty slot proves the id is not queued yet.
// A repeated request succeeds without taking a second slot, and a ninth distinct id is refused.
bool UIScreenManager::Enqueue(UIScreenID id)
{
    for (UIScreenID& slot : m_loadQueue) {
        if (slot == id) return true;
        if (slot == UIScreenID_None) {
            slot = id;
            return true;
        }
    }
    return false;
}

bool UIScreenManager::LoadUIScreen(UIScreenID id)
{
    if (IsScreenManaged(id)) {
        Enqueue(id);
        return false;
    }
    const UIScreenData* const row = FindDataByID(id);
    if (!row) return false;
    // A screen the manager could not record could never be suspended,
    // restored or removed through it: it waits for a record instead.
    const int32_t record = FindFreeRecordIndex();
    if (record < 0) {
        Enqueue(id);
        return false;
    }
    // Suspension has to run before AddScreen: the new record would otherwise already be active,
    // and a rule that suspends everything would suspend the screen being loaded.
    const int32_t group = ApplyRule(row->rule);
    // Raised before AddScreen, which copies it into the record. From level 2, a non-sharing load
    // gets 3, and a sharing screen loaded next gets 3 as well, so both have focus.
    if (row->rule != UISuspensionRule_Share) ++m_currentFocusNumber;
    if (row->ppLayout) {
        WidgetScreenFormat().LaunchWidgetScreenLayout(row->ppLayout, row->layoutCount);
    } else if (_gpKelViewer) {
        _gpKelViewer->NewCallFunction(kUICmdProc, nullptr, 0, nullptr, 3, kUICmdLoadCustomScreen,
                                      row->pFlashInterfaceName, "0");
    }
    SetHandlesInput(id, row->handlesInput);
    AddScreen(record, id, group);
    return true;
}

// Returns the number of the group it suspended, or 0 when the rule suspends nothing or no listed
// screen was active.
int32_t UIScreenManager::ApplyRule(UISuspensionRule rule)
{
    switch (rule) {
        case UISuspensionRule_Own: return SuspendAllActiveScreens();
        case UISuspensionRule_GPD: return SuspendScreenList(kGPDSuspensionList);
        case UISuspensionRule_KP: return SuspendScreenList(kKPSuspensionList);
        case UISuspensionRule_Tutorial: return SuspendScreenList(kTutorialSuspensionList);
        // The temporary list lives until the end of the full expression, so its ids stay valid
        // throughout the call.
        case UISuspensionRule_Tools: return SuspendScreenList(UIAllScreensBut({UIScreenID_InteractionMenu}).ids);
        case UISuspensionRule_Recipes:
            return SuspendScreenList(
                UIAllScreensBut({UIScreenID_MixIngredients, UIScreenID_Recipes, UIScreenID_InventoryScreen}).ids);
        default: return 0;
    }
}

// Leaves groupWeAreSuspendedIn alone, since SetVariable clears it when a record is freed.
void UIScreenManager::AddScreen(int32_t index, UIScreenID id, int32_t group)
{
    UIManagedScreenRecord& r = m_activeScreens[index];
    r.id = id;
    r.weSuspendedThisGroup = group;
    r.screenFocusNumber = m_currentFocusNumber;
    r.active = UIScreenState_Active;
}

int32_t UIScreenManager::SuspendAllActiveScreens()
{
    return SuspendScreenList(nullptr);
}

// A null list suspends every active screen.
int32_t UIScreenManager::SuspendScreenList(const UIScreenID* list)
{
    // Shared by the class and raised on each call, even one that suspends nothing, which keeps
    // groups distinct and leaves 0 to mean no group.
    ++m_groupNumber;
    const auto listed = [list](UIScreenID id) {
        for (const UIScreenID* p = list; *p < UIScreenID_LAST; ++p)
            if (*p == id) return true;
        return false;
    };
    int32_t group = 0;
    for (UIManagedScreenRecord& r : m_activeScreens) {
        // Screens already suspended keep their earlier group, so nested suspensions unwind in
        // turn. If B suspended A in group 1 and C then suspends B in group 2, unloading C wakes B
        // alone, and A waits for B to go.
        if (r.active != UIScreenState_Active || (list && !listed(r.id))) continue;
        r.active = UIScreenState_Suspended;
        r.groupWeAreSuspendedIn = m_groupNumber;
        SendScreenCommand(kUICmdSuspendScreen, r.id);
        group = m_groupNumber;
    }
    return group;
}

bool UIScreenManager::UnloadUIScreen(UIScreenID id)
{
    const int32_t index = FindRecordIndexByID(id);
    if (index < 0) {
        // With no record the screen may still be waiting to load, so unloading it means cancelling
        // its queued request.
        for (int32_t slot = 0; slot < kLoadQueueSize; ++slot)
            if (m_loadQueue[slot] == id) {
                PopQueue(slot);
                break;
            }
        return false;
    }
    UIManagedScreenRecord& unloading = m_activeScreens[index];
    // A second request while the movie is still removing the screen must not send the command
    // again.
    if (unloading.active == UIScreenState_Unloading) return false;
    // The movie may report the screen gone within the remove command (one
    // it never loaded does): the record is marked and its group taken
    // first, so the report frees it for good rather than the mark coming
    // after and holding a freed record as unloading for ever.
    const int32_t group = unloading.weSuspendedThisGroup;
    unloading.active = UIScreenState_Unloading;
    unloading.weSuspendedThisGroup = 0;
    SendScreenCommand(kUICmdRemoveScreen, id);
    // Group 0 must be skipped: it would match the records that are not suspended, free ones
    // included, and mark them active.
    if (group != 0) {
        for (UIManagedScreenRecord& r : m_activeScreens) {
            if (r.groupWeAreSuspendedIn != group) continue;
            // A member that is itself being unloaded only loses its group number; restoring it
            // would undo its own removal.
            if (r.active != UIScreenState_Unloading) {
                SendScreenCommand(kUICmdRestoreScreen, r.id);
                r.active = UIScreenState_Active;
            }
            r.groupWeAreSuspendedIn = 0;
        }
    }
    return false;
}

bool UIScreenManager::IsUIScreenMarkedForUnloading(UIScreenID id) const
{
    const int32_t index = FindRecordIndexByID(id);
    return index >= 0 && m_activeScreens[index].active == UIScreenState_Unloading;
}

bool UIScreenManager::ScreenHasFocus(UIScreenID id) const
{
    const int32_t index = FindRecordIndexByID(id);
    return index < 0 || m_activeScreens[index].screenFocusNumber == m_currentFocusNumber;
}

// The movie reports a name, not an id, so the table is walked and each row's name rebuilt until
// one equals the value.
void UIScreenManager::SetVariable(const char* name, const char* value)
{
    if (!name || !value || std::strcmp(name, kUIScreenUnloaded) != 0) return;
    for (const UIScreenData& row : UIScreenDataTable) {
        if (row.screenId == UIScreenID_LAST) return;
        char screenName[kScreenNameSize] = {};
        if (!GetScreenFlashName(screenName, row.screenId) || std::strcmp(screenName, value) != 0) continue;
        const int32_t index = FindRecordIndexByID(row.screenId);
        if (index < 0) return;
        UIManagedScreenRecord& r = m_activeScreens[index];
        r.id = UIScreenID_None;
        // The state must be cleared before the focus level is fixed, because a record still in use
        // would hold its level.
        r.active = UIScreenState_None;
        r.groupWeAreSuspendedIn = r.weSuspendedThisGroup = 0;
        // Only a record of the newest level can leave that level empty. With screens at 1, 2 and
        // 3, freeing 2 changes nothing; freeing 3 afterwards drops the level past the empty 2 to
        // 1.
        if (r.screenFocusNumber == m_currentFocusNumber) FixCurrentFocusNumber();
        return;
    }
}

void UIScreenManager::FixCurrentFocusNumber()
{
    const auto inUse = [this] {
        for (const UIManagedScreenRecord& r : m_activeScreens)
            if (r.active != UIScreenState_None && r.screenFocusNumber == m_currentFocusNumber) return true;
        return false;
    };
    while (!inUse() && m_currentFocusNumber > 0) --m_currentFocusNumber;
}

// Starts the queued loads whose screen is no longer managed, as long as a record is free. Both
// conditions are tested first so that LoadUIScreen does not queue the id again.
void UIScreenManager::Update()
{
    for (int32_t slot = 0, passed = 0; slot < kLoadQueueSize && m_loadQueue[slot] != UIScreenID_None &&
                                       passed < kLoadQueueSize;
         ++passed) {
        const UIScreenID id = m_loadQueue[slot];
        if (!IsScreenManaged(id) && FindFreeRecordIndex() >= 0) {
            LoadUIScreen(id);
            // The slot index stays put here because popping moves the next entry into it; passed
            // limits one call to eight entries.
            PopQueue(slot);
        } else {
            ++slot;
        }
    }
}

// Closes the gap by shifting later entries down, which keeps the order of requests and the packing
// that Enqueue and Update rely on.
void UIScreenManager::PopQueue(int32_t slot)
{
    if (slot < 0 || slot >= kLoadQueueSize) return;
    for (int32_t i = slot; i + 1 < kLoadQueueSize; ++i) m_loadQueue[i] = m_loadQueue[i + 1];
    m_loadQueue[kLoadQueueSize - 1] = UIScreenID_None;
}
