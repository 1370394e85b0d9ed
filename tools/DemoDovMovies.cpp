/*
 * Four interface screens, CMU, CGR, CPR and CHT, are described here as tables of buttons, keys,
 * text fields and pictures, which BuildScreenMovieFiles turns into files. Each table places its
 * controls by arithmetic on a cell or row number and names its buttons as "b", column, underscore,
 * row. A button carries a command for being highlighted and one for being pressed, and the keys
 * send commands of the same families. Separately, AddDemoDovPictures enters the images for the ids
 * and icon names of the grid and archetype targets, and the two row functions supply the text. The
 * tables and pictures loop over the targets' own counts, so the two must stay in step with those.
 */
#include "tools/DemoDovMovies.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "target/game/ui/targets/DOVArchetypeTarget.h"
#include "target/game/ui/targets/DOVGridTarget.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tools/DemoCMUCaptions.h"
#include "tools/DemoPictures.h"
#include "tools/DemoScreenMovies.h"
#include "tools/TextureWriter.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr float kDovFont = 18.0f;
constexpr float kDovFieldHeight = 26.0f;
// Splits a cell number into column and row: cell 6 is column 2, row 1, so its button is "b2_1".
constexpr int32_t kCGRColumns = 4;

// The personality rows: the axis's variable and its two trait words, the
// low one on the left.
constexpr struct {
    // Serves twice: the screen reads the variable, and the row's buttons send their value under
    // the same name.
    const char* variable;
    // Each word is the variable its text field shows and, with "CPR_" in front, the name of that
    // field.
    const char* low;
    const char* high;
} kCPRRows[] = {
    {"DOV_cpr_outgoingVal", "DOV_cpr_textShy", "DOV_cpr_textOutgoing"},
    {"DOV_cpr_niceVal", "DOV_cpr_textGrouchy", "DOV_cpr_textNice"},
    {"DOV_cpr_playfulVal", "DOV_cpr_textSerious", "DOV_cpr_textPlayful"},
    {"DOV_cpr_neatVal", "DOV_cpr_textSloppy", "DOV_cpr_textNeat"},
    {"DOV_cpr_activeVal", "DOV_cpr_textLazy", "DOV_cpr_textActive"},
};
// The values run from 0 to 10, one button each.
constexpr int32_t kCPRValues = 11;
constexpr float kCPRTop = 70.0f;
constexpr float kCPRRowPitch = 56.0f;
// The left word starts at 10 and so ends at 122, just short of the first button at 124. A wider
// word would run under the buttons.
constexpr float kCPRWordWidth = 112.0f;
constexpr float kCPRButtonLeft = 124.0f;
// Leaves a gap of 6 between buttons 30 wide.
constexpr float kCPRButtonPitch = 36.0f;
constexpr float kCPRButtonSize = 30.0f;

// Both rows asked for here, dov_demo_sign and dov_done, are supplied by DemoDovRows.
std::string DovNewUILabel(const char* row)
{
    return std::string("qd:NewUIStrings:x:") + row;
}

// The code in front keeps the panel's name distinct for each screen. The box covers 10 to 630
// across and 8 to 440 down.
ScreenMovieBox DovPanel(const std::string& code)
{
    return {code + "_panel", {10.0f, 8.0f}, 620.0f, 432.0f, kDemoScreenBoxColour};
}

// Every frame: the editor's "DOV_AllowInput" decides whether the screen
// takes presses. While the editor has input off (its questions up over the
// screen), the root makes the screen deaf, so the dialog, loaded after it,
// gets the select key the screen's keys would otherwise take first; the
// root is told only when the answer changes.
std::string CMUAllowInputListing()
{
    using namespace screen_listing;
    // The editor's value is fetched twice, once for the comparison and once as an argument of the
    // call.
    const std::string allow = GetVar("extern") + GetMember("DOV_AllowInput");
    // The double Not turns the quiet flag into a plain boolean, so an unset flag counts as false.
    // It is compared with "the editor's value equals 0": with the flag unset and the value 0,
    // false meets true, the branch is not taken and cmdProc is called. Arguments are pushed last
    // first, so the call gets SetHandlesInput, CMU and the editor's value, and the 3 is their
    // count. Pop drops the result, which leaves the stack level on both paths.
    return GetVar("_level0") + GetMember("quiet") + GetMember("CMUh") + " Not\n Not\n" + allow + Push(Quoted("0")) +
           " Equals2\n Equals2\n BranchIfTrue cmuInputKept\n" + allow + Push(Quoted("CMU") + " " +
           Quoted("SetHandlesInput") + " i:3") + GetVar("_level0") + Push(Quoted("cmdProc")) +
           " CallMethod\n Pop\n cmuInputKept:\n";
}

// The shape sliders' keys: the demo's slider is the torso's, which the
// nunchuk's C button pushes all the way.
std::vector<ScreenMovieKey> DemoCMUSliderKeys()
{
    // A key's entry gives the value before the command, the reverse of a button's.
    return {{int32_t('c'), "100", "CMU_morphVal_00"}};
}

}  // namespace

// The menu is a single column of buttons, each sending its own index both when highlighted and
// when chosen. The key 't' sends the choice -1, which no button can send since they count from 0.
ScreenMovieTable DemoCMUTable()
{
    ScreenMovieTable t;
    t.code = "CMU";
    t.reads = {"CMU_init_choices"};
    for (int32_t button = 0; button < kDemoCMUButtons; ++button) {
        const std::string n = std::to_string(button);
        t.buttons.push_back({"b0_" + n,
                             {kDemoCMUButtonLeft, kDemoCMUButtonTop + kDemoCMUButtonPitch * float(button)},
                             200.0f,
                             38.0f,
                             kScreenMovieOptionColour,
                             {"CMU_Highlight", n},
                             {"CMU_Choice", n}});
    }
    // The arrows say forward with 1 and back with 0.
    t.keys = {{'t', "-1", "CMU_Choice"},
              {KelInputType_Left, "0", "CMU_ArrowOption"},
              {KelInputType_Right, "1", "CMU_ArrowOption"}};
    // Must follow the assignment to the keys above, which would otherwise replace these.
    for (const ScreenMovieKey& key : DemoCMUSliderKeys()) t.keys.push_back(key);
    // The functions are copied into the table, so screenVisible has to be set before that:
    // refreshing shows the screen and hiding takes it away.
    ScreenMovieFunction refresh{"cmuRefresh", 0, "CMU_RefreshCallback"};
    refresh.screenVisible = 1;
    ScreenMovieFunction hide{"cmuHide", 0, "CMU_HideCallback"};
    hide.screenVisible = 0;
    t.functions = {refresh, hide};
    t.everyFrame = CMUAllowInputListing();
    AddDemoCMUCaptions(t);
    return t;
}

// Lays out the picture grid, one button, one picture and one report for each cell of
// DOVGridTarget.
ScreenMovieTable DemoCGRTable()
{
    ScreenMovieTable t;
    t.code = "CGR";
    t.reads = {"CGR_TotInv", "CGR_firstSelect"};
    t.boxes = {DovPanel(t.code)};
    for (int32_t cell = 0; cell < DOVGridTarget::kNumCells; ++cell) {
        const std::string n = std::to_string(cell);
        const int32_t column = cell % kCGRColumns, row = cell / kCGRColumns;
        const ScreenMoviePlace at{kDemoCGRCellLeft + kDemoCGRCellPitch * float(column),
                                  kDemoCGRCellTop + kDemoCGRCellPitch * float(row)};
        // The press sends 1 whichever cell it is on. Only the highlight command carries the cell's
        // number, so the choice depends on the highlight having been sent first.
        t.buttons.push_back({"b" + std::to_string(column) + "_" + std::to_string(row),
                             at,
                             kDemoCGRCellSize,
                             kDemoCGRCellSize,
                             kScreenMovieOptionColour,
                             {"CGR_Hi", n},
                             {"CGR_Hit", "1"}});
        // The picture inside its plate, so the plate's highlight shows round it.
        t.pictures.push_back({DOVGridTarget::GridGadgetShaderTable[cell],
                              {at.x + 6.0f, at.y + 6.0f},
                              kDemoCGRCellSize - 12.0f,
                              kDemoCGRCellSize - 12.0f});
        // Pairs each cell's shader with the item of the same number, as "3,3" for cell 3.
        t.reports.push_back({0, "CGR_ShadToItem", n + "," + n});
    }
    // The same command as a cell's press, told apart by its 0.
    t.keys = {{'t', "0", "CGR_Hit"}};
    return t;
}

// Builds one line per entry of kCPRRows: the low word, eleven value buttons and the high word. Two
// wider buttons follow underneath. Adding an axis to kCPRRows moves those two down by itself, but
// the panel's height is fixed.
ScreenMovieTable DemoCPRTable()
{
    ScreenMovieTable t;
    t.code = "CPR";
    t.variables = "DOV_cpr";
    t.boxes = {DovPanel(t.code)};
    t.fields = {{"CPR_title", {30.0f, 20.0f}, 580.0f, 30.0f, "DOV_ScreenTitle", 24.0f}};
    for (int32_t row = 0; row < int32_t(std::size(kCPRRows)); ++row) {
        const auto& r = kCPRRows[row];
        t.reads.push_back(r.variable);
        // Row 2, for example, starts at 70 + 2 * 56 = 182.
        const float y = kCPRTop + kCPRRowPitch * float(row);
        // Lowered by 4, the 26 high word ends level with the bottom of the 30 high buttons.
        t.fields.push_back(
            {std::string("CPR_") + r.low, {10.0f, y + 4.0f}, kCPRWordWidth, kDovFieldHeight, r.low, kDovFont});
        // Starts at 124 + 11 * 36 + 4 = 524, past the last button's right edge at 514.
        t.fields.push_back({std::string("CPR_") + r.high,
                            {kCPRButtonLeft + kCPRButtonPitch * float(kCPRValues) + 4.0f, y + 4.0f},
                            kCPRWordWidth,
                            kDovFieldHeight,
                            r.high,
                            kDovFont});
        for (int32_t value = 0; value < kCPRValues; ++value) {
            const std::string v = std::to_string(value);
            // Button "b7_2" sends DOV_cpr_playfulVal with 7. The highlight command is the same for
            // every button and says nothing of which one it is.
            t.buttons.push_back({"b" + v + "_" + std::to_string(row),
                                 {kCPRButtonLeft + kCPRButtonPitch * float(value), y},
                                 kCPRButtonSize,
                                 kCPRButtonSize,
                                 kScreenMovieOptionColour,
                                 {"DOV_cpr_Rollover"},
                                 {r.variable, v}});
        }
    }
    // With five rows this is 70 + 5 * 56 + 10 = 360, below the last row's buttons, which end at
    // 324.
    const float bottom = kCPRTop + kCPRRowPitch * float(std::size(kCPRRows)) + 10.0f;
    // Value rows are numbered 0 to 4, so 5 is the next free row number and these names cannot
    // clash with a value button's.
    const std::string last = std::to_string(std::size(kCPRRows));
    t.buttons.push_back({"b0_" + last,
                         {140.0f, bottom},
                         160.0f,
                         36.0f,
                         kScreenMovieOptionColour,
                         {"DOV_cpr_Rollover"},
                         {"DOV_cpr_exportDone"},
                         DovNewUILabel("dov_demo_sign")});
    // Named for the last column, "b10_5", although it stands at 340 and not under value 10. The
    // row has no buttons for the columns between.
    t.buttons.push_back({"b" + std::to_string(kCPRValues - 1) + "_" + last,
                         {340.0f, bottom},
                         160.0f,
                         36.0f,
                         kScreenMovieOptionColour,
                         {"DOV_cpr_Rollover"},
                         {"DOV_nav", "next"},
                         DovNewUILabel("dov_done")});
    // Goes back, where the button above goes on: the same command with the other direction.
    t.keys = {{'t', "prev", "DOV_nav"}};
    return t;
}

// Puts the archetypes in one row of cells, so each button is in row 0 and its column is the
// archetype's number. The name and description are single fields shared by all the cells.
ScreenMovieTable DemoCHTTable()
{
    ScreenMovieTable t;
    t.code = "CHT";
    t.reads = {"CHT_InitCell"};
    t.boxes = {DovPanel(t.code)};
    t.pictures = {{"CHT_TitleIcon", {40.0f, 24.0f}, 32.0f, 32.0f}};
    t.fields = {{"CHT_title", {84.0f, 26.0f}, 500.0f, 30.0f, "CHT_Title", 24.0f},
                {"CHT_name", {40.0f, 200.0f}, 560.0f, 30.0f, "CHT_Name", 24.0f, 0xFFFFFFFFu, true},
                {"CHT_desc", {40.0f, 240.0f}, 560.0f, 30.0f, "CHT_Desc", kDovFont, 0xFFFFFFFFu, true}};
    for (int32_t cell = 0; cell < kNUM_ARCHETYPES; ++cell) {
        const std::string n = std::to_string(cell);
        const ScreenMoviePlace at{kDemoCHTCellLeft + kDemoCHTCellPitch * float(cell), kDemoCHTCellTop};
        // The accept command carries no number. The cell is known from CHT_CurrCell, sent on the
        // highlight.
        t.buttons.push_back({"b" + n + "_0",
                             at,
                             kDemoCHTCellSize,
                             kDemoCHTCellSize,
                             kScreenMovieOptionColour,
                             {"CHT_CurrCell", n},
                             {"CHT_Accept"}});
        // The icon is inset by 8 on each side, hence 16 off its size, which leaves the button's
        // plate visible round it.
        t.pictures.push_back(
            {"CHT_TypeIcon" + n, {at.x + 8.0f, at.y + 8.0f}, kDemoCHTCellSize - 16.0f, kDemoCHTCellSize - 16.0f});
    }
    t.keys = {{'t', "prev", "DOV_nav"}};
    return t;
}

// The unnamed argument is ignored, as in the three builders below, since the table already holds
// the screen's code. The writer's failure is passed on unchanged.
WriteStatus BuildDemoCMUFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCMUTable(), files);
}

WriteStatus BuildDemoCGRFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCGRTable(), files);
}

WriteStatus BuildDemoCPRFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCPRTable(), files);
}

WriteStatus BuildDemoCHTFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCHTTable(), files);
}

// Gathers the pictures by id and adds them in one go, then adds the tattoo icons by name. The
// first failure ends the work and is returned; icons entered before it stay in the entries.
WriteStatus AddDemoDovPictures(std::vector<ResourceEntry>& entries)
{
    // The grid's cells dark blue until a picture is swapped in, its blank
    // cell grey, an entry without a picture pale; the titles' icons white;
    // each archetype a colour of its own.
    const DemoColour cell{"dov_grid_cell", {30, 50, 110, 255}}, blank{"dov_grid_blank", {90, 90, 90, 255}},
        none{"dov_no_icon", {200, 200, 210, 255}}, title{"dov_title", {255, 255, 255, 255}};
    std::vector<DemoPicture> pictures;
    for (int32_t i = 0; i < DOVGridTarget::kNumCells; ++i)
        pictures.push_back({DOVTargetMorvo::kGRID_SHADERS_IDS[i], cell});
    // The id table holds one more entry than there are cells, and that last one is the blank
    // cell's. The loop above must therefore stop at kNumCells.
    pictures.push_back({DOVTargetMorvo::kGRID_SHADERS_IDS[DOVGridTarget::kNumCells], blank});
    pictures.push_back({DOVGridTarget::kNoIconPicture, none});
    // All of these ids share the one white title picture.
    for (const uint32_t id :
         {0xAA628CADu, 0x2209D027u, 0xC9E7A4CCu, 0x5E4C57ABu, 0xC881326Eu, 0xF174A11Au, 0xF35C8D23u, 0xF1397628u,
          0xE39B4327u, 0x11769DAEu, 0x84CD099Eu, 0xAC09B4A8u, 0x6CCC0246u, 0xA4EC73D5u, DOVArchetypeTarget::kTitleIcon})
        pictures.push_back({id, title});
    // Matched by index with kTypeIcons below, so both must keep the same order. If kNUM_ARCHETYPES
    // grew, the added places would be left empty here without a compile error.
    const DemoColour archetypes[kNUM_ARCHETYPES] = {
        {"dov_arch_ranger", {60, 140, 60, 255}},     {"dov_arch_teacher", {200, 160, 40, 255}},
        {"dov_arch_mechanic", {120, 120, 140, 255}}, {"dov_arch_executive", {40, 40, 60, 255}},
        {"dov_arch_chef", {240, 240, 240, 255}},     {"dov_arch_musician", {170, 60, 170, 255}},
        {"dov_arch_doctor", {60, 170, 200, 255}},
    };
    for (int32_t i = 0; i < kNUM_ARCHETYPES; ++i)
        pictures.push_back({DOVArchetypeTarget::kTypeIcons[i], archetypes[i]});
    if (WriteStatus s = AddDemoPictures(pictures, entries); !s.Ok()) return s;
    // The face tattoos' icons, which the grid swaps into its cells' shaders.
    const struct {
        const char* name;
        uint8_t rgba[4];
    } icons[] = {{"am_tt_anchor_face_1_ICON", {40, 160, 170, 255}},
                 {"am_tt_rose_face_1_ICON", {200, 40, 60, 255}},
                 {"af_tt_anchor_face_1_ICON", {40, 160, 170, 255}},
                 {"af_tt_rose_face_1_ICON", {200, 40, 60, 255}}};
    std::vector<uint8_t> bytes;
    for (const auto& icon : icons) {
        // An icon may already have been entered by another part of the disc. That entry is kept,
        // so the disc does not get two textures of one name, and calling this again adds no second
        // icon.
        const bool entered = std::any_of(entries.begin(), entries.end(), [&](const ResourceEntry& e) {
            return e.kind == "textures" && e.name == icon.name;
        });
        if (entered) continue;
        if (WriteStatus s = BuildColourTextureEntry(icon.name, icon.rgba, bytes); !s.Ok()) return s;
        entries.push_back({"textures", icon.name, bytes, 0});
    }
    return WriteStatus::Success();
}

// The archetypes have a title for each sex even where the words are the same; only the executive's
// differ. The description is shared by both.
std::vector<UIStringEntry> DemoDovRows()
{
    // The disc's font has capitals, digits and a few signs only.
    return {
        {"dov_head_hair", u"HAIR"},
        {"dov_body_hat", u"HATS"},
        {"dov_body_glasses", u"GLASSES"},
        {"dov_body_moustache", u"MOUSTACHES"},
        {"dov_body_male_facial_tattoos", u"FACE TATTOOS"},
        {"dov_body_makeup", u"MAKE UP"},
        {"dov_tops_under", u"TOPS"},
        {"dov_body_pants", u"TROUSERS"},
        {"dov_body_pants_skirts", u"TROUSERS AND SKIRTS"},
        {"dov_body_shoes", u"SHOES"},
        {"dov_acc_arm", u"BRACELETS"},
        {"dov_acc_waist", u"BELTS"},
        {"dov_body_jewelry", u"JEWELLERY"},
        {"dov_title_personality", u"PERSONALITY"},
        {"dov_title_aspirations", u"ASPIRATIONS"},
        {"dov_asp_high", u"HIGH SCORE"},
        {"dov_done", u"DONE"},
        {"dov_demo_sign", u"SIGN"},
        {"dov_arch_title", u"CHOOSE A LOOK"},
        {"dov_arch_ranger_m", u"RANGER"},
        {"dov_arch_ranger_f", u"RANGER"},
        {"dov_arch_ranger_desc", u"KNOWS EVERY PATH"},
        {"dov_arch_teacher_m", u"TEACHER"},
        {"dov_arch_teacher_f", u"TEACHER"},
        {"dov_arch_teacher_desc", u"LOVES A GOOD LESSON"},
        {"dov_arch_mechanic_m", u"MECHANIC"},
        {"dov_arch_mechanic_f", u"MECHANIC"},
        {"dov_arch_mechanic_desc", u"FIXES ANYTHING"},
        {"dov_arch_executive_m", u"BUSINESSMAN"},
        {"dov_arch_executive_f", u"BUSINESSWOMAN"},
        {"dov_arch_executive_desc", u"ALWAYS ON TIME"},
        {"dov_arch_chef_m", u"CHEF"},
        {"dov_arch_chef_f", u"CHEF"},
        {"dov_arch_chef_desc", u"COOKS FOR A CROWD"},
        {"dov_arch_musician_m", u"MUSICIAN"},
        {"dov_arch_musician_f", u"MUSICIAN"},
        {"dov_arch_musician_desc", u"PLAYS ALL DAY"},
        {"dov_arch_doctor_m", u"DOCTOR"},
        {"dov_arch_doctor_f", u"DOCTOR"},
        {"dov_arch_doctor_desc", u"KEEPS EVERYONE WELL"},
    };
}

// The digit in a key is not the row number in kCPRRows: neatness is 1 here but row 3 there. Within
// each pair the low word comes first, as it does there.
std::vector<UIStringEntry> DemoDovPDARows()
{
    return {
        {"personality_1sloppy", u"SLOPPY"},   {"personality_1neat", u"NEAT"},
        {"personality_2shy", u"SHY"},         {"personality_2outgoing", u"OUTGOING"},
        {"personality_3lazy", u"LAZY"},       {"personality_3active", u"ACTIVE"},
        {"personality_4serious", u"SERIOUS"}, {"personality_4playful", u"PLAYFUL"},
        {"personality_5grouchy", u"GROUCHY"}, {"personality_5nice", u"NICE"},
    };
}
