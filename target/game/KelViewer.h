// KelViewer: the movie viewer, through which the game reaches the player's
// controller and shows its screens. Until the movie runtime's host side
// lands this is its least stand-in: the one viewer the hub (or a test)
// made, the controller it hands out, and what the hub asked of it at start
// (initialised, button filters, the root movie loaded), with a count of the
// viewers made and deleted.
#pragma once

#include <cstdint>
#include <new>
#include <string>

class EController;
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
    // The previous setting.
    bool AllowControllerReading(bool allow)
    {
        const bool was = m_bControllerReading;
        m_bControllerReading = allow;
        return was;
    }
    bool IsControllerReadingAllowed() const { return m_bControllerReading; }
    void SetUseButtonFilters(bool use) { m_bUseButtonFilters = use; }
    // Headless a movie is loaded at once, waiting or not.
    bool Load(const char* name, bool /*wait*/)
    {
        m_RootMovie = name ? name : "";
        return true;
    }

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
    bool m_bControllerReading = true;
    std::string m_RootMovie;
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
