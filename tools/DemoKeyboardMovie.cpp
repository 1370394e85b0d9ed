/*
 * Builds the keyboard's screen table and, separately, the interface strings its labels point to.
 * The two halves meet only in names: K2YKeyName makes both a key's label and its string row, and
 * kK2YCommandKeys does the same for the fifth row. A name changed on one side alone would leave a
 * button pointing at a row that is not there.
 */
#include "tools/DemoKeyboardMovie.h"

#include "target/game/ui/targets/K2YTarget.h"
#include "tools/DemoScreenMovies.h"

#include <array>
#include <string>

namespace {

constexpr int32_t kK2YRows = K2YTarget::kRows, kK2YKeys = K2YTarget::kKeysPerRow;
constexpr ScreenMoviePlace kK2YPanel{20.0f, 96.0f};
constexpr float kK2YPanelWidth = 600.0f, kK2YPanelHeight = 300.0f;
constexpr float kK2YTitleWidth = 560.0f, kK2YTitleHeight = 36.0f;

// The signs of the first two layouts' last row; "_" and "$" are keys that
// type themselves but do not count as characters.
constexpr std::array<const char16_t*, kK2YKeys> kK2YSigns = {u"-", u".", u",", u"!", u"?", u"'",
                                                             u"&", u"+", u"(", u")", u"_", u"$"};

// Formats into a local buffer of the target's own size; the returned string is a copy, so nothing
// points into the buffer afterwards.
std::string K2YKeyName(int32_t layout, int32_t row, int32_t key)
{
    char name[K2YTarget::kKeyNameSize];
    K2YTarget::FormatKeyName(layout, row, key, name);
    return name;
}

// A layout's rows of letters from first: two rows of twelve, then the last
// two letters and the digits.
void AddLetterLayout(std::vector<UIStringEntry>& rows, int32_t layout, char16_t first)
{
    // Letter i lies in row i / 12 at key i % 12, so the last one, i = 25, falls on row 2, key 1.
    // The digits can therefore start at key 2 and end with 9 at key 11. This fits only while a row
    // has twelve keys.
    for (int32_t i = 0; i < 26; ++i)
        rows.push_back({K2YKeyName(layout, i / kK2YKeys, i % kK2YKeys), std::u16string(1, char16_t(first + i))});
    for (int32_t d = 0; d < 10; ++d)
        rows.push_back({K2YKeyName(layout, 2, 2 + d), std::u16string(1, char16_t(u'0' + d))});
    // Reads every element of kK2YSigns. Were a row to grow without more signs being listed, the
    // extra elements would be null, and a string cannot be built from those.
    for (int32_t k = 0; k < kK2YKeys; ++k) rows.push_back({K2YKeyName(layout, 3, k), kK2YSigns[size_t(k)]});
}

// A key of the fifth row: label is the name of its string row, text that row's content, and
// variable what the button writes when pressed.
struct K2YCommandKey {
    const char* label;
    const char16_t* text;
    const char* variable;
};
constexpr K2YCommandKey kK2YCommandKeys[] = {
    {"k2y_label_back", u"BACK", "K2Y_back"},
    {"k2y_label_space", u"SPACE", "K2Y_space"},
    {"k2y_label_enter", u"ENTER", "K2Y_enter"},
    {"k2y_label_exit", u"EXIT", "K2Y_exit"},
};

// Makes the path a label is looked up by: "k2y_label_back" becomes
// "qd:NewUIStrings:x:k2y_label_back".
std::string K2YLabel(const std::string& row)
{
    return "qd:NewUIStrings:x:" + row;
}

}  // namespace

ScreenMovieTable DemoK2YTable()
{
    ScreenMovieTable t;
    t.code = "K2Y";
    for (int32_t layout = 0; layout < K2YTarget::kLayouts; ++layout)
        for (int32_t row = 0; row < kK2YRows; ++row)
            t.reads.push_back("K2Y_kb" + std::to_string(layout) + "_row" + std::to_string(row));
    t.boxes = {{"K2Y_panel", kK2YPanel, kK2YPanelWidth, kK2YPanelHeight, kDemoScreenBoxColour}};
    t.fields = {{"K2Y_title", kDemoK2YTitle, kK2YTitleWidth, kK2YTitleHeight, "K2Y_title", 24.0f, 0xFFFFFFFFu, true}};
    for (int32_t row = 0; row < kK2YRows; ++row) {
        for (int32_t key = 0; key < kK2YKeys; ++key) {
            // The buttons carry layout 0's key names, both as the value they write and in their
            // label.
            const std::string name = K2YKeyName(0, row, key);
            const ScreenMoviePlace at{kDemoK2YKeyLeft + float(key) * kDemoK2YKeyPitch,
                                      kDemoK2YKeyTop + float(row) * kDemoK2YKeyPitch};
            // The button's name has the column first, the reverse of K2YKeyName's arguments. Key
            // 11 of row 3 is "b11_3" and lies at x = 44 + 11 * 46 = 550, y = 150 + 3 * 46 = 288.
            t.buttons.push_back({"b" + std::to_string(key) + "_" + std::to_string(row),
                                 at,
                                 kDemoK2YKeySize,
                                 kDemoK2YKeySize,
                                 kScreenMovieOptionColour,
                                 {"K2Y_Rollover"},
                                 {"K2Y_add", name},
                                 K2YLabel(name)});
        }
    }
    // These take row number 4, just below the letter rows, at y = 150 + 4 * 46 = 334. The last one
    // starts at x = 44 + 3 * 140 = 464 and ends at 592, within the panel's right edge at 620.
    for (int32_t i = 0; i < int32_t(std::size(kK2YCommandKeys)); ++i) {
        const K2YCommandKey& k = kK2YCommandKeys[i];
        const ScreenMoviePlace at{kDemoK2YKeyLeft + float(i) * kDemoK2YWidePitch,
                                  kDemoK2YKeyTop + float(kK2YRows) * kDemoK2YKeyPitch};
        t.buttons.push_back({"b" + std::to_string(i) + "_" + std::to_string(kK2YRows),
                             at,
                             kDemoK2YWideKey,
                             kDemoK2YKeySize,
                             kScreenMovieOptionColour,
                             {"K2Y_Rollover"},
                             {k.variable},
                             K2YLabel(k.label)});
    }
    return t;
}

WriteStatus BuildDemoK2YFiles(const char*, std::vector<BigMemberFile>& files)
{
    return BuildScreenMovieFiles(DemoK2YTable(), files);
}

std::vector<UIStringEntry> DemoKeyboardRows()
{
    std::vector<UIStringEntry> rows;
    AddLetterLayout(rows, 0, u'A');
    AddLetterLayout(rows, 1, u'a');
    // Layout 2 gets only the first six signs, on keys 0 to 5 of its top row.
    for (int32_t k = 0; k < 6; ++k) rows.push_back({K2YKeyName(2, 0, k), kK2YSigns[size_t(k)]});
    for (const K2YCommandKey& k : kK2YCommandKeys) rows.push_back({k.label, k.text});
    const UIStringEntry texts[] = {
        {"enter_chimp_name", u"NAME YOUR PET <kb_current>"},
        {"k2y_first_name", u"FIRST NAME <kb_first_name>"},
        {"k2y_last_name", u"LAST NAME <kb_last_name>"},
        {"default_pet_name_male", u"MILO"},
        {"default_pet_name_female", u"LULU"},
    };
    for (const UIStringEntry& text : texts) rows.push_back(text);
    return rows;
}
