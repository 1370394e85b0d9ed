/*
 * Lays out the crafting screen as one ScreenMovieTable, hands it to the shared movie builder, and
 * supplies the pictures and texts for that screen and for the plan menus. DemoKFTTable adds the
 * fixed parts first, then the parts that repeat by cell and by row, whose names and places come
 * from the loop's number. The two picture functions append to the caller's entries.
 * AddDemoPlanMenuPictures first looks at what those entries hold, so it gives its best result once
 * the other screens have added theirs. The rows functions return fixed pairs of key and text.
 */
#include "tools/DemoCraftingMovie.h"

#include "target/game/ui/targets/KFTTarget.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "tools/DemoPictures.h"
#include "tools/DemoScreenMovies.h"
#include "tools/DemoWorld.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr float kKFTLeft = 40.0f;
constexpr float kKFTTitleTop = 16.0f;
constexpr float kKFTTitleIconSize = 28.0f;
constexpr float kKFTFieldHeight = 30.0f;
constexpr float kKFTFont = 20.0f;
constexpr float kKFTDetailTop = 150.0f;
constexpr float kKFTPictureSize = 96.0f;
// With a pitch of 40 the three rows start at 260, 300 and 340, so the last icon ends at 372, above
// the motive icons at 390.
constexpr float kKFTRowTop = 260.0f;
constexpr float kKFTRowPitch = 40.0f;
constexpr float kKFTRowIcon = 32.0f;
constexpr float kKFTRequirementLeft = 380.0f;
constexpr int32_t kKFTRows = 3;
// The hide and show tweens' length: half a second.
constexpr int32_t kKFTTweenFrames = 25;

// Fixes the height, font and opaque white, so a caller gives just the name, place, width and text
// key. The closing true sets a member that the title, written out by hand in DemoKFTTable, leaves
// at its default.
ScreenMovieField KFTLiveField(const std::string& name, ScreenMoviePlace at, float w, const std::string& loc)
{
    return {name, at, w, kKFTFieldHeight, loc, kKFTFont, 0xFFFFFFFFu, true};
}

}  // namespace

ScreenMovieTable DemoKFTTable()
{
    ScreenMovieTable t;
    t.code = "KFT";
    t.reads = {"KFT_TotInv", "KFT_UnavInv", "KFT_SelectedCell"};
    t.boxes = {{"KFT_panel", {20.0f, 10.0f}, 600.0f, 420.0f, kDemoScreenBoxColour}};
    t.pictures = {{"KFT_TitleIcon", {kKFTLeft, kKFTTitleTop}, kKFTTitleIconSize, kKFTTitleIconSize},
                  {"KFT_ObjDisp2D", {kKFTLeft, kKFTDetailTop}, kKFTPictureSize, kKFTPictureSize}};
    t.fields = {{"KFT_title", {kKFTLeft + kKFTTitleIconSize + 8.0f, kKFTTitleTop}, 520.0f, kKFTFieldHeight,
                 "KFT_ScreenTitle"},
                KFTLiveField("KFT_name", {150.0f, kKFTDetailTop}, 450.0f, "KFT_PlanName"),
                KFTLiveField("KFT_desc", {150.0f, kKFTDetailTop + 40.0f}, 450.0f, "KFT_PlanDescription")};
    // The cells start at 40, 130, 220, 310 and 400. Each is 70 wide, which leaves gaps of 20 and
    // ends the row at 470, inside the panel's right edge at 620.
    for (int32_t n = 0; n < kDemoKFTCells; ++n) {
        const std::string cell = std::to_string(n);
        const float left = kDemoKFTCellLeft + kDemoKFTCellPitch * float(n);
        t.buttons.push_back({"b" + cell + "_0", {left, kDemoKFTCellTop}, kDemoKFTCellSize, kDemoKFTCellSize,
                             kScreenMovieOptionColour, {"KFT_Hi", cell}, {"KFT_Accept"}});
        // Centres the icon in its cell: (70 - 48) / 2 = 11, so the first icon lies at 51, 75.
        const float inset = (kDemoKFTCellSize - kDemoKFTIconSize) / 2.0f;
        // The written "0" makes a two-digit number only while the cells stay at ten or fewer.
        t.pictures.push_back({"KFT_item0" + cell, {left + inset, kDemoKFTCellTop + inset}, kDemoKFTIconSize,
                              kDemoKFTIconSize});
    }
    // Across one row the resource's icon, name and value begin at 40, 80 and 270, and the
    // requirement's icon and name at 380 and 420. The value ends at 360, so the two halves stay
    // apart.
    for (int32_t i = 0; i < kKFTRows; ++i) {
        const std::string n = std::to_string(i);
        const float top = kKFTRowTop + kKFTRowPitch * float(i);
        t.pictures.push_back({"KFT_ResourceIcon" + n, {kKFTLeft, top}, kKFTRowIcon, kKFTRowIcon});
        t.fields.push_back(KFTLiveField("KFT_resName" + n, {kKFTLeft + 40.0f, top}, 180.0f, "KFT_ResourceName" + n));
        t.fields.push_back(KFTLiveField("KFT_resValue" + n, {kKFTLeft + 230.0f, top}, 90.0f, "KFT_ResourceValue" + n));
        t.pictures.push_back({"KFT_PTSIcon" + n, {kKFTRequirementLeft, top}, kKFTRowIcon, kKFTRowIcon});
        t.fields.push_back(KFTLiveField("KFT_ptsName" + n, {kKFTRequirementLeft + 40.0f, top}, 180.0f, "KFT_PTSName" + n));
        // These share the loop only for their number: i moves them across, to 40, 80 and 120,
        // instead of down.
        t.pictures.push_back({"KFT_MotiveIcon" + n, {kKFTLeft + 40.0f * float(i), 390.0f}, kKFTRowIcon, kKFTRowIcon});
    }
    // The list steps aside while its plan is placed, and comes back.
    t.functions = {{"kftHide", kKFTTweenFrames, "KFT_HideCallback"}, {"kftShow", kKFTTweenFrames, "KFT_ShowCallback"}};
    // The indices follow the order of the list just above, hide first and show second; swapping
    // that list without these two lines would turn each function into its opposite.
    t.functions[0].screenVisible = 0;
    t.functions[1].screenVisible = 1;
    t.keys = {{'t', "1", "KFT_Cancel"}};
    return t;
}

WriteStatus BuildDemoKFTFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoKFTTable(), files);
}

WriteStatus AddDemoCraftingPictures(std::vector<ResourceEntry>& entries)
{
    using namespace demo_world;
    // The bench's title icon white, the axe grey, the seat brown, the hut
    // straw, stone slate and the stick wood.
    const DemoColour title{"craft_title", {255, 255, 255, 255}}, axe{"craft_axe", {160, 160, 170, 255}},
        seat{"craft_seat", {150, 100, 50, 255}}, hut{"craft_hut", {220, 190, 110, 255}},
        stone{"craft_stone", {90, 95, 110, 255}}, stick{"craft_stick", {120, 80, 40, 255}};
    // The mode table is indexed by the kind's value less one, so the kind named here must not be
    // zero.
    return AddDemoPictures({{KFTTarget::ModeShaderTable[eKFTType_benchRock - 1].shader, title},
                            {kStoneAxeIcon, axe},
                            {kSeatIcon, seat},
                            {kHutIcon, hut},
                            {kStoneIcon, stone},
                            {kStickIcon, stick}},
                           entries);
}

WriteStatus AddDemoPlanMenuPictures(std::vector<ResourceEntry>& entries)
{
    std::vector<uint32_t> wanted = {PLNTarget::kTitleIcon, CLPTarget::kTitleIcon};
    for (const PLNIconData& row : PLNTarget::PLNIconDataTable) wanted.push_back(uint32_t(row.shaderId));
    for (const CLPIconData& row : CLPTarget::CLPIconDataTable) wanted.push_back(uint32_t(row.shaderId));
    // Only ids no screen has given a picture yet: a texture of its own for
    // a shader already there would lie unused on the disc.
    const auto held = [&entries](uint32_t id) {
        // Compares ids, not names, because the icon tables know their shaders by id alone.
        return std::any_of(entries.begin(), entries.end(),
                           [id](const ResourceEntry& e) { return e.kind == "shaders" && ResourceEntryId(e) == id; });
    };
    // Keeps the order of first appearance. Two rows that share an icon give one picture, since the
    // second finds its id already in the list.
    std::vector<uint32_t> ids;
    for (const uint32_t id : wanted)
        if (!held(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    // The names outlive the pictures' list, which points at them.
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const uint32_t id : ids) {
        // Eight letters, eight hex digits and the closing zero take 17 of the 24 bytes.
        char name[24];
        std::snprintf(name, sizeof name, "planmenu%08x", unsigned(id));
        names.emplace_back(name);
    }
    // The pointers are taken in this second loop, when names has its final size, so no later
    // growth can move a string that a picture points at.
    std::vector<DemoPicture> pictures;
    for (size_t i = 0; i < ids.size(); ++i) {
        // The colour comes from the id's upper three bytes with 0x60 set in each, so no channel
        // falls below 96. An id of 0x12345678 gives 0x72, 0x74 and 0x76. Ids that differ only in
        // their lowest byte share a colour.
        const uint32_t id = ids[i];
        // Bright enough to see on the menu's plates.
        pictures.push_back({id,
                            {names[i].c_str(),
                             {uint8_t(0x60 | (id >> 24)), uint8_t(0x60 | (id >> 16)), uint8_t(0x60 | (id >> 8)), 255}}});
    }
    return AddDemoPictures(pictures, entries);
}

// None of these keys appears in DemoCraftingPDARows, so a table that joins both lists gets no key
// twice from them.
std::vector<UIStringEntry> DemoPlanMenuPDARows()
{
    return {{"header_plans_and_ideas", u"PLANS AND IDEAS"},
            {"header_object_plans", u"OBJECT PLANS"},
            {"header_firepits_stoves", u"FIRE PITS"},
            {"header_bed_plan", u"BEDS"},
            {"header_surface_plan", u"SURFACES"},
            {"header_clothing_plan", u"CLOTHING"},
            {"header_lighting_plan", u"LIGHTING"},
            {"header_plumbing_plan", u"PLUMBING"},
            {"header_leisure", u"LEISURE"},
            {"header_other_plan", u"OTHER"},
            {"header_walls", u"WALLS"},
            {"header_doors", u"DOORS"},
            {"header_windows", u"WINDOWS"},
            {"header_roofs", u"ROOFS"},
            {"header_hats", u"HATS"},
            {"header_shirts", u"SHIRTS"},
            {"header_pants", u"TROUSERS"},
            {"header_shoes", u"SHOES"},
            {"header_arm_acc", u"ARMS"},
            {"header_waist_acc", u"WAISTS"},
            {"header_jewelry", u"JEWELLERY"}};
}

std::vector<UIStringEntry> DemoCraftingPDARows()
{
    return {{"header_crafting", u"CRAFTING"}, {"header_tool_plan", u"TOOL PLANS"}, {"header_seating_plan", u"SEATING"},
            {"header_shelter", u"SHELTER"}};
}

std::vector<UIStringEntry> DemoCraftingRows()
{
    return {{"skill_creativity", u"CREATIVITY"}, {"req_bench", u"BENCH"}};
}
