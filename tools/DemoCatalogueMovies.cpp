#include "tools/DemoCatalogueMovies.h"

#include "common/base/core/ResourceId.h"
#include "target/game/ui/targets/BBHTarget.h"
#include "target/game/ui/targets/NV5Target.h"
#include "target/game/ui/targets/PCTTarget.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <cstdio>
#include <set>
#include <string>

using namespace screen_listing;

namespace {

constexpr float kCATLeft = 40.0f, kCATTop = 40.0f, kCATWidth = 560.0f, kCATHeight = 320.0f;
constexpr uint32_t kCATColour = 0xFF303848u;
constexpr int32_t kCATGridColumns = 5;
constexpr float kCATSlot = 40.0f, kCATSlotStep = 48.0f;
// A cell's button frames its picture slot: its highlight shows round it.
constexpr float kCATCellFrame = 3.0f;
// The food screen shows the catalogue over its plate panel ("FCI",
// tools/DemoFoodMovie.h), which takes the input while the grid is hidden.
constexpr const char* kCATFirstCell = "_level0.CAT.b0_0";
constexpr const char* kCATPlateFirstSlot = "_level0.FCI.b0_0";
constexpr const char* kCATKeysClip = "keys";
constexpr float kCATTabIcon = 24.0f, kCATTabStep = 28.0f;
// The inventory's next tab: the key code of 'c' (the nunchuk's C), a key
// the cells leave alone, as every direction moves their focus.
constexpr int32_t kCATNextTabKey = 'C';
// Frames from a show or hide call to its answer.
constexpr int32_t kCATAnswerFrames = 5;
constexpr float kBBSLeft = 120.0f, kBBSTop = 72.0f, kBBSSlot = 24.0f, kBBSRowStep = 26.0f, kBBSColumnStep = 200.0f;
constexpr float kBBSButtonWidth = 180.0f;

// One screen built by hand: its boxes, picture slots and texts the game
// fills, all on the main timeline and registered with the root.
struct CatalogueScreen {
    explicit CatalogueScreen(const std::string& code) : b(code) {}

    KelWriterFrame& First() { return b.Movie().characters[0].frames[0]; }
    void Place(int32_t character, ScreenMoviePlace at, const std::string& name)
    {
        ScreenMoviePlacement p;
        p.place = ScreenMovieBuilder::Placed(int32_t(First().size()) + 1, character, at.x, at.y, name);
        First().push_back(p.place);
        if (!name.empty()) placed.push_back(std::move(p));
    }
    void Box(const std::string& name, ScreenMoviePlace at, float w, float h, uint32_t colour)
    {
        Place(b.Clip(b.Rectangle(w, h, colour)), at, name);
    }
    void Picture(const ScreenMoviePicture& p)
    {
        Place(b.Clip(b.Rectangle(p.w, p.h, 0xFF000000u)), p.at, p.name);
        pictures.push_back(p.name);
    }
    // A text asked again every other frame, so it follows the game.
    void Field(const ScreenMovieField& f, const std::string& text)
    {
        ScreenMovieElement e;
        e.font = f.font;
        e.colour = f.colour;
        Place(b.LiveText(e, text, f.w, f.h), f.at, f.name);
    }
    // The screen hidden and transparent until its game shows it, then the
    // registration that reports it loaded; listing runs in between.
    WriteStatus Write(std::vector<BigMemberFile>& files, const std::string& listing, bool reportsLoaded)
    {
        const std::string& code = b.Code();
        const std::string state = GetVar("_level0") + GetMember(code) + Push("s:\"_visible\" b:0") + " SetMember\n";
        First().push_back(KelWriterControl::DoAction(state + PictureSlots(pictures) + listing +
                                                     ScreenRegistrationListing(code, placed, "", reportsLoaded) +
                                                     (reportsLoaded ? "" : " Stop\n")));
        return b.Write(files);
    }

    ScreenMovieBuilder b;
    std::vector<ScreenMoviePlacement> placed;
    std::vector<std::string> pictures;
};

// A colour for a picture id: its bytes, kept bright enough to see.
void CataloguePictureColour(uint32_t id, uint8_t (&rgba)[4])
{
    rgba[0] = uint8_t(0x40 | (id >> 24));
    rgba[1] = uint8_t(0x40 | (id >> 16));
    rgba[2] = uint8_t(0x40 | (id >> 8));
    rgba[3] = 255;
}

// A focus the player moves on the screen that is not taking the input
// goes to the first button of the one that is: while the grid shows, from
// the food panel's slots to its first cell; hidden, from the grid back to
// the panel's first slot. A clip's "_up" ... "_right" name where the focus
// goes from any of its buttons; a number there lets the grid's own
// neighbours take it. Without the food panel (the build catalogue) the
// panel's names resolve to nothing and nothing changes.
// The labels begin with where, unique in the listing.
std::string CATFocusCrossing(bool gridShows, const std::string& where)
{
    std::string listing;
    for (const char* direction : {"_up", "_down", "_left", "_right"}) {
        const auto set = [&](const char* clip, const std::string& value) {
            listing += GetVar("_level0") + GetMember(clip) + Push(Quoted(direction) + " " + value) + " SetMember\n";
        };
        set("CAT", gridShows ? "i:0" : Quoted(kCATPlateFirstSlot));
        // Only once the panel has loaded: a member of nothing is no member.
        const std::string skip = where + "NoPanel" + direction;
        listing += GetVar("_level0") + GetMember("FCI") + " Not\n BranchIfTrue " + skip + "\n";
        set("FCI", gridShows ? Quoted(kCATFirstCell) : "i:0");
        listing += " " + skip + ":\n";
    }
    return listing;
}

// The inventory's tabs, heard by a key listener while the panel shows for
// a screen that answers "CAT_NewInv" 1 (the other catalogue screens answer
// it empty): 'c' takes the next tab, whose cells are asked
// again, and leaves the focus to none, so select takes the first cell.
std::string CatalogueInventoryKeys()
{
    const auto cat = [](const std::string& member) { return GetVar("_level0") + GetMember("CAT") + GetMember(member); };
    const std::string catClip = GetVar("_level0") + GetMember("CAT");
    const std::string code =
        Push("i:0 " + Quoted("Key")) + " GetVariable\n" + Push(Quoted("getCode")) + " CallMethod\n";
    const std::string nextTab = catClip + Push(Quoted("tab")) + cat("tab") + Push("i:1") + " Add2\n SetMember\n" +
                                SetExtern("CAT_CurrTab", cat("tab")) + SetExtern("CAT_Hi", Push(Quoted("0"))) +
                                catClip + Push(Quoted("focus")) + " Push u\n SetMember\n" + CallRoot("catFill");
    const std::string body = cat("_visible") + " BranchIfFalse catKeyDone\n" + GetVar("extern") +
                             GetMember("CAT_NewInv") + " ToNumber\n BranchIfFalse catKeyDone\n" + code +
                             Push("i:" + std::to_string(kCATNextTabKey)) + " Equals2\n BranchIfFalse catKeyDone\n" +
                             nextTab + " catKeyDone:\n";
    return catClip + Push(Quoted("tab") + " i:0") + " SetMember\n" + catClip + Push(Quoted("tabKeys") + " i:0") +
           " InitObject\n SetMember\n" + cat("tabKeys") + Push(Quoted("onKeyDown")) + " DefineFunction ()\n" + body +
           " EndFunction\n SetMember\n" + cat("tabKeys") + Push("i:1 " + Quoted("Key")) + " GetVariable\n" +
           Push(Quoted("addListener")) + " CallMethod\n Pop\n";
}

void CatalogueTablePictures(const PCTTarget::PCTTabInfo* table, int32_t rows, std::vector<uint32_t>& ids)
{
    for (int32_t i = 0; i < rows; ++i) ids.push_back(table[i].mIconID);
}

}  // namespace

std::vector<ScreenMovieField> DemoCATFields()
{
    const float right = kCATLeft + 280.0f;
    return {
        {"CAT_ScreenTitle", {kCATLeft + 56.0f, kCATTop + 16.0f}, 400.0f, 28.0f, "CAT_ScreenTitle", 24.0f},
        {"CAT_ObjName", {right, kCATTop + 160.0f}, 260.0f, 24.0f, "CAT_ObjName", 20.0f},
        {"CAT_ObjDescription", {right, kCATTop + 188.0f}, 260.0f, 60.0f, "CAT_ObjDescription", 16.0f},
        {"CAT_ObjInfo1", {right, kCATTop + 252.0f}, 260.0f, 24.0f, "CAT_ObjInfo1", 20.0f},
        {"CAT_Money", {right, kCATTop + 284.0f}, 260.0f, 24.0f, "CAT_Money", 20.0f},
        // The inventory's tab title, over the grid's right half.
        {"CAT_TabName", {right, kCATTop + 20.0f}, 200.0f, 24.0f, "CAT_TabName", 16.0f},
    };
}

std::vector<ScreenMoviePicture> DemoCATPictures()
{
    std::vector<ScreenMoviePicture> pictures = {{"CAT_TitleIcon", {kCATLeft + 16.0f, kCATTop + 12.0f}, 32.0f, 32.0f},
                                                {"CAT_ObjDisp2D", {kCATLeft + 280.0f, kCATTop + 56.0f}, 96.0f, 96.0f}};
    for (int32_t slot = 0; slot < PCTTarget::kGridSlots; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "CAT_item%02d", int(slot));
        const float x = kCATLeft + 16.0f + kCATSlotStep * float(slot % kCATGridColumns);
        const float y = kCATTop + 56.0f + kCATSlotStep * float(slot / kCATGridColumns);
        pictures.push_back({name, {x, y}, kCATSlot, kCATSlot});
    }
    for (int32_t i = 0; i < PCTTarget::kRatingSlots; ++i)
        pictures.push_back({"CAT_MotiveIcon" + std::to_string(i),
                            {kCATLeft + 392.0f + 40.0f * float(i), kCATTop + 56.0f},
                            32.0f,
                            32.0f});
    // The inventory's tab icons in a row under the panel.
    for (int32_t p = 0; p < NV5Target::kMaxVisualTabs; ++p)
        pictures.push_back({"CAT_TabIcon" + std::to_string(p),
                            {kCATLeft + 16.0f + kCATTabStep * float(p), kCATTop + kCATHeight + 4.0f},
                            kCATTabIcon,
                            kCATTabIcon});
    return pictures;
}

std::vector<ScreenMovieButton> DemoCATCellButtons()
{
    std::vector<ScreenMovieButton> buttons;
    for (int32_t cell = 0; cell < PCTTarget::kGridSlots; ++cell) {
        const int32_t column = cell % kCATGridColumns, row = cell / kCATGridColumns;
        const std::string at = std::to_string(cell);
        buttons.push_back({"b" + std::to_string(column) + "_" + std::to_string(row),
                           {kCATLeft + 16.0f + kCATSlotStep * float(column) - kCATCellFrame,
                            kCATTop + 56.0f + kCATSlotStep * float(row) - kCATCellFrame},
                           kCATSlot + 2.0f * kCATCellFrame,
                           kCATSlot + 2.0f * kCATCellFrame,
                           kScreenMovieOptionColour,
                           {"CAT_Hi", at},
                           {"CAT_Accept"}});
    }
    return buttons;
}

WriteStatus BuildDemoBBHFiles(const char*, std::vector<BigMemberFile>& files)
{
    CatalogueScreen s("BBH");
    s.Box("BBH_bg", {0.0f, kDemoBBHTop}, 640.0f, kDemoBBHHeight, kDemoBBHColour);
    s.Picture({"BBH_icon_tool", kDemoBBHToolIcon, kDemoBBHIconSize, kDemoBBHIconSize});
    s.Picture({"BBH_item", kDemoBBHItem, kDemoBBHIconSize, kDemoBBHIconSize});
    for (int32_t icon = 0; icon < BBHTarget::kIconCount; ++icon)
        s.Box(BBHTarget::SwfNameTable[icon], {kDemoBBHMode.x + 28.0f * float(icon), kDemoBBHTop + 34.0f}, 20.0f, 16.0f,
              0xFF5A5A5Au);
    s.Field({"BBH_mode", kDemoBBHMode, 200.0f, 24.0f, "", 20.0f}, "getloc:BBH_mode");
    s.Field({"BBH_price", kDemoBBHPrice, 120.0f, 24.0f, "", 20.0f}, "getloc:BBH_price");
    s.Field({"BBH_money", kDemoBBHMoney, 140.0f, 24.0f, "", 20.0f}, "uidb:s:glims");
    const std::string transparent = GetVar("_level0") + GetMember("BBH") + Push("s:\"_alpha\" i:0") + " SetMember\n";
    return s.Write(files, transparent, true);
}

WriteStatus BuildDemoCATFiles(const char*, std::vector<BigMemberFile>& files)
{
    CatalogueScreen s("CAT");
    s.Box("CAT_panel", {kCATLeft, kCATTop}, kCATWidth, kCATHeight, kCATColour);
    const std::vector<ScreenMovieButton> cells = DemoCATCellButtons();
    for (const ScreenMovieButton& cell : cells)
        s.Place(s.b.FocusButton(cell, int32_t(&cell - cells.data())), cell.at, cell.name);
    for (const ScreenMoviePicture& p : DemoCATPictures()) s.Picture(p);
    for (const ScreenMovieField& f : DemoCATFields()) s.Field(f, "getloc:" + f.loc);
    s.Place(s.b.AnswerClip("CAT_ShowCallback", kCATAnswerFrames), {}, "fn_show");
    s.Place(s.b.AnswerClip("CAT_HideCallback", kCATAnswerFrames), {}, "fn_hide");
    // Select and cancel only while the catalogue shows: hidden, it leaves
    // them to the screen under it. Before any cell has had the focus,
    // select takes the first.
    const std::string select = GetVar("_level0") + GetMember("CAT") + GetMember("focus") +
                               " Push u\n Equals2\n BranchIfFalse catFocused\n" + s.b.Writes({"CAT_Hi", "0"}) +
                               s.b.Writes({"CAT_Accept"}) + " BranchAlways catSelected\n catFocused:\n" +
                               s.b.SelectPresses(cells) + " catSelected:\n";
    s.Place(s.b.SwitchedKeys({{int32_t('x'), select}, {int32_t('t'), s.b.Writes({"CAT_Cancel"})}}), {}, kCATKeysClip);
    const auto visible = [](const char* on) {
        return GetVar("_level0") + GetMember("CAT") + Push(std::string("s:\"_visible\" b:") + on) + " SetMember\n";
    };
    // The grid asks for each slot's picture as it shows (slot n holds cell
    // n) and as the inventory takes another tab.
    std::string pictures;
    for (int32_t slot = 0; slot < PCTTarget::kGridSlots; ++slot)
        pictures += SetExtern("CAT_ShadToItem", Push(Quoted(std::to_string(slot) + "," + std::to_string(slot))));
    const std::string shown = s.b.KeysTo(kCATKeysClip, true) + CallRoot("catFill") + CATFocusCrossing(true, "show");
    // A screen that answers "CAT_InitVisible" 1 (the inventory) shows from
    // the start; the others wait for "catShow".
    const std::string initVisible = GetVar("_level0") + GetMember("CAT") + Push("s:\"_visible\"") + GetVar("extern") +
                                    GetMember("CAT_InitVisible") + " ToNumber\n SetMember\n" + GetVar("_level0") +
                                    GetMember("CAT") + GetMember("_visible") + " BranchIfFalse catInitHidden\n" +
                                    CallRoot("catShown") + " catInitHidden:\n";
    const std::string functions =
        RootFunction("catFill", "", pictures) + RootFunction("catShown", "", shown) +
        RootFunction("catShow", "", visible("1") + CallRoot("catShown") + s.b.PlayAnswer("fn_show")) +
        RootFunction("catHide", "",
                     visible("0") + s.b.KeysTo(kCATKeysClip, false) + CATFocusCrossing(false, "hide") +
                         s.b.PlayAnswer("fn_hide"));
    return s.Write(files, CATFocusCrossing(false, "load") + functions + initVisible + CatalogueInventoryKeys(), false);
}

WriteStatus BuildDemoBBSFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieTable t;
    t.code = "BBS";
    t.reads = {"BBS_config", "BBS_iniSelect", "BBS_noTitle", "BBS_OpenAsChild"};
    t.reports = {{0, "kestu_catalog_sections_ready"}};
    t.boxes = {{"BBS_panel", {kBBSLeft - 24.0f, 24.0f}, 2.0f * kBBSColumnStep + 8.0f, 380.0f, kCATColour}};
    t.fields = {{"BBS_title", {kBBSLeft + 32.0f, 32.0f}, 300.0f, 28.0f, "BBS_title", 24.0f},
                {"BBS_section0", {kBBSLeft, 52.0f}, 160.0f, 20.0f, "BBS_section0", 16.0f},
                {"BBS_section1", {kBBSLeft + kBBSColumnStep, 52.0f}, 160.0f, 20.0f, "BBS_section1", 16.0f}};
    t.pictures = {{"BBS_titleIcn", {kBBSLeft, 30.0f}, 24.0f, 24.0f}};
    const int32_t sizes[] = {PCTTarget::kObjectSectionSize, PCTTarget::kObjectRows - PCTTarget::kObjectSectionSize};
    for (int32_t section = 0; section < 2; ++section) {
        for (int32_t row = 0; row < sizes[section]; ++row) {
            char entry[32], slot[32];
            std::snprintf(entry, sizeof entry, "%d_%d", int(section), int(row));
            std::snprintf(slot, sizeof slot, "BBS_icn_%d_%02d", int(section), int(row));
            const ScreenMoviePlace at{kBBSLeft + kBBSColumnStep * float(section), kBBSTop + kBBSRowStep * float(row)};
            t.buttons.push_back({"b" + std::to_string(section) + "_" + std::to_string(row),
                                 at,
                                 kBBSButtonWidth,
                                 kBBSSlot,
                                 kScreenMovieOptionColour,
                                 {"BBS_Hilite", entry},
                                 {"BBS_Hit"}});
            t.pictures.push_back({slot, {at.x + 2.0f, at.y}, kBBSSlot, kBBSSlot});
        }
    }
    t.keys = {{'t', "1", "_Cancel"}};
    return BuildScreenMovieFiles(t, files);
}

WriteStatus AddDemoCataloguePictures(std::vector<ResourceEntry>& entries)
{
    std::vector<uint32_t> ids;
    CatalogueTablePictures(PCTTarget::BB5TabInfoForObjects, PCTTarget::kObjectRows, ids);
    CatalogueTablePictures(PCTTarget::BB5TabInfoForHutObjects, 1, ids);
    CatalogueTablePictures(PCTTarget::BB5TabInfoForWallpaper, 5, ids);
    CatalogueTablePictures(PCTTarget::BB5TabInfoForFloors, 4, ids);
    CatalogueTablePictures(PCTTarget::BB5TabInfoForTools, PCTTarget::kToolRows, ids);
    for (const uint32_t icon : BBHTarget::ToolIcons) ids.push_back(icon);
    for (const BBHTarget::Picture& picture : BBHTarget::Pictures) ids.push_back(picture.id);
    ids.push_back(PCTTarget::kDefaultTitleIcon);
    for (const NV5Target::TabInfo& tab : NV5Target::NV5Tabs) ids.insert(ids.end(), {tab.icon, tab.highlightedIcon});
    ids.push_back(NV5Target::kTitleIcon);
    // The blank shader draws nothing wherever a screen clears a picture
    // slot with it; a colour here would show through every such slot.
    std::set<uint32_t> held = {UIObjectBase::kBlankShaderID};
    for (const ResourceEntry& e : entries)
        if (e.kind == "shaders") held.insert(ResourceEntryId(e));
    std::vector<uint8_t> bytes;
    for (const uint32_t id : ids) {
        if (!held.insert(id).second) continue;
        char name[24];
        std::snprintf(name, sizeof name, "bbpicture%08x", unsigned(id));
        uint8_t rgba[4];
        CataloguePictureColour(id, rgba);
        if (WriteStatus s = BuildColourTextureEntry(name, rgba, bytes); !s.Ok()) return s;
        entries.push_back({"textures", name, bytes, 0});
        ShaderFields f;
        f.passes.resize(1);
        f.passes[0].textureId = CalcResourceId(name);
        if (WriteStatus s = BuildShaderEntry(name, f, bytes); !s.Ok()) return s;
        entries.push_back({"shaders", name, bytes, id});
    }
    return WriteStatus::Success();
}

std::vector<UIStringEntry> DemoCatalogueRows()
{
    // The font has no money sign: the demo's money is in "G".
    return {{"money_less_than_1000", u"<100s> G"},
            {"money_greater_than_999", u"<1000s>,<100s> G"},
            {"bb_hud_undo_ps2", u"UNDO"},
            {"dov_exit", u"EXIT"},
            {"dlg_add_to_inventory", u"KEEP"},
            {"inv_full_dlg_title_shp", u"INVENTORY FULL"},
            {"inv_full_dlg_text_shp", u"THERE IS NO ROOM FOR IT"}};
}

std::vector<UIStringEntry> DemoCataloguePDARows()
{
    return {
        {"cat_mode_place", u"PLACE"},
        {"cat_mode_place_hut", u"PLACE HUT"},
        {"cat_mode_grab", u"MOVE"},
        {"cat_tool_wall", u"WALLS"},
        {"cat_tool_floor", u"FLOORS"},
        {"cat_tool_wallpaper", u"WALLPAPER"},
        {"cat_tool_wall_remove", u"REMOVE WALLS"},
        {"cat_tool_floor_remove", u"REMOVE FLOORS"},
        {"cat_tool_wallpaper_remove", u"REMOVE PAPER"},
        {"cat_tool_object_clone", u"CLONE"},
        {"cat_tool_object_grab", u"MOVE OBJECTS"},
        {"catalog_objects", u"OBJECTS"},
        {"main_buildbuy", u"BUILD AND BUY"},
        {"header_catalog_buildbuy", u"CATALOGUE"},
        {"cat_tab_huts", u"HUTS"},
        {"cat_tab_wallpaper", u"WALLPAPER"},
        {"cat_tab_floors", u"FLOORS"},
        {"main_catalog_buy", u"BUY"},
        {"main_catalog_build", u"BUILD"},
        {"inv_add_reject_delete_title", u"DELETE"},
        {"inv_add_reject_delete_query", u"DELETE THIS OBJECT?"},
        // The inventory's tabs, callouts and sell question.
        {"header_other_objects", u"OBJECTS"},
        {"header_tools", u"TOOLS"},
        {"header_resources", u"RESOURCES"},
        {"header_clothing", u"CLOTHING"},
        {"header_food", u"FOOD"},
        {"header_fruit", u"FRUIT"},
        {"header_veggie", u"GREENS"},
        {"header_sm_fish", u"SMALL FISH"},
        {"header_med_fish", u"FISH"},
        {"header_lg_fish", u"BIG FISH"},
        {"header_meat", u"MEAT"},
        {"header_spice", u"SPICE"},
        {"callout_wii_place", u"PLACE"},
        {"callout_wii_put_in_hand", u"HOLD"},
        {"callout_wii_eat", u"EAT"},
        {"cat_sell_dialog_title", u"SELL"},
        {"cat_sell_dialog_body", u"SELL IT OR KEEP IT"},
    };
}
