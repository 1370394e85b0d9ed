// The page is a snapshot: the record is read once, when the panel opens, so
// what it shows cannot change under the movie while the player looks. A pet
// has no career or skills: its one tab is the personality tab, in the first
// slot, and its personality values read as the pet's three levels.
#include "target/game/ui/targets/CSPTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/app/Player.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>

namespace {

constexpr const char* kCSPClassName = "CSPTarget";
// Passed with each answer the movie gets from GetVariable, numbers, flags and the empty text
// alike.
constexpr uint32_t kCSPAnswerSize = 32;
// Sizes both buffers of a number's text, char and char16_t. The longest int, "-2147483648", takes
// 11 characters and a terminator, so 32 leaves room.
constexpr int32_t kCSPNumberUnits = 32;

// In this table and the trait, skill-name and skill-text tables below, a name's position is its
// index: GetVariable and GetLocalizable use what TargetNameIndex finds directly as the skill or
// trait number. Reordering a table would show one skill's value under another's name.
constexpr const char* kCSPSkillValueNames[kCSPNumSkills] = {"CSP_SkillValue0", "CSP_SkillValue1", "CSP_SkillValue2",
                                                            "CSP_SkillValue3", "CSP_SkillValue4", "CSP_SkillValue5",
                                                            "CSP_SkillValue6"};
constexpr const char* kCSPTraitNames[CSPTarget::kNumTraits] = {"CSP_TraitVal0", "CSP_TraitVal1", "CSP_TraitVal2",
                                                               "CSP_TraitVal3", "CSP_TraitVal4"};
constexpr const char* kCSPSkillNameNames[kCSPNumSkills] = {"CSP_SkillName0", "CSP_SkillName1", "CSP_SkillName2",
                                                           "CSP_SkillName3", "CSP_SkillName4", "CSP_SkillName5",
                                                           "CSP_SkillName6"};
constexpr const char* kCSPSkillTextNames[kCSPNumSkills] = {
    "CSP_SkillValueText0", "CSP_SkillValueText1", "CSP_SkillValueText2", "CSP_SkillValueText3",
    "CSP_SkillValueText4", "CSP_SkillValueText5", "CSP_SkillValueText6"};
constexpr const char* kCSPGetNames[] = {"CSP_exists", "CSP_CancelEnabled", "CSP_HasJob", "CSP_IsMale"};
constexpr const char* kCSPSetNames[] = {"CSP_Cancel", "CSP_CurrTab", "CSP_ShowHelp"};
constexpr const char* kCSPTextNames[] = {"CSP_JobName", "CSP_JobTime", "CSP_JobDescription", "CSP_ZodiacSignName",
                                         "CSP_GenCode"};
constexpr const char* kCSPTabIconNames[CSPTarget::kNumTabs] = {"CSP_TabIcon0", "CSP_TabIcon1", "CSP_TabIcon2"};
// Sized from the header's icon table, because the constructor walks both with one index. A new
// icon id needs a name here too, or its slot would be a null pointer.
constexpr const char* kCSPSkillIconNames[std::size(CSPTarget::CSP_SkillIconIds)] = {
    "CSP_SkillIcon0", "CSP_SkillIcon1", "CSP_SkillIcon2", "CSP_SkillIcon3", "CSP_SkillIcon4", "CSP_SkillIcon5"};

constexpr struct {
    const char* name;
    uint32_t id;
} kCSPSounds[] = {{"CSP_SndTabChanged", 0x93914889u}, {"CSP_SndCancel", 0x76D81C2Au}, {"CSP_Browse", 0x0064AC15u}};

// The texts of each job, by m_jobID.
struct CSPJobTexts {
    const char* male;
    const char* female;
    const char* time;
    const char* description;
};
// Rows follow the order of CSPTarget::Job and are indexed by it. kNoJob is the row count, so it
// has no row, and GetLocalizable must rule it out before indexing.
constexpr CSPJobTexts kCSPJobs[CSPTarget::kNoJob] = {
    {"job_collector_m", "job_collector_f", "job_time_once", "job_desc_collector"},
    {"job_cook_m", "job_cook_f", "job_time_twice", "job_desc_cook"},
    {"job_fisherman_m", "job_fisherman_f", "job_time_once", "job_desc_fisherman"},
    {"job_gatherer_m", "job_gatherer_f", "job_time_once", "job_desc_gatherer"},
};

// The stored value of person-data entry 32.
CSPTarget::Job CSPJobOf(int32_t stored)
{
    // Stored job numbers are not table indexes and have a gap at 3. A stored 4 becomes
    // kJobFisherman, which is 2 and picks the third row of kCSPJobs and the third job icon; 0, 3
    // and unknown numbers all become kNoJob.
    switch (stored) {
        case 1:
            return CSPTarget::kJobCollector;
        case 2:
            return CSPTarget::kJobCook;
        case 4:
            return CSPTarget::kJobFisherman;
        case 5:
            return CSPTarget::kJobGatherer;
        default:
            return CSPTarget::kNoJob;
    }
}

}  // namespace

// The names, icons and sounds are installed and the record is read before the screen is loaded, so
// the page's answers are ready when its movie starts asking.
CSPTarget::CSPTarget(eTabs tab, bool loadScreen)
{
    BindTarget(*this, kCSPClassName);
    UIObjectBaseInit();
    m_ControllerFilterID = pushKelButtonFilterALL(m_className);
    // Each call takes one list of names to get, one to set and one of texts. The seven lists
    // therefore need three calls, with the set list left empty in the last two.
    TargetInstallNames(*this, {kCSPGetNames, kCSPSetNames, kCSPTextNames});
    TargetInstallNames(*this, {kCSPSkillValueNames, {}, kCSPSkillNameNames});
    TargetInstallNames(*this, {kCSPTraitNames, {}, kCSPSkillTextNames});
    if (UISimulatorSupport::SelectedVokIsPet()) {
        Install2DObject(kCSPTabIconNames[0], kPetTabIcon, 0);
    } else {
        for (int32_t i = 0; i < kNumTabs; ++i) Install2DObject(kCSPTabIconNames[i], CSP_TabIconIds[i], 0);
    }
    for (size_t i = 0; i < std::size(CSP_SkillIconIds); ++i)
        Install2DObject(kCSPSkillIconNames[i], CSP_SkillIconIds[i], 0);
    for (const auto& sound : kCSPSounds) InstallAudio(sound.name, sound.id);

    m_selectedTab = -1;
    // With no neighbour selected the members keep their defaults: no job, and zero for every skill
    // and trait.
    if (Neighbor* const person = GameData::GetPlayer()->GetSelectedNeighbor()) {
        SetupSkills(person);
        SetupJob(person);
        SetupPersonality(person);
    }
    if (loadScreen) TargetLoadScreen(UIScreenID_PDACareerSkillsPersonality);
    // Passing false installs the tab's dim icon and records the tab. The lit icon comes when the
    // movie sets "CSP_CurrTab", which passes true.
    ChangeSelectedTab(tab, false);
}

CSPTarget::~CSPTarget()
{
    // The dialog is a member and dies with this object, so the service has to drop its pointer to
    // it first. The service itself may already be gone.
    if (G2DTarget* const service = GetULMGlobals()->m_pG2DTarget) service->ForgetCallee(&m_helpDialog);
    TargetPopFilter(m_ControllerFilterID);
    if (m_CSPLoaded) TargetUnloadScreen(UIScreenID_PDACareerSkillsPersonality);
    UIObjectBaseClean();
}

// The cap is applied on reading, and m_skillValues keeps the uncapped level: a stored 1250 is held
// as 12 and shown as 10. There is no lower cap.
int32_t CSPTarget::SkillLevel(int32_t skill) const
{
    return std::min(m_skillValues[skill], kMaxLevel);
}

char* CSPTarget::GetVariable(const char* name)
{
    if (varcmp(name, "CSP_exists")) return TargetAnswerExists(m_CSPLoaded, kCSPAnswerSize);
    // The same test guards "CSP_Cancel" in SetVariable. Keep the two alike, or the movie would
    // offer a cancel that does nothing.
    if (varcmp(name, "CSP_CancelEnabled")) return TargetAnswerFlag(!m_helpDialog.m_enabled, kCSPAnswerSize);
    if (varcmp(name, "CSP_HasJob")) return TargetAnswerFlag(m_jobID != kNoJob, kCSPAnswerSize);
    // Asks the person selected at this moment, unlike the job name, which uses the m_isMale kept
    // by SetupJob. No person answers false.
    if (varcmp(name, "CSP_IsMale")) {
        const cXPerson* const person = EGlobal::GetSelectedPerson();
        return TargetAnswerFlag(person && person->IsMale(), kCSPAnswerSize);
    }
    if (const int32_t skill = TargetNameIndex(name, kCSPSkillValueNames); skill >= 0)
        return TargetAnswerNumber(SkillLevel(skill), kCSPAnswerSize);
    if (const int32_t trait = TargetNameIndex(name, kCSPTraitNames); trait >= 0) {
        const int32_t value = m_zodiacValues[trait];
        if (!UISimulatorSupport::SelectedVokIsPet()) return TargetAnswerNumber(value, kCSPAnswerSize);
        // Guards the index into kPetLevels, which has entries for 0..10 only; anything else reads
        // as level 0. A stored 650 is kept as 6 and gives level 1, while 700 is kept as 7 and
        // gives level 2.
        const bool known = value >= 0 && value <= kMaxLevel;
        return TargetAnswerNumber(known ? kPetLevels[value] : 0, kCSPAnswerSize);
    }
    return TargetAnswerText("", kCSPAnswerSize);
}

void CSPTarget::SetVariable(const char* name, const char* value)
{
    if (varcmp(name, "CSP_Cancel")) {
        // Only requests the pause menu; the panel is not deleted here. While the help dialog is
        // up, or without a router, the cancel is swallowed.
        if (!m_helpDialog.m_enabled && GetULMGlobals()->m_pRouter)
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
        return;
    }
    if (varcmp(name, "CSP_CurrTab")) ChangeSelectedTab(AtoI(value), true);
}

char16_t* CSPTarget::GetLocalizable(const char* name)
{
    // Covers both the lower and the upper bound of kCSPJobs, so each use of the table below
    // depends on it.
    const bool job = m_jobID >= 0 && m_jobID < kNoJob;
    if (varcmp(name, "CSP_JobName")) {
        if (!job) return TargetPDAText("job_none");
        return TargetPDAText(m_isMale ? kCSPJobs[m_jobID].male : kCSPJobs[m_jobID].female);
    }
    if (varcmp(name, "CSP_JobTime")) return TargetPDAText(job ? kCSPJobs[m_jobID].time : nullptr);
    if (varcmp(name, "CSP_JobDescription")) return TargetPDAText(job ? kCSPJobs[m_jobID].description : nullptr);
    if (varcmp(name, "CSP_ZodiacSignName")) return TargetLocalizableAnswer(m_zodiacSignStr);
    // The skill number is first turned into its want-category item: skill 0 asks for item 10 of
    // category 3.
    if (const int32_t skill = TargetNameIndex(name, kCSPSkillNameNames); skill >= 0)
        return TargetLocalizableAnswer(
            EGlobal::GetWantFearCategoryString(kSkillNameCategory, kCSPSkillNameItems[skill]));
    // The same capped level as "CSP_SkillValue", but as text, so the bar and the figure agree.
    if (const int32_t skill = TargetNameIndex(name, kCSPSkillTextNames); skill >= 0) {
        char16_t text[kCSPNumberUnits] = {};
        make_number_string(SkillLevel(skill), text);
        return TargetLocalizableAnswer(text);
    }
    return TargetLocalizableAnswer(u"");
}

void CSPTarget::ChangeSelectedTab(int32_t tab, bool selected)
{
    if (tab >= 0 && tab < kNumTabs) {
        // A pet's only icon is in slot 0, whatever the tab number. Opening a pet on
        // eTabs_Personality changes slot 0, while m_selectedTab still becomes 2.
        if (UISimulatorSupport::SelectedVokIsPet())
            Install2DObject(kCSPTabIconNames[0], selected ? kPetTabSelectedIcon : kPetTabIcon, 0);
        else
            Install2DObject(kCSPTabIconNames[tab], selected ? CSP_TabSelectedIconIds[tab] : CSP_TabIconIds[tab], 0);
    }
    m_selectedTab = tab;
}

void CSPTarget::SetupJob(Neighbor* neighbor)
{
    m_jobID = CSPJobOf(neighbor->GetNeighborPersonData(kJobPersonData));
    // CSP_JobIconIds has no entry for kNoJob, so the test also keeps the index in range. Without a
    // job no icon is installed.
    if (m_jobID != kNoJob) Install2DObject("CSP_JobIcon", CSP_JobIconIds[m_jobID], 0);
    const cXPerson* const person = neighbor->GetPerson();
    // Chooses between the male and female job names. A neighbour without a person gets the female
    // one.
    m_isMale = person && person->IsMale();
}

void CSPTarget::SetupSkills(const Neighbor* neighbor)
{
    // Entries hold the level times 100, and the division drops the remainder: 999 is still level
    // 9.
    for (int32_t i = 0; i < kCSPNumSkills; ++i)
        m_skillValues[i] = neighbor->GetNeighborPersonData(kCSPSkillPersonData[i]) / 100;
}

void CSPTarget::SetupPersonality(Neighbor* neighbor)
{
    m_zodiacSign = ComputeZodiacSign(neighbor->GetNeighborPersonDataArray());
    m_zodiacSignStr = GetZodiacName(int16_t(m_zodiacSign));
    // Sign 0 has an icon entry of its own; the blank shader is only for numbers outside 0..12,
    // which would index past the table.
    const bool known = m_zodiacSign >= 0 && m_zodiacSign < kNumZodiacIcons;
    Install2DObject("CSP_ZodiacIcon", known ? CSP_ZodiacIconIds[m_zodiacSign] : kBlankShaderID, 0);
    // The map gives the person-data entry of each trait, so m_zodiacValues follows the order of
    // kCSPTraitNames and not that of the record.
    for (int32_t i = 0; i < kNumTraits; ++i)
        m_zodiacValues[i] = neighbor->GetNeighborPersonData(sLocalToPersonDataMap[i]) / 100;
}

bool make_number_string(int value, char16_t* out)
{
    if (!out) return false;
    char text[kCSPNumberUnits];
    const int length = Snprintf(text, int(sizeof text), "%d", value);
    // The converter is told 32 units whatever array the caller passed, so a shorter one could be
    // overrun.
    UIObjectBase::UTF8ToUCS2(text, length, out, kCSPNumberUnits);
    return true;
}
