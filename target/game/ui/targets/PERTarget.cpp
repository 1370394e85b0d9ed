// A tutorial of several pages shows them one after another, each page's
// close asking for the next; only the last marks the tutorial seen, so one
// left before its end is offered whole the next time. The pages' callback is
// static: a pop-up may outlive the panel that opened it.
#include "target/game/ui/targets/PERTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/CSPTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/PRGTarget.h"
#include "target/game/ui/targets/R2LTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

// Turns the movie's tab commands into page changes and tutorial pop-ups. SetVariable maps the
// movie's index to a tab, and SelectTab tells the page being left, then the page being entered,
// then asks for the tab's first pop-up. Closing a pop-up comes back through
// tutorial_dialog_callback, which finds its place in m_HelpIndex and m_HelpSubIndex. These and
// m_lastTab are static, so a new panel starts with what the last one left there.
constexpr const char* kPERClassName = "PERTarget";
constexpr uint32_t kPERAnswerSize = 32;

constexpr const char* kPERGetNames[] = {"PER_exists", "PER_pet_test"};
constexpr const char* kPERSetNames[] = {"PER_set_tab", "PER_HoverTab", "PER_Rollover"};

// The first pop-up of each tab with a tutorial. The tutorials of several
// pages are marked seen by their last page.
struct PERTutorial {
    uint32_t tab;
    GoalUnlock::TutorialUnlockIndex index;
    const char* title;
    const char* body;
    // Must be true for a tutorial to which tutorial_dialog_callback adds no page, as nothing else
    // would mark it seen.
    bool markSeen;
};
constexpr PERTutorial kPERTutorials[] = {
    {PERTarget::kTabWantsFears, GoalUnlock::kTutorial_WantsFears, "wf_help_title", "wf_help_summary_body", false},
    {PERTarget::kTabRelationships, GoalUnlock::kTutorial_Relationships, "rel_help_title", "rel_help_summary_body",
     false},
    {PERTarget::kTabCareer, GoalUnlock::kTutorial_Career, "career_help_title", "career_help_body", true},
    {PERTarget::kTabSkills, GoalUnlock::kTutorial_Skills, "skill_help_title", "skill_help_body", true},
    {PERTarget::kTabPersonality, GoalUnlock::kTutorial_Personality, "personality_help_title", "personality_help_body",
     true},
};

// The career page's tab of each of its three panel tabs; -1 for another.
int32_t PERCareerTabOf(uint32_t tab)
{
    // One CSPTarget serves three panel tabs, so the tab number has to be translated for it.
    // SelectTab takes a result of 0 or more as a career tab, which is why the fallback is
    // negative.
    switch (tab) {
        case PERTarget::kTabCareer:
            return CSPTarget::eTabs_Career;
        case PERTarget::kTabSkills:
            return CSPTarget::eTabs_Skills;
        case PERTarget::kTabPersonality:
            return CSPTarget::eTabs_Personality;
        default:
            return -1;
    }
}

}  // namespace

PERTarget::PERTarget()
{
    BindTarget(*this, kPERClassName);
    UIObjectBaseInit();
    TargetInstallNames(*this, {kPERGetNames, kPERSetNames, {}});
    Install2DObject("PER_titleIcon", kTitleIcon, 0);
    TargetLoadScreen(UIScreenID_PER);
    // The pages are made here but SelectTab is not called: switching waits for the movie to send a
    // tab.
    m_pR2LTarget = std::make_unique<R2LTarget>();
    m_pPRGTarget = std::make_unique<PRGTarget>(false);
    m_pCSPTarget = std::make_unique<CSPTarget>(CSPTarget::eTabs_Career, false);
}

PERTarget::~PERTarget()
{
    TargetPopFilter(m_ControllerFilterID);
    TargetUnloadScreen(UIScreenID_PER);
    // Reset by hand so that the pages go before UIObjectBaseClean; left to the members' own
    // destruction they would outlast this whole body.
    m_pCSPTarget.reset();
    m_pPRGTarget.reset();
    m_pR2LTarget.reset();
    UIObjectBaseClean();
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
}

void PERTarget::ResetForTest()
{
    // Only the statics go back; the pages of a live panel are not told of the change.
    m_lastTab = 0;
    m_HelpIndex = kInitialHelpIndex;
    m_HelpSubIndex = 0;
}

bool PERTarget::FlashScreenReady()
{
    return ::FlashScreenReady(UIScreenID_PER);
}

char* PERTarget::GetVariable(const char* name)
{
    if (varcmp(name, "PER_exists")) return TargetAnswerExists(m_bPERLoaded, kPERAnswerSize);
    if (varcmp(name, "PER_pet_test")) return TargetAnswerText("0", kPERAnswerSize);
    return TargetAnswerText("", kPERAnswerSize);
}

void PERTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "PER_set_tab") || varcmp(name, "PER_HoverTab")) {
        // The movie sends 0..6 only; anything else would read past the table.
        const int32_t index = AtoI(value);
        // The movie's index is not the tab number: 4 gives 5 (personality), 5 gives 6 (progress)
        // and 6 gives 0 (wants and fears).
        if (index >= 0 && index < kNumMovieTabs) SelectTab(kTabOfMovieIndex[index]);
        return;
    }
    if (varcmp(name, "PER_Rollover")) TargetRolloverRumble();
}

char16_t* PERTarget::GetLocalizable(const char*)
{
    return TargetLocalizableAnswer(u"");
}

void PERTarget::SelectTab(uint32_t tab)
{
    // The leaving calls read m_lastTab, so they must come before it is overwritten. Going from
    // career to skills makes two calls on the same CSPTarget, career off and then skills on.
    // Choosing the tab already shown also turns it off and on again.
    if (m_lastTab == kTabRelationships && m_pR2LTarget) m_pR2LTarget->SetTabState(false);
    if (m_lastTab == kTabProgress && m_pPRGTarget) m_pPRGTarget->SetTabState(false);
    if (const int32_t leaving = PERCareerTabOf(m_lastTab); leaving >= 0 && m_pCSPTarget)
        m_pCSPTarget->ChangeSelectedTab(leaving, false);

    m_lastTab = tab;
    if (tab == kTabRelationships && m_pR2LTarget) m_pR2LTarget->SetTabState(true);
    if (tab == kTabProgress && m_pPRGTarget) m_pPRGTarget->SetTabState(true);
    if (const int32_t entering = PERCareerTabOf(tab); entering >= 0 && m_pCSPTarget)
        m_pCSPTarget->ChangeSelectedTab(entering, true);
    for (const PERTutorial& t : kPERTutorials) {
        if (t.tab != tab) continue;
        // Set before the pop-up is asked for, because its close is answered from these two values
        // alone; a count left from an earlier visit would skip pages.
        m_HelpSubIndex = 0;
        m_HelpIndex = t.index;
        show_tutorial(t.index, t.title, t.body, t.markSeen);
    }
}

void PERTarget::tutorial_dialog_callback(int)
{
    switch (m_HelpIndex) {
        case GoalUnlock::kTutorial_WantsFears:
            // Counts the closes: the first gives 1 and shows the second page, the second gives 2
            // and shows the last page, and the third gives 3, which shows nothing and ends the
            // chain.
            ++m_HelpSubIndex;
            if (m_HelpSubIndex == 1)
                show_tutorial(m_HelpIndex, "wf_help_title", "wf_help_summary2_body", false);
            else if (m_HelpSubIndex == 2)
                show_tutorial(m_HelpIndex, "wf_help_title", "wf_help_body", true);
            break;
        case GoalUnlock::kTutorial_Relationships:
            // No page count is kept here: each close makes this same request, for a page that is
            // marked seen as it opens.
            show_tutorial(m_HelpIndex, "rel_help_title", "rel_help_body", true);
            break;
        // One-page tutorials end here, already marked seen by their first pop-up.
        default:
            break;
    }
}

bool show_tutorial(int32_t index, const char* titleKey, const char* bodyKey, bool markSeen)
{
    H2DTarget* const display = GetGameData()->m_pH2DTarget;
    // With no pop-up there is no close to report, so a chain stops here with its tutorial not
    // marked by this call.
    if (!display) return false;
    // The last page reports to the callback like the others, so it is the callback that must
    // decide when a tutorial is over.
    display->TryCreateTutorialDialog(GoalUnlock::TutorialUnlockIndex(index), titleKey, bodyKey, false, markSeen,
                                     &PERTarget::tutorial_dialog_callback);
    return true;
}
