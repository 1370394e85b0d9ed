/*
 * Describes two screens as tables of boxes, pictures, fields and buttons, which the screen movie
 * builder turns into files, and supplies the pictures and texts that go with them. Both tables
 * start from the same frame and then append their tabs, so the frame, which assigns whole lists,
 * has to come first. The GOL table adds page buttons and goal rows; the COL table adds a grid of
 * pieces and a script run every frame. Counts come from the constants of the two target classes,
 * so the tables, the pictures and the text rows keep to the same sizes.
 */
#include "tools/DemoProgressMovies.h"

#include "target/game/ui/targets/COLTarget.h"
#include "target/game/ui/targets/GOLTarget.h"
#include "tools/DemoPictures.h"
#include "tools/DemoScreenMovies.h"

#include <string>

namespace {

using namespace screen_listing;

constexpr float kProgressLeft = 40.0f;
constexpr float kProgressTitleTop = 16.0f;
constexpr float kProgressIconSize = 28.0f;
constexpr float kProgressFieldHeight = 30.0f;
constexpr float kProgressTabTop = 64.0f;
constexpr float kProgressTabWidth = 70.0f;
constexpr float kProgressTabHeight = 44.0f;
// Wider than a tab by 20, which leaves that gap between neighbours; tab 5 starts at 40 + 5 * 90 =
// 490 and ends at 560, inside the panel's right edge at 620.
constexpr float kProgressTabPitch = 90.0f;
// A tab's icon, centred on its plate so the plate's highlight shows round it.
constexpr float kProgressTabIconSize = 32.0f;
constexpr float kProgressPageTop = 126.0f;
constexpr float kProgressPageButtonWidth = 110.0f;
constexpr float kProgressPageButtonHeight = 32.0f;
constexpr float kProgressFont = 20.0f;

// Builds a text reference from a row's key: "gol_demo_next" becomes
// "qd:NewUIStrings:x:gol_demo_next".
std::string ProgressNewUILabel(const char* row)
{
    return std::string("qd:NewUIStrings:x:") + row;
}

// The panel, the title with its icon and the tab's name asked again after
// every press.
void ProgressFrame(ScreenMovieTable& t, const std::string& code)
{
    // Assigns boxes, pictures, fields and keys outright, so anything put in them earlier is lost;
    // callers run this before they append.
    t.boxes = {{code + "_panel", {20.0f, 10.0f}, 600.0f, 420.0f, kDemoScreenBoxColour}};
    t.pictures = {{code + "_titleIcon", {kProgressLeft, kProgressTitleTop}, kProgressIconSize, kProgressIconSize}};
    t.fields = {{code + "_title", {kProgressLeft + kProgressIconSize + 8.0f, kProgressTitleTop}, 250.0f,
                 kProgressFieldHeight, code + "_title"},
                {code + "_tab", {340.0f, kProgressTitleTop}, 260.0f, kProgressFieldHeight, code + "_tabTitle", 24.0f,
                 0xFFFFFFFFu, true}};
    t.keys = {{'t', "1", "_cancel"}};
}

// Tab n's plate in the top row, its focus writing hover and its press
// change, with its icon slot over it.
void ProgressTab(ScreenMovieTable& t, const std::string& code, int32_t n, const char* hover, const char* change)
{
    const std::string value = std::to_string(n);
    const float left = kProgressLeft + kProgressTabPitch * float(n);
    t.buttons.push_back({"b" + value + "_0", {left, kProgressTabTop}, kProgressTabWidth, kProgressTabHeight,
                         kScreenMovieOptionColour, {hover, value}, {change, value}});
    // For tab 2 the plate starts at 40 + 2 * 90 = 220, and the icon at 220 + (70 - 32) / 2 = 239
    // across and 64 + (44 - 32) / 2 = 70 down.
    t.pictures.push_back({code + "_tabIcon" + value,
                          {left + (kProgressTabWidth - kProgressTabIconSize) / 2.0f,
                           kProgressTabTop + (kProgressTabHeight - kProgressTabIconSize) / 2.0f},
                          kProgressTabIconSize,
                          kProgressTabIconSize});
}

// Each piece shown by its group of "COL_setCounts", whose first character
// is "1" for a found piece; a piece still to find is hidden over its slot.
std::string COLPiecesListing()
{
    // Keeps the string in a variable first, so the script reads the host's value once per frame
    // and not once per piece.
    std::string listing = Push(Quoted("counts")) + GetVar("extern") + GetMember("COL_setCounts") + " SetVariable\n";
    for (int32_t i = 0; i < COLTarget::kNumPieces; ++i) {
        const std::string n = std::to_string(i);
        // SubString counts characters from 1 and a group is two characters long, so piece 0 is
        // read at 1 and piece 4 at 2 * 4 + 1 = 9. The comparison's result goes straight into
        // _visible.
        listing += GetVar("_level0") + GetMember("COL") + GetMember("COL_shdr" + n) + Push(Quoted("_visible")) +
                   GetVar("counts") + Push("i:" + std::to_string(2 * i + 1) + " i:1") + " SubString\n" +
                   Push(Quoted("1")) + " Equals2\n SetMember\n";
    }
    return listing;
}

// Piece i's place in the grid of three rows.
ScreenMoviePlace COLPiecePlace(int32_t i)
{
    // Piece 5 is in column 5 % 3 = 2 and row 5 / 3 = 1, so it stands at 216 + 160 = 376 across and
    // 140 + 80 = 220 down.
    return {kDemoCOLPieceLeft + kDemoCOLPiecePitch * float(i % 3), kDemoCOLPieceTop + kDemoCOLPiecePitch * float(i / 3)};
}

}  // namespace

ScreenMovieTable DemoGOLTable()
{
    ScreenMovieTable t;
    t.code = "GOL";
    t.reads = {"GOL_initialTab", "GOL_totalTabs", "GOL_totalUnlockedTabs", "GOL_pageCount", "GOL_currentPage"};
    ProgressFrame(t, t.code);
    for (int32_t book = 0; book < GOLTarget::kNumBooks; ++book) ProgressTab(t, t.code, book, "GOL_HoverTab", "GOL_tabChange");
    const struct {
        const char* step;
        const char* label;
        float left;
    } pages[] = {{"-1", "gol_demo_previous", kProgressLeft}, {"1", "gol_demo_next", 490.0f}};
    // Previous ends at 40 + 110 = 150 and next starts at 490, so the page field from 170 to 470
    // fits between them with 20 to spare on each side.
    for (int32_t i = 0; i < 2; ++i)
        t.buttons.push_back({"b" + std::to_string(i) + "_1",
                             {pages[i].left, kProgressPageTop},
                             kProgressPageButtonWidth,
                             kProgressPageButtonHeight,
                             kScreenMovieOptionColour,
                             {"GOL_Rollover"},
                             {"GOL_pageChange", pages[i].step},
                             ProgressNewUILabel(pages[i].label)});
    t.fields.push_back(
        {"GOL_page", {170.0f, kProgressPageTop}, 300.0f, kProgressFieldHeight, "GOL_pageNum", kProgressFont, 0xFFFFFFFFu, true});
    t.fields.push_back(
        {"GOL_description", {kProgressLeft, 180.0f}, 560.0f, kProgressFieldHeight, "GOL_desc", kProgressFont, 0xFFFFFFFFu, true});
    for (int32_t g = 0; g < GOLTarget::kNumGoals; ++g) {
        const std::string n = std::to_string(g);
        const float top = kDemoGOLGoalTop + kDemoGOLGoalPitch * float(g);
        // Goal 3 has its top at 230 + 3 * 45 = 365 and its picture ends at 397, above the panel's
        // bottom edge at 430. A larger pitch or more goals have to keep within that.
        t.pictures.push_back({"GOL_shdr" + n, {kDemoGOLGoalLeft, top}, kDemoGOLGoalSize, kDemoGOLGoalSize});
        t.fields.push_back({"GOL_goal" + n, {kDemoGOLGoalLeft + kDemoGOLGoalSize + 12.0f, top}, 500.0f,
                            kProgressFieldHeight, "GOL_goalText" + n, kProgressFont, 0xFFFFFFFFu, true});
    }
    return t;
}

ScreenMovieTable DemoCOLTable()
{
    ScreenMovieTable t;
    t.code = "COL";
    t.reads = {"COL_initialTab", "COL_totalTabs", "COL_totalCount", "COL_setCounts"};
    ProgressFrame(t, t.code);
    for (int32_t tab = 0; tab < COLTarget::kNumTabs; ++tab) ProgressTab(t, t.code, tab, "COL_HoverTab", "COL_tabChange");
    for (int32_t i = 0; i < COLTarget::kNumPieces; ++i) {
        const std::string n = std::to_string(i);
        t.boxes.push_back({"COL_slot" + n, COLPiecePlace(i), kDemoCOLPieceSize, kDemoCOLPieceSize, kDemoCOLSlotColour});
        t.pictures.push_back({"COL_shdr" + n, COLPiecePlace(i), kDemoCOLPieceSize, kDemoCOLPieceSize});
    }
    t.everyFrame = COLPiecesListing();
    return t;
}

WriteStatus BuildDemoGOLFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoGOLTable(), files);
}

WriteStatus BuildDemoCOLFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoCOLTable(), files);
}

WriteStatus AddDemoProgressPictures(std::vector<ResourceEntry>& entries)
{
    // Books brown, the one shown gold and the locked ones slate; a goal
    // done green and an open one pale (an absent goal shows nothing);
    // hieroglyphs sandstone and map pieces parchment; the titles' icons
    // white.
    const DemoColour book{"progress_book", {150, 100, 50, 255}}, litBook{"progress_book_lit", {255, 200, 60, 255}},
        lockedBook{"progress_book_locked", {40, 40, 52, 255}}, done{"progress_goal_done", {60, 200, 80, 255}},
        open{"progress_goal_open", {225, 225, 225, 255}}, glyph{"progress_hieroglyph", {205, 170, 110, 255}},
        map{"progress_map", {240, 225, 180, 255}}, title{"progress_title", {255, 255, 255, 255}};
    // Where an id comes up twice the first colour wins, since AddDemoPictures skips an id it has
    // already entered.
    std::vector<DemoPicture> pictures = {{GOLTarget::kTitleIcon, title},
                                         {COLTarget::kTitleIcon, title},
                                         {GOLTarget::kLockedBookPicture, lockedBook},
                                         {GOLTarget::kGoalDonePicture, done},
                                         {GOLTarget::kGoalOpenPicture, open}};
    for (const GOLTarget::BookPictures& p : GOLTarget::kBookPictures) {
        pictures.push_back({p.normal, book});
        pictures.push_back({p.lit, litBook});
    }
    for (int32_t i = 0; i < COLTarget::kNumPieces; ++i) {
        // Both arrays are read up to kNumPieces, so each needs at least that many ids.
        pictures.push_back({COLTarget::m_heiroglyphics_shaders[i], glyph});
        pictures.push_back({COLTarget::m_treasure_map_shaders[i], map});
    }
    // Each tab's icon lit while its tab is shown.
    pictures.push_back({COLTarget::kTabPictures[0].icon0, litBook});
    // icon0 is the set used while the first tab is shown and icon1 while the second is, so in each
    // set just one tab is lit.
    pictures.push_back({COLTarget::kTabPictures[0].icon1, book});
    pictures.push_back({COLTarget::kTabPictures[1].icon0, book});
    pictures.push_back({COLTarget::kTabPictures[1].icon1, litBook});
    return AddDemoPictures(pictures, entries);
}

std::vector<UIStringEntry> DemoProgressPDARows()
{
    std::vector<UIStringEntry> rows = {
        {"goals", u"GOALS"},
        {"header_collectibles", u"COLLECTIBLES"},
        {"header_hieroglyphics", u"HIEROGLYPHS"},
        {"header_treasure_map", u"TREASURE MAP"},
        {"heiroglyphics_complete_msg", u"THE TABLET IS WHOLE"},
        {"treasure_map_complete_msg", u"THE MAP IS WHOLE"},
        {"no_hieroglyphics_found", u"NO HIEROGLYPHS FOUND YET"},
        {"no_treasure_maps_found", u"NO MAP PIECES FOUND YET"},
    };
    // Gives a single character, so n has to stay between 0 and 8 for the result to be a digit.
    const auto digit = [](int32_t n) { return std::u16string(1, char16_t(u'1' + n)); };
    for (int32_t t = 0; t < GOLTarget::kNumBooks; ++t) {
        const std::string tab = "goal_tab_" + std::to_string(t);
        rows.push_back({tab, u"BOOK " + digit(t)});
        for (int32_t p = 0; p < GOLTarget::kNumPages; ++p) {
            const std::string page = tab + "_page_" + std::to_string(p);
            rows.push_back({page, u"PAGE " + digit(p)});
            rows.push_back({page + "_desc", u"BOOK " + digit(t) + u" PAGE " + digit(p)});
            // Keys count from 0 while the texts count from 1: tab 0, page 1, goal 2 has the key
            // "goal_tab_0_page_1_goal_2" and the text "GOAL 123".
            for (int32_t g = 0; g < GOLTarget::kNumGoals; ++g)
                rows.push_back({page + "_goal_" + std::to_string(g), u"GOAL " + digit(t) + digit(p) + digit(g)});
        }
    }
    return rows;
}

// These keys are the ones the GOL table gives its page buttons, so the two have to change
// together.
std::vector<UIStringEntry> DemoProgressRows()
{
    return {{"gol_demo_previous", u"PREVIOUS"}, {"gol_demo_next", u"NEXT"}};
}
