// A pet has no skills of its own: its page starts at the family's section,
// and the movie's rows and sections are read past the skipped ones.
#include "target/game/ui/targets/PRGTarget.h"

#include "target/game/app/Player.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/CSPTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>

namespace {

constexpr const char* kPRGClassName = "PRGTarget";
constexpr uint32_t kPRGAnswerSize = 32;
// The family statistics of the ten careers.
constexpr int32_t kPRGFirstCareerStat = 11;
// Counted from kPRGFirstCareerStat, this covers statistics 11 to 20.
constexpr int32_t kPRGNumCareers = 10;
// A career's top level.
constexpr int32_t kPRGMaxedCareer = 9;
// Ten careers at top level 9 make 90.
constexpr int32_t kPRGMaxPromotions = 90;
constexpr int32_t kPRGMaxSkillPoints = 70;

// A pet's page skips the individual section and its two rows.
constexpr int32_t kPRGPetSkipStats = 2;
// Must agree with kPRGPetSkipStats: skipping one section without its two rows would put labels
// under the wrong heading.
constexpr int32_t kPRGPetSkipSections = 1;

constexpr const char* kPRGGetNames[] = {"PRG_exists", "PRG_Sections"};
constexpr const char* kPRGSetNames[] = {"PRG_Cancel", "PRG_Close_Screen", "PRG_CANCEL_BUTTON"};
constexpr const char* kPRGSectionNames[PRGTarget::kNumSections] = {"PRG_Section0", "PRG_Section1", "PRG_Section2"};
// Shares its index with kPRGSectionNames, after the pet's skip is added.
constexpr const char* kPRGSectionKeys[PRGTarget::kNumSections] = {"stats_individual", "stats_family", "stats_town"};
constexpr const char* kPRGStatNames[PRGTarget::kNumStats] = {
    "PRG_Stat0", "PRG_Stat1", "PRG_Stat2", "PRG_Stat3",  "PRG_Stat4",  "PRG_Stat5", "PRG_Stat6",
    "PRG_Stat7", "PRG_Stat8", "PRG_Stat9", "PRG_Stat10", "PRG_Stat11", "PRG_Stat12"};
// Must keep the order of kPRGStatNames, since the same index has to reach the same table row for
// label and value.
constexpr const char* kPRGStatValueNames[PRGTarget::kNumStats] = {
    "PRG_StatVal0", "PRG_StatVal1", "PRG_StatVal2", "PRG_StatVal3",  "PRG_StatVal4",  "PRG_StatVal5", "PRG_StatVal6",
    "PRG_StatVal7", "PRG_StatVal8", "PRG_StatVal9", "PRG_StatVal10", "PRG_StatVal11", "PRG_StatVal12"};
constexpr const char* kPRGFixedTextNames[] = {"PRG_title", "PRG_aspiration_title", "PRG_aspiration_value",
                                              "PRG_overall_title", "PRG_overall_value"};

// May return null; the skill statistics check for that and answer 0.
const Neighbor* PRGSelectedNeighbor()
{
    return GameData::GetPlayer()->GetSelectedNeighbor();
}

// Null without a neighborhood; the career statistics then answer -1.
const Family* PRGSelectedFamily()
{
    const Neighborhood* const hood = GetNeighborhood();
    return hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
}

// The row's value, a slash and its maximum; a row without a maximum shows
// its value as an amount.
char16_t* PRGStatValue(const PRGTarget::StatusFetcher& row)
{
    char16_t* const scratch = TargetLocalizableScratch();
    if (!scratch) return nullptr;
    // An empty table row has no value function, so it must leave here before row.value is called.
    if (!row.value) return TargetLocalizableFinish(scratch);
    const int32_t maximum = row.maximum ? row.maximum() : 0;
    if (maximum <= 0) {
        UIObjectBase::makeMoneyString(row.value(), scratch, false);
        return TargetLocalizableFinish(scratch);
    }
    UIObjectBase::makeNumberString(row.value(), scratch);
    // The slash overwrites the terminator of the first number and the maximum follows it: 12 of 70
    // becomes "12/70", with the slash at index 2 and the maximum from index 3.
    char16_t* const tail = scratch + std::char_traits<char16_t>::length(scratch);
    tail[0] = u'/';
    UIObjectBase::makeNumberString(maximum, tail + 1);
    return TargetLocalizableFinish(scratch);
}

}  // namespace

// Only the first four rows are filled; the rest hold null pointers, which PRGStatValue and
// GetLocalizable test for. The two individual rows must stay first, because a pet's page skips
// exactly those. Each row pairs a value function with the function for its maximum.
const PRGTarget::StatusFetcher PRGTarget::m_StatusFetchers[PRGTarget::kNumStats] = {
    {GetIndividualTotalSkillPoints, GetIndividualTotalSkillPointsPossible, "unlock_skill_points"},
    {GetIndividualMaxedSkills, GetIndividualMaxedSkillsPossible, "unlock_skill_maxed"},
    {GetMaxedCareers, GetMaxedCareersPossible, "stats_maxed_careers"},
    {GetFamilyTotalPromotions, GetFamilyTotalPromotionsPossible, "unlock_promotions"},
};

PRGTarget::PRGTarget(bool loadScreen)
{
    BindTarget(*this, kPRGClassName);
    UIObjectBaseInit();
    TargetInstallNames(*this, {kPRGGetNames, kPRGSetNames, kPRGSectionNames});
    // The remaining text names go in through further calls that leave the get and set lists empty.
    TargetInstallNames(*this, {{}, {}, kPRGStatNames});
    TargetInstallNames(*this, {{}, {}, kPRGStatValueNames});
    TargetInstallNames(*this, {{}, {}, kPRGFixedTextNames});
    Install2DObject("PRG_TabIcon0", kTabIcon, 0);
    InstallAudio("PRG_SndCancel", kCancelSound);
    if (loadScreen) TargetLoadScreen(UIScreenID_PRGTarget);
    // The filter's id is kept because the destructor needs it to pop the same filter.
    m_ControllerFilterID = pushKelButtonFilterALL(m_className);
}

PRGTarget::~PRGTarget()
{
    TargetPopFilter(m_ControllerFilterID);
    // Unloading depends on the loaded flag, not on the constructor's loadScreen argument.
    if (m_bPRGLoaded) TargetUnloadScreen(UIScreenID_PRGTarget);
    UIObjectBaseClean();
}

char* PRGTarget::GetVariable(const char* name)
{
    if (varcmp(name, "PRG_exists")) return TargetAnswerExists(m_bPRGLoaded, kPRGAnswerSize);
    if (varcmp(name, "PRG_Sections")) {
        // The skips are updated only on this read, so the texts fetched afterwards follow the
        // person selected at this moment. The answer has one number for each section shown: two
        // for a pet, three otherwise.
        const bool pet = UISimulatorSupport::SelectedVokIsPet();
        m_SkipStats = pet ? kPRGPetSkipStats : 0;
        m_SkipSections = pet ? kPRGPetSkipSections : 0;
        return TargetAnswerText(pet ? "4,6" : "2,4,6", kPRGAnswerSize);
    }
    // Unknown names get an empty text rather than null.
    return TargetAnswerText("", kPRGAnswerSize);
}

void PRGTarget::SetVariable(const char* name, const char*)
{
    // The value is ignored: each of the three set names leads back to the pause menu.
    if (TargetNameIndex(name, kPRGSetNames) >= 0) OnCancelKeyPressed();
}

char16_t* PRGTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "PRG_title")) return TargetPDAText("header_progress");
    if (varcmp(name, "PRG_aspiration_title")) return TargetPDAText("unlock_aspiration");
    if (varcmp(name, "PRG_overall_title")) return TargetPDAText("unlock_overall");
    if (varcmp(name, "PRG_aspiration_value")) {
        const Neighborhood* const hood = GetNeighborhood();
        char16_t* const scratch = TargetLocalizableScratch();
        // Without a neighborhood nothing is written to the scratch before it is finished.
        if (scratch && hood) makeMoneyString(hood->GetTotalAspirationPoints(), scratch, false);
        return TargetLocalizableFinish(scratch);
    }
    if (const int32_t section = TargetNameIndex(name, kPRGSectionNames); section >= 0) {
        // For a pet, section 0 reads key 1, "stats_family", and section 2 becomes 3, past the
        // table's end, so it shows an empty text.
        const int32_t shown = section + m_SkipSections;
        return shown < kNumSections ? TargetPDAText(kPRGSectionKeys[shown]) : TargetLocalizableAnswer(u"");
    }
    // Rows past the table's end, like its empty rows, show nothing.
    if (const int32_t stat = TargetNameIndex(name, kPRGStatNames); stat >= 0) {
        // For a pet, the movie's row 0 becomes table row 2, the maxed careers. The bound is tested
        // after the shift, since the last two rows would otherwise read beyond the table.
        const int32_t row = stat + m_SkipStats;
        const char* const label = row < kNumStats ? m_StatusFetchers[row].label : nullptr;
        return label ? TargetPDAText(label) : TargetLocalizableAnswer(u"");
    }
    if (const int32_t stat = TargetNameIndex(name, kPRGStatValueNames); stat >= 0) {
        // Must apply the same shift as the label above, or a value would appear beside another
        // statistic's name.
        const int32_t row = stat + m_SkipStats;
        return row < kNumStats ? PRGStatValue(m_StatusFetchers[row]) : TargetLocalizableAnswer(u"");
    }
    return TargetLocalizableAnswer(u"");
}

void PRGTarget::SetTabState(bool selected)
{
    // Installing under the same name with another icon is what switches the tab's look.
    Install2DObject("PRG_TabIcon0", selected ? kTabSelectedIcon : kTabIcon, 0);
}

void PRGTarget::OnCancelKeyPressed()
{
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
}

void PRGTarget::Shutdown()
{
    // Only requests the pause menu; the filter and the screen are released by the destructor.
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_MENU);
}

// ---- The statistics

int32_t GetIndividualTotalSkillPoints()
{
    const Neighbor* const person = PRGSelectedNeighbor();
    if (!person) return 0;
    int32_t points = 0;
    // Each skill is divided by 100 before adding, so partial points are dropped per skill: 250 and
    // 270 give 2 + 2 = 4, not 5.
    for (const int32_t entry : kCSPSkillPersonData) points += person->GetNeighborPersonData(entry) / 100;
    return points;
}

int32_t GetIndividualMaxedSkills()
{
    const Neighbor* const person = PRGSelectedNeighbor();
    if (!person) return 0;
    return int32_t(std::count_if(std::begin(kCSPSkillPersonData), std::end(kCSPSkillPersonData), [person](int32_t e) {
        // Only an exact match with the maximum counts as maxed.
        return person->GetNeighborPersonData(e) == kCSPMaxSkillValue;
    }));
}

int32_t GetMaxedCareers()
{
    const Family* const family = PRGSelectedFamily();
    // A missing family gives -1, unlike the 0 a missing person gives, so the page can tell it from
    // a family with no maxed career.
    if (!family) return -1;
    int32_t maxed = 0;
    for (int32_t stat = kPRGFirstCareerStat; stat < kPRGFirstCareerStat + kPRGNumCareers; ++stat)
        if (family->GetStatValue(stat) == kPRGMaxedCareer) ++maxed;
    return maxed;
}

int32_t GetFamilyTotalPromotions()
{
    const Family* const family = PRGSelectedFamily();
    if (!family) return -1;
    int32_t promotions = 0;
    // Adds up the career levels, capping after each addition: a running total of 88 plus 9 stays
    // at 90.
    for (int32_t stat = kPRGFirstCareerStat; stat < kPRGFirstCareerStat + kPRGNumCareers; ++stat)
        promotions = std::min(promotions + family->GetStatValue(stat), kPRGMaxPromotions);
    return promotions;
}

int32_t GetIndividualTotalSkillPointsPossible()
{
    // A fixed figure, not computed from the skill list; a change to the skills or their range has
    // to be matched here.
    return kPRGMaxSkillPoints;
}

int32_t GetIndividualMaxedSkillsPossible()
{
    // Follows the skill count shared with CSPTarget, so this maximum changes with it.
    return kCSPNumSkills;
}

int32_t GetMaxedCareersPossible()
{
    return kPRGNumCareers;
}

int32_t GetFamilyTotalPromotionsPossible()
{
    // The same constant caps GetFamilyTotalPromotions, so the value shown cannot exceed its
    // maximum.
    return kPRGMaxPromotions;
}
