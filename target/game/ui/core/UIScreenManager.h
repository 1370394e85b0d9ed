// UIScreenManager: the one object that asks the root movie to load,
// suspend, restore and remove screens. From the screen table it decides
// which screens a new one suspends and whether it takes input; it numbers
// the focus levels (each load other than a sharing one opens a level, and
// levels are given back as records free) and queues the load of a screen
// whose previous instance is still going away, or for which no record is
// free, until Update finds it can go. A screen stays unloading until the
// movie names it in "USM_screen_unloaded". No lock: application thread,
// from the screens, the update table and the movies' variable writes.
#pragma once

#include "target/game/ui/core/UIScreenDataTable.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class UIScreenManager : public UIObjectBase {
public:
    static constexpr int32_t kMaxManagedScreens = 24;
    static constexpr int32_t kLoadQueueSize = 8;
    // The bytes GetScreenFlashName may write, its terminator included.
    static constexpr int32_t kScreenNameSize = 16;
    static constexpr const UIScreenData (&UIScreenDataTable)[75] = kUIScreenDataTable;

    UIScreenManager();
    ~UIScreenManager() override;

    // True when the load was sent now; false when it was queued, dropped by
    // a full queue, or the screen has no row.
    bool LoadUIScreen(UIScreenID id);
    // Always false: the effect is in the screen's state.
    bool UnloadUIScreen(UIScreenID id);
    bool IsScreenManaged(UIScreenID id) const { return FindRecordIndexByID(id) >= 0; }
    bool IsUIScreenUnloaded(UIScreenID id) const { return !IsScreenManaged(id); }
    bool IsUIScreenMarkedForUnloading(UIScreenID id) const;
    // True for a screen not on show or one of the newest focus level.
    bool ScreenHasFocus(UIScreenID id) const;
    bool SetHandlesInput(UIScreenID id, bool handles);
    // The screen's name into out (kScreenNameSize bytes); false, out
    // untouched, for a screen without a row.
    static bool GetScreenFlashName(char* out, UIScreenID id);

    void Update() override;
    void SetVariable(const char* name, const char* value) override;

    const UIManagedScreenRecord& RecordForTest(int32_t index) const { return m_activeScreens[index]; }
    int32_t CurrentFocusNumberForTest() const { return m_currentFocusNumber; }
    UIScreenID QueuedForTest(int32_t slot) const { return m_loadQueue[slot]; }

private:
    static const UIScreenData* FindDataByID(UIScreenID id);
    int32_t FindRecordIndexByID(UIScreenID id) const;
    int32_t FindFreeRecordIndex() const;
    bool Enqueue(UIScreenID id);
    void AddScreen(int32_t index, UIScreenID id, int32_t group);
    int32_t SuspendAllActiveScreens();
    // list ends at its first entry of UIScreenID_LAST or more.
    int32_t SuspendScreenList(const UIScreenID* list);
    int32_t ApplyRule(UISuspensionRule rule);
    void FixCurrentFocusNumber();
    void PopQueue(int32_t slot);
    static void SendScreenCommand(const char* command, UIScreenID id);

    UIManagedScreenRecord m_activeScreens[kMaxManagedScreens];
    UIScreenID m_loadQueue[kLoadQueueSize] = {};
    int32_t m_currentFocusNumber = 0;
    static inline int32_t m_groupNumber = 0;
};
