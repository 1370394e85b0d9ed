#include "tools/DemoH2DMovie.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "tools/ScreenMovieBuilder.h"

#include <string>
#include <utility>

using namespace screen_listing;

namespace {

constexpr const char* kH2DCode = "H2D";
constexpr const char* kH2DTabs = "H2D_tabs";
// The screen's "cur" when no tab is highlighted.
constexpr int32_t kH2DNoTab = 7;
constexpr uint32_t kH2DGlyphColour = 0xFFFFFFFFu;

struct H2DIndicator {
    const char* name;
    uint32_t colour;
};
// At the top right, one above the other's place: only one shows at once.
constexpr H2DIndicator kH2DIndicators[] = {
    {"H2D_pause_swf", 0xFF40A0FFu},
    {"H2D_fastforward_swf", 0xFF40C040u},
    {"H2D_veryfastforward_swf", 0xFFE08020u},
};
constexpr float kH2DIndicatorX = 592.0f, kH2DIndicatorY = 8.0f;
constexpr float kH2DIndicatorW = 40.0f, kH2DIndicatorH = 24.0f;

std::string H2DScreen()
{
    return GetVar("_level0") + GetMember(kH2DCode);
}

std::string H2DTabsClip()
{
    return H2DScreen() + GetMember(kH2DTabs);
}

std::string H2DSetOn(const std::string& clip, const std::string& member, const std::string& value)
{
    return clip + Push(Quoted(member)) + value + " SetMember\n";
}

std::string H2DHighlight(int32_t tab)
{
    return "h" + std::to_string(tab);
}

// Each tab's highlight shows while it is the screen's "cur".
std::string H2DPaintListing()
{
    std::string listing;
    for (int32_t tab = 0; tab < kDemoH2DTabs; ++tab)
        listing += H2DTabsClip() + GetMember(H2DHighlight(tab)) + Push("s:\"_visible\" i:" + std::to_string(tab)) +
                   H2DScreen() + GetMember("cur") + " Equals2\n SetMember\n";
    return listing;
}

std::string H2DFunctionsListing()
{
    const std::string tabs = H2DTabsClip();
    return RootFunction("hudPaint", "", H2DPaintListing()) +
           RootFunction("hudShowButtons", "", H2DSetOn(tabs, "_visible", Push("b:1"))) +
           RootFunction("hudHideButtons", "", H2DSetOn(tabs, "_visible", Push("b:0"))) +
           RootFunction("hudSetAlpha", "a", H2DSetOn(tabs, "_alpha", GetVar("a") + " ToNumber\n")) +
           RootFunction("hudSel", "c, r",
                        H2DSetOn(H2DScreen(), "cur", GetVar("c") + " ToNumber\n") + CallRoot("hudPaint") +
                            SetExtern("HUD_SetCurrTab", Push("s:\"\"") + H2DScreen() + GetMember("cur") + " Add2\n")) +
           RootFunction("hudDeSelectAll", "",
                        H2DSetOn(H2DScreen(), "cur", Push("i:" + std::to_string(kH2DNoTab))) +
                            CallRoot("hudPaint") + SetExtern("HUD_SetNoTab", Push("s:\"1\"")));
}

// The tab keys the display's pointer mapper takes.
std::string H2DKeysListing()
{
    std::string listing;
    for (int32_t tab = 0; tab < kDemoH2DTabs; ++tab) {
        const int32_t y = kDemoH2DTabTop + kDemoH2DTabStep * tab;
        const std::string key = std::to_string(kDemoH2DTabLeft) + ":" + std::to_string(y) + ":0:" +
                                std::to_string(tab) + ":" + std::to_string(kDemoH2DTabSize) + ":" +
                                std::to_string(kDemoH2DTabSize);
        listing += SetExtern("HUD_rgKey", Push(Quoted(key)));
    }
    return listing;
}

// Select over the pause button pauses; anywhere else it is the display's.
std::string H2DSelectListing(ScreenMovieBuilder& b)
{
    return H2DScreen() + GetMember("cur") + Push("i:0") + " Equals2\n BranchIfFalse notPause\n" +
           b.Writes({"H2D_PAUSE"}) + " BranchAlways selectDone\n notPause:\n" + b.Writes({"H2D_SELECT"}) +
           " selectDone:\n";
}

}  // namespace

WriteStatus BuildDemoH2DFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kH2DCode);
    std::vector<ScreenMoviePlacement> placed;

    // The tabs' column, one clip for the display to show, hide and fade;
    // only it and the indicators are named for the root, the tabs inside
    // by their path.
    KelWriterCharacter column = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterFrame tabsFrame;
    const int32_t plate = b.Rectangle(float(kDemoH2DTabSize), float(kDemoH2DTabSize), kScreenMovieOptionColour);
    const int32_t highlight =
        b.Rectangle(float(kDemoH2DTabSize), float(kDemoH2DTabSize), kScreenMovieSelectedColour);
    const int32_t bar = b.Rectangle(6.0f, 18.0f, kH2DGlyphColour);
    auto inColumn = [&](int32_t character, float y, float x, const std::string& name) {
        KelWriterControl p = ScreenMovieBuilder::Placed(int32_t(tabsFrame.size()) + 1, character, x, y, name);
        tabsFrame.push_back(p);
    };
    for (int32_t tab = 0; tab < kDemoH2DTabs; ++tab) {
        const float y = float(kDemoH2DTabStep * tab);
        inColumn(b.Clip(plate), y, 0.0f, "p" + std::to_string(tab));
        inColumn(b.Clip(highlight), y, 0.0f, H2DHighlight(tab));
    }
    // The pause button's two bars, over the first tab.
    inColumn(b.Clip(bar), 8.0f, 10.0f, "");
    inColumn(b.Clip(bar), 8.0f, 19.0f, "");
    column.frames = {std::move(tabsFrame)};
    const int32_t tabs = b.Add(std::move(column));

    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    auto place = [&](int32_t character, float x, float y, const std::string& name) {
        ScreenMoviePlacement p;
        p.place = ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, character, x, y, name);
        first.push_back(p.place);
        if (!name.empty()) placed.push_back(std::move(p));
    };
    place(tabs, float(kDemoH2DTabLeft), float(kDemoH2DTabTop), kH2DTabs);
    for (const H2DIndicator& indicator : kH2DIndicators)
        place(b.Clip(b.Rectangle(kH2DIndicatorW, kH2DIndicatorH, indicator.colour)), kH2DIndicatorX, kH2DIndicatorY,
              indicator.name);
    // Select and cancel on a button: they reach the display only when no
    // screen over it, the keyboard or a dialog, has taken them. R2 is past
    // the seven bits of key a button's condition holds, and no screen takes
    // it.
    const std::vector<std::pair<int32_t, std::string>> keys = {
        {int32_t('x'), H2DSelectListing(b)},
        {int32_t('t'), b.Press("_CANCEL")},
    };
    place(b.KeyButton(keys), 0.0f, 0.0f, "");
    first.push_back(b.KeyEvents(int32_t(first.size()) + 1, {{KelInputType_PadR2, b.Press("_R2")}}));

    std::string state = H2DSetOn(H2DScreen(), "cur", Push("i:" + std::to_string(kH2DNoTab)));
    for (const H2DIndicator& indicator : kH2DIndicators)
        state += H2DSetOn(H2DScreen() + GetMember(indicator.name), "_visible", Push("b:0"));
    first.push_back(KelWriterControl::DoAction(H2DFunctionsListing() + state + CallRoot("hudPaint") +
                                               ScreenRegistrationListing(kH2DCode, placed, "", false) +
                                               H2DKeysListing() + " Stop\n"));
    return b.Write(files);
}
