/*
 * Describes the options screen as a table of fields and buttons and supplies the strings it shows.
 * DemoO2TTable lays out a row of tabs, six rows of controls and a last row for help and quitting,
 * and BuildScreenMovieFiles turns that table into the movie's files. The labels are lookup keys,
 * and the two row functions at the end provide the texts for keys used here, so a key changed in
 * one place must be changed in the other.
 */
#include "tools/DemoO2TMovie.h"

#include "target/game/app/OptionsRecon.h"
#include "tools/DemoScreenMovies.h"

#include <string>

namespace {

constexpr float kO2TLabelWidth = 300.0f;
constexpr float kO2TFieldHeight = 30.0f;
constexpr float kO2TFont = 20.0f;

// Makes the lookup key for a row of NewUIStrings, for example "qd:NewUIStrings:x:o2t_demo_low".
// The tabs use O2TPDALabel instead, because their rows are in PDAStrings.
std::string O2TNewUILabel(const char* row)
{
    return std::string("qd:NewUIStrings:x:") + row;
}

std::string O2TPDALabel(const char* row)
{
    return std::string("qd:PDAStrings:x:") + row;
}

// One value a control's button writes, and its label's row.
struct O2TChoice {
    const char* value;
    const char* label;
};
// A slider is offered as three buttons at the bottom, middle and top of its 0 to 1 range. Values
// are text because that is how a button writes them.
constexpr O2TChoice kO2TSlider[] = {{"0.0", "o2t_demo_low"}, {"0.5", "o2t_demo_mid"}, {"1.0", "o2t_demo_high"}};
constexpr O2TChoice kO2TSwitch[] = {{"1", "o2t_demo_on"}, {"0", "o2t_demo_off"}};

// A control's row: the page's text it is labelled with (none for the last
// row), the variable its buttons write and their values.
struct O2TControl {
    const char* text;
    const char* variable;
    const O2TChoice* choices;
    int32_t count;
};
// The choices are held as a bare pointer, so the count beside it must equal the length of the
// array: 3 for kO2TSlider and 2 for kO2TSwitch.
constexpr O2TControl kO2TControls[] = {
    {"O2T_Music_Vol_Text", "O2T_music_vol", kO2TSlider, 3},
    {"O2T_Sound_FX_Vol_Text", "O2T_sfx_vol", kO2TSlider, 3},
    {"O2T_Screen_Pos_Text", "O2T_screen_x", kO2TSlider, 3},
    {"O2T_Vibrate_Text", "O2T_Vibrate", kO2TSwitch, 2},
    {"O2T_Free_Will_Text", "O2T_Free_Will", kO2TSwitch, 2},
    {"O2T_Invert_CM_Cam_Text", "O2T_Invert_CC_Cam", kO2TSwitch, 2},
};
constexpr const char* kO2TTabRows[] = {"header_options_audio", "header_options_music", "header_options_other"};

float O2TRowTop(int32_t row)
{
    return kDemoO2TTop + kDemoO2TRowPitch * float(row);
}

// Builds the button for one grid cell. The name comes from the cell, so the highest setting of the
// music volume, in column 2 of row 1, is "b2_1"; two buttons in one cell would share a name.
ScreenMovieButton O2TButton(int32_t column, int32_t row, ScreenMovieWrite rollOver, ScreenMovieWrite press,
                            std::string label)
{
    return {"b" + std::to_string(column) + "_" + std::to_string(row),
            {kDemoO2TButtonLeft + kDemoO2TButtonPitch * float(column), O2TRowTop(row)},
            kDemoO2TButtonWidth,
            kDemoO2TButtonHeight,
            kScreenMovieOptionColour,
            std::move(rollOver),
            std::move(press),
            std::move(label)};
}

}  // namespace

ScreenMovieTable DemoO2TTable()
{
    ScreenMovieTable t;
    t.code = "O2T";
    t.reads = {"O2T_sfx_vol",       "O2T_music_vol", "O2T_screen_x",          "O2T_Vibrate",       "O2T_Free_Will",
               "O2T_Invert_CC_Cam", "O2T_Time_Delay", "O2T_CancelEnabled",    "MSS_exists",        "MSS_entries"};
    t.reports = {{0, "O2T_CurrTab", "0"}, {0, "O2T_TabsReady", "0"}};
    t.boxes = {{"O2T_panel", {20.0f, 10.0f}, 600.0f, 420.0f, kDemoScreenBoxColour}};
    t.fields = {{"O2T_title", {kDemoO2TLabelLeft, 16.0f}, kO2TLabelWidth, kO2TFieldHeight, "O2T_TitleText"},
                {"O2T_tab", {kDemoO2TButtonLeft, 16.0f}, kO2TLabelWidth, kO2TFieldHeight, "O2T_TabName", 24.0f,
                 0xFFFFFFFFu, true}};
    for (int32_t tab = 0; tab < 3; ++tab) {
        const std::string value = std::to_string(tab);
        // Rolling over a tab writes its index to O2T_HoverTab, and pressing it writes the same
        // index to O2T_CurrTab.
        t.buttons.push_back(
            O2TButton(tab, 0, {"O2T_HoverTab", value}, {"O2T_CurrTab", value}, O2TPDALabel(kO2TTabRows[tab])));
    }
    // Row 0 belongs to the tabs. The six controls take rows 1 to 6, which leaves row at 7 for the
    // help and quit buttons.
    int32_t row = 1;
    for (const O2TControl& c : kO2TControls) {
        t.fields.push_back({std::string("O2T_label") + std::to_string(row),
                            {kDemoO2TLabelLeft, O2TRowTop(row)},
                            kO2TLabelWidth,
                            kO2TFieldHeight,
                            c.text,
                            kO2TFont});
        for (int32_t i = 0; i < c.count; ++i)
            t.buttons.push_back(
                O2TButton(i, row, {"O2T_Rollover"}, {c.variable, c.choices[i].value}, O2TNewUILabel(c.choices[i].label)));
        ++row;
    }
    t.buttons.push_back(O2TButton(0, row, {"O2T_Rollover"}, {"O2T_ShowHelp"}, O2TNewUILabel("o2t_demo_help")));
    t.buttons.push_back(O2TButton(1, row, {"O2T_Rollover"}, {"O2T_Quit_Game"}, O2TNewUILabel("o2t_demo_quit")));
    t.keys = {{'t', "1", "_SettingsSave"}};
    t.functions = {{"O2T_SettingsSaveDone", 0, "O2T_Close_Screen"}};
    return t;
}

// The base name is ignored because the table carries its own code, "O2T", which has to agree with
// the name the movie is registered under.
WriteStatus BuildDemoO2TFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoO2TTable(), files);
}

// The rows beginning with "o2t_demo_" are the ones the buttons above ask for through
// O2TNewUILabel.
std::vector<UIStringEntry> DemoOptionsRows()
{
    return {
        {"option_rumble_ngc", u"RUMBLE"},
        {"option_music_volume", u"MUSIC"},
        {"option_sfx_volume", u"SOUND EFFECTS"},
        {"option_invert_camera", u"INVERT THE CAMERA"},
        {"option_invert_camera_dc", u"INVERT THE CLOSE CAMERA"},
        {"option_calib_position", u"PICTURE POSITION"},
        {"option_freewill", u"FREE WILL"},
        {"option_freewill_classic", u"CLASSIC FREE WILL"},
        {"option_save_prompt", u"KEEP THE CHANGES"},
        {"option_help_title", u"OPTIONS"},
        {"option_help_body", u"A CHANGE TAKES EFFECT AT ONCE"},
        {"o2t_demo_low", u"LOW"},
        {"o2t_demo_mid", u"MID"},
        {"o2t_demo_high", u"HIGH"},
        {"o2t_demo_on", u"ON"},
        {"o2t_demo_off", u"OFF"},
        {"o2t_demo_help", u"HELP"},
        {"o2t_demo_quit", u"QUIT"},
    };
}

std::vector<UIStringEntry> DemoOptionsPDARows()
{
    std::vector<UIStringEntry> rows = {
        {"main_game_options", u"OPTIONS"},
        {"header_options_audio", u"AUDIO"},
        {"header_options_music", u"MUSIC"},
        {"header_options_other", u"OTHER"},
    };
    // Genres count from 1, so genre 1 reads element 0. The list must have at least kNumMusicGenres
    // - 1 names, or the loop would read past its end.
    const char16_t* const genres[] = {u"ISLAND", u"SURF", u"JAZZ", u"ROCK", u"CALM"};
    // A default object is made just to ask for the song counts, so the rows follow the game's own
    // numbers.
    const OptionsRecon counts;
    for (int32_t genre = 1; genre < OptionsRecon::kNumMusicGenres; ++genre) {
        const std::string g = std::to_string(genre);
        // Adding to u'0' gives one digit, so genre and song numbers must stay between 1 and 9.
        const std::u16string g16(1, char16_t(u'0' + genre));
        rows.push_back({"mss_genre_" + g, genres[genre - 1]});
        // Genre 2, song 3 gives "mss_song_2_3" the text "TUNE 23" and "mss_artist_2_3" the text
        // "BAND 2".
        for (int32_t song = 1; song <= counts.GetMusicGenreSongCount(genre); ++song) {
            const std::string s = std::to_string(song);
            const std::u16string s16(1, char16_t(u'0' + song));
            rows.push_back({"mss_song_" + g + "_" + s, u"TUNE " + g16 + s16});
            rows.push_back({"mss_artist_" + g + "_" + s, u"BAND " + g16});
        }
    }
    return rows;
}
