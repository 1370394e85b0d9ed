// PERTarget: screen "PER" (52), the pause menu's page about the selected
// person: one movie of six tabs, whose pages it owns and which answer their
// tabs' variables inside that movie: relationships (R2LTarget), career,
// skills and personality (CSPTarget) and progress (PRGTarget); wants and
// fears is the movie's alone. The panel switches tabs, lights the tabs'
// icons through the pages and offers each tab's tutorial pop-ups the first
// time. It installs no update, pushes no filter and takes no cursor. The
// in-level state makes it on request 38 and deletes it for another page;
// deleting it always posts the pause menu (26), which the pages also post
// to close. Application thread.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <memory>

class CSPTarget;
class PRGTarget;
class R2LTarget;

class PERTarget : public UIObjectBase {
public:
    enum Tab : uint32_t {
        kTabWantsFears = 0,
        kTabRelationships = 1,
        kTabCareer = 2,
        kTabSkills = 3,
        kTabPersonality = 5,
        kTabProgress = 6,
    };
    // The movie's tab index 0..6 names a tab through this table: tab 4 is
    // never selected, and the last index shows wants and fears again.
    static constexpr int32_t kNumMovieTabs = 7;
    static constexpr uint32_t kTabOfMovieIndex[kNumMovieTabs] = {0, 1, 2, 3, 5, 6, 0};
    static constexpr uint32_t kTitleIcon = 0xBAC42EE5u;
    static constexpr int32_t kInitialHelpIndex = 51;

    PERTarget();
    ~PERTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;

    // The last panel's movie is gone: a new panel may be made.
    static bool FlashScreenReady();
    // The page of the tab shown is told it lost its tab, the new one that
    // it has it, and the new tab's first tutorial pop-up is offered.
    void SelectTab(uint32_t tab);
    // A tutorial pop-up of the panel closed: the next page of its tutorial.
    static void tutorial_dialog_callback(int selection);

    bool IsMovieLoaded() const { return m_bPERLoaded; }
    R2LTarget* GetR2LTarget() const { return m_pR2LTarget.get(); }
    CSPTarget* GetCSPTarget() const { return m_pCSPTarget.get(); }
    PRGTarget* GetPRGTarget() const { return m_pPRGTarget.get(); }

    // The tab shown, which the next panel starts from; the tutorial of the
    // tab last entered and the page of it on show. They outlive the panel.
    static inline uint32_t m_lastTab = 0;
    static inline int32_t m_HelpIndex = kInitialHelpIndex;
    static inline int32_t m_HelpSubIndex = 0;
    // As at program start; only while no console thread runs.
    static void ResetForTest();

private:
    bool m_bPERLoaded = false;
    uint32_t m_ControllerFilterID = 0;
    std::unique_ptr<R2LTarget> m_pR2LTarget;
    std::unique_ptr<CSPTarget> m_pCSPTarget;
    std::unique_ptr<PRGTarget> m_pPRGTarget;
};

// A tutorial pop-up through the heads-up display's manager (the keys are
// the panels' texts; with markSeen it marks the tutorial seen as it opens),
// reporting its close to tutorial_dialog_callback; false without that
// manager.
bool show_tutorial(int32_t index, const char* titleKey, const char* bodyKey, bool markSeen);
