// The demo disc's screen movies. A screen is written from one table, a
// ScreenMovieTable named by the screen's three-letter code; its movie is
// loaded by the root's "cmdProc" on "LoadCustomScreen" (or "LoadWidget")
// into a clip of that code, and talks to its target only through the
// target's variables and the functions it defines on the root.
//
// How a table is written (each list may stay empty):
//   ScreenMovieTable t;
//   t.code = "IMU";
//   t.reads = {"IMU_count"};              // read once loaded, after "IMU_exists"
//   t.reports = {{0, "IMU_Loaded"}};      // set on frame 0 (once loaded), or later
//   t.boxes = {{"IMU_back", {0, 0}, 640, 448, 0xFF000000u}};
//   t.functions = {{"imuOpen", 25, "IMU_OpenDone", "IMU_back", 0.0f, 1.0f}};  // 25 frames: 0.5 s
//   t.functions = {{"imuClose", 0, "IMU_Closed"}};  // answers at once
//   t.buttons = {{"b0_0", {40, 40}, 80, 30, 0xFF5A5A5Au,
//                 {"IMU_Over", "0"}, {"IMU_Choice", "0"}}};
//   t.keys = {{KelInputType_Up, "up"}};   // "IMU_rgKey" := "up"
//   t.fields = {{"IMU_title", {40, 10}, 300, 30, "IMU_title"}};  // "getloc:IMU_title"
//   t.fields = {{"K2Y_title", {40, 10}, 300, 30, "K2Y_title", 24, 0xFFFFFFFFu, true}};  // asked on press
//   t.pictures = {{"GOL_shdr0", {40, 230}, 32, 32}};  // the target's picture "GOL_shdr0", by the host
//   t.everyFrame = listing;               // a root function run every frame once loaded
//   BuildScreenMovieFiles(t, files);      // files: "IMU.kel", ".const", ".geo"
// The disc gets it through a line of BuildDemoMenuEntries (tools/
// DemoMenuMovie.cpp) naming a WriteStatus(const char*, files&) that builds
// it, as tools/DemoIrisLogoScreens.cpp's do.
// The screen writes its variables through the movie runtime's "extern"
// object, so they reach the target's set commands; a button's or key's
// write is skipped while the root has the screen's input off.
#pragma once

#include "target/external/kel/source/Kel/KelMovieRecords.h"
#include "tools/BigWriter.h"
#include "tools/FlashWriter.h"
#include "tools/KelMovieWriter/KelMovieWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The clip holding a table screen's keys, which the root turns off while
// the game has the screen take no input.
inline constexpr const char* kScreenInputKeysClip = "inputKeys";

// An option's plate, plain and highlighted, as 0xAARRGGBB.
constexpr uint32_t kScreenMovieOptionColour = 0xFF5A5A5Au;
constexpr uint32_t kScreenMovieSelectedColour = 0xFFD0A020u;

struct ScreenMoviePlace {
    float x = 0.0f, y = 0.0f;
};

// Each row takes its leading fields in a brace list ({"TIR_Loaded"}); the
// rest keep their defaults.

// A variable and the value a movie writes into it.
struct ScreenMovieWrite {
    ScreenMovieWrite() = default;
    ScreenMovieWrite(std::string variable_, std::string value_ = "1")
        : variable(std::move(variable_)), value(std::move(value_))
    {
    }
    std::string variable;
    std::string value = "1";
};

// Written when the screen's timeline reaches frame (0 is its first, once
// the reads are done); the timeline stops after its last report.
struct ScreenMovieReport {
    ScreenMovieReport(int32_t frame_, std::string variable, std::string value = "1")
        : frame(frame_), write(std::move(variable), std::move(value))
    {
    }
    int32_t frame = 0;
    ScreenMovieWrite write;
};

// A solid rectangle, a named clip; a centred one is drawn around its place,
// so a scale grows it from the middle.
struct ScreenMovieBox {
    ScreenMovieBox(std::string name_, ScreenMoviePlace at_, float w_, float h_, uint32_t colour_, bool centred_ = false,
                   float scale_ = 1.0f)
        : name(std::move(name_)), at(at_), w(w_), h(h_), colour(colour_), centred(centred_), scale(scale_)
    {
    }
    std::string name;
    ScreenMoviePlace at;
    float w = 0.0f, h = 0.0f;
    uint32_t colour = 0xFF000000u;  // 0xAARRGGBB
    bool centred = false;
    float scale = 1.0f;  // the clip's scale when loaded
};

// A function the screen defines on the root for its target to call with
// no arguments. The call writes started (when named); after frames frames
// it writes answer "1". When box names one of the screen's boxes, the
// box's scale goes from fromScale (at the call) to toScale over those
// frames. A call while it runs starts it again. One that asks again has
// the fields asked on press ask again as it is called, for a game that
// calls it once what they show has changed.
struct ScreenMovieFunction {
    ScreenMovieFunction(std::string name_, int32_t frames_, std::string answer_, std::string box_ = "",
                        float fromScale_ = 1.0f, float toScale_ = 1.0f, ScreenMovieWrite started_ = {},
                        bool asksAgain_ = false)
        : name(std::move(name_)),
          frames(frames_),
          answer(std::move(answer_)),
          box(std::move(box_)),
          fromScale(fromScale_),
          toScale(toScale_),
          started(std::move(started_)),
          asksAgain(asksAgain_)
    {
    }
    std::string name;
    int32_t frames = 0;
    std::string answer;
    std::string box;
    float fromScale = 1.0f, toScale = 1.0f;
    ScreenMovieWrite started;
    bool asksAgain = false;
    // The whole screen shown as the call starts (1), its texts asked again,
    // or hidden as it answers (0); -1 leaves it as it is.
    int32_t screenVisible = -1;
};

// A button named on the grid ("b0_0", "b1_0": column, row) takes the
// focus as the player's directions move it; the focus arriving is its
// roll-over, and the player's select (key 'x') while it has the focus is
// its press; it shows in the selected colour while it has the focus. A
// write with no variable is none. A label is the whole text of a field
// drawn on the plate ("qd:NewUIStrings:x:ok"); none when empty.
struct ScreenMovieButton {
    ScreenMovieButton(std::string name_, ScreenMoviePlace at_, float w_, float h_, uint32_t colour_,
                      ScreenMovieWrite rollOver_, ScreenMovieWrite press_ = {}, std::string label_ = "")
        : name(std::move(name_)),
          at(at_),
          w(w_),
          h(h_),
          colour(colour_),
          rollOver(std::move(rollOver_)),
          press(std::move(press_)),
          label(std::move(label_))
    {
    }
    std::string name;
    ScreenMoviePlace at;
    float w = 0.0f, h = 0.0f;
    uint32_t colour = kScreenMovieOptionColour;
    ScreenMovieWrite rollOver;
    ScreenMovieWrite press;
    std::string label;
};

// A key the screen turns into its "<code>_rgKey" variable, or the one its
// code and suffix name (not 'x' when the screen has buttons to press); a
// suffix not starting with '_' is a whole variable's name, as a panel's
// movie writes the variables of the pages it holds.
struct ScreenMovieKey {
    ScreenMovieKey(int32_t key_, std::string value_, std::string suffix_ = "_rgKey")
        : key(key_), value(std::move(value_)), suffix(std::move(suffix_))
    {
    }
    int32_t key = 0;  // a KelInputType or a character
    std::string value;
    std::string suffix;
};

// A text field whose words the movie asks of the game ("getloc:" + loc)
// when it draws it. A field asks only when its text changes; one asked on
// press asks again after every press of the screen's buttons and keys, so
// it follows what the presses change in the game.
struct ScreenMovieField {
    ScreenMovieField(std::string name_, ScreenMoviePlace at_, float w_, float h_, std::string loc_, float font_ = 24.0f,
                     uint32_t colour_ = 0xFFFFFFFFu, bool askedOnPress_ = false)
        : name(std::move(name_)),
          at(at_),
          w(w_),
          h(h_),
          loc(std::move(loc_)),
          font(font_),
          colour(colour_),
          askedOnPress(askedOnPress_)
    {
    }
    std::string name;
    ScreenMoviePlace at;
    float w = 0.0f, h = 0.0f;
    std::string loc;
    float font = 24.0f;
    uint32_t colour = 0xFFFFFFFFu;
    bool askedOnPress = false;
};

// A slot the host draws with the picture its target installs under the
// slot's name, over the screen's buttons: a named clip of a w x h
// placeholder.
struct ScreenMoviePicture {
    ScreenMoviePicture(std::string name_, ScreenMoviePlace at_, float w_, float h_)
        : name(std::move(name_)), at(at_), w(w_), h(h_)
    {
    }
    std::string name;
    ScreenMoviePlace at;
    float w = 0.0f, h = 0.0f;
};

struct ScreenMovieTable {
    std::string code;
    // The code the target's variables start with ("_exists", a key's own
    // suffix), when it is not the screen's: the pause menu "PZ5" is "PAZ".
    std::string variables;
    std::vector<std::string> reads;
    std::vector<ScreenMovieReport> reports;
    std::vector<ScreenMovieBox> boxes;
    std::vector<ScreenMovieFunction> functions;
    std::vector<ScreenMovieButton> buttons;
    std::vector<ScreenMovieKey> keys;
    std::vector<ScreenMovieField> fields;
    std::vector<ScreenMoviePicture> pictures;
    // A listing run every frame once the screen has loaded, as a function
    // of the root: it names the screen's elements from "_level0".
    std::string everyFrame;
};

// The screen's files, named for its code; a failure names what in the
// table is wrong (no code, a function's unknown box, a negative frame).
WriteStatus BuildScreenMovieFiles(const ScreenMovieTable& table, std::vector<BigMemberFile>& files);

// One element of a hand-built screen and what it is drawn with.
struct ScreenMovieElement {
    std::string kind;  // a layout's opening tag ("<t>", "<b>" ...)
    std::string name;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    uint32_t colour = 0;  // 0: the builder's default
    float font = 12.0f;
    std::string text;
};

// Listing pieces for the movie assembler.
namespace screen_listing {
std::string Quoted(std::string_view text);
std::string GetVar(std::string_view name);
std::string GetMember(std::string_view name);
// extern[name] = value; the value's lines push it.
std::string SetExtern(const std::string& name, const std::string& value);
// A push of items (" Push " and the items, as the assembler writes them).
std::string Push(const std::string& items);
// name := a function of params (comma-separated, or none) on the root.
std::string RootFunction(const std::string& name, const std::string& params, const std::string& body);
// A call of the root's function name with no arguments, its answer dropped.
std::string CallRoot(const std::string& name);
// The named clips of the timeline the listing runs in, each made a slot
// the host draws with the picture its target installs under that name.
std::string PictureSlots(const std::vector<std::string>& names);
}  // namespace screen_listing

// Builds one screen movie by hand: characters, the main timeline's places
// and the geometry of its solid shapes. The tables above are written with
// it; layout screens use it directly.
class ScreenMovieBuilder {
public:
    explicit ScreenMovieBuilder(std::string code);

    int32_t Add(KelWriterCharacter character);
    int32_t Rectangle(float w, float h, uint32_t colour, float x = 0.0f, float y = 0.0f);
    int32_t Text(const ScreenMovieElement& e, float w, float h);
    // A clip holding one character: what a shape needs to be named.
    int32_t Clip(int32_t character);
    // A text the game changes while it shows: a clip of two fields at one
    // spot that take the text in turn, frame by frame, since a field asks
    // the game again only when its text changes.
    int32_t LiveText(ScreenMovieElement e, const std::string& text, float w, float h);
    // An option: its plain plate under its text; frame "Select" lays the
    // highlighted plate over the plain one and "Unselect", going back,
    // takes it away.
    int32_t Option(const ScreenMovieElement& e);
    static KelWriterControl Placed(int32_t depth, int32_t character, float x, float y, const std::string& name = "");
    // A screen's keys: an empty clip, placed at depth, whose key-press
    // blocks run each listing when its key (a KelInputType or a character)
    // arrives. The runtime offers a key press to the clips' key-press
    // blocks before any button's key condition, so a screen takes its keys
    // before the heads-up display under it, whose keys are a KeyButton's.
    // A screen the game lets take no input gets no blocks: its keys would
    // only take the presses of the display under it.
    KelWriterControl KeyEvents(int32_t depth, const std::vector<std::pair<int32_t, std::string>>& listings);
    // KeyEvents whether or not the game lets the screen take input at
    // first, for a screen it lets take input while it shows (the person
    // switcher): its movie places the clip only then, and its writes keep
    // quiet while it takes none.
    KelWriterControl KeyPressBlocks(int32_t depth, const std::vector<std::pair<int32_t, std::string>>& listings);
    // KeyEvents turning the player's select, cancel, up and down into the
    // screen's "_X_BUTTON", "_CANCEL_BUTTON", "_DPAD_UP", "_DPAD_DOWN".
    KelWriterControl Keys(int32_t depth);
    // The heads-up display's keys: a button whose key conditions run each
    // listing when its key arrives and no screen over the display took it
    // first. A condition holds seven bits of key: a character, or a
    // KelInputType below 128.
    int32_t KeyButton(const std::vector<std::pair<int32_t, std::string>>& listings);
    // A clip whose key-press blocks run each listing only while it stands
    // on its frame "on"; on "off", where it starts, it takes no key. Every
    // turn on adds it after the clips taking keys already.
    int32_t SwitchedKeys(const std::vector<std::pair<int32_t, std::string>>& listings);
    // The lines turning the screen's SwitchedKeys clip of that name on or off.
    std::string KeysTo(const std::string& clip, bool on) const;
    // A button of the screen's grid (ScreenMovieButton's): the focus
    // arriving keeps index as the screen's "focus" and writes the button's
    // roll-over.
    int32_t FocusButton(const ScreenMovieButton& button, int32_t index);
    // The select key's lines: the press of the button, of those given in
    // their index order, that has the screen's focus.
    std::string SelectPresses(const std::vector<ScreenMovieButton>& buttons);
    // A clip that writes answer "1" frames frames after the lines
    // PlayAnswer(name) play it (again from its start when it runs), for a
    // function the screen defines itself; placed on the screen's main
    // timeline under that name.
    int32_t AnswerClip(const std::string& answer, int32_t frames);
    std::string PlayAnswer(const std::string& name) const;
    // The lines writing the variable, unless the root has the screen's
    // input off; Press names it by the screen's code + suffix.
    std::string Writes(const ScreenMovieWrite& write);
    std::string Press(const std::string& suffix, const std::string& value = "1");
    // The movie's ".kel", ".const" and ".geo" files, named for its code.
    WriteStatus Write(std::vector<BigMemberFile>& files);

    KelWriterMovie& Movie() { return m_movie; }
    GeoWriterFile& Geometry() { return m_geometry; }
    const std::string& Code() const { return m_code; }

private:
    std::string m_code;
    KelWriterMovie m_movie;
    GeoWriterFile m_geometry;
    int32_t m_font = 0;
    int32_t m_labels = 0;
};

// Where an element sits: the main timeline, or a container of it.
struct ScreenMoviePlacement {
    std::string parent;  // empty for the main timeline
    KelWriterControl place;
};

// The first frame's script: the screen and its elements registered with
// the root by name, the box (when named) sized from the screen's
// "_swf_boxWidth"/"_swf_boxHeight1", "_exists" read, and the screen
// reported "_loaded" when asked.
// The variables are named by variables when given, else by code.
std::string ScreenRegistrationListing(const std::string& code, const std::vector<ScreenMoviePlacement>& placed,
                                      const std::string& box, bool reportsLoaded = true,
                                      const std::string& variables = "");
