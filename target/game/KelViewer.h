// KelViewer: the movie viewer, through which the game reaches the player's
// controller and shows its screens. Until the movie runtime's host side
// lands this is its least stand-in: the one viewer the hub (or a test)
// made, the controller it hands out, and what the hub asked of it at start
// (initialised, button filters, the root movie loaded), whether it may read
// the controller, the normalized projection the movie host draws with
// (identity unless a test sets one), the movie functions called by name,
// with a count of the viewers made and deleted.
#pragma once

#include "common/base/core/EMat4.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

class EController;
class ERC;
class KelViewer;

inline KelViewer* _gpKelViewer = nullptr;

class KelViewer {
public:
    KelViewer() { ++s_Created; }
    ~KelViewer()
    {
        ++s_Deleted;
        if (_gpKelViewer == this) _gpKelViewer = nullptr;
    }
    KelViewer(const KelViewer&) = delete;
    KelViewer& operator=(const KelViewer&) = delete;

    // The mapped player's controller; null when there is none.
    EController* GetPlayersController() const { return m_pPlayersController; }
    void SetPlayersControllerForTest(EController* controller) { m_pPlayersController = controller; }

    void Init(void*) { m_bInitialized = true; }
    // Answers the previous setting.
    bool AllowControllerReading(bool allow)
    {
        const bool previous = m_bReadController;
        m_bReadController = allow;
        return previous;
    }
    bool IsControllerReadingAllowed() const { return m_bReadController; }
    const EMat4& GetNormalizedProjection() const { return m_mProjectionNormalized; }
    void SetNormalizedProjectionForTest(const EMat4& m) { m_mProjectionNormalized = m; }
    void SetUseButtonFilters(bool use) { m_bUseButtonFilters = use; }
    // Headless a movie is loaded at once, waiting or not.
    bool Load(const char* name, bool /*wait*/)
    {
        m_RootMovie = name ? name : "";
        return true;
    }

    // The frame's calls: which controller the viewer reads while no player
    // is mapped (-1 every one), the read of the player's controller, the
    // movies' update and their drawing. Headless each is only counted.
    void SetUnmappedControllerRead(int32_t controller) { m_UnmappedControllerRead = controller; }
    void NewReadController(int32_t, bool, int32_t, bool) { ++m_ControllerReads; }
    void UpdateAll() { ++m_Updates; }
    void Draw(ERC*) { ++m_Draws; }
    int32_t GetUnmappedControllerRead() const { return m_UnmappedControllerRead; }
    int32_t CountControllerReads() const { return m_ControllerReads; }
    int32_t CountUpdates() const { return m_Updates; }
    int32_t CountDraws() const { return m_Draws; }

    // Calls a function of the root movie; headless nothing runs, the name
    // is kept and the answer is false with an empty result.
    bool NewCallFunction(const char* name, const char* /*arg1*/, char* result, size_t resultSize)
    {
        m_CalledFunctions.emplace_back(name ? name : "");
        if (result && resultSize > 0) result[0] = '\0';
        return false;
    }
    const std::vector<std::string>& GetCalledFunctions() const { return m_CalledFunctions; }

    bool IsInitialized() const { return m_bInitialized; }
    bool UsesButtonFilters() const { return m_bUseButtonFilters; }
    const std::string& GetRootMovie() const { return m_RootMovie; }

    static int32_t CountCreated() { return s_Created; }
    static int32_t CountDeleted() { return s_Deleted; }
    // Makes the next CreateKelViewer fail, once.
    static void FailNextCreateForTest() { s_bFailNextCreate = true; }
    static bool TakeCreateFailure()
    {
        const bool fail = s_bFailNextCreate;
        s_bFailNextCreate = false;
        return fail;
    }

private:
    EController* m_pPlayersController = nullptr;
    bool m_bInitialized = false;
    bool m_bUseButtonFilters = true;
    bool m_bReadController = true;
    EMat4 m_mProjectionNormalized = EMat4().Id();
    int32_t m_UnmappedControllerRead = 0;
    int32_t m_ControllerReads = 0;
    int32_t m_Updates = 0;
    int32_t m_Draws = 0;
    std::string m_RootMovie;
    std::vector<std::string> m_CalledFunctions;
    static inline int32_t s_Created = 0;
    static inline int32_t s_Deleted = 0;
    static inline bool s_bFailNextCreate = false;
};

// The one viewer, which the game reaches as _gpKelViewer; null when it
// cannot be made.
inline KelViewer* CreateKelViewer()
{
    if (KelViewer::TakeCreateFailure()) return nullptr;
    _gpKelViewer = new (std::nothrow) KelViewer;
    return _gpKelViewer;
}
