#include "tools/DemoIMUMovie.h"

#include "tools/ScreenMovieBuilder.h"

#include <string>

using namespace screen_listing;

namespace {

constexpr const char* kIMUCode = "IMU";
constexpr float kIMUTextInset = 8.0f;
// Each row's words sit in one of two fields, a and b, used in turn: a field
// asks the game again only when its text changes, and a level shown anew
// keeps the row's names ("getloc:IMU_00"), so the other field, emptied last
// time, takes them.
constexpr const char* kIMUTextSets[] = {"a", "b"};

// The screen's clip, which holds the rows and the menu's state: the entry
// count "n", the highlighted entry "hl" and the text set in use "g".
std::string Screen()
{
    return GetVar("_level0") + GetMember(kIMUCode);
}

std::string ScreenMember(const std::string& member)
{
    return Screen() + GetMember(member);
}

// screen.member := the value the lines push.
std::string SetOnScreen(const std::string& member, const std::string& value)
{
    return Screen() + " Push " + Quoted(member) + "\n" + value + " SetMember\n";
}

std::string RowName(int32_t row)
{
    return std::string(kIMUCode) + "_0" + std::to_string(row);
}

// The clip that answers callback a frame after it is started.
std::string AnswerClipName(const std::string& callback)
{
    return "answer_" + callback;
}

std::string StartAnswer(const std::string& callback)
{
    return Push("s:\"run\" i:1") + ScreenMember(AnswerClipName(callback)) + Push("s:\"gotoAndPlay\"") +
           " CallMethod\n Pop\n";
}

KelWriterCharacter AnswerClip(const std::string& callback)
{
    KelWriterCharacter sprite = KelWriterCharacter::Of(KelCharacterType_Sprite);
    sprite.frames = {{KelWriterControl::DoAction(" Stop\n")},
                     {KelWriterControl::Label("run")},
                     {KelWriterControl::DoAction(SetExtern(callback, Push("s:\"1\"")) + " Stop\n")}};
    return sprite;
}

// Every row's plate shows while it holds an entry, its highlight while its
// entry is the highlighted one.
std::string PaintListing()
{
    std::string listing;
    for (int32_t row = 0; row < kDemoIMURows; ++row) {
        const std::string i = "i:" + std::to_string(row);
        listing += ScreenMember("p" + std::to_string(row)) + Push("s:\"_visible\" " + i) + ScreenMember("n") +
                   " LessThan2\n SetMember\n";
        listing += ScreenMember("h" + std::to_string(row)) + Push("s:\"_visible\" " + i) + ScreenMember("hl") +
                   " Equals2\n SetMember\n";
    }
    return listing;
}

// The other text set takes the rows' names, the one in use is emptied.
std::string TextsListing()
{
    std::string listing = SetOnScreen("g", Push("i:1") + ScreenMember("g") + " Subtract\n");
    listing += ScreenMember("g") + Push("i:0") + " Equals2\n BranchIfFalse useB\n";
    for (const int32_t named : {0, 1}) {
        for (int32_t row = 0; row < kDemoIMURows; ++row) {
            for (int32_t set = 0; set < 2; ++set) {
                const std::string text = set == named ? "getloc:" + RowName(row) : "";
                listing += SetOnScreen(std::string("t") + kIMUTextSets[set] + std::to_string(row), Push(Quoted(text)));
            }
        }
        listing += named == 0 ? " BranchAlways textsDone\n useB:\n" : " textsDone:\n";
    }
    return listing;
}

std::string ShowListing(const std::string& count, const std::string& highlight, const std::string& callback)
{
    return SetOnScreen("n", GetVar(count) + " ToNumber\n") + SetOnScreen("hl", highlight) + CallRoot("imuTexts") +
           CallRoot("imuPaint") + SetOnScreen("_visible", Push("b:1")) + StartAnswer(callback);
}

std::string ReportHighlight()
{
    return SetExtern("IMU_Highlight", Push("s:\"\"") + ScreenMember("hl") + " Add2\n");
}

// "up" and "down" move the highlight within the level, "select" and
// "cancel" answer the choice.
std::string InputListing()
{
    const std::string is = " StringEquals\n BranchIfFalse ";
    return GetVar("w") + Push("s:\"up\"") + is + "notUp\n" + ScreenMember("hl") + Push("i:1") + " Add2\n" +
           ScreenMember("n") + " LessThan2\n BranchIfFalse done\n" +
           SetOnScreen("hl", ScreenMember("hl") + " Increment\n") + ReportHighlight() + " BranchAlways paint\n" +
           " notUp:\n" + GetVar("w") + Push("s:\"down\"") + is + "notDown\n" + Push("i:0") + ScreenMember("hl") +
           " LessThan2\n BranchIfFalse done\n" + SetOnScreen("hl", ScreenMember("hl") + " Decrement\n") +
           ReportHighlight() + " BranchAlways paint\n" + " notDown:\n" + GetVar("w") + Push("s:\"select\"") + is +
           "notSelect\n" + SetExtern("IMU_Choice", Push("s:\"\"") + ScreenMember("hl") + " Add2\n") +
           " BranchAlways done\n" + " notSelect:\n" + GetVar("w") + Push("s:\"cancel\"") + is + "done\n" +
           SetExtern("IMU_Choice", Push("s:\"-1\"")) + " BranchAlways done\n" + " paint:\n" + CallRoot("imuPaint") +
           " done:\n";
}

std::string FunctionsListing()
{
    const std::string hide = SetOnScreen("_visible", Push("b:0"));
    return RootFunction("imuTexts", "", TextsListing()) + RootFunction("imuPaint", "", PaintListing()) +
           RootFunction("imuShow", "x, y, n", ShowListing("n", Push("i:0"), "IMU_ShowCallback")) +
           RootFunction("imuRefresh", "n, s, t",
                        ShowListing("n", GetVar("s") + " ToNumber\n", "IMU_RefreshCallback")) +
           RootFunction("imuHide", "", hide + StartAnswer("IMU_HideCallback")) +
           RootFunction("imuClearList", "", hide) + RootFunction("imuBlank", "", hide) +
           RootFunction("imuInput", "w", InputListing());
}

}  // namespace

WriteStatus BuildDemoIMUFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kIMUCode);
    std::vector<ScreenMoviePlacement> placed;
    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    auto place = [&](int32_t character, float x, float y, const std::string& name) {
        ScreenMoviePlacement p;
        p.place = ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, character, x, y, name);
        first.push_back(p.place);
        placed.push_back(std::move(p));
    };
    const int32_t plate = b.Rectangle(kDemoIMURowWidth, kDemoIMURowHeight, kScreenMovieOptionColour);
    const int32_t highlight = b.Rectangle(kDemoIMURowWidth, kDemoIMURowHeight, kScreenMovieSelectedColour);
    auto rowTop = [](int32_t row) { return kDemoIMURowBottom - kDemoIMURowHeight * float(row + 1); };
    for (int32_t row = 0; row < kDemoIMURows; ++row)
        place(b.Clip(plate), kDemoIMURowLeft, rowTop(row), "p" + std::to_string(row));
    for (int32_t row = 0; row < kDemoIMURows; ++row)
        place(b.Clip(highlight), kDemoIMURowLeft, rowTop(row), "h" + std::to_string(row));
    for (const char* set : kIMUTextSets) {
        for (int32_t row = 0; row < kDemoIMURows; ++row) {
            ScreenMovieElement e;
            e.font = kDemoIMUFontSize;
            e.colour = 0xFFFFFFFFu;
            const int32_t field = b.Text(e, kDemoIMURowWidth - kIMUTextInset, kDemoIMURowHeight);
            b.Movie().characters[size_t(field)].initialText = "";
            b.Movie().characters[size_t(field)].variable = std::string("t") + set + std::to_string(row);
            place(field, kDemoIMURowLeft + kIMUTextInset, rowTop(row) + 2.0f, std::string(set) + std::to_string(row));
        }
    }
    for (const char* callback : {"IMU_ShowCallback", "IMU_RefreshCallback", "IMU_HideCallback"})
        place(b.Add(AnswerClip(callback)), 0.0f, 0.0f, AnswerClipName(callback));

    // Hidden, with no level, until the game shows one.
    const std::string state = SetOnScreen("n", Push("i:0")) + SetOnScreen("hl", Push("i:0")) +
                              SetOnScreen("g", Push("i:0")) + SetOnScreen("_visible", Push("b:0"));
    first.push_back(KelWriterControl::DoAction(state + FunctionsListing() +
                                               ScreenRegistrationListing(kIMUCode, placed, "", true)));
    return b.Write(files);
}
