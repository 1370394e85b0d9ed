/*
 * Writes the main menu and credits movies by hand, as placed shapes plus script listings assembled
 * from small string helpers. FrontEndScreen gathers what goes on the first frame, and its Write
 * closes that frame with the registration and the screen's own script. The scripts keep their
 * state as members of the screen's clip under "_level0" (the menu's focus and choices, the
 * credits' frame count and ended flag) and report to the game by setting extern variables.
 * DemoFrontEndRows holds menu and credits texts.
 */
#include "tools/DemoFrontEndMovies.h"

#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/targets/CRDTarget.h"
#include "tools/ScreenMovieBuilder.h"

#include <iterator>
#include <string>

using namespace screen_listing;

namespace {

constexpr const char* kMMUCode = "MMU";
constexpr const char* kCRDCode = "CRD";
constexpr float kMMULabelInset = 8.0f;
constexpr float kMMULabelFont = 20.0f;
constexpr uint32_t kMMULabelColour = 0xFFFFFFFFu;
constexpr ScreenMoviePlace kMMUPanel{32.0f, 40.0f};
constexpr float kMMUPanelWidth = 212.0f, kMMUPanelHeight = 360.0f;
constexpr ScreenMoviePlace kMMULogo{48.0f, 60.0f};
constexpr float kMMULogoWidth = 180.0f, kMMULogoHeight = 100.0f;
// The choice each button reports, top to bottom.
constexpr const char* kMMUChoices[] = {"0", "2", "1"};
// The button count follows the array, but the script that builds "choices" names its three
// elements and their count by hand, so a fourth choice needs an edit there too.
constexpr int32_t kMMUButtons = int32_t(std::size(kMMUChoices));
// The key code the runtime gives the player's select ('x') in a listener.
constexpr int32_t kMMUSelectKeyCode = 'X';
// The photo starts at the screen's right edge, x 640, so none of it is in the picture, and the
// script hides it as well.
constexpr ScreenMoviePlace kCRDPhoto{640.0f, 24.0f};
constexpr float kCRDPhotoWidth = 160.0f, kCRDPhotoHeight = 120.0f;
constexpr float kScreenWidth = 640.0f, kScreenHeight = 448.0f;

// The type of a clip the host draws itself: a picture, or a callback.
constexpr const char* kPictureType = "CCR2D";
constexpr const char* kUserDrawType = "CCRCB";

std::string Member(const std::string& code, const std::string& member)
{
    return GetVar("_level0") + GetMember(code) + GetMember(member);
}

// The lines that jump to skip while the screen is hidden or has its input
// off (suspended, or told it does not take input).
std::string SkipUnlessActive(const std::string& code, const std::string& skip)
{
    // Only the jumps are written here: the caller must put the label skip after the code being
    // guarded. For the menu the two flags tested are "MMUh" and "MMUs" in the root's "quiet".
    std::string listing = Member(code, "_visible") + " BranchIfFalse " + skip + "\n";
    for (const char* why : {"h", "s"})
        listing += GetVar("_level0") + GetMember("quiet") + GetMember(code + why) + " BranchIfTrue " + skip + "\n";
    return listing;
}

std::string SetScreenMember(const std::string& code, const std::string& member, const std::string& value)
{
    // SetMember takes object, name and value in that order, so value must be a listing that leaves
    // exactly one value on the stack.
    return GetVar("_level0") + GetMember(code) + Push(Quoted(member)) + value + " SetMember\n";
}

std::string Read(const std::string& variable)
{
    // The value is popped unused: the read itself is the point, and without the pop it would stay
    // on the stack.
    return GetVar("extern") + GetMember(variable) + " Pop\n";
}

std::string MMUButtonName(int32_t i)
{
    return "b0_" + std::to_string(i);
}

float MMUButtonTop(int32_t i)
{
    return kDemoMMUButtonTop + float(i) * kDemoMMUButtonPitch;
}

// The choice of the focused button, pushed.
std::string MMUFocusedChoice()
{
    // Looks up choices[focus]. The row and its choice are different numbers: focus 1 gives "2" and
    // focus 2 gives "1".
    return Member(kMMUCode, "choices") + Member(kMMUCode, "focus") + " GetMember\n";
}

std::string MMURollOver(int32_t i)
{
    // The button number makes the label different for each button. A skipped roll-over changes
    // nothing: the focus stays, the opening plate stays and no highlight is reported.
    const std::string skip = "mmuRoll" + std::to_string(i);
    return SkipUnlessActive(kMMUCode, skip) + SetScreenMember(kMMUCode, "focus", Push("i:" + std::to_string(i))) +
           GetVar("_level0") + GetMember(kMMUCode) + GetMember("MMU_start") + Push(Quoted("_visible") + " b:0") +
           " SetMember\n" + SetExtern("MMU_Highlight", Push(Quoted(kMMUChoices[i]))) + skip + ":\n";
}

// The select, heard by a key listener: every listener hears each key,
// while a key condition would take the key from the screens after it.
std::string MMUSelectListener()
{
    // A call takes its argument count, then the object, then the method name, so the 0 goes under
    // "Key" for getCode. Another key and an inactive screen both jump to the same label, past the
    // write of the choice.
    const std::string body = Push("i:0 " + Quoted("Key")) + " GetVariable\n" + Push(Quoted("getCode")) +
                             " CallMethod\n" + Push("i:" + std::to_string(kMMUSelectKeyCode)) +
                             " Equals2\n BranchIfFalse mmuKeyDone\n" + SkipUnlessActive(kMMUCode, "mmuKeyDone") +
                             SetExtern("MMU_Choice", MMUFocusedChoice()) + " mmuKeyDone:\n";
    // The listener is an empty object kept in the screen's "keys" member and given an onKeyDown
    // function. It is then pushed as the one argument of Key.addListener, beneath the count 1, and
    // the call's result is popped to leave the stack as it was.
    return SetScreenMember(kMMUCode, "keys", Push("i:0") + " InitObject\n") + Member(kMMUCode, "keys") +
           Push(Quoted("onKeyDown")) + " DefineFunction ()\n" + body + " EndFunction\n SetMember\n" +
           Member(kMMUCode, "keys") + Push("i:1 " + Quoted("Key")) + " GetVariable\n" + Push(Quoted("addListener")) +
           " CallMethod\n Pop\n";
}

// The pointer's row highlights that row's choice.
std::string MMUSelectFunction()
{
    // The row goes through ToNumber before it is stored, because "focus" serves as an array index
    // afterwards. Storing it first lets MMUFocusedChoice read the new row: row 2 reports "1".
    const std::string body = SkipUnlessActive(kMMUCode, "mmuSelDone") +
                             SetScreenMember(kMMUCode, "focus", GetVar("r") + " ToNumber\n") +
                             SetExtern("MMU_Highlight", MMUFocusedChoice()) + " mmuSelDone:\n";
    return RootFunction("mmuSel", "c, r", body);
}

std::string MMUShowFunction(const char* name, bool shown)
{
    // Hiding the menu also stops its input, as SkipUnlessActive tests this same member; the focus
    // is kept for when it is shown again.
    return RootFunction(name, "", SetScreenMember(kMMUCode, "_visible", Push(shown ? "b:1" : "b:0")));
}

// A screen's main timeline: what it places on its first frame, the named
// elements kept for the root's registration.
class FrontEndScreen {
public:
    explicit FrontEndScreen(const char* code) : b(code), first(b.Movie().characters[0].frames[0]) {}
    void Place(int32_t character, ScreenMoviePlace at, const std::string& name)
    {
        ScreenMoviePlacement p;
        // Depths count up from 1 in the order of the calls, so whatever is placed later covers
        // what was placed earlier.
        p.place = ScreenMovieBuilder::Placed(int32_t(first.size()) + 1, character, at.x, at.y, name);
        first.push_back(p.place);
        // An element without a name is still drawn but is left out of the registration. The move
        // comes last, after the frame has taken its copy of the place.
        if (!name.empty()) placed.push_back(std::move(p));
    }
    // The first frame's script, after the registration, then the files.
    WriteStatus Write(const std::string& loaded, std::vector<BigMemberFile>& files)
    {
        // Call this once, after the last Place: the registration lists only what has been placed
        // by now. The registration runs before the screen's own script, and Stop comes at the very
        // end.
        first.push_back(KelWriterControl::DoAction(
            ScreenRegistrationListing(b.Code(), placed, "", false) + loaded + " Stop\n"));
        return b.Write(files);
    }

    ScreenMovieBuilder b;

private:
    // Refers into b, and members are built in the order they are declared, so b must stay declared
    // above it. A copy of this object would still add to the first one's frame.
    KelWriterFrame& first;
    std::vector<ScreenMoviePlacement> placed;
};

}  // namespace

WriteStatus BuildDemoMMUFiles(const char*, std::vector<BigMemberFile>& files)
{
    FrontEndScreen screen(kMMUCode);
    ScreenMovieBuilder& b = screen.b;
    const auto place = [&screen](int32_t character, ScreenMoviePlace at, const std::string& name) {
        screen.Place(character, at, name);
    };
    place(b.Clip(b.Rectangle(kMMUPanelWidth, kMMUPanelHeight, kDemoMMUPanelColour)), kMMUPanel, "MMU_panel");
    place(b.Clip(b.Rectangle(kMMULogoWidth, kMMULogoHeight, kDemoMMUPanelColour)), kMMULogo, "MMU_voksLogo");
    for (int32_t i = 0; i < kMMUButtons; ++i) {
        KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
        // The first record is the plain plate and also the area that counts as a hit; the second
        // is the selected plate, shown while the pointer is over the button or pressing it.
        button.buttonRecords = {
            {KelCharacterButtonRecordState_Up | KelCharacterButtonRecordState_HitTest,
             b.Rectangle(kDemoMMUButtonWidth, kDemoMMUButtonHeight, kScreenMovieOptionColour), 1},
            {KelCharacterButtonRecordState_Over | KelCharacterButtonRecordState_Down,
             b.Rectangle(kDemoMMUButtonWidth, kDemoMMUButtonHeight, kScreenMovieSelectedColour), 1}};
        // The focus arriving is the button's roll-over.
        button.conditions.push_back({1, MMURollOver(i)});
        place(b.Add(std::move(button)), {kDemoMMUButtonLeft, MMUButtonTop(i)}, MMUButtonName(i));
    }
    // The menu opens on continue: its plate shows highlighted until the
    // focus first arrives.
    place(b.Clip(b.Rectangle(kDemoMMUButtonWidth, kDemoMMUButtonHeight, kScreenMovieSelectedColour)),
          {kDemoMMUButtonLeft, MMUButtonTop(0)}, "MMU_start");
    // The labels need a loop of their own after "MMU_start": placed with their buttons, the first
    // would be covered by that plate. The panel and logo take depths 1 and 2, the buttons 3 to 5,
    // the opening plate 6 and the labels 7 to 9.
    for (int32_t i = 0; i < kMMUButtons; ++i) {
        ScreenMovieElement label;
        label.font = kMMULabelFont;
        label.colour = kMMULabelColour;
        label.text = std::string(kUIGetLocPrefix) + "MMU_button_0" + std::to_string(i);
        // The width gives up the inset once, so the text box ends level with the button's right
        // edge. Labels have no name, as no script here addresses them.
        place(b.Text(label, kDemoMMUButtonWidth - kMMULabelInset, kDemoMMUButtonHeight),
              {kDemoMMUButtonLeft + kMMULabelInset, MMUButtonTop(i) + kMMULabelInset}, "");
    }

    std::string loaded;
    for (const char* read : {"MMU_init_choices", "MMU_Shorten_Lot_List", "MMU_widescreen_offset",
                             "MMU_Is_Dev_Menu_Enabled"})
        loaded += Read(read);
    // Turns the logo's rectangle into a clip the host draws as a picture.
    loaded += GetVar("MMU_voksLogo") + Push(Quoted("_type") + " " + Quoted(kPictureType)) + " SetMember\n";
    // Row 0 is focused from the start, so a select pressed before any roll-over still finds a
    // choice, "0".
    loaded += SetScreenMember(kMMUCode, "focus", Push("i:0"));
    // InitArray takes its elements last first.
    loaded += SetScreenMember(kMMUCode, "choices",
                              Push(Quoted(kMMUChoices[2]) + " " + Quoted(kMMUChoices[1]) + " " +
                                   Quoted(kMMUChoices[0]) + " i:3") +
                                  " InitArray\n");
    loaded += MMUSelectListener() + MMUSelectFunction() + MMUShowFunction("mmuHide", false) +
              MMUShowFunction("mmuShow", true);
    for (int32_t i = 0; i < kMMUButtons; ++i) {
        // The key holds left, top, row, 0, width and height, parted by colons, with fractions of a
        // unit cut off. It is built from the same constants as the button, so the two stay in
        // line.
        const std::string key = std::to_string(int32_t(kDemoMMUButtonLeft)) + ":" +
                                std::to_string(int32_t(MMUButtonTop(i))) + ":" + std::to_string(i) + ":0:" +
                                std::to_string(int32_t(kDemoMMUButtonWidth)) + ":" +
                                std::to_string(int32_t(kDemoMMUButtonHeight));
        // All rows go through the one variable, one write after another from the top row down.
        loaded += SetExtern("MMU_rgKey", Push(Quoted(key)));
    }
    return screen.Write(loaded, files);
}

WriteStatus BuildDemoCRDFiles(const char*, std::vector<BigMemberFile>& files)
{
    FrontEndScreen screen(kCRDCode);
    ScreenMovieBuilder& b = screen.b;
    const auto place = [&screen](int32_t character, ScreenMoviePlace at, const std::string& name) {
        screen.Place(character, at, name);
    };
    place(b.Clip(b.Rectangle(kScreenWidth, kScreenHeight, kDemoCRDBackgroundColour)), {}, "CRD_background");
    // The box gives the credits their place; the script below makes it a clip that the host draws
    // by a callback.
    place(b.Clip(b.Rectangle(kDemoCRDBoxWidth, kDemoCRDBoxHeight, kDemoCRDBackgroundColour)),
          {kDemoCRDBoxLeft, kDemoCRDBoxTop}, "CRD_credits_box");
    place(b.Clip(b.Rectangle(kCRDPhotoWidth, kCRDPhotoHeight, kDemoCRDPhotoColour)), kCRDPhoto, "CRD_photo");

    // The flag is what makes the end a single report: once it is set, each later tick leaves at
    // its first test.
    const std::string ended = SetScreenMember(kCRDCode, "ended", Push("b:1")) +
                              SetExtern("CRD_end_credits", Push(Quoted("1")));
    // Each tick counts a frame, then ends the credits if the game has set "CRD_credits_done" to
    // "1" or the count has reached kDemoCreditsFrames. While the count is below that, it jumps
    // past the end; otherwise it falls through into crdEnd. The done test comes first so that the
    // game can end the credits early.
    const std::string tick =
        Member(kCRDCode, "ended") + " BranchIfTrue crdTickDone\n" +
        SetScreenMember(kCRDCode, "frames", Member(kCRDCode, "frames") + " Increment\n") +
        GetVar("extern") + GetMember("CRD_credits_done") + Push(Quoted("1")) + " StringEquals\n" +
        " BranchIfTrue crdEnd\n" + Member(kCRDCode, "frames") + Push("i:" + std::to_string(kDemoCreditsFrames)) +
        " LessThan2\n BranchIfTrue crdTickDone\n crdEnd:\n" + ended + " crdTickDone:\n";
    std::string loaded = Read("CRD_flipbook_mode");
    loaded += GetVar("CRD_credits_box") + Push(Quoted("_type") + " " + Quoted(kUserDrawType)) + " SetMember\n";
    loaded += GetVar("CRD_photo") + Push(Quoted("_visible") + " b:0") + " SetMember\n";
    // The counter and flag are set before the tick function is attached, so its first run has
    // values to work on.
    loaded += SetScreenMember(kCRDCode, "frames", Push("i:0")) + SetScreenMember(kCRDCode, "ended", Push("b:0"));
    // The function belongs to the screen's clip and runs on every frame, though Stop holds the
    // timeline on its first one.
    loaded += GetVar("_level0") + GetMember(kCRDCode) + Push(Quoted("onEnterFrame")) + " DefineFunction ()\n" + tick +
              " EndFunction\n SetMember\n";
    return screen.Write(loaded, files);
}

std::vector<UIStringEntry> DemoFrontEndRows()
{
    std::vector<UIStringEntry> rows = {
        {"front_game_load", u"CONTINUE"},
        {"front_game_new", u"NEW GAME"},
        {"front_credits", u"CREDITS"},
        {"default_player1_last_name", u"ISLANDER"},
    };
    // Each block ends its last line: a block's text runs on into the next
    // one's otherwise. The long lines are split where a blank or a bar lets
    // their first part fit the box.
    const char16_t* const blocks[CRDTarget::kTextBlocks] = {
        u"VOKS\n\nLIFE ON THE ISLANDS\n\n\n",
        u"GAME DESIGN\nTHE VOKS TEAM\n\n",
        u"SIMULATION\nTHE PEOPLE THEIR MOTIVES AND THEIR CHOICES WHERE EVERY OBJECT ADVERTISES WHAT IT GIVES\n\n",
        u"ENGINE\nRESOURCES|GRAPHICS|SOUND\n\n",
        u"MOVIE RUNTIME\nTHE SCREENS AND THEIR MOVIES\n\n",
        u"WORLD\nTHE THREE ISLANDS AND THEIR LOTS\n\n",
        u"PEOPLE\nBODIES CLOTHES AND HEADS\n\n",
        u"ANIMATION\nWALKS IDLES AND SOCIALS\n\n",
        u"CAMERA\nTHE PLAYER CAMERA AND THE DIRECTOR\n\n",
        u"INTERFACE\nMENUS DIALOGS AND THE CURSOR\n\n",
        u"BUILD AND BUY\nOBJECTS WALLS AND HUTS\n\n",
        u"WEATHER\nSUN RAIN AND WIND\n\n",
        u"SOUND\nTHE MENU THEME THE SURF AND THE BIRDS\n\n",
        u"SAVES\nTHE NEIGHBOURHOOD AND ITS GAMES\n\n",
        u"TOOLS\nTHE WRITERS OF THE DEMO DISC\n\n",
        u"TESTS\nEVERY RUN TWICE AND ALIKE\n\n",
        u"PORTING\nTHE HOST AND ITS THREADS\n\n",
        u"PRODUCTION\nTHE VOKS TEAM\n\n",
        u"THANKS\nTO EVERY PLAYER\n\n",
        u"\n\n\n",
    };
    // The keys run from "creditsblock0" upwards in reading order. The array's size is fixed by
    // CRDTarget::kTextBlocks, so a text too many does not compile, while a text too few leaves a
    // null pointer at the end for this loop to pass on.
    for (int32_t i = 0; i < CRDTarget::kTextBlocks; ++i) rows.push_back({"creditsblock" + std::to_string(i), blocks[i]});
    return rows;
}
