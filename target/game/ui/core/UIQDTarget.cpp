/*
 * Answers the movies' quick-data names with texts from the game's string tables, replacing tokens
 * such as "<hour>" by current values. A name is split into table and key, LookUp fetches the text
 * into a shared holder, and GetVariable copies it to a local buffer, substitutes there and returns
 * it as UTF-8. GetQuickdataText stops after the look-up and hands out the holder's text with its
 * tokens still in place. Since both use the one holder, a pointer from GetQuickdataText must be
 * used before the next look-up.
 */
#include "target/game/ui/core/UIQDTarget.h"

#include "common/base/stdio/Sprintf.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIMovieProtocol.h"
#include "target/game/ui/core/UINameFields.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/K2YTarget.h"
#include "target/game/ui/targets/KNLTarget.h"

#include <cstring>

namespace {

constexpr int32_t kUIQDMinimumName = 7;
constexpr uint32_t kUIQDAnswerSize = 8192;
// The work buffer's 2,048 units, its terminator included.
constexpr int32_t kUIQDWorkUnits = 2048;

enum class UIQDTable { None, NewUI, PDA, House, HUD };

// The table a quick-data name refers to, its key in key.
UIQDTable SplitQuickdataName(const char* name, char (&key)[kUINameFieldSize])
{
    // A name refused here leaves key unwritten, so key may be read only when the result is not
    // None; LookUp keeps to that.
    if (!name || std::strlen(name) < size_t(kUIQDMinimumName)) return UIQDTable::None;
    char table[kUINameFieldSize];
    // Field 2 is skipped: "qd:NewUIStrings:x:key" gives the table "NewUIStrings" and the key
    // "key".
    if (!UISplitNameFields(name, 1, table, 3, key).fits) return UIQDTable::None;
    if (std::strcmp(table, "NewUIStrings") == 0) return UIQDTable::NewUI;
    if (std::strcmp(table, "PDAStrings") == 0) return UIQDTable::PDA;
    if (std::strcmp(table, "HouseData") == 0) return UIQDTable::House;
    if (std::strcmp(table, "HUDStrings") == 0) return UIQDTable::HUD;
    return UIQDTable::None;
}

// The text GetQuickdataText hands out, held until the next look-up.
BString2& QuickdataTextHeld()
{
    static BString2 held;
    return held;
}

const char16_t* LookUp(UIQDTable table, const char* key)
{
    BString2& held = QuickdataTextHeld();
    switch (table) {
        case UIQDTable::NewUI:
        case UIQDTable::HUD:
            held = EGlobal::GetNewUIString(key, nullptr);
            break;
        case UIQDTable::PDA:
            held = EGlobal::GetPDAString(key);
            break;
        case UIQDTable::House:
            held = EGlobal::HouseNameText(key);
            break;
        // Returns before the holder is touched, so the text of the previous look-up survives an
        // unknown table.
        case UIQDTable::None:
            return nullptr;
    }
    // A known table never answers null, which lets callers tell an empty text from an unknown
    // table.
    return held.c_str() ? held.c_str() : u"";
}

// The substituted text under construction, never past its limit.
class UIQDWork {
public:
    // The limit counts characters without the terminator and must not exceed kUIQDWorkUnits - 1,
    // or Append would write past m_text.
    explicit UIQDWork(int32_t limit) : m_limit(limit) { m_text[0] = 0; }
    // Null adds nothing, and whatever goes beyond the limit is dropped silently; the text is
    // terminated after each call.
    void Append(const char16_t* text)
    {
        for (int32_t i = 0; text && text[i] && m_length < m_limit; ++i) m_text[m_length++] = text[i];
        m_text[m_length] = 0;
    }
    void Append(char16_t c)
    {
        const char16_t one[2] = {c, 0};
        Append(one);
    }
    void AppendNumber(int32_t value, const char* format)
    {
        // Holds the longest 32-bit value, 11 characters with its sign, and the terminator.
        char digits[16];
        Snprintf(digits, int(sizeof digits), format, value);
        for (const char* d = digits; *d; ++d) Append(char16_t(*d));
    }
    const char16_t* Text() const { return m_text; }
    int32_t Length() const { return m_length; }

private:
    char16_t m_text[kUIQDWorkUnits];
    int32_t m_length = 0;
    int32_t m_limit;
};

// How a token's value is obtained; DBInt2 differs from DBInt in padding to two digits, so 5
// minutes appear as "05".
enum class UIQDValue { DBString, DBInt, DBInt2, Fixed, GlimsPerPetPoint, KennelCost, SaveSlot, LastName, Keyboard };

// For DBString, DBInt, DBInt2 and SaveSlot, source names a database record; for Fixed it is the
// replacement itself; the other kinds ignore it.
struct UIQDToken {
    const char16_t* token;
    UIQDValue value;
    const char* source;
};

// Matched in this order, the first match winning.
constexpr UIQDToken kUIQDTokens[] = {
    {u"<money2>", UIQDValue::DBString, "glimsP2"},
    {u"<money>", UIQDValue::DBString, "glims"},
    {u"<pet_points>", UIQDValue::Fixed, "Subst. Failed"},
    {u"<atm_glims>", UIQDValue::GlimsPerPetPoint, nullptr},
    {u"<atm_pet_points>", UIQDValue::Fixed, "1"},
    {u"<kennel_cost>", UIQDValue::KennelCost, nullptr},
    {u"<#>", UIQDValue::SaveSlot, "SelectedSaveGame"},
    {u"<size>", UIQDValue::DBInt, "XBoxSaveGameAdditionalBlocksRequired"},
    {u"<p1_first_name>", UIQDValue::DBString, "Player1FirstName"},
    {u"<p1_last_name>", UIQDValue::DBString, "Player1LastName"},
    {u"<first_name>", UIQDValue::DBString, "Player1FirstName"},
    {u"<last_name>", UIQDValue::LastName, nullptr},
    {u"<kb_first_name>", UIQDValue::Keyboard, nullptr},
    {u"<kb_last_name>", UIQDValue::DBString, "Player1LastName"},
    {u"<kb_current>", UIQDValue::Keyboard, nullptr},
    {u"<motive_name>", UIQDValue::DBString, "Motive_Name"},
    {u"<hour>", UIQDValue::DBInt, "hours"},
    {u"<hours24>", UIQDValue::DBInt2, "hours24"},
    {u"<minutes>", UIQDValue::DBInt2, "mins"},
    {u"<seconds>", UIQDValue::DBInt2, "secs"},
    {u"<meridian>", UIQDValue::DBString, "meridian"},
    {u"<dayofweek>", UIQDValue::DBString, "dayofweek"},
    {u"<unlock_aspiration_points>", UIQDValue::DBString, "unlock_aspiration_points"},
    {u"<custom_subst_1>", UIQDValue::DBString, "Custom_Subst_1"},
    {u"<custom_subst_2>", UIQDValue::DBString, "Custom_Subst_2"},
};

// The token's length when text starts with it, else 0.
int32_t MatchToken(const char16_t* text, const char16_t* token)
{
    int32_t n = 0;
    // A text that ends early differs at its terminator, so nothing beyond it is read. Each token
    // ends in '>', so none is the beginning of another: "<money2>" and "<money>" part at the
    // seventh character.
    for (; token[n]; ++n)
        if (text[n] != token[n]) return 0;
    return n;
}

void AppendValue(UIQDWork& work, const UIQDToken& t)
{
    switch (t.value) {
        case UIQDValue::DBString:
            work.Append(UIDB::UIDBGetString(t.source));
            break;
        case UIQDValue::DBInt:
            work.AppendNumber(UIDB::UIDBGetInt(t.source), "%d");
            break;
        case UIQDValue::DBInt2:
            work.AppendNumber(UIDB::UIDBGetInt(t.source), "%02d");
            break;
        case UIQDValue::Fixed:
            for (const char* c = t.source; *c; ++c) work.Append(char16_t(*c));
            break;
        case UIQDValue::GlimsPerPetPoint:
            work.AppendNumber(UISimulatorSupport::GetGlimsPerPetPoint(), "%d");
            break;
        case UIQDValue::KennelCost: {
            char16_t cost[257];
            // When no price text can be made, the token is replaced by nothing.
            if (UIObjectBase::makePetPointString(KNLTarget::GetCostPerDay(), cost, true)) work.Append(cost);
            break;
        }
        case UIQDValue::SaveSlot:
            // Slot 0 shows as A and any other number as B.
            work.Append(UIDB::UIDBGetInt(t.source) == 0 ? u'A' : u'B');
            break;
        // The database keeps no second player's last name: a second
        // player's token gives nothing.
        case UIQDValue::LastName:
            work.Append(
                UIDB::UIDBGetString(UIDB::UIDBGetInt("PlayerNumber") == 0 ? "Player1LastName" : "Player2LastName"));
            break;
        case UIQDValue::Keyboard:
            work.Append(K2YTarget::GetCurrentEntry());
            break;
    }
}

}  // namespace

UIQDTarget::UIQDTarget()
{
    BindUIObjectFunctors(*this);
    m_className = "UIQDTarget";
    UIObjectBaseInit();
    InstallGetVariableCommand(kUIQDPrefix);
}

UIQDTarget::~UIQDTarget()
{
    UIObjectBaseClean();
}

// Null only for a missing or too short name, or when the answer cannot be allocated; an unknown
// table gives an empty text.
char* UIQDTarget::GetVariable(const char* name)
{
    if (!name || std::strlen(name) < size_t(kUIQDMinimumName)) return nullptr;
    char16_t text[kUIQDTextUnits];
    text[0] = 0;
    char key[kUINameFieldSize];
    const UIQDTable table = SplitQuickdataName(name, key);
    // The tables a text field alone reads leave a variable empty.
    if (table != UIQDTable::HUD) {
        const char16_t* const found = LookUp(table, key);
        int32_t n = 0;
        // Copied out of the shared holder because the substitution rewrites its buffer in place;
        // longer texts are cut.
        for (; found && found[n] && n < kUIQDTextUnits - 1; ++n) text[n] = found[n];
        text[n] = 0;
    }
    UIQDSubstitutionStrings(text, kUIQDTextUnits);
    auto* const answer = static_cast<char*>(VoksKelMalloc(kUIQDAnswerSize));
    if (answer) UCS2ToUTF8(text, -1, answer, int32_t(kUIQDAnswerSize));
    return answer;
}

const char16_t* UIQDTarget::GetQuickdataText(const char* name)
{
    char key[kUINameFieldSize];
    const UIQDTable table = SplitQuickdataName(name, key);
    return LookUp(table, key);
}

// Builds the result in a separate buffer and copies it back only if a token matched. With the
// database defaults, "<hour>:<minutes> <meridian>" becomes "12:34 PM".
bool UIQDTarget::UIQDSubstitutionStrings(char16_t* text, int32_t capacity)
{
    if (!text || capacity <= 0) return false;
    int32_t length = 0;
    bool opens = false;
    // One pass finds the length and whether a '<' occurs at all; texts without one return before
    // the work buffer is set up.
    for (; text[length]; ++length) opens = opens || text[length] == u'<';
    if (!opens) return false;

    // The smaller of the two buffers, less its terminator: a capacity of 100 gives 99, one of 4096
    // gives 2047.
    const int32_t limit = capacity - 1 < kUIQDWorkUnits - 1 ? capacity - 1 : kUIQDWorkUnits - 1;
    UIQDWork work(limit);
    bool substituted = false;
    for (int32_t i = 0; i < length;) {
        const UIQDToken* matched = nullptr;
        int32_t tokenLength = 0;
        if (text[i] == u'<') {
            for (const UIQDToken& t : kUIQDTokens) {
                tokenLength = MatchToken(text + i, t.token);
                if (tokenLength > 0) {
                    matched = &t;
                    break;
                }
            }
        }
        if (!matched) {
            // A '<' that opens no known token is kept as ordinary text.
            work.Append(text[i++]);
            continue;
        }
        // Values go to the work buffer while the scan stays on the original text, so a player name
        // that contains "<size>" is not expanded in turn.
        AppendValue(work, *matched);
        i += tokenLength;
        // Set even when the value was empty, so the token itself still disappears from the text.
        substituted = true;
    }
    // The extra unit is the terminator; the limit guarantees that both fit the caller's capacity.
    if (substituted) std::memcpy(text, work.Text(), size_t(work.Length() + 1) * sizeof(char16_t));
    return substituted;
}
