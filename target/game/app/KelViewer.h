// KelViewer: the game's one handle on the running movie, reached through
// _gpKelViewer. It starts the movie runtime, loads and unloads the movie of
// level 0, runs one interface frame (the updates before the movies, the
// runtime, the updates after) and draws it through its own full-screen
// window, all under its mutex so an update and a render never overlap. It
// turns the player's controller commands into movie input, with a held
// direction repeating ever faster, and keeps the screens' stack of button
// filters. UpdateAll, Draw and controller reading work only while a movie
// is loaded. Lives in MainHeap, 16-aligned.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EMutex.h"
#include "common/engine/graphics/E3DWindow.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

class EClock;
class EController;
class ERC;
class UIObjectBase;
class KelViewer;

inline KelViewer* _gpKelViewer = nullptr;

class KelViewer {
public:
    static constexpr int32_t kFilterStackSize = 10;
    static constexpr int32_t kLoadedFileSize = 32;
    static constexpr int32_t kMaxCallArguments = 5;
    // Repeat directions, the index of repeatRate and repeatCount.
    enum Direction : int32_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kDirections = 4 };

    KelViewer();
    ~KelViewer();
    KelViewer(const KelViewer&) = delete;
    KelViewer& operator=(const KelViewer&) = delete;

    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;

    // Starts the runtime once and installs uiObject (null installs nothing)
    // as the host's message handler.
    void Init(UIObjectBase* uiObject);
    // Loads name into level 0, unloading the movie there first; a null or
    // empty name does nothing. With wait, returns only once the movie has
    // set name + "_ready"; when the host's wait gives up, level 0 is emptied
    // again and false is answered.
    bool Load(const char* name, bool wait);
    void UnLoad();
    void UpdateAll();
    void Draw(ERC* rc);

    // Reads the mapped player's controller as player 0 and, when set, the
    // others as the unmapped player. The arguments are not used; answers 0.
    int32_t NewReadController(int32_t, bool, int32_t, bool);
    void OnePlayerReadController(int32_t playerNum, int32_t controllerNum);
    static void RepeatClear(int32_t direction);
    static bool RepeatCheck(int32_t direction);

    // The button-filter stack, over the player's controller.
    uint32_t PushKelButtonFilter(const char* targetName);
    void PopKelButtonFilter(uint32_t filterId);
    void AddCmdToKelButtonFilter(uint32_t filterId, uint32_t cmd);
    void RemoveCmdFromKelButtonFilter(uint32_t filterId, uint32_t cmd);
    // The top filter (0 for none) while filters are used, else every button.
    uint32_t GetCurrentKelButtonFilter() const;

    void SetUseButtonFilters(bool use) { m_bAllowFilters = use; }
    // The player number others' controllers are read as; -1 reads none.
    void SetUnmappedControllerRead(int32_t player) { m_unmappedControllerPlayer = player; }
    void AnalogOnlyNavigation(bool analogOnly) { m_bAnalogOnlyNavigation = analogOnly; }
    bool IsAnalogOnlyNavigation() const { return m_bAnalogOnlyNavigation; }
    // Answers the previous setting.
    bool AllowControllerReading(bool allow);
    void AddUpToQue(int32_t controllerNum) { m_AddUpToQue = {true, controllerNum}; }
    void AddDownToQue(int32_t controllerNum) { m_AddDownToQue = {true, controllerNum}; }

    // The mapped player's controller index, else the first active one; -1
    // when there is none.
    int32_t GetPlayersControllerNumber() const;
    EController* GetPlayersController() const;

    void NewSetMessageHandler(UIObjectBase* uiObject);
    void NewRemoveMessageHandler(UIObjectBase* uiObject);
    // Calls the movie function name in target (level 0 for null) with the
    // first five of count texts; its result, as text, goes into result
    // (resultSize bytes, cut and terminated) when result is not null.
    // Nothing without a loaded movie.
    void NewCallFunction(const char* name, char* result, size_t resultSize, const char* target, int32_t count, ...);
    // As above with an array; a count outside 0..5 calls nothing.
    void NewCallFunction2(const char* name, char* result, size_t resultSize, const char* target, int32_t count,
                          const char* const* args);
    void CallFunction(const char*, char*, const char*, int32_t, ...) {}
    // Who hears every call made into the movie, before it is made (a
    // program that prints the interface's protocol); none by default.
    using CallWatcher = void (*)(const char* name, int32_t count, const char* const* args);
    static inline CallWatcher s_callWatcherForHost = nullptr;

    const EMat4& GetNormalizedProjection() const;

    bool IsAnimLoaded() const { return m_bAnimLoaded; }
    bool IsInitialized() const { return m_bInitialized; }
    bool IsControllerReadingAllowed() const { return m_bReadController; }
    bool UsesButtonFilters() const { return m_bAllowFilters; }
    int32_t GetUnmappedControllerRead() const { return m_unmappedControllerPlayer; }
    // The name last passed to Load.
    std::string_view GetRootMovie() const { return m_loadedFile; }

    // Seconds from the end of the previous UpdateAll to the start of this one.
    static inline float repeatSeconds = 0.0f;
    static inline int32_t repeatRate[kDirections] = {};
    static inline int32_t repeatCount[kDirections] = {};

    // Test hooks: calls of the frame's three steps, a controller or a
    // projection that stands in for the real one, the viewers made and let
    // go, and a creation that fails once.
    int32_t CountControllerReads() const { return m_ControllerReads; }
    int32_t CountUpdates() const { return m_Updates; }
    int32_t CountDraws() const { return m_Draws; }
    void SetPlayersControllerForTest(EController* controller) { m_pControllerForTest = controller; }
    // Calls reach the movie runtime (and the host's call watcher) as if
    // the root movie had loaded.
    void SetAnimLoadedForTest(bool loaded) { m_bAnimLoaded = loaded; }
    void SetNormalizedProjectionForTest(const EMat4& m)
    {
        m_mProjectionForTest = m;
        m_bProjectionForTest = true;
    }
    static void ResetRepeatForTest();
    static int32_t CountCreated() { return s_Created; }
    static int32_t CountDeleted() { return s_Deleted; }
    static void FailNextCreateForTest() { s_bFailNextCreate = true; }
    static bool TakeCreateFailure()
    {
        const bool fail = s_bFailNextCreate;
        s_bFailNextCreate = false;
        return fail;
    }

private:
    struct kelFilterStackEntry {
        uint32_t filterId = 0;
        const char* targetName = nullptr;
    };
    struct AddDirectionToQue {
        bool bAddVar = false;
        int32_t controllerNum = 0;
    };

    void SetProjection(int32_t width, int32_t height);

    E3DWindow m_win;
    bool m_bAnimLoaded = false;
    bool m_bWindowCorrectSize = false;
    EMutex m_mutex;
    EClock* m_pClock = nullptr;
    char m_loadedFile[kLoadedFileSize] = {};
    bool m_bInitialized = false;
    bool m_bReadController = true;
    bool m_bAllowFilters = true;
    bool m_bAnalogOnlyNavigation = false;
    int32_t m_unmappedControllerPlayer = -1;
    kelFilterStackEntry m_kelFilterStack[kFilterStackSize];
    int32_t m_topOfKelFilterStack = 0;
    int32_t m_ViewportLeft = 0;
    int32_t m_ViewportRight = 0;
    int32_t m_ViewportTop = 0;
    int32_t m_ViewportBottom = 0;
    AddDirectionToQue m_AddUpToQue;
    AddDirectionToQue m_AddDownToQue;
    // The clock's reading when the previous UpdateAll ended.
    float m_lastUpdateEnd = 0.0f;

    EController* m_pControllerForTest = nullptr;
    EMat4 m_mProjectionForTest;
    bool m_bProjectionForTest = false;
    int32_t m_ControllerReads = 0;
    int32_t m_Updates = 0;
    int32_t m_Draws = 0;
    static inline float s_repeatAccumulator = 0.0f;
    static inline int32_t s_Created = 0;
    static inline int32_t s_Deleted = 0;
    static inline bool s_bFailNextCreate = false;
};

// Makes the one viewer and stores it in _gpKelViewer; null when it cannot
// be made.
KelViewer* CreateKelViewer();
