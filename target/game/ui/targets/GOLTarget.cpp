// The goals book reads every book's pages once, when it opens: a goal done
// while the book is open shows at the next opening. A book without an
// unlocked page has nothing to browse: its current page is the one past
// the last, and every slot and text of that page shows empty rather than
// reading past the book's three pages.
#include "target/game/ui/targets/GOLTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <algorithm>

namespace {

using Flow = StateMachineFlow;

constexpr const char* kGOLClassName = "GOLTarget";
constexpr const char* kGOLFilterName = "Goals - GOLTarget";
constexpr uint32_t kGOLAnswerSize = 32;
constexpr int32_t kGOLKeySize = 64;

// The three lists are handed to the base set-up in the constructor. The last five of the set names
// have no branch of their own in SetVariable and reach the grid helper at its end.
constexpr const char* kGOLGetNames[] = {
    "GOL_exists",    "GOL_initialTab", "GOL_totalTabs", "GOL_totalUnlockedTabs",
    "GOL_pageCount", "GOL_currentPage",
};
constexpr const char* kGOLSetNames[] = {
    "GOL_tabChange", "GOL_pageChange", "GOL_HoverTab",  "GOL_cancel",  "GOL_Rollover",
    "GOL_rgKey",     "GOL_rgOffSetX",  "GOL_rgOffSetY", "GOL_rgSizeX", "GOL_rgSizeY",
};
constexpr const char* kGOLTextNames[] = {"GOL_title", "GOL_tabTitle", "GOL_desc", "GOL_pageNum"};

constexpr struct {
    const char* name;
    uint32_t id;
} kGOLSounds[] = {
    {"GOL_SND_ENTER", 0x374BDCEAu},
    {"GOL_SND_BROWSE", 0x6E2778B7u},
    {"GOL_SND_CANCEL", 0x2AAFF358u},
};

// GetBook and m_tabs are indexed without a check of their own, so a number that comes from the
// movie has to pass here first; 0 to 5 pass, -1 and 6 do not.
bool GOLIsBook(int32_t book)
{
    return book >= 0 && book < GOLTarget::kNumBooks;
}

char16_t* GOLPDAText(const char* key)
{
    return TargetLocalizableAnswer(EGlobal::GetPDAString(key));
}

// The display's interaction menu, when it is on show.
ActionMenu* GOLShownMenu()
{
    const H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    ActionMenu* const menu = hud ? hud->m_pActionMenu : nullptr;
    // The test is inverted on purpose: a menu that reports itself available is one that is not on
    // show, so nothing is returned for it and the constructor closes nothing.
    return menu && !menu->IsMenuAvailable() ? menu : nullptr;
}

}  // namespace

// The order matters. All six books have to exist before ChangeTab(0), which dereferences them, and
// the icons, sounds and texts are installed before the screen that asks for them is loaded. The
// pause, cursor, screen and filter taken here are each given back in the destructor.
GOLTarget::GOLTarget()
{
    TargetBegin(*this, kGOLClassName, {kGOLGetNames, kGOLSetNames, kGOLTextNames});
    // The flag has to match the one given to ReleasePause in the destructor, so that the same kind
    // of pause reference is returned.
    H2DTarget::IncPause(true);
    if (ActionMenu* const menu = GOLShownMenu()) menu->CloseMenu(false);
    Install2DObject("GOL_titleIcon", kTitleIcon, 0);
    for (const auto& sound : kGOLSounds) InstallAudio(sound.name, sound.id);

    for (int32_t b = 0; b < kNumBooks; ++b) {
        auto book = std::make_unique<BookTab>();
        book->tabShaderId = kBookPictures[b].normal;
        book->tabShaderHiId = kBookPictures[b].lit;
        book->tabShaderDiId = kLockedBookPicture;
        book->unlocked = UISimulatorSupport::IsBookUnlocked(b);
        // A locked book's pages are not read at all. They keep their defaults, locked and with
        // every goal at -1, so the book counts no unlocked page even if the game data holds some.
        for (int32_t p = 0; book->unlocked && p < kNumPages; ++p) {
            TabPage& page = book->pages[size_t(p)];
            page.unlocked = UISimulatorSupport::IsPageUnlocked(b, p);
            if (!page.unlocked) continue;
            for (int32_t g = 0; g < kNumGoals; ++g) page.goalState[size_t(g)] = UISimulatorSupport::GetGoalState(b, p, g);
            ++book->totalPagesUnlocked;
        }
        m_tabs[size_t(b)] = std::move(book);
        Install2DObject(m_tabIconTable[b], RestingPicture(b), 0);
    }
    for (int32_t g = 0; g < kNumGoals; ++g) InstallGetLocalizableCommand(m_goalTextTable[g]);
    // m_currentTab is already 0 here, so this puts book 0's resting icon in place again, then
    // lights it if it is unlocked, finds its first page and fills the four goal slots.
    ChangeTab(0);
    TargetTakeCursor(m_CURRefID, "GOLTarget::GOLTarget");
    TargetLoadScreen(UIScreenID_Goals);
    m_filterId = pushKelButtonFilterALL(kGOLFilterName);
}

GOLTarget::~GOLTarget()
{
    // The filter goes first, while its id is still held, and the pause reference last, so the game
    // stays held until the book's screen and cursor have been given up.
    TargetPopFilter(m_filterId);
    TargetUnloadScreen(UIScreenID_Goals);
    TargetDropCursor(m_CURRefID, "GOLTarget::~GOLTarget");
    H2DTarget::ReleasePause(true);
    UIObjectBaseClean();
}

// ---- The movie

char* GOLTarget::GetVariable(const char* name)
{
    if (varcmp(name, "GOL_exists")) return TargetAnswerExists(m_GOLLoaded, kGOLAnswerSize);
    if (varcmp(name, "GOL_initialTab")) return TargetAnswerNumber(m_currentTab, kGOLAnswerSize);
    if (varcmp(name, "GOL_totalTabs")) return TargetAnswerNumber(kNumBooks, kGOLAnswerSize);
    if (varcmp(name, "GOL_totalUnlockedTabs")) {
        // Every entry is dereferenced without a null test; the constructor has filled all six.
        const auto unlocked = std::count_if(m_tabs.begin(), m_tabs.end(), [](const auto& t) { return t->unlocked; });
        return TargetAnswerNumber(int32_t(unlocked), kGOLAnswerSize);
    }
    // This counts the unlocked pages, while the current page is an index over all three. With
    // pages 0 and 2 unlocked the count is 2 and the last page's index is also 2; with none
    // unlocked the count is 0 and the index 3.
    if (varcmp(name, "GOL_pageCount")) return TargetAnswerNumber(CurrentBook().totalPagesUnlocked, kGOLAnswerSize);
    if (varcmp(name, "GOL_currentPage")) return TargetAnswerNumber(CurrentBook().currentPage, kGOLAnswerSize);
    return TargetAnswerText("", kGOLAnswerSize);
}

void GOLTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "GOL_tabChange")) {
        // The movie offers only the six books; any other number would
        // index past them.
        const int32_t book = AtoI(value);
        if (!GOLIsBook(book)) return;
        ChangeTab(book);
        // The grid's selected row and column belong to the book just left, so they are dropped
        // with it.
        m_WiiMoteToGridInteractor.ResetSelectedRowCol();
        return;
    }
    if (varcmp(name, "GOL_pageChange")) return StepPage(AtoI(value));
    if (varcmp(name, "GOL_HoverTab")) return HoverTab(AtoI(value));
    if (varcmp(name, "GOL_cancel")) return Leave();
    if (varcmp(name, "GOL_Rollover")) return TargetRolloverRumble();
    TargetGridVariable(m_WiiMoteToGridInteractor, "GOL", name, value);
}

char16_t* GOLTarget::GetLocalizable(const char* name)
{
    char key[kGOLKeySize] = {};
    const int32_t t = m_currentTab;
    // This may be 3, one past the last page. It must not index the pages until HasCurrentPage has
    // been asked.
    const int32_t p = CurrentBook().currentPage;
    if (varcmp(name, "GOL_title")) return GOLPDAText("goals");
    if (varcmp(name, "GOL_tabTitle")) {
        Snprintf(key, kGOLKeySize, "goal_tab_%d", t);
        return GOLPDAText(key);
    }
    const bool page = HasCurrentPage();
    if (varcmp(name, "GOL_desc") || varcmp(name, "GOL_pageNum")) {
        if (!page) return TargetLocalizableAnswer(u"");
        // All numbers in the keys start at 0: book 2, page 1 gives "goal_tab_2_page_1_desc" for
        // the description and "goal_tab_2_page_1" for the page number.
        Snprintf(key, kGOLKeySize, varcmp(name, "GOL_desc") ? "goal_tab_%d_page_%d_desc" : "goal_tab_%d_page_%d", t, p);
        return GOLPDAText(key);
    }
    for (int32_t g = 0; g < kNumGoals; ++g) {
        if (!varcmp(name, m_goalTextTable[g])) continue;
        // The page test has to stand first: it stops the expression before index 3 of a three-page
        // array would be read. A goal of state -1 has no text and answers empty as well.
        if (!page || CurrentBook().pages[size_t(p)].goalState[size_t(g)] == -1) return TargetLocalizableAnswer(u"");
        Snprintf(key, kGOLKeySize, "goal_tab_%d_page_%d_goal_%d", t, p, g);
        return GOLPDAText(key);
    }
    return TargetLocalizableAnswer(u"");
}

void GOLTarget::Update()
{
    // While the cursor is stopped the controller is not read, and without a fresh position the
    // grid is not stepped, so the last selection stands.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}

// ---- The books

uint32_t GOLTarget::RestingPicture(int32_t book) const
{
    const BookTab& tab = GetBook(book);
    return tab.unlocked ? tab.tabShaderId : tab.tabShaderDiId;
}

bool GOLTarget::HasCurrentPage() const
{
    const int32_t p = CurrentBook().currentPage;
    return p >= 0 && p < kNumPages;
}

// A locked book keeps its locked icon even while it is the one shown.
void GOLTarget::ChangeTab(int32_t book)
{
    if (!GOLIsBook(book)) return;
    // The book being left gets its resting icon back while m_currentTab still names it. Choosing
    // the same book again works too, as its lit icon is installed afterwards.
    Install2DObject(m_tabIconTable[m_currentTab], RestingPicture(m_currentTab), 0);
    m_currentTab = book;
    BookTab& tab = *m_tabs[size_t(book)];
    const auto first = std::find_if(tab.pages.begin(), tab.pages.end(), [](const TabPage& p) { return p.unlocked; });
    // With pages locked, open, open this gives 1. With none open the search ends at the array's
    // end and gives 3, which is kNoPage. The page a book was last left on is not remembered.
    tab.currentPage = int32_t(first - tab.pages.begin());
    Install2DObject(m_tabIconTable[book], tab.unlocked ? tab.tabShaderHiId : tab.tabShaderDiId, 0);
    UpdateGoalShaders();
}

void GOLTarget::UpdateGoalShaders()
{
    const BookTab& tab = CurrentBook();
    const bool page = HasCurrentPage();
    for (int32_t g = 0; g < kNumGoals; ++g) {
        // Without a current page the state is taken as -1, so the slots are blanked instead of
        // keeping the previous book's marks.
        const int32_t state = page ? tab.pages[size_t(tab.currentPage)].goalState[size_t(g)] : -1;
        const uint32_t picture = state == 1 ? kGoalDonePicture : state == 0 ? kGoalOpenPicture : kBlankShaderID;
        Install2DObject(m_checkmarkShaderTable[g], picture, 0);
    }
}

// From the current page by step, over the locked pages, to the first
// unlocked one inside the book; none found, the page stays.
void GOLTarget::StepPage(int32_t step)
{
    BookTab& tab = *m_tabs[size_t(m_currentTab)];
    // From page 0 with step 1 and page 1 locked, 1 is skipped and 2 becomes current. From 3, the
    // no-page value, step -1 passes 2, 1 and 0, all locked, and changes nothing. A zero step is
    // refused because the index would never move, and the 64-bit index keeps a huge step from
    // overflowing the sum.
    for (int64_t at = int64_t(tab.currentPage) + step; step != 0 && at >= 0 && at < kNumPages; at += step) {
        if (!tab.pages[size_t(at)].unlocked) continue;
        tab.currentPage = int32_t(at);
        break;
    }
    UpdateGoalShaders();
}

void GOLTarget::HoverTab(int32_t book)
{
    // Anything that is not an unlocked book, such as a number outside 0 to 5, falls back to the
    // current book. Hovering changes icons only; the current book and its page stay as they are.
    const int32_t lit = GOLIsBook(book) && GetBook(book).unlocked ? book : m_currentTab;
    for (int32_t b = 0; b < kNumBooks; ++b) {
        const BookTab& tab = GetBook(b);
        // At most one icon is lit. If the current book is locked and no unlocked one is hovered,
        // none is.
        Install2DObject(m_tabIconTable[b], b == lit && tab.unlocked ? tab.tabShaderHiId : RestingPicture(b), 0);
    }
}

// Back to where the book was opened from: live play when the display's
// goals tab opened it, otherwise the pause menu.
void GOLTarget::Leave()
{
    H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    if (hud && hud->IsHudReturnPending()) {
        Flow::SetFlowRequest(Flow::GAMESTATE_HUD);
        // The mark is used up here. Left set, it would send the player to live play after a later
        // opening from the pause menu as well.
        hud->SetHudReturnPending(false);
        return;
    }
    Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU);
}
