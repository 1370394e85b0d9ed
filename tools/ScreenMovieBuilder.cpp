/*
 * Turns a table describing a screen into the three files of its movie: characters, geometry and
 * assembler listings. The screen_listing helpers and the local Screen functions return pieces of
 * script text, which callers join so that the stack order works out. ScreenMovieBuilder collects
 * characters and shapes under shared ids and hands out unique skip labels. BuildScreenMovieFiles
 * checks the table, places the elements in depth order, gathers the load script and root
 * functions, lays both over the main timeline with the reports, and then writes. Elements must be
 * placed before the timeline takes the list of places.
 */
#include "tools/ScreenMovieBuilder.h"

#include "target/external/kel/include/kel/KelInput.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UIScreenManager.h"

#include <algorithm>
#include <charconv>
#include <set>

using namespace screen_listing;

namespace {

constexpr float kScreenOptionTextInset = 8.0f;

// The button condition bit of a button's roll-over, and the shift that
// puts a key code in a condition.
constexpr int32_t kScreenConditionRollOver = 0x1;
// The key the player's select arrives as.
constexpr int32_t kScreenSelectKey = 'x';
constexpr int32_t kScreenConditionKeyShift = 9;
// The clip event of a key press.
constexpr int32_t kScreenKeyPressEvent = 0x20000;
// The type of a clip the host draws its 2-D picture in.
constexpr const char* kScreenPictureType = "CCR2D";
// A picture slot's placeholder, never drawn itself.
constexpr uint32_t kScreenPicturePlaceholder = 0xFF000000u;
// A button's label: its inset from the plate's corner and its largest size.
constexpr float kScreenLabelInset = 6.0f;
constexpr float kScreenLabelFont = 24.0f;

// Whether the game lets the screen of this code take input; a code that
// names no screen of the game's (a test's) does.
bool ScreenTakesInput(const std::string& code)
{
    // The first row whose name equals the code decides. The buffer is cleared for each row, and a
    // row without a name is passed over.
    for (const UIScreenData& row : UIScreenManager::UIScreenDataTable) {
        char name[UIScreenManager::kScreenNameSize] = {};
        if (UIScreenManager::GetScreenFlashName(name, row.screenId) && code == name) return row.handlesInput;
    }
    return true;
}

// Gives the shortest fixed notation that reads back as the same float, with no exponent and
// whatever the locale: 50.0f becomes "50" and 12.5f becomes "12.5".
std::string ScreenNumber(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    // to_chars writes no terminating zero, so the string is built from the two ends.
    return std::string(text, end);
}

}  // namespace

namespace screen_listing {

// The text goes in as it is, with no escaping.
std::string Quoted(std::string_view text)
{
    return "s:\"" + std::string(text) + "\"";
}

std::string GetVar(std::string_view name)
{
    return " Push " + Quoted(name) + "\n GetVariable\n";
}

// Works on the object that the lines before it left on the stack, so it follows a GetVar or
// another GetMember: GetVar("_level0") + GetMember("els") reads _level0.els.
std::string GetMember(std::string_view name)
{
    return " Push " + Quoted(name) + "\n GetMember\n";
}

// SetMember needs the object, the name and the value pushed in that order, so value must be whole
// lines that leave exactly one item on the stack.
std::string SetExtern(const std::string& name, const std::string& value)
{
    return GetVar("extern") + " Push " + Quoted(name) + "\n" + value + " SetMember\n";
}

std::string Push(const std::string& items)
{
    return " Push " + items + "\n";
}

// The root and the name are pushed before the definition, so that the SetMember after EndFunction
// finds object, name and function in its order. The body's lines run at the call, not where this
// listing runs.
std::string RootFunction(const std::string& name, const std::string& params, const std::string& body)
{
    return GetVar("_level0") + Push(Quoted(name)) + " DefineFunction (" + params + ")\n" + body +
           " EndFunction\n SetMember\n";
}

// CallMethod takes the method name from the top of the stack, then the object, then the argument
// count, so they are pushed in the reverse order. The Pop keeps the stack level for the lines that
// follow.
std::string CallRoot(const std::string& name)
{
    return Push("i:0") + GetVar("_level0") + Push(Quoted(name)) + " CallMethod\n Pop\n";
}

// The names are looked up as plain variables, not through _level0, so the listing has to run in
// the timeline that holds the clips, once they are placed.
std::string PictureSlots(const std::vector<std::string>& names)
{
    std::string listing;
    for (const std::string& name : names)
        listing += GetVar(name) + Push(Quoted("_type") + " " + Quoted(kScreenPictureType)) + " SetMember\n";
    return listing;
}

}  // namespace screen_listing

ScreenMovieBuilder::ScreenMovieBuilder(std::string code) : m_code(std::move(code))
{
    m_movie.version = '6';
    m_movie.nWidth = 640;
    m_movie.nHeight = 448;
    // 20 ms a frame is 50 frames a second, so a function of 25 frames takes half a second.
    m_movie.nMillisecondsPerFrame = 20;
    KelWriterCharacter font = KelWriterCharacter::Of(KelCharacterType_Font);
    font.name = "Sans";
    m_font = Add(std::move(font));
    // Character 0 is the main timeline; BuildScreenMovieFiles later resizes its frames to reach
    // the last report.
    m_movie.characters[0].frames.emplace_back();
}

// The returned id is the character's index, and it stays good because characters are only
// appended. A reference into the list does not: a later Add may move the storage, so callers index
// by id again after adding.
int32_t ScreenMovieBuilder::Add(KelWriterCharacter character)
{
    m_movie.characters.push_back(std::move(character));
    return int32_t(m_movie.characters.size() - 1);
}

// The shape character carries the bounds and the geometry entry carries the triangles; they belong
// together through the same id. For w 80 and h 30 at the origin, r is 80 and b is 30, and the two
// triangles share the diagonal from (0, 30) to (80, 0).
int32_t ScreenMovieBuilder::Rectangle(float w, float h, uint32_t colour, float x, float y)
{
    KelWriterCharacter shape = KelWriterCharacter::Of(KelCharacterType_Shape);
    shape.rBounds = {x, y, x + w, y + h};
    const int32_t id = Add(std::move(shape));
    GeoWriterUnit unit;
    unit.eType = KelAuxUnitType_TriSolid;
    unit.nColour = colour;
    const float r = x + w, b = y + h;
    unit.triangles = {{x, b, x, y, r, y}, {r, y, r, b, x, b}};
    m_geometry.shapes.push_back({uint32_t(id), {unit}});
    return id;
}

// The size comes from w and h, not from the element's own, and the element's position is not used:
// the bounds start at the origin and the placement moves them. A colour of 0 means opaque white.
int32_t ScreenMovieBuilder::Text(const ScreenMovieElement& e, float w, float h)
{
    KelWriterCharacter field = KelWriterCharacter::Of(KelCharacterType_Text);
    field.nFontID = m_font;
    field.rBounds = {0.0f, 0.0f, w, h};
    field.nColour = e.colour != 0 ? e.colour : 0xFFFFFFFFu;
    field.fFontHeight = e.font;
    field.bReadOnly = 1;
    field.initialText = e.text;
    return Add(std::move(field));
}

int32_t ScreenMovieBuilder::Clip(int32_t character)
{
    KelWriterCharacter sprite = KelWriterCharacter::Of(KelCharacterType_Sprite);
    sprite.frames = {{Placed(1, character, 0, 0)}};
    return Add(std::move(sprite));
}

// Field "a" starts with the text and "b" empty. Frame 1 gives the text to "a" and empties "b", and
// frame 2 does the reverse. Neither frame stops, so the clip loops and the field taking the text
// has just been empty, which makes its text change each time.
int32_t ScreenMovieBuilder::LiveText(ScreenMovieElement e, const std::string& text, float w, float h)
{
    KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
    KelWriterFrame first;
    const char* const fields[] = {"a", "b"};
    for (int32_t f = 0; f < 2; ++f) {
        e.text = f == 0 ? text : "";
        const int32_t field = Text(e, w, h);
        // Looked up by id after Text has added the field, since adding can move the characters.
        m_movie.characters[size_t(field)].variable = fields[f];
        first.push_back(Placed(f + 1, field, 0.0f, 0.0f));
    }
    const auto takes = [&](int32_t named) {
        std::string listing;
        for (int32_t f = 0; f < 2; ++f)
            listing += " Push " + Quoted(fields[f]) + "\n Push " + Quoted(f == named ? text : "") + "\n SetVariable\n";
        return KelWriterControl::DoAction(listing);
    };
    first.push_back(takes(0));
    // The second frame holds a script alone: the fields placed on the first stay on show.
    clip.frames = {std::move(first), {takes(1)}};
    return Add(std::move(clip));
}

// Depths are plate 1, highlight 2 and text 3, so the highlight covers the plate but not the words.
// The text is narrower by its inset: for a width of 200 it starts at 8 and is 192 wide, ending at
// the plate's edge. The element's own colour is replaced by white.
int32_t ScreenMovieBuilder::Option(const ScreenMovieElement& e)
{
    KelWriterCharacter sprite = KelWriterCharacter::Of(KelCharacterType_Sprite);
    const int32_t plate = Rectangle(e.w, e.h, kScreenMovieOptionColour);
    const int32_t highlight = Rectangle(e.w, e.h, kScreenMovieSelectedColour);
    ScreenMovieElement label = e;
    label.colour = 0xFFFFFFFFu;
    const int32_t text = Text(label, e.w - kScreenOptionTextInset, e.h);
    const int32_t id = Add(std::move(sprite));
    KelWriterFrame first = {KelWriterControl::Label("Unselect"), Placed(1, plate, 0, 0),
                            Placed(3, text, kScreenOptionTextInset, 4), KelWriterControl::DoAction(" Stop\n")};
    KelWriterFrame second = {KelWriterControl::Label("Select"), Placed(2, highlight, 0, 0, "hi"),
                             KelWriterControl::DoAction(" Stop\n")};
    m_movie.characters[size_t(id)].frames = {std::move(first), std::move(second)};
    return id;
}

KelWriterControl ScreenMovieBuilder::Placed(int32_t depth, int32_t character, float x, float y, const std::string& name)
{
    KelWriterControl place = KelWriterControl::Place(depth, character);
    place.nClipDepth = -1;
    place.matrix.tx = x;
    place.matrix.ty = y;
    // The flag and the text are set together, so an empty name leaves the placement unnamed.
    if (!name.empty()) {
        place.eFlags |= KelPlaceObjectFlag_Name;
        place.text = name;
    }
    return place;
}

// Without input the listings are dropped but the empty clip is still returned, so the caller's
// depth is filled either way.
KelWriterControl ScreenMovieBuilder::KeyEvents(int32_t depth,
                                               const std::vector<std::pair<int32_t, std::string>>& listings)
{
    return KeyPressBlocks(depth, ScreenTakesInput(m_code) ? listings : std::vector<std::pair<int32_t, std::string>>{});
}

// Adds the empty clip's character and returns its placement; the caller has to put that into a
// frame. The actions flag is set only when there are blocks to go with it.
KelWriterControl ScreenMovieBuilder::KeyPressBlocks(int32_t depth,
                                                    const std::vector<std::pair<int32_t, std::string>>& listings)
{
    const int32_t empty = Add(KelWriterCharacter::Of(KelCharacterType_Sprite));
    m_movie.characters[size_t(empty)].frames = {{}};
    KelWriterControl keys = Placed(depth, empty, 0, 0);
    if (listings.empty()) return keys;
    keys.eFlags |= KelPlaceObjectFlag_Actions;
    std::vector<KelWriterEventAction> blocks;
    for (const auto& [key, listing] : listings) blocks.push_back({kScreenKeyPressEvent, key, listing});
    keys.eventActions = std::move(blocks);
    return keys;
}

// The variables are suffixes to the screen's code, so for "IMU" the select key writes
// "IMU_X_BUTTON". They go through Press, which skips the write while the root has the input off.
KelWriterControl ScreenMovieBuilder::Keys(int32_t depth)
{
    const std::pair<int32_t, const char*> presses[] = {
        {kScreenSelectKey, "_X_BUTTON"},
        {int32_t('t'), "_CANCEL_BUTTON"},
        {KelInputType_Up, "_DPAD_UP"},
        {KelInputType_Down, "_DPAD_DOWN"},
    };
    std::vector<std::pair<int32_t, std::string>> listings;
    for (const auto& [key, variable] : presses) listings.emplace_back(key, Press(variable));
    return KeyEvents(depth, listings);
}

// The key clip is placed on frame "on" alone, so going back to "off" removes it together with its
// key blocks. This does not ask whether the screen takes input; BuildScreenMovieFiles does so
// before calling it.
int32_t ScreenMovieBuilder::SwitchedKeys(const std::vector<std::pair<int32_t, std::string>>& listings)
{
    KelWriterCharacter keys = KelWriterCharacter::Of(KelCharacterType_Sprite);
    keys.frames = {{KelWriterControl::Label("off"), KelWriterControl::DoAction(" Stop\n")},
                   {KelWriterControl::Label("on"), KeyPressBlocks(1, listings), KelWriterControl::DoAction(" Stop\n")}};
    return Add(std::move(keys));
}

// One push holds the argument and then the count of 1, as CallMethod expects them beneath the
// object and the method name. The path starts at _level0, so the lines work from any timeline.
std::string ScreenMovieBuilder::KeysTo(const std::string& clip, bool on) const
{
    return Push(Quoted(on ? "on" : "off") + " i:1") + GetVar("_level0") + GetMember(m_code) + GetMember(clip) +
           Push("s:\"gotoAndStop\"") + " CallMethod\n Pop\n";
}

// The focus index is stored even when the button has no roll-over write, because SelectPresses
// compares against it. That store is not guarded, whereas the roll-over write goes through Writes
// and is skipped while the input is off.
int32_t ScreenMovieBuilder::FocusButton(const ScreenMovieButton& button, int32_t index)
{
    KelWriterCharacter c = KelWriterCharacter::Of(KelCharacterType_Button);
    // With the focus (its over state) or pressed, it shows highlighted.
    c.buttonRecords = {{KelCharacterButtonRecordState_Up | KelCharacterButtonRecordState_HitTest,
                        Rectangle(button.w, button.h, button.colour), 1},
                       {KelCharacterButtonRecordState_Over | KelCharacterButtonRecordState_Down,
                        Rectangle(button.w, button.h, kScreenMovieSelectedColour), 1}};
    // The focus arriving is the roll-over; the screen keeps which button
    // has it for the select key.
    std::string listing =
        GetVar("_level0") + GetMember(m_code) + " Push s:\"focus\" i:" + std::to_string(index) + "\n SetMember\n";
    if (!button.rollOver.variable.empty()) listing += Writes(button.rollOver);
    c.conditions.push_back({kScreenConditionRollOver, listing});
    return Add(std::move(c));
}

// Buttons without a press are skipped but keep their number, since i must match the index given to
// FocusButton. With presses on 0 and 2 and the focus on 2, the first test branches to "other0" and
// the second falls through to its write. The result is empty when no button has a press, which
// tells the caller that no select key is needed.
std::string ScreenMovieBuilder::SelectPresses(const std::vector<ScreenMovieButton>& buttons)
{
    std::string select;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].press.variable.empty()) continue;
        const std::string other = "other" + std::to_string(i);
        select += GetVar("_level0") + GetMember(m_code) + GetMember("focus") + " Push i:" + std::to_string(i) +
                  "\n Equals2\n BranchIfFalse " + other + "\n" + Writes(buttons[i].press) + other + ":\n";
    }
    return select;
}

// The button's one record is an empty clip in the hit-test state, so nothing of it shows.
int32_t ScreenMovieBuilder::KeyButton(const std::vector<std::pair<int32_t, std::string>>& listings)
{
    const int32_t empty = Add(KelWriterCharacter::Of(KelCharacterType_Sprite));
    m_movie.characters[size_t(empty)].frames = {{}};
    KelWriterCharacter keys = KelWriterCharacter::Of(KelCharacterType_Button);
    keys.buttonRecords = {{KelCharacterButtonRecordState_HitTest, empty, 1}};
    // The key sits above the low nine bits, which stay clear for conditions such as the roll-over:
    // 'x' is 0x78 and becomes 0xF000.
    for (const auto& [key, listing] : listings) keys.conditions.push_back({key << kScreenConditionKeyShift, listing});
    return Add(std::move(keys));
}

std::string ScreenMovieBuilder::Press(const std::string& suffix, const std::string& value)
{
    return Writes({m_code + suffix, value});
}

// For code "IMU" the lines test _level0.quiet.IMUh and _level0.quiet.IMUs; if either is true they
// jump past the write. The test goes by the screen's own code even when the variable starts with
// another one. The label comes last, so further lines can be joined on and run in both cases.
std::string ScreenMovieBuilder::Writes(const ScreenMovieWrite& write)
{
    // Each write needs its own label: a button holds several in one stream.
    const std::string skip = "quiet" + std::to_string(m_labels++);
    std::string listing;
    for (const char* why : {"h", "s"})
        listing += GetVar("_level0") + GetMember("quiet") + GetMember(m_code + why) + " BranchIfTrue " + skip + "\n";
    return listing + SetExtern(write.variable, " Push " + Quoted(write.value) + "\n") + skip + ":\n";
}

// The list is replaced, not added to, and only once the movie has been written: on failure the
// caller's files are left as they were.
WriteStatus ScreenMovieBuilder::Write(std::vector<BigMemberFile>& files)
{
    KelWrittenMovie written;
    if (WriteStatus s = KelWriteMovie(m_movie, written); !s.Ok()) return s;
    files = {{m_code + ".kel", std::move(written.image)},
             {m_code + ".const", std::move(written.constFile)},
             {m_code + ".geo", BuildGeoFile(m_geometry)}};
    return WriteStatus::Success();
}

// Has to run in the screen's main timeline, where "this" is the screen's clip and the elements are
// found by name. The elements are registered before the box is sized, because the box is then
// reached through "els"; a named box must therefore be among those placed.
std::string ScreenRegistrationListing(const std::string& code, const std::vector<ScreenMoviePlacement>& placed,
                                      const std::string& box, bool reportsLoaded, const std::string& variables)
{
    const std::string& target = variables.empty() ? code : variables;
    std::string listing =
        GetVar("_level0") + GetMember("els") + " Push " + Quoted(code) + "\n" + GetVar("this") + " SetMember\n";
    for (const ScreenMoviePlacement& p : placed) {
        // Each placement listed here must have a name. BuildScreenMovieFiles keeps unnamed ones
        // out of the list.
        const std::string& name = *p.place.text;
        listing += GetVar("_level0") + GetMember("els") + " Push " + Quoted(name) + "\n";
        // An element inside a container is read as a member of it; one on the main timeline is
        // read directly.
        listing += p.parent.empty() ? GetVar(name) : GetVar(p.parent) + GetMember(name);
        listing += " SetMember\n";
    }
    if (!box.empty()) {
        const std::pair<const char*, const char*> sizes[] = {{"_width", "_swf_boxWidth"},
                                                             {"_height", "_swf_boxHeight1"}};
        for (const auto& [property, variable] : sizes) {
            listing += GetVar("_level0") + GetMember("els") + GetMember(box) + " Push " + Quoted(property) + "\n" +
                       GetVar("extern") + GetMember(target + variable) + " ToNumber\n SetMember\n";
        }
    }
    // The value is dropped at once: the read itself is what the lines are for.
    listing += GetVar("extern") + GetMember(target + "_exists") + " Pop\n";
    if (reportsLoaded) listing += SetExtern(target + "_loaded", " Push s:\"1\"\n") + " Stop\n";
    return listing;
}

namespace {

// The percentage goes to both axes, so the box keeps its proportions; 100 is its drawn size.
std::string ScreenBoxScale(const std::string& code, const std::string& box, float percent)
{
    std::string listing;
    for (const char* property : {"_xscale", "_yscale"}) {
        listing += GetVar("_level0") + GetMember(code) + GetMember(box) + " Push " + Quoted(property) +
                   " f:" + ScreenNumber(percent) + "\n SetMember\n";
    }
    return listing;
}

// The screen clip's member, read or set to the value the lines push.
std::string ScreenGet(const std::string& code, const std::string& member)
{
    return GetVar("_level0") + GetMember(code) + GetMember(member);
}

std::string ScreenSet(const std::string& code, const std::string& member, const std::string& value)
{
    return GetVar("_level0") + GetMember(code) + " Push " + Quoted(member) + "\n" + value + " SetMember\n";
}

// The variable one of a field's two texts is bound to.
std::string ScreenFieldVariable(const ScreenMovieField& f, int32_t set)
{
    return f.name + "_text" + std::to_string(set);
}

WriteStatus CheckScreenTable(const ScreenMovieTable& t)
{
    if (t.code.empty()) return WriteStatus::Failure("a screen table without its code");
    // The build loop starts at frame 0, so a report on a negative frame would never be written; it
    // is refused here instead.
    for (const ScreenMovieReport& r : t.reports) {
        if (r.frame < 0)
            return WriteStatus::Failure(t.code + ": report " + r.write.variable + " before the first frame");
    }
    for (const ScreenMovieFunction& f : t.functions) {
        // A negative count would give the function's clip no "run" frame to play. Zero is allowed
        // and answers within the call.
        if (f.frames < 0) return WriteStatus::Failure(t.code + ": function " + f.name + " answers before its call");
        const bool known = f.box.empty() || std::any_of(t.boxes.begin(), t.boxes.end(),
                                                        [&](const ScreenMovieBox& b) { return b.name == f.box; });
        if (!known) return WriteStatus::Failure(t.code + ": function " + f.name + " names no box " + f.box);
    }
    return WriteStatus::Success();
}

// The screen's visibility as a function sets it, as it starts (shown) or
// as it answers (hidden); nothing for a function that leaves it.
std::string ScreenVisibility(const std::string& code, const ScreenMovieFunction& f, int32_t when)
{
    // when is 1 or 0, so the default of -1 matches neither and adds no lines.
    if (f.screenVisible != when) return "";
    return GetVar("_level0") + GetMember(code) + Push(std::string("s:\"_visible\" b:") + (when ? "1" : "0")) +
           " SetMember\n";
}
std::string ScreenShown(const std::string& code, const ScreenMovieFunction& f) { return ScreenVisibility(code, f, 1); }
std::string ScreenHidden(const std::string& code, const ScreenMovieFunction& f) { return ScreenVisibility(code, f, 0); }

// A function's timeline: still on its first frame; from "run", one frame
// per step of its box, the last answering.
KelWriterCharacter ScreenFunctionClip(const std::string& code, const ScreenMovieFunction& f)
{
    // For 25 frames the clip has 27: the stopped one, then steps 0 to 25, so the answer comes 25
    // frames after the start.
    KelWriterCharacter sprite = KelWriterCharacter::Of(KelCharacterType_Sprite);
    sprite.frames.push_back({KelWriterControl::DoAction(" Stop\n")});
    // The call plays "run" at once: its step is the box's start.
    for (int32_t step = 0; step <= f.frames; ++step) {
        KelWriterFrame frame;
        if (step == 0) frame.push_back(KelWriterControl::Label("run"));
        std::string listing;
        if (!f.box.empty()) {
            // Step 10 of 25, going from 0 to 1, gives k = 0.4 and a scale of 40 percent; the last
            // step gives exactly toScale. A function with a box must have at least one frame here,
            // or this divides by zero.
            const float k = float(step) / float(f.frames);
            listing += ScreenBoxScale(code, f.box, 100.0f * (f.fromScale + (f.toScale - f.fromScale) * k));
        }
        // The screen is hidden before the answer is written. The Stop holds the clip here, so it
        // does not loop round and a later call can play "run" again.
        if (step == f.frames) listing += ScreenHidden(code, f) + SetExtern(f.answer, " Push s:\"1\"\n") + " Stop\n";
        if (!listing.empty()) frame.push_back(KelWriterControl::DoAction(listing));
        // A step with nothing to do still gets its frame, since the number of frames is the delay.
        sprite.frames.push_back(std::move(frame));
    }
    return sprite;
}

}  // namespace

// The function's name is left empty because the clip does not use it: PlayAnswer finds the clip by
// the name it is placed under.
int32_t ScreenMovieBuilder::AnswerClip(const std::string& answer, int32_t frames)
{
    return Add(ScreenFunctionClip(m_code, ScreenMovieFunction("", frames, answer)));
}

std::string ScreenMovieBuilder::PlayAnswer(const std::string& name) const
{
    return " Push s:\"run\" i:1\n" + GetVar("_level0") + GetMember(m_code) + GetMember(name) +
           " Push s:\"gotoAndPlay\"\n CallMethod\n Pop\n";
}

WriteStatus BuildScreenMovieFiles(const ScreenMovieTable& t, std::vector<BigMemberFile>& files)
{
    if (WriteStatus s = CheckScreenTable(t); !s.Ok()) return s;
    ScreenMovieBuilder b(t.code);
    const std::string variables = t.variables.empty() ? t.code : t.variables;
    std::vector<ScreenMoviePlacement> placed;
    KelWriterFrame places;
    // The depth is the next free one, so what is placed later is drawn over what came before.
    // Named elements are also noted for registration with the root.
    auto place = [&](int32_t character, ScreenMoviePlace at, const std::string& name, float scale = 1.0f) {
        KelWriterControl p = ScreenMovieBuilder::Placed(int32_t(places.size()) + 1, character, at.x, at.y, name);
        p.matrix.a = p.matrix.d = scale;
        places.push_back(p);
        if (!name.empty()) placed.push_back({"", p});
    };
    for (const ScreenMovieBox& box : t.boxes) {
        // A centred box 640 wide is drawn from -320 to 320 around its place, so its clip's origin
        // is its middle.
        const float x = box.centred ? -box.w / 2.0f : 0.0f, y = box.centred ? -box.h / 2.0f : 0.0f;
        place(b.Clip(b.Rectangle(box.w, box.h, box.colour, x, y)), box.at, box.name, box.scale);
    }
    // The buttons under the texts: a field on a plate (a slot's name) shows.
    for (const ScreenMovieButton& button : t.buttons) {
        // The index is the button's position in the table, the same number SelectPresses counts
        // over the same list.
        place(b.FocusButton(button, int32_t(&button - t.buttons.data())), button.at, button.name);
        if (button.label.empty()) continue;
        ScreenMovieElement label;
        // The font shrinks to fit low plates: a height of 30 leaves 30 - 12 = 18, while a height
        // of 40 leaves 28 and is held to 24.
        label.font = std::min(kScreenLabelFont, button.h - 2.0f * kScreenLabelInset);
        label.text = button.label;
        place(b.Text(label, button.w - kScreenLabelInset, button.h),
              {button.at.x + kScreenLabelInset, button.at.y + kScreenLabelInset}, "");
    }
    std::string askInit, ask;
    for (const ScreenMovieField& f : t.fields) {
        ScreenMovieElement e;
        e.font = f.font;
        e.colour = f.colour;
        e.text = std::string(kUIGetLocPrefix) + f.loc;
        if (!f.askedOnPress) {
            place(b.Text(e, f.w, f.h), f.at, f.name);
            continue;
        }
        // Two fields at one place take the words in turn: the one taking
        // them changes its text, so it asks again.
        const std::string turn = f.name + "_turn";
        // The first field starts with the words and the second empty, each bound to its own
        // variable. Only the first carries the name, so one of the pair is registered.
        for (int32_t set = 0; set < 2; ++set) {
            const int32_t field = b.Text(e, f.w, f.h);
            b.Movie().characters[size_t(field)].initialText = set == 0 ? e.text : "";
            b.Movie().characters[size_t(field)].variable = ScreenFieldVariable(f, set);
            place(field, f.at, set == 0 ? f.name : "");
        }
        askInit += ScreenSet(t.code, turn, " Push i:0\n");
        // The turn becomes 1 minus itself. It starts at 0, so the first ask makes it 1: the second
        // field takes the words and the first is emptied. The next ask goes back to 0 and swaps
        // them.
        ask += ScreenSet(t.code, turn, " Push i:1\n" + ScreenGet(t.code, turn) + " Subtract\n");
        ask += ScreenGet(t.code, turn) + " Push i:0\n Equals2\n BranchIfFalse " + turn + "1\n";
        // Writes both cases one after the other. The first ends with a jump over the second, whose
        // label is where the test above lands when the turn is 1. The labels are built from the
        // field's name, so names must differ within a table.
        for (int32_t taking = 0; taking < 2; ++taking) {
            for (int32_t set = 0; set < 2; ++set)
                ask += ScreenSet(t.code, ScreenFieldVariable(f, set),
                                 " Push " + Quoted(set == taking ? e.text : "") + "\n");
            ask += taking == 0 ? " BranchAlways " + turn + "2\n " + turn + "1:\n" : " " + turn + "2:\n";
        }
    }
    // A field asks only when its text differs from the one it last drew,
    // so asking twice before a draw would ask nothing: a screen asks at
    // most once a frame, and one that asks again as it is shown asks
    // nothing while it is hidden.
    if (!ask.empty()) {
        const bool showsAgain = std::any_of(t.functions.begin(), t.functions.end(),
                                            [](const ScreenMovieFunction& f) { return f.screenVisible == 1; });
        std::string guard = ScreenGet(t.code, "askTick") + " GetTimer\n Equals2\n BranchIfTrue askSkip\n";
        if (showsAgain) guard += ScreenGet(t.code, "_visible") + " Not\n BranchIfTrue askSkip\n";
        // The tick is stored only after both tests pass, so an ask refused because the screen is
        // hidden does not block one made in the same frame once it is shown.
        ask = guard + ScreenSet(t.code, "askTick", " GetTimer\n") + ask + " askSkip:\n";
    }
    const std::string askAgainName = t.code + "AskAgain";
    // The asking lines contain labels, so they are written once as a root function, and the keys
    // and functions just call it. With no field asked on press this is empty and adds nothing.
    const std::string askAgain =
        ask.empty() ? ""
                    : " Push i:0\n" + GetVar("_level0") + " Push " + Quoted(askAgainName) + "\n CallMethod\n Pop\n";
    std::vector<std::string> pictures;
    for (const ScreenMoviePicture& picture : t.pictures) {
        place(b.Clip(b.Rectangle(picture.w, picture.h, kScreenPicturePlaceholder)), picture.at, picture.name);
        pictures.push_back(picture.name);
    }
    // The listing is a function of the root, written once (its labels are
    // the movie's), that a clip of two frames calls on each: a clip of one
    // frame would not loop.
    const std::string everyFrameName = t.code + "EveryFrame";
    if (!t.everyFrame.empty()) {
        KelWriterCharacter clip = KelWriterCharacter::Of(KelCharacterType_Sprite);
        const KelWriterControl call = KelWriterControl::DoAction(CallRoot(everyFrameName));
        clip.frames = {{call}, {call}};
        place(b.Add(std::move(clip)), {}, "");
    }
    const std::string select = b.SelectPresses(t.buttons);
    bool switchedKeys = false;
    if (!t.keys.empty() || !select.empty()) {
        std::vector<std::pair<int32_t, std::string>> listings;
        // The ask follows the press's write, so the words are asked for after the game has been
        // told of the press.
        if (!select.empty()) listings.emplace_back(kScreenSelectKey, select + askAgain);
        for (const ScreenMovieKey& k : t.keys) {
            // With code "PZ5" and variables "PAZ", the suffix "_rgKey" writes "PAZ_rgKey", while
            // "GOL_rgKey" is used unchanged.
            const bool own = !k.suffix.empty() && k.suffix.front() == '_';
            listings.emplace_back(k.key, b.Writes({own ? variables + k.suffix : k.suffix, k.value}) + askAgain);
        }
        // Keys the game can take away while the screen stays up: off, they
        // leave the presses to a screen that takes input in its place.
        switchedKeys = ScreenTakesInput(t.code);
        if (switchedKeys)
            place(b.SwitchedKeys(listings), {}, kScreenInputKeysClip);
        else
            places.push_back(b.KeyEvents(int32_t(places.size()) + 1, listings));
    }
    std::string loaded =
        ScreenRegistrationListing(t.code, placed, "", false, variables) + PictureSlots(pictures) + askInit;
    // The clip starts on its "off" frame, so the load script has to turn it on.
    if (switchedKeys) loaded += b.KeysTo(kScreenInputKeysClip, true);
    if (!ask.empty()) loaded += RootFunction(askAgainName, "", ask);
    if (!t.everyFrame.empty()) loaded += RootFunction(everyFrameName, "", t.everyFrame);
    for (const std::string& read : t.reads) loaded += GetVar("extern") + GetMember(read) + " Pop\n";
    for (const ScreenMovieFunction& f : t.functions) {
        // A screen shown again asks its texts again: the game changed them
        // while it was away.
        const std::string write =
            f.started.variable.empty() ? "" : SetExtern(f.started.variable, " Push " + Quoted(f.started.value) + "\n");
        const std::string again = f.asksAgain || f.screenVisible == 1 ? askAgain : "";
        // The screen is made visible before the ask, because the ask is skipped while it is
        // hidden.
        const std::string started = ScreenShown(t.code, f) + again + write;
        if (f.frames == 0) {
            const std::string answer = SetExtern(f.answer, " Push s:\"1\"\n");
            loaded += RootFunction(f.name, "", started + ScreenHidden(t.code, f) + answer);
            continue;
        }
        const std::string clip = "fn_" + f.name;
        place(b.Add(ScreenFunctionClip(t.code, f)), {}, "");
        // The name is given here so that PlayAnswer can reach the clip through the screen. The
        // registration lines are already written, so it is not put in "els".
        places.back().eFlags |= KelPlaceObjectFlag_Name;
        places.back().text = clip;
        loaded += RootFunction(f.name, "", started + b.PlayAnswer(clip));
    }
    int32_t last = 0;
    for (const ScreenMovieReport& r : t.reports) last = std::max(last, r.frame);
    // Taken once the last character has been added; an Add after this could leave the reference
    // dangling.
    std::vector<KelWriterFrame>& frames = b.Movie().characters[0].frames;
    // The length is set by the latest report: reports on 0 and 3 give four frames, and no reports
    // give one.
    frames.resize(size_t(last) + 1);
    frames[0] = std::move(places);
    // The load script comes first on frame 0, so that frame's reports are written after the
    // registration and the reads. The last frame stops the timeline; were it to loop, the load
    // script and the reports would run again.
    for (int32_t frame = 0; frame <= last; ++frame) {
        std::string listing = frame == 0 ? loaded : "";
        for (const ScreenMovieReport& r : t.reports) {
            if (r.frame == frame) listing += SetExtern(r.write.variable, " Push " + Quoted(r.write.value) + "\n");
        }
        if (frame == last) listing += " Stop\n";
        if (!listing.empty()) frames[size_t(frame)].push_back(KelWriterControl::DoAction(listing));
    }
    return b.Write(files);
}
