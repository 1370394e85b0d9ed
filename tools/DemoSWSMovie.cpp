#include "tools/DemoSWSMovie.h"

#include "tools/ScreenMovieBuilder.h"

#include <string>
#include <utility>

using namespace screen_listing;

namespace {

constexpr const char* kSWSCode = "SWS";
constexpr int32_t kSWSColumns = 6;
constexpr int32_t kSWSRows = 9;
// The border the highlight shows round its cell, and the pictures' sides.
constexpr int32_t kSWSBorder = 3;
constexpr float kSWSPortraitSide = 40.0f;
constexpr float kSWSIconSide = 20.0f;
constexpr float kSWSPanelLeft = 92.0f, kSWSPanelTop = 10.0f, kSWSPanelWidth = 456.0f, kSWSPanelHeight = 372.0f;
constexpr float kSWSTextLeft = 104.0f, kSWSTextWidth = 432.0f;
constexpr float kSWSTitleTop = 18.0f, kSWSActionTop = 342.0f;
// The show's and the hide's animations, in frames.
constexpr int32_t kSWSShowFrames = 10;
constexpr int32_t kSWSHideFrames = 5;

int32_t SWSCellX(int32_t column)
{
    return kDemoSWSLeft + kDemoSWSColumnStep * column;
}

int32_t SWSCellY(int32_t row)
{
    return row == 0 ? kDemoSWSNameTop : kDemoSWSRowTop + kDemoSWSRowStep * (row - 1);
}

int32_t SWSCellHeight(int32_t row)
{
    return row == 0 ? kDemoSWSNameHeight : kDemoSWSRowHeight;
}

std::string SWSDigits(int32_t column, int32_t row)
{
    return std::to_string(column) + std::to_string(row);
}

// The screen's clip, which holds the cells and the grid's state: the
// columns shown "n", each column's rows shown "r0" ... "r5", the
// highlighted column "hc" and row "hr".
std::string SWSScreen()
{
    return GetVar("_level0") + GetMember(kSWSCode);
}

std::string SWSMember(const std::string& member)
{
    return SWSScreen() + GetMember(member);
}

std::string SWSSetOn(const std::string& member, const std::string& value)
{
    return SWSScreen() + Push(Quoted(member)) + value + " SetMember\n";
}

std::string SWSReadNumber(const std::string& variable)
{
    return GetVar("extern") + GetMember(variable) + " ToNumber\n";
}

// A cell: its plate, and inside it its picture slot, which the host draws
// with the picture the switcher installs under the slot's name.
int32_t SWSCell(ScreenMovieBuilder& b, int32_t column, int32_t row)
{
    const float height = float(SWSCellHeight(row));
    const float side = row == 0 ? kSWSPortraitSide : kSWSIconSide;
    const float inset = row == 0 ? (float(kDemoSWSCellWidth) - side) / 2.0f : 2.0f;
    const int32_t plate = b.Rectangle(float(kDemoSWSCellWidth), height, kDemoSWSPlateColour);
    const int32_t slot = b.Clip(b.Rectangle(side, side, kDemoSWSPlateColour));
    const std::string slotName = "SWS_sn" + SWSDigits(column, row);
    KelWriterCharacter cell = KelWriterCharacter::Of(KelCharacterType_Sprite);
    cell.frames = {{ScreenMovieBuilder::Placed(1, plate, 0.0f, 0.0f),
                    ScreenMovieBuilder::Placed(2, slot, inset, row == 0 ? 4.0f : 2.0f, slotName),
                    KelWriterControl::DoAction(PictureSlots({slotName}))}};
    return b.Add(std::move(cell));
}

// Each cell shows while its row is one of its column's; the border sits
// under the highlighted cell, the name row's or an action row's.
std::string SWSPaintListing()
{
    std::string listing;
    for (int32_t column = 0; column < kSWSColumns; ++column) {
        for (int32_t row = 0; row < kSWSRows; ++row) {
            listing += SWSMember("c" + SWSDigits(column, row)) + Push("s:\"_visible\" i:" + std::to_string(row)) +
                       SWSMember("r" + std::to_string(column)) + " LessThan2\n SetMember\n";
        }
    }
    const std::string onNames = SWSMember("hr") + Push("i:0") + " Equals2\n";
    listing += SWSMember("hlName") + Push("s:\"_visible\"") + onNames + " SetMember\n";
    listing += SWSMember("hlRow") + Push("s:\"_visible\"") + onNames + " Not\n SetMember\n";
    const std::string column = SWSMember("hc") + Push("i:" + std::to_string(kDemoSWSColumnStep)) + " Multiply\n Add2\n";
    for (const char* border : {"hlName", "hlRow"})
        listing += SWSMember(border) + Push("s:\"_x\" i:" + std::to_string(kDemoSWSLeft - kSWSBorder)) + column +
                   " SetMember\n";
    listing += SWSMember("hlRow") + Push("s:\"_y\" i:" + std::to_string(kDemoSWSRowTop - kSWSBorder - kDemoSWSRowStep)) +
               SWSMember("hr") + Push("i:" + std::to_string(kDemoSWSRowStep)) + " Multiply\n Add2\n SetMember\n";
    return listing;
}

// The switcher's highlight from the grid's "hc" and "hr".
std::string SWSReportHighlight()
{
    return SetExtern("SWS_highlight", Push("s:\"\"") + SWSMember("hc") + " Add2\n" + SWSMember("hr") + " Add2\n");
}

std::string SWSShowListing(const ScreenMovieBuilder& b)
{
    std::string listing = SWSSetOn("n", SWSReadNumber("SWS_vok_count"));
    for (int32_t column = 0; column < kSWSColumns; ++column) {
        const std::string c = std::to_string(column);
        listing += Push("i:" + c) + SWSMember("n") + " LessThan2\n BranchIfFalse noColumn" + c + "\n" +
                   SWSSetOn("r" + c, SWSReadNumber("SWS_act_count_" + c) + " Increment\n") + " BranchAlways column" +
                   c + "\n noColumn" + c + ":\n" + SWSSetOn("r" + c, Push("i:0")) + " column" + c + ":\n";
    }
    for (int32_t column = 0; column < kSWSColumns; ++column) {
        for (int32_t row = 0; row < kSWSRows; ++row) {
            const std::string skip = "noKey" + SWSDigits(column, row);
            const std::string key = std::to_string(SWSCellX(column)) + ":" + std::to_string(SWSCellY(row)) + ":" +
                                    std::to_string(row) + ":" + std::to_string(column) + ":" +
                                    std::to_string(kDemoSWSCellWidth) + ":" + std::to_string(SWSCellHeight(row));
            listing += Push("i:" + std::to_string(row)) + SWSMember("r" + std::to_string(column)) +
                       " LessThan2\n BranchIfFalse " + skip + "\n" + SetExtern("SWS_rgKey", Push(Quoted(key))) + " " +
                       skip + ":\n";
        }
    }
    listing += SWSSetOn("hc", SWSReadNumber("SWS_highlight_start")) + SWSSetOn("hr", Push("i:0")) +
               SWSReportHighlight() + CallRoot("swsPaint") + SWSSetOn("_visible", Push("b:1")) + b.KeysTo("keys", true) +
               b.PlayAnswer("fn_show");
    return listing;
}

// Select and cancel, key-press blocks placed only while the switcher
// shows: they take the keys before the heads-up display's button under it,
// which has them back once the switcher is hidden. The writes also keep
// quiet while the switcher does not take the buttons.
int32_t SWSKeys(ScreenMovieBuilder& b)
{
    return b.SwitchedKeys({{int32_t('x'), b.Writes({"SWS_delete_action"})}, {int32_t('t'), b.Writes({"SWS_Cancel"})}});
}

std::string SWSFunctionsListing(const ScreenMovieBuilder& b)
{
    return RootFunction("swsPaint", "", SWSPaintListing()) + RootFunction("swsShow", "", SWSShowListing(b)) +
           RootFunction("swsHide", "", SWSSetOn("_visible", Push("b:0")) + b.KeysTo("keys", false) + b.PlayAnswer("fn_hide")) +
           RootFunction("swsSel", "c, r",
                        SWSSetOn("hc", GetVar("c") + " ToNumber\n") + SWSSetOn("hr", GetVar("r") + " ToNumber\n") +
                            SWSReportHighlight() + CallRoot("swsPaint"));
}

}  // namespace

WriteStatus BuildDemoSWSFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kSWSCode);
    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    auto place = [&](int32_t character, float x, float y, const std::string& name) {
        first.push_back(ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, character, x, y, name));
    };
    place(b.Clip(b.Rectangle(kSWSPanelWidth, kSWSPanelHeight, kDemoSWSPanelColour)), kSWSPanelLeft, kSWSPanelTop,
          "SWS_panel");
    // The borders lie under the cells, larger by the border on every side.
    const float borderWidth = float(kDemoSWSCellWidth + 2 * kSWSBorder);
    place(b.Clip(b.Rectangle(borderWidth, float(kDemoSWSNameHeight + 2 * kSWSBorder), kDemoSWSHighlightColour)),
          float(kDemoSWSLeft - kSWSBorder), float(kDemoSWSNameTop - kSWSBorder), "hlName");
    place(b.Clip(b.Rectangle(borderWidth, float(kDemoSWSRowHeight + 2 * kSWSBorder), kDemoSWSHighlightColour)),
          float(kDemoSWSLeft - kSWSBorder), float(kDemoSWSRowTop - kSWSBorder), "hlRow");
    for (int32_t column = 0; column < kSWSColumns; ++column)
        for (int32_t row = 0; row < kSWSRows; ++row)
            place(SWSCell(b, column, row), float(SWSCellX(column)), float(SWSCellY(row)), "c" + SWSDigits(column, row));
    ScreenMovieElement title;
    title.font = 24.0f;
    place(b.LiveText(title, "getloc:SWS_title", kSWSTextWidth, 30.0f), kSWSTextLeft, kSWSTitleTop, "SWS_title");
    ScreenMovieElement action;
    action.font = 18.0f;
    place(b.LiveText(action, "getloc:SWS_action", kSWSTextWidth, 24.0f), kSWSTextLeft, kSWSActionTop, "SWS_action");
    place(b.AnswerClip("SWS_show_callback", kSWSShowFrames), 0.0f, 0.0f, "fn_show");
    place(b.AnswerClip("SWS_hide_callback", kSWSHideFrames), 0.0f, 0.0f, "fn_hide");
    place(SWSKeys(b), 0.0f, 0.0f, "keys");

    // Hidden, with no grid, until the switcher shows it.
    std::string state = SWSSetOn("_visible", Push("b:0")) + SWSSetOn("n", Push("i:0")) + SWSSetOn("hc", Push("i:0")) +
                        SWSSetOn("hr", Push("i:0"));
    for (int32_t column = 0; column < kSWSColumns; ++column) state += SWSSetOn("r" + std::to_string(column), Push("i:0"));
    first.push_back(KelWriterControl::DoAction(state + SWSFunctionsListing(b) +
                                               ScreenRegistrationListing(kSWSCode, {}, "", true)));
    return b.Write(files);
}
