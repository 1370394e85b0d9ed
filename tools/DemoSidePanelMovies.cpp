#include "tools/DemoSidePanelMovies.h"

#include "tools/ScreenMovieBuilder.h"

#include <array>
#include <string>
#include <utility>

using namespace screen_listing;

namespace {

constexpr uint32_t kSidePanelPlate = 0xC0182030u;
constexpr uint32_t kSidePanelTrack = 0xFF303840u;
constexpr uint32_t kSidePanelRed = 0xFFD02020u;
constexpr uint32_t kSidePanelGold = 0xFFD0A020u;
constexpr uint32_t kSidePanelText = 0xFFFFFFFFu;
// The text sets a field of words is shown in, in turn: a field asks the
// game again only when its text changes.
constexpr const char* kSidePanelTextSets[] = {"a", "b"};

// The lines pushing a clip by its path from the root: code, then children.
std::string SidePanelClip(const std::string& code, std::initializer_list<std::string> path = {})
{
    std::string listing = GetVar("_level0") + GetMember(code);
    for (const std::string& child : path) listing += GetMember(child);
    return listing;
}

// object.member := the value the lines push.
std::string SidePanelSet(const std::string& object, const std::string& member, const std::string& value)
{
    return object + Push(Quoted(member)) + value + " SetMember\n";
}

// object.gotoAndStop(the label the lines push).
std::string SidePanelGoto(const std::string& object, const std::string& label)
{
    return label + Push("i:1") + object + Push(Quoted("gotoAndStop")) + " CallMethod\n Pop\n";
}

// The label prefix followed by the number the lines push.
std::string SidePanelLabel(const std::string& prefix, const std::string& number)
{
    return Push(Quoted(prefix)) + number + " ToNumber\n ToString\n StringAdd\n";
}

std::string SidePanelCallRoot(const std::string& name, const std::string& argument)
{
    return argument + Push("i:1") + GetVar("_level0") + Push(Quoted(name)) + " CallMethod\n Pop\n";
}

// The clips the host draws in, by name, with the kind it draws.
std::string SidePanelTyped(const std::string& code, const std::vector<std::string>& names, const char* type)
{
    std::string listing;
    for (const std::string& name : names) listing += SidePanelSet(SidePanelClip(code, {name}), "_type", Push(Quoted(type)));
    return listing;
}

// Places characters on a timeline's frame; the named ones are kept for the
// root's registry, under the parent clip when one is given.
struct SidePanelPlacer {
    KelWriterFrame& frame;
    std::vector<ScreenMoviePlacement>& placed;
    std::string parent;

    void operator()(int32_t character, float x, float y, const std::string& name = "") const
    {
        ScreenMoviePlacement p;
        p.parent = parent;
        p.place = ScreenMovieBuilder::Placed(int32_t(frame.size()) + 1, character, x, y, name);
        frame.push_back(p.place);
        if (!name.empty()) placed.push_back(std::move(p));
    }
};

// Takes off what a timeline holds at the depth.
KelWriterControl SidePanelRemove(int32_t depth)
{
    KelWriterControl remove;
    remove.eType = KelControlType_RemoveObject2;
    remove.nValue = depth;
    return remove;
}

// A clip whose frame k, labelled prefix + k, shows shapes[k] over base (or
// base alone for -1). Each frame takes its shape off and places its own,
// so a jump to any frame shows that frame's shape alone.
int32_t SidePanelFrames(ScreenMovieBuilder& b, const std::string& prefix, int32_t base, const std::vector<int32_t>& shapes)
{
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    for (size_t k = 0; k < shapes.size(); ++k) {
        KelWriterFrame frame = {KelWriterControl::Label(prefix + std::to_string(k))};
        if (k == 0 && base >= 0) frame.push_back(ScreenMovieBuilder::Placed(1, base, 0.0f, 0.0f));
        if (k > 0) frame.push_back(SidePanelRemove(2));
        if (shapes[k] >= 0) frame.push_back(ScreenMovieBuilder::Placed(2, shapes[k], 0.0f, 0.0f));
        frame.push_back(KelWriterControl::DoAction(" Stop\n"));
        clip.frames.push_back(std::move(frame));
    }
    return b.Add(std::move(clip));
}

// 0xAARRGGBB from a to b at t in 0..1.
uint32_t SidePanelMix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0xFF000000u;
    for (int32_t shift : {16, 8, 0}) {
        const float from = float((a >> shift) & 0xFF), to = float((b >> shift) & 0xFF);
        out |= uint32_t(from + (to - from) * t + 0.5f) << shift;
    }
    return out;
}

// A field of words asked of the game under name, shown in two fields at
// one place used in turn; its variables are name + "a" and name + "b" on
// the screen's clip.
void SidePanelWords(ScreenMovieBuilder& b, KelWriterFrame& frame, const std::string& name, float x, float y, float w,
                    float font)
{
    for (const char* set : kSidePanelTextSets) {
        ScreenMovieElement e;
        e.font = font;
        e.colour = kSidePanelText;
        const int32_t field = b.Text(e, w, font + 4.0f);
        b.Movie().characters[size_t(field)].variable = name + set;
        frame.push_back(ScreenMovieBuilder::Placed(int32_t(frame.size()) + 1, field, x, y));
    }
}

// The words asked for again: the set not in use takes them, the other
// empties. The screen's turn variable says which set has them.
std::string SidePanelAskAgain(const std::string& code, const std::vector<std::string>& names,
                              const std::string& turn)
{
    const std::string screen = SidePanelClip(code);
    std::string listing = SidePanelSet(screen, turn, Push("i:1") + screen + GetMember(turn) + " Subtract\n");
    listing += screen + GetMember(turn) + Push("i:0") + " Equals2\n BranchIfFalse " + turn + "B\n";
    for (int32_t taking = 0; taking < 2; ++taking) {
        for (const std::string& name : names) {
            for (int32_t set = 0; set < 2; ++set) {
                const std::string words = set == taking ? "getloc:" + name : "";
                listing += SidePanelSet(screen, name + kSidePanelTextSets[set], Push(Quoted(words)));
            }
        }
        listing += taking == 0 ? " BranchAlways " + turn + "E\n " + turn + "B:\n" : " " + turn + "E:\n";
    }
    return listing;
}

// ---- The mood panel.

constexpr const char* kHUDCode = "HUD";
constexpr float kHUDPanelX = 516.0f, kHUDPanelY = 40.0f, kHUDPanelW = 118.0f, kHUDPanelH = 80.0f;
constexpr float kHUDMeterX = 520.0f, kHUDMeterY = 104.0f, kHUDMeterW = 110.0f, kHUDMeterH = 10.0f;
constexpr float kHUDDialX = 588.0f, kHUDDialY = 46.0f, kHUDDialSize = 36.0f;
constexpr float kHUDMoonX = 588.0f, kHUDMoonY = 86.0f, kHUDMoonSize = 14.0f;
constexpr float kHUDCloudX = 608.0f, kHUDCloudY = 88.0f;
constexpr float kHUDWarningY = 124.0f;
constexpr int32_t kHUDMeterSteps = 16;
constexpr int32_t kHUDMoonPhases = 8;
// Degrees the hand turns a five-minute step: a whole turn a day.
constexpr float kHUDDialDegreesPerStep = 1.25f;

int32_t HUDMeter(ScreenMovieBuilder& b)
{
    std::vector<int32_t> fills;
    for (int32_t step = 0; step < kHUDMeterSteps; ++step) {
        const float t = float(step) / float(kHUDMeterSteps - 1);
        fills.push_back(b.Rectangle(kHUDMeterW * float(step + 1) / float(kHUDMeterSteps), kHUDMeterH,
                                    SidePanelMix(0xFFE03020u, 0xFF30D040u, t)));
    }
    return SidePanelFrames(b, "s", b.Rectangle(kHUDMeterW, kHUDMeterH, kSidePanelTrack), fills);
}

// New, waxing to full from the right, then waning from the right.
int32_t HUDMoon(ScreenMovieBuilder& b)
{
    std::vector<int32_t> lit;
    const float quarter = kHUDMoonSize / 4.0f;
    for (int32_t phase = 0; phase < kHUDMoonPhases; ++phase) {
        if (phase == 0) {
            lit.push_back(-1);
        } else if (phase <= 4) {
            const float w = quarter * float(phase);
            lit.push_back(b.Rectangle(w, kHUDMoonSize, 0xFFF0F0E0u, kHUDMoonSize - w, 0.0f));
        } else {
            lit.push_back(b.Rectangle(quarter * float(8 - phase), kHUDMoonSize, 0xFFF0F0E0u));
        }
    }
    return SidePanelFrames(b, "m", b.Rectangle(kHUDMoonSize, kHUDMoonSize, 0xFF202838u), lit);
}

// The dial's face with its hand "n" turning about the face's middle.
int32_t HUDDial(ScreenMovieBuilder& b)
{
    const float half = kHUDDialSize / 2.0f;
    const int32_t hand = b.Clip(b.Rectangle(2.0f, half - 2.0f, 0xFFFFE060u, -1.0f, -(half - 2.0f)));
    KelWriterCharacter dial = KelWriterCharacter::Of(KelCharacterType_Sprite);
    dial.frames = {{ScreenMovieBuilder::Placed(1, b.Rectangle(kHUDDialSize, kHUDDialSize, 0xFF28406Cu), 0.0f, 0.0f),
                    ScreenMovieBuilder::Placed(2, hand, half, half, "n")}};
    return b.Add(std::move(dial));
}

std::string HUDFunctions()
{
    const std::string screen = SidePanelClip(kHUDCode);
    const std::string cloudy = SidePanelSet(SidePanelClip(kHUDCode, {"HUD_cloud"}), "_visible",
                                            GetVar("extern") + GetMember("HUD_cloudy") + Push("s:\"1\"") +
                                                " StringEquals\n");
    const std::string warning = SidePanelClip(kHUDCode, {"HUD_warning"});
    return RootFunction("hudShow", "", SidePanelSet(screen, "_visible", Push("b:1"))) +
           RootFunction("hudHide", "", SidePanelSet(screen, "_visible", Push("b:0"))) +
           RootFunction("hudMeter", "v", SidePanelGoto(SidePanelClip(kHUDCode, {"HUD_meter_swf"}),
                                                       SidePanelLabel("s", GetVar("v")))) +
           RootFunction("hudMoon", "v", SidePanelGoto(SidePanelClip(kHUDCode, {"HUD_moon_swf"}),
                                                      SidePanelLabel("m", GetVar("v")))) +
           RootFunction("hudTod", "v",
                        SidePanelSet(SidePanelClip(kHUDCode, {"HUD_tod_swf", "n"}), "_rotation",
                                     GetVar("v") + " ToNumber\n" + Push("f:1.25") + " Multiply\n") +
                            cloudy) +
           RootFunction("hudResetWarning", "on",
                        SidePanelSet(warning, "_visible", GetVar("on") + Push("s:\"1\"") + " StringEquals\n") +
                            SidePanelAskAgain(kHUDCode, {"HUD_warning_text"}, "wt"));
}

// ---- The motives panel.

constexpr const char* kMOTCode = "MOT";
constexpr const char* kMOTPanel = "MOT_panel";
constexpr int32_t kMOTBars = 8;
constexpr int32_t kMOTBarValues = 11;
constexpr int32_t kMOTBarFrames = 34;
constexpr float kMOTIconSize = 28.0f;
constexpr float kMOTBarX = 32.0f, kMOTBarW = 30.0f, kMOTBarH = 10.0f;
// A bar stands 15 above its icon; its plate is drawn level with the icon.
constexpr float kMOTBarDrop = 15.0f + 9.0f;
constexpr float kMOTRowHeight = 36.0f;
// Each bar's icon colour, by bar: social, bladder, hygiene, hunger, fun,
// energy, comfort, room.
constexpr uint32_t kMOTIconColours[kMOTBars] = {0xFFE080C0u, 0xFFE0E040u, 0xFF40C0E0u, 0xFFE09040u,
                                                0xFFC060E0u, 0xFF60E060u, 0xFF8080E0u, 0xFFA0A0A0u};

int32_t MOTIcon(ScreenMovieBuilder& b, int32_t bar)
{
    KelWriterCharacter icon = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterFrame normal = {KelWriterControl::Label("a0"),
                             ScreenMovieBuilder::Placed(1, b.Rectangle(kMOTIconSize, kMOTIconSize, kMOTIconColours[bar]),
                                                        0.0f, 0.0f)};
    if (bar == kMOTBars - 1) {
        ScreenMovieElement e;
        e.font = 8.0f;
        e.colour = 0xFF000000u;
        e.text = "getloc:MOT_icon_text7";
        normal.push_back(ScreenMovieBuilder::Placed(3, b.Text(e, kMOTIconSize, 12.0f), 1.0f, 9.0f));
    }
    normal.push_back(KelWriterControl::DoAction(" Stop\n"));
    KelWriterFrame alarm = {KelWriterControl::Label("a1"), SidePanelRemove(1),
                            ScreenMovieBuilder::Placed(1, b.Rectangle(kMOTIconSize, kMOTIconSize, kSidePanelRed), 0.0f,
                                                       0.0f),
                            KelWriterControl::DoAction(" Stop\n")};
    icon.frames = {std::move(normal), std::move(alarm)};
    return b.Add(std::move(icon));
}

// The bars' plates by frame, shared by every bar: the value's plate in its
// row's colour, none for 0.
std::vector<int32_t> MOTBarPlates(ScreenMovieBuilder& b)
{
    const uint32_t rows[] = {kDemoMOTRisingColour, kDemoMOTFallingColour, kDemoMOTSteadyColour};
    std::vector<int32_t> plates;
    for (int32_t frame = 0; frame < kMOTBarFrames; ++frame) {
        const int32_t row = frame / kMOTBarValues, value = frame % kMOTBarValues;
        if (row >= 3 || value == 0) {
            plates.push_back(-1);
            continue;
        }
        plates.push_back(b.Rectangle(kMOTBarW * float(value) / float(kMOTBarValues - 1), kMOTBarH,
                                     rows[size_t(row)], kMOTBarX, kMOTBarDrop));
    }
    return plates;
}

// ---- The relationship panel.

constexpr const char* kRSPCode = "RSP";
constexpr int32_t kRSPHeads = 8;
constexpr float kRSPPanelX = 124.0f, kRSPPanelY = 372.0f, kRSPPanelW = 508.0f, kRSPPanelH = 72.0f;
constexpr float kRSPFrameInset = 3.0f;

std::string RSPHead(int32_t i)
{
    return "RSP_shdr" + std::to_string(i);
}

// Shows the first n heads, asks for the texts again and frames the head the
// panel highlights.
std::string RSPLayoutListing()
{
    std::string listing;
    for (int32_t i = 0; i < kRSPHeads; ++i)
        listing += SidePanelSet(SidePanelClip(kRSPCode, {RSPHead(i)}), "_visible",
                                Push("i:" + std::to_string(i)) + GetVar("n") + " ToNumber\n LessThan2\n");
    std::vector<std::string> texts;
    for (int32_t i = 0; i < kRSPHeads; ++i) {
        texts.push_back("RSP_rel" + std::to_string(i));
        texts.push_back("RSP_pu" + std::to_string(i));
    }
    listing += SidePanelAskAgain(kRSPCode, texts, "rt");
    const std::string frame = SidePanelClip(kRSPCode, {"RSP_hilite_box"});
    listing += " Push s:\"h\"\n" + GetVar("extern") + GetMember("RSP_hilite") + " ToNumber\n DefineLocal\n";
    listing += SidePanelSet(frame, "_visible", GetVar("h") + GetVar("n") + " ToNumber\n LessThan2\n");
    listing += SidePanelSet(frame, "_x",
                            GetVar("h") + Push("f:" + std::to_string(kDemoRSPHeadStep)) + " Multiply\n" +
                                Push("f:" + std::to_string(kDemoRSPHeadLeft - kRSPFrameInset)) + " Add2\n");
    return listing;
}

std::string RSPFunctions()
{
    const std::string screen = SidePanelClip(kRSPCode);
    const std::string layout = SidePanelCallRoot("rspLayout", GetVar("n"));
    return RootFunction("rspLayout", "n", RSPLayoutListing()) +
           RootFunction("rspShow", "n, a, b", SidePanelSet(screen, "_visible", Push("b:1")) + layout) +
           RootFunction("rspRefresh", "n", layout) +
           RootFunction("rspHide", "", SidePanelSet(screen, "_visible", Push("b:0"))) +
           RootFunction("rspSetAlpha", "a", SidePanelSet(screen, "_alpha", GetVar("a") + " ToNumber\n"));
}

}  // namespace

WriteStatus BuildDemoHUDFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kHUDCode);
    std::vector<ScreenMoviePlacement> placed;
    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    const SidePanelPlacer place{first, placed, ""};
    place(b.Clip(b.Rectangle(kHUDPanelW, kHUDPanelH, kSidePanelPlate)), kHUDPanelX, kHUDPanelY, "HUD_bkg");
    place(b.Clip(b.Rectangle(kDemoHUDHeadSize, kDemoHUDHeadSize, kSidePanelTrack)), kDemoHUDHeadLeft, kDemoHUDHeadTop,
          "HUD_icon");
    place(HUDDial(b), kHUDDialX, kHUDDialY, "HUD_tod_swf");
    place(HUDMoon(b), kHUDMoonX, kHUDMoonY, "HUD_moon_swf");
    place(b.Clip(b.Rectangle(20.0f, 10.0f, 0xFFC8C8D0u)), kHUDCloudX, kHUDCloudY, "HUD_cloud");
    place(HUDMeter(b), kHUDMeterX, kHUDMeterY, "HUD_meter_swf");

    KelWriterCharacter warning = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterFrame warned = {
        ScreenMovieBuilder::Placed(1, b.Rectangle(kHUDPanelW, 22.0f, kSidePanelRed), 0.0f, 0.0f),
        ScreenMovieBuilder::Placed(2, b.Clip(b.Rectangle(18.0f, 18.0f, kSidePanelTrack)), 2.0f, 2.0f,
                                   "HUD_warning_icon")};
    warning.frames = {std::move(warned)};
    place(b.Add(std::move(warning)), kHUDPanelX, kHUDWarningY, "HUD_warning");
    SidePanelWords(b, first, "HUD_warning_text", kHUDPanelX + 24.0f, kHUDWarningY + 4.0f, 90.0f, 12.0f);

    const std::string start =
        SidePanelTyped(kHUDCode, {"HUD_icon"}, "CCRCB") +
        SidePanelSet(SidePanelClip(kHUDCode, {"HUD_warning", "HUD_warning_icon"}), "_type", Push(Quoted("CCR2D"))) +
        SidePanelSet(SidePanelClip(kHUDCode, {"HUD_warning"}), "_visible", Push("b:0")) +
        SidePanelSet(SidePanelClip(kHUDCode), "wt", Push("i:0")) +
        SidePanelCallRoot("hudMeter", GetVar("extern") + GetMember("HUD_meter")) +
        SidePanelCallRoot("hudTod", GetVar("extern") + GetMember("HUD_tod")) +
        SidePanelCallRoot("hudMoon", GetVar("extern") + GetMember("HUD_moon"));
    first.push_back(KelWriterControl::DoAction(HUDFunctions() + ScreenRegistrationListing(kHUDCode, placed, "", false) +
                                               start + " Stop\n"));
    return b.Write(files);
}

WriteStatus BuildDemoMOTFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kMOTCode);
    std::vector<ScreenMoviePlacement> placed;

    KelWriterFrame panel;
    const SidePanelPlacer inPanel{panel, placed, kMOTPanel};
    // The background is sized by the panel: a plate a hundred high that its
    // height scales, laid out for all eight rows to start with.
    inPanel(b.Clip(b.Rectangle(70.0f, 100.0f, kSidePanelPlate)), -6.0f, -2.0f * kMOTRowHeight, "MOT_bkg");
    const int32_t track = b.Rectangle(kMOTBarW, kMOTBarH, kSidePanelTrack, kMOTBarX, kMOTBarDrop);
    const std::vector<int32_t> plates = MOTBarPlates(b);
    for (int32_t bar = 0; bar < kMOTBars; ++bar) {
        const float y = kMOTRowHeight * float(bar);
        inPanel(MOTIcon(b, bar), 0.0f, y, "MOT_icon" + std::to_string(bar));
        inPanel(SidePanelFrames(b, "a", track, plates), 0.0f, y - 15.0f, "MOT_bar" + std::to_string(bar));
    }
    const int32_t empty = b.Add(KelWriterCharacter::Of(KelCharacterType_Sprite));
    b.Movie().characters[size_t(empty)].frames = {{}};
    inPanel(empty, 0.0f, 0.0f, "MOT_short_text_container");
    KelWriterCharacter container = KelWriterCharacter::Of(KelCharacterType_Sprite);
    container.frames = {std::move(panel)};
    const int32_t containerId = b.Add(std::move(container));

    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    ScreenMoviePlacement p;
    p.place = ScreenMovieBuilder::Placed(1, containerId, kDemoMOTLeft, kDemoMOTTop, kMOTPanel);
    first.push_back(p.place);
    placed.insert(placed.begin(), std::move(p));
    const std::string screen = SidePanelClip(kMOTCode);
    first.push_back(KelWriterControl::DoAction(SidePanelSet(screen, "_visible", Push("b:0")) +
                                               SidePanelSet(screen, "_alpha", Push("i:0")) +
                                               ScreenRegistrationListing(kMOTCode, placed, "")));
    return b.Write(files);
}

WriteStatus BuildDemoRSPFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b(kRSPCode);
    std::vector<ScreenMoviePlacement> placed;
    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    const SidePanelPlacer place{first, placed, ""};
    place(b.Clip(b.Rectangle(kRSPPanelW, kRSPPanelH, kSidePanelPlate)), kRSPPanelX, kRSPPanelY, "RSP_bkg");
    const float frameSize = kDemoRSPHeadSize + 2.0f * kRSPFrameInset;
    place(b.Clip(b.Rectangle(frameSize, frameSize, kSidePanelGold)), kDemoRSPHeadLeft - kRSPFrameInset,
          kDemoRSPHeadTop - kRSPFrameInset, "RSP_hilite_box");
    std::vector<std::string> heads;
    for (int32_t i = 0; i < kRSPHeads; ++i) {
        const float x = kDemoRSPHeadLeft + kDemoRSPHeadStep * float(i);
        place(b.Clip(b.Rectangle(kDemoRSPHeadSize, kDemoRSPHeadSize, kSidePanelTrack)), x, kDemoRSPHeadTop, RSPHead(i));
        heads.push_back(RSPHead(i));
        SidePanelWords(b, first, "RSP_rel" + std::to_string(i), x, kDemoRSPHeadTop + kDemoRSPHeadSize + 2.0f, 56.0f,
                       10.0f);
        SidePanelWords(b, first, "RSP_pu" + std::to_string(i), x, kDemoRSPHeadTop + kDemoRSPHeadSize + 14.0f, 60.0f,
                       8.0f);
    }
    const std::string screen = SidePanelClip(kRSPCode);
    const std::string start = SidePanelTyped(kRSPCode, heads, "CCR2D") + SidePanelSet(screen, "rt", Push("i:0")) +
                              SidePanelSet(screen, "_visible", Push("b:0")) +
                              SidePanelSet(SidePanelClip(kRSPCode, {"RSP_hilite_box"}), "_visible", Push("b:0"));
    first.push_back(KelWriterControl::DoAction(RSPFunctions() + ScreenRegistrationListing(kRSPCode, placed, "", false) +
                                               start + " Stop\n"));
    return b.Write(files);
}
