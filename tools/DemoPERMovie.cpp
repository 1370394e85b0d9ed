/*
 * Lays out the personal information panel as one table of fields, buttons, reads and reports, and
 * hands it to the shared movie builder. DemoPERTable walks down each column with a running y, so a
 * field's place depends on the ones before it, while the tabs and the grid cells stand at fixed
 * heights from the header. The tabs' captions are looked up by key, and the same keys must be
 * among the rows DemoPersonalInfoPDARows returns. DemoSkillCategories supplies the skill names
 * separately, under the category number the career target defines.
 */
#include "tools/DemoPERMovie.h"

#include "target/game/ui/targets/CSPTarget.h"
#include "tools/DemoScreenMovies.h"

#include <string>

namespace {

constexpr float kPERFont = 14.0f;
constexpr float kPERFieldHeight = 20.0f;
// Equal to the field height, so rows follow each other without a gap and a taller field would
// overlap the next one.
constexpr float kPERRowPitch = 20.0f;
constexpr float kPERTextWidth = 280.0f;
constexpr float kPERLabelWidth = 200.0f;
constexpr float kPERValueWidth = 80.0f;
// Measured from the label's left edge, not its right: a label 200 wide leaves 10 units before its
// value.
constexpr float kPERValueGap = 210.0f;

// In tab index order. Each is the key of a row in DemoPersonalInfoPDARows, so a key renamed here
// must be renamed there too.
constexpr const char* kPERTabLabels[kDemoPERTabs] = {"per_demo_wants",  "per_demo_people", "per_demo_job",
                                                     "per_demo_skills", "per_demo_traits", "per_demo_stats"};

std::string PERPDALabel(const char* row)
{
    return std::string("qd:PDAStrings:x:") + row;
}

ScreenMovieField PERField(const std::string& loc, float x, float y, float w, bool askedOnPress = false)
{
    // The field's own name is the variable's with "PER_" in front, which keeps the two apart and
    // makes a field unique as long as its variable is shown once.
    return {"PER_" + loc, {x, y}, w, kPERFieldHeight, loc, kPERFont, 0xFFFFFFFFu, askedOnPress};
}

}  // namespace

ScreenMovieTable DemoPERTable()
{
    ScreenMovieTable t;
    t.code = "PER";
    t.reads = {"R2L_exists",   "CSP_exists", "PRG_exists", "PER_pet_test",     "R2L_TotInv",
               "PRG_Sections", "CSP_HasJob", "CSP_IsMale", "CSP_CancelEnabled"};
    t.reports = {{0, "PER_set_tab", "0"}};
    for (int32_t cell = 0; cell < kDemoPERCells; ++cell) {
        const std::string c = std::to_string(cell);
        // Cell and record carry the same number, giving "0,0" to "3,3", so the order of the two
        // makes no difference here.
        t.reports.push_back({0, "R2L_ShadToItem", c + "," + c});
    }
    t.boxes = {{"PER_panel", {10.0f, 8.0f}, 620.0f, 432.0f, kDemoScreenBoxColour}};

    // The career, skills and personality page.
    const float left = kDemoPERLeftColumn;
    // The four rows stand at 56, 76, 96 and 116 and leave y at 136; the extra 10 below starts the
    // skills at 146.
    float y = 56.0f;
    for (const char* loc : {"CSP_JobName", "CSP_JobTime", "CSP_JobDescription", "CSP_ZodiacSignName"}) {
        t.fields.push_back(PERField(loc, left, y, kPERTextWidth));
        y += kPERRowPitch;
    }
    y += 10.0f;
    for (int32_t skill = 0; skill < kCSPNumSkills; ++skill) {
        const std::string s = std::to_string(skill);
        // The name is 10 narrower than its column, so it ends at 220 and the value starts at 230.
        // The value ends at 290, clear of the right column at 330.
        t.fields.push_back(PERField("CSP_SkillName" + s, left, y, kPERLabelWidth - 10.0f));
        t.fields.push_back(PERField("CSP_SkillValueText" + s, left + kPERLabelWidth, y, kPERValueWidth - 20.0f));
        y += kPERRowPitch;
    }

    // The progress page: two sections of two rows, then the aspiration.
    const float right = kDemoPERRightColumn;
    // The right column starts again from the top. The title is at 56, the sections at 76 and 136
    // with their rows at 96, 116, 156 and 176, and the aspiration at 196.
    y = 56.0f;
    t.fields.push_back(PERField("PRG_title", right, y, kPERTextWidth));
    for (int32_t section = 0; section < 2; ++section) {
        y += kPERRowPitch;
        t.fields.push_back(PERField("PRG_Section" + std::to_string(section), right, y, kPERTextWidth));
        // The rows are numbered on across the sections: section 0 takes 0 and 1, section 1 takes 2
        // and 3.
        for (int32_t row = 2 * section; row < 2 * section + 2; ++row) {
            y += kPERRowPitch;
            const std::string r = std::to_string(row);
            t.fields.push_back(PERField("PRG_Stat" + r, right, y, kPERLabelWidth));
            t.fields.push_back(PERField("PRG_StatVal" + r, right + kPERValueGap, y, kPERValueWidth));
        }
    }
    y += kPERRowPitch;
    t.fields.push_back(PERField("PRG_aspiration_title", right, y, kPERLabelWidth));
    t.fields.push_back(PERField("PRG_aspiration_value", right + kPERValueGap, y, kPERValueWidth));

    // The relationships page: the highlighted person, then the grid.
    y += kPERRowPitch + 6.0f;
    // The heading lands at 222 and the detail rows at 242, 262 and 282. The last ends at 302, just
    // above the cells at 306, so one more row anywhere in this column would run into the grid.
    t.fields.push_back(PERField("R2L_Title", right, y, kPERTextWidth));
    for (const char* loc : {"R2L_FullName", "R2L_Description"}) {
        y += kPERRowPitch;
        // Asked again on a press because a press on a cell changes the highlighted record, and
        // these texts would otherwise keep describing the previous one.
        t.fields.push_back(PERField(loc, right, y, kPERTextWidth, true));
    }
    y += kPERRowPitch;
    t.fields.push_back(PERField("R2L_RelationshipLevel", right, y, kPERLabelWidth, true));
    t.fields.push_back(PERField("R2L_RelationshipValue", right + kPERValueGap, y, kPERValueWidth, true));

    for (int32_t tab = 0; tab < kDemoPERTabs; ++tab) {
        const std::string value = std::to_string(tab);
        // Buttons are named by column and then row: the tabs are row 0 and the cells below them
        // row 1. The last tab starts at 520 and ends at 612, inside the panel's right edge at 630.
        t.buttons.push_back({"b" + value + "_0",
                             {kDemoPERTabLeft + kDemoPERTabPitch * float(tab), kDemoPERTabTop},
                             kDemoPERTabWidth,
                             kDemoPERTabHeight,
                             kScreenMovieOptionColour,
                             {"PER_HoverTab", value},
                             {"PER_set_tab", value},
                             PERPDALabel(kPERTabLabels[tab])});
    }
    for (int32_t cell = 0; cell < kDemoPERCells; ++cell) {
        const std::string c = std::to_string(cell);
        const float x = right + kDemoPERCellPitch * float(cell);
        // A cell is 64 wide and 64 * 0.625 = 40 high, so it ends at 346 and its value stands 4
        // lower, at 350. Unlike a tab it is given no caption, and its focus write carries no cell
        // number; only the press names the cell.
        t.buttons.push_back({"b" + c + "_1",
                             {x, kDemoPERCellTop},
                             kDemoPERCellSize,
                             kDemoPERCellSize * 0.625f,
                             kScreenMovieOptionColour,
                             {"PER_Rollover"},
                             {"R2L_Hi", c}});
        t.fields.push_back(
            PERField("R2L_gVal0" + c, x, kDemoPERCellTop + kDemoPERCellSize * 0.625f + 4.0f, kDemoPERCellSize));
    }
    t.keys = {{'t', "1", "PRG_Cancel"}};
    return t;
}

WriteStatus BuildDemoPERFiles(const char*, std::vector<BigMemberFile>& files)
{
    // The table alone decides the files, so the base argument is left unnamed and nothing is read
    // from it.
    return BuildScreenMovieFiles(DemoPERTable(), files);
}

// Job titles come in "_m" and "_f" pairs, and both keys are needed even where the text is the
// same; only the fisherman's differ. "job_none" has a single form.
std::vector<UIStringEntry> DemoPersonalInfoPDARows()
{
    // The disc's font has capitals, digits and a few signs only.
    return {
        {"per_demo_wants", u"WANTS"},
        {"per_demo_people", u"PEOPLE"},
        {"per_demo_job", u"JOB"},
        {"per_demo_skills", u"SKILLS"},
        {"per_demo_traits", u"TRAITS"},
        {"per_demo_stats", u"STATS"},
        {"wf_help_title", u"WANTS AND FEARS"},
        {"wf_help_summary_body", u"WHAT YOUR PERSON WANTS"},
        {"wf_help_summary2_body", u"AND WHAT THEY FEAR"},
        {"wf_help_body", u"A WANT MET RAISES THE MOOD"},
        {"rel_help_title", u"RELATIONSHIPS"},
        {"rel_help_summary_body", u"EVERYONE YOUR PERSON KNOWS"},
        {"rel_help_body", u"HIGHLIGHT A FACE TO SEE MORE"},
        {"career_help_title", u"CAREER"},
        {"career_help_body", u"A JOB PAYS ONCE OR TWICE A DAY"},
        {"skill_help_title", u"SKILLS"},
        {"skill_help_body", u"PRACTICE RAISES A SKILL TO 10"},
        {"personality_help_title", u"PERSONALITY"},
        {"personality_help_body", u"FIVE TRAITS MAKE THE SIGN"},
        {"job_collector_m", u"COLLECTOR"},
        {"job_collector_f", u"COLLECTOR"},
        {"job_cook_m", u"COOK"},
        {"job_cook_f", u"COOK"},
        {"job_fisherman_m", u"FISHERMAN"},
        {"job_fisherman_f", u"FISHERWOMAN"},
        {"job_gatherer_m", u"GATHERER"},
        {"job_gatherer_f", u"GATHERER"},
        {"job_none", u"NO JOB"},
        {"job_time_once", u"WORKS ONCE A DAY"},
        {"job_time_twice", u"WORKS TWICE A DAY"},
        {"job_desc_collector", u"FINDS THINGS ON THE SHORE"},
        {"job_desc_cook", u"COOKS FOR THE ISLAND"},
        {"job_desc_fisherman", u"FISHES OFF THE REEF"},
        {"job_desc_gatherer", u"GATHERS FRUIT AND WOOD"},
        {"zodiac_aries", u"ARIES"},
        {"zodiac_taurus", u"TAURUS"},
        {"zodiac_gemini", u"GEMINI"},
        {"zodiac_cancer", u"CANCER"},
        {"zodiac_leo", u"LEO"},
        {"zodiac_virgo", u"VIRGO"},
        {"zodiac_libra", u"LIBRA"},
        {"zodiac_scorpio", u"SCORPIO"},
        {"zodiac_sagittarius", u"SAGITTARIUS"},
        {"zodiac_capricorn", u"CAPRICORN"},
        {"zodiac_aquarius", u"AQUARIUS"},
        {"zodiac_pisces", u"PISCES"},
        {"header_relationships", u"RELATIONSHIPS"},
        {"rel_none_name", u"NOBODY YET"},
        {"rel_none_desc", u"MEET THE NEIGHBOURS"},
        {"rel_archenemy", u"ARCH ENEMY"},
        {"rel_enemy", u"ENEMY"},
        {"rel_neutral", u"NEUTRAL"},
        {"rel_friend", u"FRIEND"},
        {"rel_bestfriend", u"BEST FRIEND"},
        {"rel_crush", u"CRUSH"},
        {"rel_lover", u"LOVER"},
        {"rel_master", u"MASTER"},
        {"rel_mine", u"OWNER"},
        {"header_progress", u"PROGRESS"},
        {"unlock_aspiration", u"ASPIRATION"},
        {"unlock_overall", u"OVERALL"},
        {"stats_individual", u"PERSON"},
        {"stats_family", u"FAMILY"},
        {"stats_town", u"TOWN"},
        {"unlock_skill_points", u"SKILL POINTS"},
        {"unlock_skill_maxed", u"SKILLS MASTERED"},
        {"stats_maxed_careers", u"CAREERS TOPPED"},
        {"unlock_promotions", u"PROMOTIONS"},
    };
}

std::vector<WantCategoryEntry> DemoSkillCategories()
{
    // The numbers have gaps, so a skill's place in this list is not its number: LOGIC is the fifth
    // entry but has number 15. A new name needs the skill's own number, not the next free one.
    return {{CSPTarget::kSkillNameCategory,
             {{9, u"COOKING"},
              {10, u"BUILDING"},
              {11, u"CHARM"},
              {12, u"FITNESS"},
              {15, u"LOGIC"},
              {17, u"ART"},
              {18, u"CLEANING"}}}};
}
