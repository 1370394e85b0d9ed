/*
 * Keeps the interface's named values in one static array, filled from a constant table of defaults
 * and searched by type and name. UIDBInit walks the defaults, works out each integer or gives each
 * string record its own fixed-size heap buffer, and raises the initialised flag last. The getters
 * and setters test that flag before searching, so before UIDBInit and after UIDBShutdown reads
 * give zero or null and writes are refused.
 */
#include "target/game/ui/core/UIDB.h"

#include "common/base/stdio/Sprintf.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EGraphics.h"
#include "target/game/hub/EGlobal.h"

#include <cstring>

UIDBData UIDB::s_UIDBTable[UIDB::kRecords];

namespace {

using eType = UIDBData::eUIDBDataType;

// Where a record's default comes from.
enum class UIDBDefaultKind { Number, Text, Localised, OwnNumber, ScreenWidth, ScreenHeight };

// One line of the defaults; kind decides which of the last three fields counts. Number and
// OwnNumber use number, Text uses text, Localised uses key, and the two screen kinds use none of
// them.
struct UIDBDefault {
    const char* name;
    eType type;
    UIDBDefaultKind kind;
    int32_t number;
    const char16_t* text;
    const char* key;
};

constexpr UIDBDefault Int(const char* name, int32_t value)
{
    return {name, UIDBData::eUIDBInt, UIDBDefaultKind::Number, value, nullptr, nullptr};
}
constexpr UIDBDefault Screen(const char* name, UIDBDefaultKind axis)
{
    return {name, UIDBData::eUIDBInt, axis, 0, nullptr, nullptr};
}
constexpr UIDBDefault Str(const char* name, const char16_t* text)
{
    return {name, UIDBData::eUIDBString, UIDBDefaultKind::Text, 0, text, nullptr};
}
constexpr UIDBDefault Loc(const char* name, const char* key)
{
    return {name, UIDBData::eUIDBString, UIDBDefaultKind::Localised, 0, nullptr, key};
}
// An integer turned into a string record: Count("Item_Count07", 7) stores the text "7", which
// UIDBGetInt does not find.
constexpr UIDBDefault Count(const char* name, int32_t number)
{
    return {name, UIDBData::eUIDBString, UIDBDefaultKind::OwnNumber, number, nullptr, nullptr};
}

// The size is tied to UIDB::kRecords: one line too many does not compile, one too few leaves an
// entry without a name, so change the constant together with the table.
constexpr UIDBDefault kUIDBDefaults[UIDB::kRecords] = {
    Int("hours", 12),
    Int("mins", 34),
    Int("secs", 56),
    Str("meridian", u"PM"),
    Int("hours24", 12),
    Str("dayofweek", u" "),
    Str("glims", u""),
    Str("glimsP2", u""),
    Int("SelectedSaveGame", 0),
    Int("XBoxSaveGameAdditionalBlocksRequired", 912),
    Loc("Player1FirstName", "default_player1_first_name"),
    Loc("Player1LastName", "default_player1_last_name"),
    Loc("FamilyName", "default_player1_last_name"),
    Int("DOV_mode", 0),
    Int("DOV_gender", 0),
    Int("DOV_lotnumber", 0),
    Int("DOV_neighborID", -1),
    Str("DOV_cfcModListStr", u"0000000"),
    Int("DOV_CurrentGameTime", 0),
    Str("Motive_Name", u"Motive_Name"),
    Str("Custom_Subst_1", u"Empty Substitution!"),
    Str("Custom_Subst_2", u"Empty Substitution!"),
    Count("Item_Count00", 0),
    Count("Item_Count01", 1),
    Count("Item_Count02", 2),
    Count("Item_Count03", 3),
    Count("Item_Count04", 4),
    Count("Item_Count05", 5),
    Count("Item_Count06", 6),
    Count("Item_Count07", 7),
    Count("Item_Count08", 8),
    Count("Item_Count09", 9),
    Count("Item_Count10", 10),
    Count("Item_Count11", 11),
    Int("PDA_Mode", 0),
    Int("PlayerNumber", 0),
    Int("INV_Mode", 0),
    Int("INV_LotNumber", 0),
    Int("MEM_source", -1),
    Int("MEM_result", 0),
    Int("DisableAnalogNavigation", 0),
    Int("ButtonHelpIndex", 0),
    Screen("ScreenWidth", UIDBDefaultKind::ScreenWidth),
    Screen("ScreenHeight", UIDBDefaultKind::ScreenHeight),
    Str("INV_BLD_item_count", u"0"),
    Int("ING_Mode", 0),
    Int("ING_FoodID", 0),
    Str("unlock_aspiration_points", u""),
    Int("MoodMeter", 0),
};

// Copies at most the buffer's 63 characters and terminates.
void StoreText(char16_t* buffer, const char16_t* text)
{
    // Null text stores an empty string. The bound keeps the last unit free: n stops at 63 at the
    // latest, and buffer[63] then takes the terminator.
    int32_t n = 0;
    for (; text && text[n] && n < UIDBData::kStringUnits - 1; ++n) buffer[n] = text[n];
    buffer[n] = 0;
}

void StoreDefaultText(char16_t* buffer, const UIDBDefault& d)
{
    switch (d.kind) {
        case UIDBDefaultKind::Localised:
            // Copied within the one expression, so a temporary string from the look-up would still
            // be alive while StoreText reads it.
            StoreText(buffer, EGlobal::GetNewUIString(d.key, nullptr).c_str());
            break;
        case UIDBDefaultKind::OwnNumber: {
            char digits[16];
            const int n = Snprintf(digits, int(sizeof digits), "%d", d.number);
            char16_t text[16];
            // Runs up to and including n so the terminator is widened too: 11 prints as two
            // digits, n is 2 and three units are copied.
            for (int i = 0; i <= n; ++i) text[i] = char16_t(digits[i]);
            StoreText(buffer, text);
            break;
        }
        default:
            StoreText(buffer, d.text);
    }
}

int32_t DefaultInt(const UIDBDefault& d)
{
    switch (d.kind) {
        case UIDBDefaultKind::ScreenWidth:
            // Measured once, when UIDBInit runs; without a graphics object the record starts at 0.
            return _pGfx ? _pGfx->GetActualScreenXSize() : 0;
        case UIDBDefaultKind::ScreenHeight:
            return _pGfx ? _pGfx->GetActualScreenYSize() : 0;
        default:
            return d.number;
    }
}

}  // namespace

void UIDB::UIDBInit()
{
    if (s_UIDBInitialized) return;
    for (int32_t i = 0; i < kRecords; ++i) {
        const UIDBDefault& d = kUIDBDefaults[i];
        UIDBData& record = s_UIDBTable[i];
        record.name = d.name;
        record.type = d.type;
        if (d.type == UIDBData::eUIDBInt) {
            record.idata = DefaultInt(d);
            continue;
        }
        // Without a heap or memory the record stays a string record with a null buffer: it is
        // still found, but reads as null.
        record.sdata = static_cast<char16_t*>(
            MainHeap() ? MainHeap()->MallocWrapper(UIDBData::kStringUnits * sizeof(char16_t), 0) : nullptr);
        if (record.sdata) StoreDefaultText(record.sdata, d);
    }
    s_UIDBInitialized = true;
}

void UIDB::UIDBShutdown()
{
    for (UIDBData& record : s_UIDBTable) {
        // Integer records own nothing; they keep name, type and last value until the next UIDBInit
        // overwrites them.
        if (record.type != UIDBData::eUIDBString) continue;
        if (record.sdata) MainHeap()->Free(record.sdata);
        record.sdata = nullptr;
        // With the type cleared, a second shutdown passes over this record and does not free its
        // buffer again.
        record.type = UIDBData::eUIDBNone;
    }
    s_UIDBInitialized = false;
}

// Does not test the initialised flag; the getters and setters do. The type must match too, so
// "hours" asked for as a string gives null.
UIDBData* UIDB::UIDBFindRecord(const char* name, UIDBData::eUIDBDataType type)
{
    if (!name) return nullptr;
    for (UIDBData& record : s_UIDBTable)
        if (record.type == type && record.name && std::strcmp(record.name, name) == 0) return &record;
    return nullptr;
}

int32_t UIDB::UIDBGetInt(const char* name)
{
    const UIDBData* const record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::eUIDBInt) : nullptr;
    return record ? record->idata : 0;
}

float UIDB::UIDBGetFloat(const char* name)
{
    const UIDBData* const record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::eUIDBFloat) : nullptr;
    return record ? record->fdata : 0.0f;
}

const char16_t* UIDB::UIDBGetString(const char* name)
{
    const UIDBData* const record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::eUIDBString) : nullptr;
    return record ? record->sdata : nullptr;
}

bool UIDB::UIDBSetInt(const char* name, int32_t value)
{
    UIDBData* const record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::eUIDBInt) : nullptr;
    if (!record) return false;
    record->idata = value;
    return true;
}

bool UIDB::UIDBSetFloat(const char* name, float value)
{
    UIDBData* const record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::eUIDBFloat) : nullptr;
    if (!record) return false;
    record->fdata = value;
    return true;
}

// Null text empties the record, and text cut to the buffer's size still counts as success.
bool UIDB::UIDBSetString(const char* name, const char16_t* text)
{
    UIDBData* const record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::eUIDBString) : nullptr;
    if (!record) return false;
    // A buffer the heap refused at initialisation keeps nothing.
    if (record->sdata) StoreText(record->sdata, text);
    return true;
}

void UIDB::ResetForTest()
{
    // The shutdown has to come first, since UIDBInit returns at once while the flag is set. String
    // pointers handed out earlier are invalid afterwards.
    UIDBShutdown();
    UIDBInit();
}
