/*
 * Holds the root movie's script and builds the screens TRC, G2D, M2M and OPT, along with two lists
 * of texts. TRC and G2D take one path: the layout's tags are read into elements, each element
 * becomes a character with a placement, the placements are sorted into timelines with depths, and
 * a registration script closes the frame. Registration is what lets the root script find elements
 * by name when commands arrive. M2M goes through a screen table, and OPT is put together by hand,
 * with a second frame that keeps its counter fresh.
 */
#include "tools/DemoScreenMovies.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/ui/core/UIScreenLayouts.h"
#include "tools/FlashWriter.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"
#include "tools/ScreenMovieBuilder.h"

#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <string_view>
#include <tuple>

namespace {

// The root's script. Screens register themselves and their elements in
// "els", so a block names an element without knowing which screen holds
// it; "walk" applies a block's values (when asked) and answers the last
// value of each tag, which gives a tween its duration and completion
// variable. A tween keeps its block and sets the end values once its
// duration has passed, counted in the root's 20 ms frames. A size scales
// what it is set on, so a text keeps its box: its glyphs would stretch. An
// action label ("ga", how the dialog service moves its highlight) and an
// animation ("sa") both stop the element at that label. A restore shows a
// screen only when it showed as it was suspended: one its own movie keeps
// hidden (the person switcher between showings) stays hidden. Removing a
// screen forgets that it was suspended or deaf: the screen loaded next
// under its name (the main menu's second life, after a suspended first one
// was taken down under the loading screen) starts taking presses.
constexpr const char* kRootListing = R"( Push s:"els" i:0
 InitObject
 SetVariable
 Push s:"tweens" i:0
 InitArray
 SetVariable
 Push s:"quiet" i:0
 InitObject
 SetVariable
 Push s:"depth" i:1
 SetVariable
 Push s:"props" s:"x" s:"_x" s:"y" s:"_y" s:"w" s:"_width" s:"h" s:"_height" s:"a" s:"_alpha" i:5
 InitObject
 SetVariable
 DefineFunction loadScreen (n)
    Push s:"c" s:"depth"
    GetVariable
    Push s:"n"
    GetVariable
    Push i:2 s:"_root"
    GetVariable
    Push s:"createEmptyMovieClip"
    CallMethod
    DefineLocal
    Push s:"depth" s:"depth"
    GetVariable
    Increment
    SetVariable
    Push s:"n"
    GetVariable
    Push s:".swf"
    StringAdd
    Push i:1 s:"c"
    GetVariable
    Push s:"loadMovie"
    CallMethod
    Pop
 EndFunction
 DefineFunction walk (block, apply)
    Push s:"r" i:0
    InitObject
    DefineLocal
    Push s:"c" u
    DefineLocal
    Push s:"n" s:"block"
    GetVariable
    Push i:1 s:"XML"
    NewObject
    Push s:"firstChild"
    GetMember
    Push s:"firstChild"
    GetMember
    DefineLocal
 walkLoop:
    Push s:"n"
    GetVariable
    Push u
    Equals2
    BranchIfTrue walkDone
    Push s:"t" s:"n"
    GetVariable
    Push s:"nodeName"
    GetMember
    DefineLocal
    Push s:"v" s:"n"
    GetVariable
    Push s:"firstChild"
    GetMember
    Push s:"nodeValue"
    GetMember
    DefineLocal
    Push s:"r"
    GetVariable
    Push s:"t"
    GetVariable
    Push s:"v"
    GetVariable
    SetMember
    Push s:"t"
    GetVariable
    Push s:"id"
    StringEquals
    BranchIfFalse notId
    Push s:"c" s:"els"
    GetVariable
    Push s:"v"
    GetVariable
    GetMember
    SetVariable
    BranchAlways walkNext
 notId:
    Push s:"apply"
    GetVariable
    BranchIfFalse walkNext
    Push s:"t"
    GetVariable
    Push s:"v"
    StringEquals
    BranchIfFalse notVisible
    Push s:"c"
    GetVariable
    Push s:"_visible" s:"v"
    GetVariable
    Push s:"1"
    StringEquals
    SetMember
    BranchAlways walkNext
 notVisible:
    Push s:"t"
    GetVariable
    Push s:"ga"
    StringEquals
    BranchIfTrue action
    Push s:"t"
    GetVariable
    Push s:"sa"
    StringEquals
    BranchIfFalse notAction
 action:
    Push s:"v"
    GetVariable
    Push i:1 s:"c"
    GetVariable
    Push s:"gotoAndStop"
    CallMethod
    Pop
    BranchAlways walkNext
 notAction:
    Push s:"p" s:"props"
    GetVariable
    Push s:"t"
    GetVariable
    GetMember
    DefineLocal
    Push s:"p"
    GetVariable
    Push u
    Equals2
    BranchIfTrue walkNext
    Push s:"c"
    GetVariable
    TypeOf
    Push s:"movieclip"
    StringEquals
    BranchIfTrue walkSet
    Push s:"p"
    GetVariable
    Push s:"_width"
    StringEquals
    BranchIfTrue walkNext
    Push s:"p"
    GetVariable
    Push s:"_height"
    StringEquals
    BranchIfTrue walkNext
 walkSet:
    Push s:"c"
    GetVariable
    Push s:"p"
    GetVariable
    Push s:"v"
    GetVariable
    ToNumber
    SetMember
 walkNext:
    Push s:"n" s:"n"
    GetVariable
    Push s:"nextSibling"
    GetMember
    SetVariable
    BranchAlways walkLoop
 walkDone:
    Push s:"r"
    GetVariable
    Return
 EndFunction
 DefineFunction tween (block)
    Push s:"r" b:0 s:"block"
    GetVariable
    Push i:2 s:"walk"
    CallFunction
    DefineLocal
    Push s:"b" s:"block"
    GetVariable
    Push s:"f" s:"r"
    GetVariable
    Push s:"d"
    GetMember
    ToNumber
    Push i:20
    Divide
    Push s:"cb" s:"r"
    GetVariable
    Push s:"cb"
    GetMember
    Push i:3
    InitObject
    Push i:1 s:"tweens"
    GetVariable
    Push s:"push"
    CallMethod
    Pop
 EndFunction
 Push s:"_root"
 GetVariable
 Push s:"onEnterFrame"
 DefineFunction ()
    Push s:"due" s:"tweens"
    GetVariable
    DefineLocal
    Push s:"tweens" i:0
    InitArray
    SetVariable
    Push s:"i" i:0
    DefineLocal
 tickLoop:
    Push s:"i"
    GetVariable
    Push s:"due"
    GetVariable
    Push s:"length"
    GetMember
    LessThan2
    BranchIfFalse tickDone
    Push s:"t" s:"due"
    GetVariable
    Push s:"i"
    GetVariable
    GetMember
    DefineLocal
    Push s:"t"
    GetVariable
    Push s:"f" s:"t"
    GetVariable
    Push s:"f"
    GetMember
    Decrement
    SetMember
    Push s:"t"
    GetVariable
    Push s:"f"
    GetMember
    Push i:0
    Greater
    BranchIfFalse finish
    Push s:"t"
    GetVariable
    Push i:1 s:"tweens"
    GetVariable
    Push s:"push"
    CallMethod
    Pop
    BranchAlways tickNext
 finish:
    Push b:1 s:"t"
    GetVariable
    Push s:"b"
    GetMember
    Push i:2 s:"walk"
    CallFunction
    Pop
    Push s:"extern"
    GetVariable
    Push s:"t"
    GetVariable
    Push s:"cb"
    GetMember
    Push s:"1"
    SetMember
 tickNext:
    Push s:"i" s:"i"
    GetVariable
    Increment
    SetVariable
    BranchAlways tickLoop
 tickDone:
 EndFunction
 SetMember
 DefineFunction suspend (a, on)
    Push s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"s"
    StringAdd
    Push s:"on"
    GetVariable
    SetMember
    Push s:"on"
    GetVariable
    BranchIfFalse suspendRestore
    Push s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"v"
    StringAdd
    Push s:"_root"
    GetVariable
    Push s:"a"
    GetVariable
    GetMember
    Push s:"_visible"
    GetMember
    SetMember
    Push s:"_root"
    GetVariable
    Push s:"a"
    GetVariable
    GetMember
    Push s:"_visible" b:0
    SetMember
    BranchAlways suspendDone
 suspendRestore:
    Push s:"_root"
    GetVariable
    Push s:"a"
    GetVariable
    GetMember
    Push s:"_visible" s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"v"
    StringAdd
    GetMember
    Push b:0
    Equals2
    Not
    SetMember
 suspendDone:
 EndFunction
 DefineFunction cmdProc (c, a, b)
    Push s:"c"
    GetVariable
    Push s:"LoadWidget"
    StringEquals
    BranchIfFalse notWidget
    Push s:"s" s:"<scid>" i:1 s:"a"
    GetVariable
    Push s:"indexOf"
    CallMethod
    DefineLocal
    Push s:"e" s:"</scid>" i:1 s:"a"
    GetVariable
    Push s:"indexOf"
    CallMethod
    DefineLocal
    Push s:"s"
    GetVariable
    Push i:0
    LessThan2
    BranchIfTrue end
    Push s:"e"
    GetVariable
    Push s:"s"
    GetVariable
    Push i:6
    Add2
    Push i:2 s:"a"
    GetVariable
    Push s:"substring"
    CallMethod
    Push i:1 s:"loadScreen"
    CallFunction
    Pop
    BranchAlways end
 notWidget:
    Push s:"c"
    GetVariable
    Push s:"LoadCustomScreen"
    StringEquals
    BranchIfFalse notCustom
    Push s:"a"
    GetVariable
    Push i:1 s:"loadScreen"
    CallFunction
    Pop
    BranchAlways end
 notCustom:
    Push s:"c"
    GetVariable
    Push s:"RemoveScreen"
    StringEquals
    BranchIfFalse notRemove
    Push i:0 s:"_root"
    GetVariable
    Push s:"a"
    GetVariable
    GetMember
    Push s:"removeMovieClip"
    CallMethod
    Pop
    Push s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"s"
    StringAdd
    Push b:0
    SetMember
    Push s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"h"
    StringAdd
    Push b:0
    SetMember
    Push s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"v"
    StringAdd
    Push u
    SetMember
    Push s:"extern"
    GetVariable
    Push s:"USM_screen_unloaded" s:"a"
    GetVariable
    SetMember
    BranchAlways end
 notRemove:
    Push s:"c"
    GetVariable
    Push s:"SuspendScreen"
    StringEquals
    BranchIfFalse notSuspend
    Push b:1 s:"a"
    GetVariable
    Push i:2 s:"suspend"
    CallFunction
    Pop
    BranchAlways end
 notSuspend:
    Push s:"c"
    GetVariable
    Push s:"RestoreScreen"
    StringEquals
    BranchIfFalse notRestore
    Push b:0 s:"a"
    GetVariable
    Push i:2 s:"suspend"
    CallFunction
    Pop
    BranchAlways end
 notRestore:
    Push s:"c"
    GetVariable
    Push s:"SetHandlesInput"
    StringEquals
    BranchIfFalse notHandles
    Push s:"quiet"
    GetVariable
    Push s:"a"
    GetVariable
    Push s:"h"
    StringAdd
    Push s:"b"
    GetVariable
    Push s:"0"
    StringEquals
    SetMember
    Push s:"b"
    GetVariable
    Push s:"0"
    StringEquals
    BranchIfFalse keysOn
    Push s:"off"
    BranchAlways keysTo
 keysOn:
    Push s:"on"
 keysTo:
    Push i:1 s:"_root"
    GetVariable
    Push s:"a"
    GetVariable
    GetMember
    Push s:"inputKeys"
    GetMember
    Push s:"gotoAndStop"
    CallMethod
    Pop
    BranchAlways end
 notHandles:
    Push s:"c"
    GetVariable
    Push s:"Reflow"
    StringEquals
    BranchIfFalse notReflow
    Push b:1 s:"a"
    GetVariable
    Push i:2 s:"walk"
    CallFunction
    Pop
    BranchAlways end
 notReflow:
    Push s:"c"
    GetVariable
    Push s:"Tween"
    StringEquals
    BranchIfFalse end
    Push s:"a"
    GetVariable
    Push i:1 s:"tween"
    CallFunction
    Pop
 end:
 EndFunction
)";

// ORed onto each layout colour, so 0x00FF00 comes out as 0xFF00FF00; with an alpha of 0 the text
// would not be seen.
constexpr uint32_t kTextColourAlpha = 0xFF000000u;

using LayoutElement = ScreenMovieElement;
using Placement = ScreenMoviePlacement;
using namespace screen_listing;

bool IsElementTag(std::string_view tag)
{
    return tag == "<s>" || tag == "<c>" || tag == "<sw>" || tag == "<t>" || tag == "<b>";
}

bool IsNameTag(std::string_view tag)
{
    return tag == "<sid>" || tag == "<cid>" || tag == "<swid>" || tag == "<tid>" || tag == "<bn>";
}

// Reads whole numbers that are not negative, as hex after 0x and as decimal otherwise. Reading
// stops at the first character that is no digit, so "0x1C" gives 28 and "12.5" gives 12. Text with
// no leading digit, such as "-3", and a number too large for 32 bits both leave the starting 0.
float NumberOf(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x")) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, base);
    return float(value);
}

// Only the 0x form is read; any other text leaves 0 and so gives opaque black, 0xFF000000.
// "0xFF8000" gives 0xFFFF8000.
uint32_t ColourOf(std::string_view text)
{
    uint32_t value = 0;
    if (text.starts_with("0x")) std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return kTextColourAlpha | value;
}

// The elements of a layout in order; the screen's own values are not kept.
std::vector<LayoutElement> ReadLayout(std::span<const char* const> layout)
{
    std::vector<LayoutElement> elements;
    // Steps by one string, not by pairs, since element tags are read without a value. Each value
    // is therefore looked at as a tag too on the next turn, so a value must not be spelt like one.
    // The bound keeps layout[i + 1] inside the layout and makes an empty one give no elements.
    for (size_t i = 0; i + 1 < layout.size(); ++i) {
        const std::string_view tag = layout[i];
        if (IsElementTag(tag)) {
            LayoutElement e;
            e.kind = tag;
            elements.push_back(std::move(e));
            continue;
        }
        if (elements.empty()) continue;
        LayoutElement& e = elements.back();
        const std::string_view value = layout[i + 1];
        // A tag outside this chain is passed over and its field keeps its default; a tag given
        // twice keeps the later value.
        if (IsNameTag(tag))
            e.name = value;
        else if (tag == "<x>")
            e.x = NumberOf(value);
        else if (tag == "<y>")
            e.y = NumberOf(value);
        else if (tag == "<w>")
            e.w = NumberOf(value);
        else if (tag == "<h>")
            e.h = NumberOf(value);
        else if (tag == "<co>")
            e.colour = ColourOf(value);
        else if (tag == "<fo>")
            e.font = NumberOf(value);
        else if (tag == "<stv>")
            e.text = value;
    }
    return elements;
}

// An unknown code gets an empty span, which reads as no elements and makes
// BuildDemoLayoutScreenFiles fail with a message.
std::span<const char* const> LayoutOf(std::string_view code)
{
    if (code == "TRC") return kUILayoutTRC;
    if (code == "G2D") return kUILayoutG2D;
    return {};
}

}  // namespace

// The script's calls push arguments last first, then their count, then the name: suspend(a, on) is
// called as on, a, 2, "suspend". The quiet object holds three notes per screen under its name plus
// a letter: s for suspended, h for not handling input, v for its visibility as it was suspended. A
// screen without a v shows on restore, because only a stored false keeps it hidden. In a block the
// id tag has to come before the values, since walk sets them on the element last named.
std::string DemoRootCommandListing()
{
    // A tween with 100 in its d tag waits 100 / 20 = 5 frames, then walk sets its values at once
    // and the variable named by cb is written "1". Each tick puts a new tweens list in place
    // before it goes through the old one, so an unfinished tween can be pushed back without being
    // counted twice in a frame. LoadWidget cuts the screen's name out from between the scid tags,
    // 6 characters past the start of the opening one, and does nothing if that tag is absent.
    return kRootListing;
}

// Works in three passes: make a character and a placement for each element, give the main timeline
// its children, then fill the empty sprites with theirs. The code picks the layout and names the
// movie; when it has no layout, files is left untouched.
WriteStatus BuildDemoLayoutScreenFiles(const char* code, std::vector<BigMemberFile>& files)
{
    const std::vector<LayoutElement> elements = ReadLayout(LayoutOf(code));
    if (elements.empty()) return WriteStatus::Failure(std::string("no layout for screen ") + code);
    ScreenMovieBuilder b(code);
    std::vector<Placement> placed;
    // Names of the containers seen so far. An option goes in the latest container ending in
    // "_options" and a box in the latest other one, so a container has to come before its contents
    // in the layout; otherwise the parent stays empty and the element lands on the main timeline.
    std::string swfContainer, options, box;
    for (const LayoutElement& e : elements) {
        Placement p;
        int32_t character = 0;
        float x = e.x, y = e.y;
        if (e.kind == "<t>") {
            // The field's height comes from the font, so 24 gives 96; the layout's own height is
            // not used.
            character = b.Text(e, e.w, e.font * 4.0f);
        } else if (e.kind == "<b>") {
            character = b.Option(e);
            p.parent = options;
        } else if (e.kind == "<sw>") {
            // The box fills its container, which the screen moves.
            character = b.Clip(b.Rectangle(e.w, e.h, kDemoScreenBoxColour));
            p.parent = swfContainer;
            x = y = 0.0f;
            box = e.name;
        } else {
            // Containers and the pictures the game draws itself: clips
            // that hold what is put in them.
            character = b.Add(KelWriterCharacter::Of(KelCharacterType_Sprite));
            // These sprites start without frames, which is what marks them for filling below. Just
            // the c kind changes a parent; an s element leaves both names alone.
            if (e.kind == "<c>" && e.name.ends_with("_options"))
                options = e.name;
            else if (e.kind == "<c>")
                swfContainer = e.name;
        }
        // The depth 0 is a placeholder, replaced once it is known which timeline the element
        // belongs to.
        p.place = ScreenMovieBuilder::Placed(0, character, x, y, e.name);
        placed.push_back(std::move(p));
    }
    // Each timeline gives its own children depths from 1, in layout order.
    KelWriterFrame& main = b.Movie().characters[0].frames[0];
    // Depths order the drawing, lower ones first, and must differ within a timeline, so the count
    // goes up before each use.
    int32_t mainDepth = 0;
    for (const Placement& p : placed) {
        if (p.parent.empty()) {
            KelWriterControl place = p.place;
            place.nDepth = ++mainDepth;
            main.push_back(place);
        }
    }
    // Children find their container by name, so two empty sprites of one name would both take the
    // same children. The character id is used directly as an index into the movie's characters.
    for (const Placement& container : placed) {
        KelWriterCharacter& sprite = b.Movie().characters[size_t(container.place.nCharacterID)];
        if (sprite.eType != KelCharacterType_Sprite) continue;
        // A sprite that already has frames keeps them; the step below would otherwise put an empty
        // frame in place of its content.
        if (!sprite.frames.empty()) continue;
        KelWriterFrame frame;
        int32_t depth = 0;
        for (const Placement& p : placed) {
            if (p.parent != *container.place.text) continue;
            KelWriterControl place = p.place;
            place.nDepth = ++depth;
            frame.push_back(place);
        }
        sprite.frames = {std::move(frame)};
    }
    main.push_back(b.Keys(++mainDepth));
    // Gets all the placements, nested ones too, with their parents, so elements inside containers
    // can be registered as well as those on the main timeline.
    main.push_back(KelWriterControl::DoAction(ScreenRegistrationListing(code, placed, box)));

    return b.Write(files);
}

// The path goes unused here and in the builders below, since their layouts and tables come from
// code; the parameter keeps one signature for all of them.
WriteStatus BuildDemoTRCFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildDemoLayoutScreenFiles("TRC", files);
}

WriteStatus BuildDemoG2DFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildDemoLayoutScreenFiles("G2D", files);
}

// The table holds a code and a single report, with no boxes, fields or buttons, so the movie has
// nothing of its own to show and serves to write M2M_loaded.
WriteStatus BuildDemoM2MFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieTable t;
    t.code = "M2M";
    t.reports = {{0, "M2M_loaded"}};
    return BuildScreenMovieFiles(t, files);
}

// Makes a title, a counter and one button. The characters come first, then their placements on
// frame 0, then a second frame that loops back so the counter follows the host's value.
WriteStatus BuildDemoOPTFiles(const char*, std::vector<BigMemberFile>& files)
{
    ScreenMovieBuilder b("OPT");
    LayoutElement title;
    title.text = kDemoOPTTitleField;
    title.font = 24.0f;
    LayoutElement counter;
    counter.font = 24.0f;
    const int32_t titleField = b.Text(title, 560.0f, 40.0f);
    const int32_t counterField = b.Text(counter, 200.0f, 40.0f);
    // The field shows the timeline's variable count, and readCount writes that same name, so the
    // two have to match. The 0 stands there until the first read.
    b.Movie().characters[size_t(counterField)].initialText = "0";
    b.Movie().characters[size_t(counterField)].variable = "count";
    KelWriterCharacter button = KelWriterCharacter::Of(KelCharacterType_Button);
    const int32_t plate = b.Rectangle(kDemoOPTButtonSize, kDemoOPTButtonSize, kDemoScreenOptionColour);
    // One plate serves all four states, so the button looks the same throughout and its whole face
    // takes the pointer; without the hit-test state it could not be pressed.
    button.buttonRecords = {{KelCharacterButtonRecordState_Up | KelCharacterButtonRecordState_Over |
                                 KelCharacterButtonRecordState_Down | KelCharacterButtonRecordState_HitTest,
                             plate, 1}};
    // Pressed and let go over it.
    button.conditions = {{0x8, b.Press("_press")}};
    const int32_t pressButton = b.Add(std::move(button));

    std::vector<Placement> placed;
    // The order here gives the depths, so the button, being last, lies on top.
    const std::tuple<const char*, int32_t, DemoScreenPlace> elements[] = {
        {"OPT_title", titleField, kDemoOPTTitle},
        {"OPT_counter", counterField, kDemoOPTCounter},
        {"OPT_button", pressButton, kDemoOPTButton},
    };
    KelWriterFrame& first = b.Movie().characters[0].frames[0];
    int32_t depth = 0;
    for (const auto& [name, character, at] : elements) {
        Placement p;
        p.place = ScreenMovieBuilder::Placed(++depth, character, at.x, at.y, name);
        first.push_back(p.place);
        placed.push_back(std::move(p));
    }
    // The counter shows the game's count, read again every other frame.
    const std::string readCount = " Push s:\"count\"\n" + GetVar("extern") + GetMember("OPT_count") + " SetVariable\n";
    // The first read runs in the same script as the registration, so the counter does not wait for
    // the second frame.
    first.push_back(KelWriterControl::DoAction(ScreenRegistrationListing("OPT", placed, "", false) + readCount));
    // GotoFrame leaves the playhead stopped, so Play has to follow or the loop would end after one
    // turn.
    b.Movie().characters[0].frames.push_back({KelWriterControl::DoAction(readCount + " GotoFrame 0\n Play\n")});

    return b.Write(files);
}

// Keys and texts are spelt apart: the key has "nunchuck" where the text has NUNCHUK. Changing a
// key to match its text would break the lookup by that name.
std::vector<UIStringEntry> DemoScreenRows()
{
    // The disc's font has capitals, digits and a few signs only.
    return {
        {"trc_controller_disconnect", u"CONNECT THE REMOTE"},
        {"trc_nunchuck_disconnect", u"CONNECT THE NUNCHUK"},
        {"trc_low_battery", u"THE BATTERIES ARE LOW"},
        {"ok", u"OK"},
        {"demo_title", kDemoOPTTitle16},
        {"demo_question", u"KEEP THE CHANGES"},
        {"yes", u"YES"},
        {"no", u"NO"},
        {"demo_help_title", u"HELP"},
        {"demo_help_body", u"PRESS A TO CLOSE"},
        {"close_help", u"CLOSE"},
        // The body of the save's damaged-device question.
        {"option_generic_no_save", u"THE GAME COULD NOT BE SAVED"},
    };
}

// These texts have no full stops either, so two sentences run together, as in SAVING DO NOT TURN
// THE POWER OFF. The rows ok, yes and no stand in both lists with the same texts, so a change to
// one has to be made in the other to keep them alike.
std::vector<UIStringEntry> DemoMemCardRows()
{
    return {
        {"ngc_info_checkingdata_body", u"CHECKING THE SAVE DATA"},
        {"ngc_info_savingdata_body", u"SAVING DO NOT TURN THE POWER OFF"},
        {"ngc_ok_corrupt_body", u"THE SAVE DATA IS CORRUPT"},
        {"ngc_ok_nospace_body", u"THERE IS NOT ENOUGH FREE SPACE"},
        {"wii_nospace", u"THERE ARE NOT ENOUGH FREE FILES"},
        {"ngc_yesno_overwrite_body", u"OVERWRITE THE SAVE DATA"},
        {"ngc_ok_savefailed_body", u"THE SAVE FAILED"},
        {"ngc_continue", u"CONTINUE WITHOUT SAVING"},
        {"ngc_manage_memcard", u"MANAGE THE MEMORY"},
        {"ngc_retry_nodevice_body", u"THE SAVE MEMORY CANNOT BE REACHED"},
        // The load's.
        {"ngc_info_loadingdata_body", u"LOADING DO NOT TURN THE POWER OFF"},
        {"ngc_info_deletingdata_body", u"DELETING THE SAVE DATA"},
        {"ngc_yesno_loadgame_confirm_memcard_body", u"LOAD THE SAVED GAME"},
        {"ngc_ok_nosavedgame_body", u"THERE IS NO SAVED GAME"},
        {"ngc_ok_wrongsavedgame_body", u"THE SAVED GAME CANNOT BE USED"},
        {"ngc_ok_loadfailed_body", u"THE GAME COULD NOT BE LOADED"},
        {"ngc_ok_damaged_body", u"THE SAVE MEMORY IS DAMAGED"},
        {"ngc_deletefile", u"DELETE THE SAVE DATA"},
        // The memory-card manager's questions.
        {"ngc_yesno_savebeforedovexit_body", u"SAVE THE FAMILY BEFORE YOU GO"},
        {"ngc_newgame_body", u"START A NEW GAME"},
        {"ngc_yesno_savebeforequit_body", u"SAVE THE GAME BEFORE YOU QUIT"},
        {"ngc_yesno_nosavebeforequit_body", u"THE GAME CANNOT BE SAVED NOW QUIT ANYWAY"},
        {"ok", u"OK"},
        {"yes", u"YES"},
        {"no", u"NO"},
        {"retry", u"RETRY"},
        {"cancel", u"CANCEL"},
    };
}
