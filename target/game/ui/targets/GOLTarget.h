// GOLTarget: screen "GOL" (82), the family's goals book: six books (tabs)
// of up to three pages of four goals, each goal done, open or absent, read
// from the neighbourhood's goal and unlock data once, when the book opens.
// Locked books and pages cannot be browsed. While it is open the game is
// held: it takes one reference of the display's pause count with sounds
// and closes an interaction menu on show. The in-level state makes it on
// request 47, from the pause menu or from the display's goals tab, and
// deletes it on 10 and 26; it posts the one it came from when the player
// leaves. At most one lives. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIStringGenerator.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <array>
#include <cstdint>
#include <memory>

class GOLTarget : public UIObjectBase {
public:
    static constexpr int32_t kNumBooks = 6;
    static constexpr int32_t kNumPages = 3;
    static constexpr int32_t kNumGoals = 4;
    // currentPage of a book with no unlocked page.
    static constexpr int32_t kNoPage = kNumPages;
    static constexpr int32_t kGridKeys = 10;

    static constexpr uint32_t kTitleIcon = 0x684BB560u;
    static constexpr uint32_t kLockedBookPicture = 0x2EE2D2EAu;
    static constexpr uint32_t kGoalDonePicture = 0xCBB43EF1u;
    static constexpr uint32_t kGoalOpenPicture = 0x4F15F794u;
    struct BookPictures {
        uint32_t normal;
        uint32_t lit;
    };
    static constexpr BookPictures kBookPictures[kNumBooks] = {
        {0x5B88EC4Fu, 0xC56FF1F2u}, {0x3A288244u, 0xE492FBB3u}, {0x95297E49u, 0x2344F668u},
        {0xC281BDF5u, 0xD7DA5E1Cu}, {0xA321D3FEu, 0xF627545Du}, {0x0C202FF3u, 0x31F15986u},
    };

    // One page: per goal 1 done, 0 open, -1 no goal.
    struct TabPage {
        std::array<int32_t, kNumGoals> goalState{-1, -1, -1, -1};
        bool unlocked = false;
    };
    // One book.
    struct BookTab {
        uint32_t tabShaderId = kBlankShaderID;
        uint32_t tabShaderHiId = kBlankShaderID;
        uint32_t tabShaderDiId = kBlankShaderID;
        std::array<TabPage, kNumPages> pages;
        int32_t currentPage = 0;
        int32_t totalPagesUnlocked = 0;
        bool unlocked = false;
    };

    GOLTarget();
    ~GOLTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // Shows the book: its icon lit, its first unlocked page current.
    void ChangeTab(int32_t book);
    // The four goal slots of the current book's current page.
    void UpdateGoalShaders();

    int32_t GetCurrentTab() const { return m_currentTab; }
    // book 0..5.
    const BookTab& GetBook(int32_t book) const { return *m_tabs[size_t(book)]; }
    const BookTab& CurrentBook() const { return GetBook(m_currentTab); }
    bool IsMovieLoaded() const { return m_GOLLoaded; }
    uint32_t GetFilterId() const { return m_filterId; }
    const InteractorModule::WiiMoteToGridInteractor& GetGrid() const { return m_WiiMoteToGridInteractor; }

private:
    void StepPage(int32_t step);
    void HoverTab(int32_t book);
    void Leave();
    // The icon a book shows when it is not the one lit.
    uint32_t RestingPicture(int32_t book) const;
    bool HasCurrentPage() const;

    UIStringGenerator m_tabIconTable{"GOL_tabIcon%s", kNumBooks, 1};
    UIStringGenerator m_goalTextTable{"GOL_goalText%s", kNumGoals, 1};
    UIStringGenerator m_checkmarkShaderTable{"GOL_shdr%s", kNumGoals, 1};
    int32_t m_currentTab = 0;
    std::array<std::unique_ptr<BookTab>, kNumBooks> m_tabs;
    uint32_t m_filterId = 0;
    bool m_GOLLoaded = false;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "golSel", nullptr,
                                                                       "golDeSelectAll"};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
