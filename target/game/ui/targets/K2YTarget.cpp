// The keyboard's entries live in blocks of the movie heap; nothing reaches a
// caller's buffer before the last entry is accepted. Sounds play before the
// router hears of the end, since the caller may act on it at once.
#include "target/game/ui/targets/K2YTarget.h"

#include "common/base/core/WideString.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/HubTables.h"
#include "target/game/hub/UIStringTables.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"
#include "target/game/ui/targets/UIRouter.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* kK2YClassName = "K2YTarget";
constexpr uint32_t kK2YAnswerSize = 64;
constexpr uint32_t kK2YScratchBytes = K2YTarget::kScratchUnits * sizeof(char16_t);
// Each limit plus a terminator fits in kScratchUnits, and Append relies on that.
constexpr uint32_t kK2YShortName = 8, kK2YPetName = 10, kK2YLongName = 15;

// "K2Y_kbL_rowR": the layout and the row are these single digits.
constexpr size_t kK2YLayoutDigit = 6, kK2YRowDigit = 11;
constexpr const char* kK2YRowNames[] = {
    "K2Y_kb0_row0", "K2Y_kb0_row1", "K2Y_kb0_row2", "K2Y_kb0_row3", "K2Y_kb1_row0", "K2Y_kb1_row1",
    "K2Y_kb1_row2", "K2Y_kb1_row3", "K2Y_kb2_row0", "K2Y_kb2_row1", "K2Y_kb2_row2", "K2Y_kb2_row3",
};
// 3 layouts of 4 rows make 12 names; a changed layout or row count fails the build until the list
// follows.
static_assert(std::size(kK2YRowNames) == size_t(K2YTarget::kLayouts * K2YTarget::kRows));

constexpr const char* kK2YGetNames[] = {"K2Y_exists", "K2Y_name_length", "K2Y_get_max_length", "K2Y_player_num",
                                        "K2Y_mode"};
constexpr const char* kK2YTextNames[] = {"K2Y_title", "K2Y_first_name", "K2Y_last_name"};
constexpr const char* kK2YSetNames[] = {"K2Y_back",  "K2Y_add",       "K2Y_space",     "K2Y_enter",   "K2Y_exit",
                                        "K2Y_rgKey", "K2Y_rgOffSetX", "K2Y_rgOffSetY", "K2Y_Rollover"};

constexpr struct {
    const char* name;
    uint32_t id;
} kK2YSounds[] = {
    {"K2Y_UI_BROWSE_KBD_SAMPLE", K2YTarget::kBrowseSound},
    {"K2Y_UI_BACK_SAMPLE", K2YTarget::kBackSound},
    {"K2Y_UI_SELECT_SAMPLE", K2YTarget::kSelectSound},
    {"K2Y_UI_OUT_OF_BOUNDS_SAMPLE", K2YTarget::kOutOfBoundsSound},
    {"K2Y_UI_CANCEL_SAMPLE", K2YTarget::kCancelSound},
    {"K2Y_UI_ROLLOVER_SAMPLE", K2YTarget::kRolloverSound},
    {"K2Y_UI_OPEN_SAMPLE", K2YTarget::kOpenSound},
};

void K2YPlay(uint32_t id)
{
    UIAUDIO::Instance()->PlaySound(id);
}

// A key's text, empty when the string table has no row for it: the table's
// stand-in for a missing key ("deprecated_string_message") would otherwise
// type itself and count as a character.
BString2 K2YKeyText(const char* key)
{
    NewUIStringsRow row;
    return FindHubRow(EGlobal::GetUIQuickdata(), "NewUIStrings", key, &row) ? HubText(row.string()) : BString2();
}

// A key counts as a character key when its text is exactly one unit and none of the five listed
// here. A key without a string row has empty text and so fails the length test.
bool K2YIsCharacterKey(int32_t layout, int32_t row, int32_t key)
{
    char name[K2YTarget::kKeyNameSize];
    K2YTarget::FormatKeyName(layout, row, key, name);
    const BString2 text = K2YKeyText(name);
    if (text.length() != 1) return false;
    return !ewcschr(u"_ <>$", text[0]);
}

// A copy of text on the movie heap; null for null text or a full heap.
char* K2YCopyName(const char* text)
{
    if (!text) return nullptr;
    const size_t size = std::strlen(text) + 1;
    auto* const copy = static_cast<char*>(VoksKelMalloc(uint32_t(size)));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

// Takes the pointer by reference to null the owner's copy, so later null tests, such as the one on
// m_RouterSetVariable, see that the block is gone.
template <class T>
void K2YFree(T*& block)
{
    VoksKelFreeFunc(block);
    block = nullptr;
}

// The entry's scratch buffer holding the default text, or empty when that
// would not leave room for a character and the terminator.
char16_t* K2YScratch(const char16_t* defaultText)
{
    auto* const scratch = static_cast<char16_t*>(VoksKelMalloc(kK2YScratchBytes));
    if (!scratch) return nullptr;
    std::memset(scratch, 0, kK2YScratchBytes);
    // Copies at most 18 units: 18 plus one typed character plus the terminator fill the 20. A
    // longer default is dropped whole, not cut. The test is against the buffer, not the entry's
    // maximum, so a default may exceed that maximum; the player can then only delete until the
    // text is short enough.
    if (defaultText && ewcslen(defaultText) < int(K2YTarget::kScratchUnits - 1)) ewcscpy(scratch, defaultText);
    return scratch;
}

// Units before the terminator; text must not be null.
uint32_t K2YLength(const char16_t* text)
{
    return uint32_t(ewcslen(text));
}

// Whether language is one of the listed indices.
bool K2YLanguageIn(int32_t language, std::initializer_list<int32_t> languages)
{
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}

}  // namespace

K2YTarget::K2YTarget()
{
    assert(s_liveKeyboards == 0 && "at most one keyboard at a time: the typed text is one static");
    ++s_liveKeyboards;
    m_currentEntryPtr = nullptr;
    TargetBegin(*this, kK2YClassName, {kK2YGetNames, {}, {}});
    for (const char* name : kK2YRowNames) InstallGetVariableCommand(name);
    for (const char* name : kK2YTextNames) InstallGetLocalizableCommand(name);
    for (const char* name : kK2YSetNames) InstallSetVariableCommand(name);
    for (const auto& sound : kK2YSounds) InstallAudio(sound.name, sound.id);
    m_CursorTracker.SetEdgeFuzziness(8);
    // Switched back off in the destructor, so the setting lasts as long as the keyboard does.
    TargetAnalogOnlyNavigation(true);
}

K2YTarget::~K2YTarget()
{
    if (m_screenLoaded) {
        TargetUnloadScreen(UIScreenID_K2Y);
        UISimulatorSupport::play_sound(kScreenCloseSound);
        m_screenLoaded = false;
    }
    UIObjectBaseClean();
    // Also nulls the static entry pointer, so GetCurrentEntry answers the empty text once the
    // keyboard is gone.
    CleanupEntry();
    CleanupRouterString();
    // The cursor is taken by StartUp: a keyboard never started has no
    // request to withdraw, and dropping one would push a hidden request
    // nobody removes.
    if (m_CURRefID != 0) TargetDropCursor(m_CURRefID, "K2YTarget::~K2YTarget");
    TargetAnalogOnlyNavigation(false);
    --s_liveKeyboards;
}

// Resets the two statics only and frees nothing, as the text block belongs to a keyboard's work
// item.
void K2YTarget::ResetForTest()
{
    m_currentEntryPtr = nullptr;
    s_liveKeyboards = 0;
}

// The limit depends on both kind and language index. For index 3 a pet name takes 10 characters,
// but a K2Y_VOK_NAME takes 15, because 3 is missing from the first list.
uint32_t K2YTarget::CalculateMaxLengthFromEnum(K2Y_INPUT_MAXIMUM kind)
{
    const int32_t language = _quickdataman.GetCurrentLanguage();
    if (kind == K2Y_VOK_NAME && K2YLanguageIn(language, {2, 5, 6, 7, 9, 10})) return kK2YShortName;
    if (kind == K2Y_PET_NAME && K2YLanguageIn(language, {2, 3, 4, 5, 6, 7, 9, 10})) return kK2YPetName;
    return kK2YLongName;
}

void K2YTarget::FormatKeyName(int32_t layout, int32_t row, int32_t key, char (&name)[kKeyNameSize])
{
    // The key is padded to two digits, so layout 0, row 1, key 5 gives "k2y_0105". Layout and row
    // are expected to be single digits.
    Snprintf(name, kKeyNameSize, "k2y_%1d%1d%2.2d", layout, row, key);
}

// Walks the keys from last to first and shifts before each one, which leaves key 0 in bit 0. If
// only keys 0 and 2 are character keys the result is 5.
uint32_t K2YTarget::GetKeybits(int32_t layout, int32_t row)
{
    uint32_t bits = 0;
    for (int32_t key = kKeysPerRow - 1; key >= 0; --key) {
        bits <<= 1;
        if (K2YIsCharacterKey(layout, row, key)) bits |= 1u;
    }
    return bits;
}

void K2YTarget::StartUp(const KeyboardWorkOrder* orders, int32_t count, K2Y_INPUT_MAXIMUM kind)
{
    if (!orders || count < 1) return;
    count = std::min(count, kMaxWorkItems);
    // Has to run before m_numWorkItems changes, because it frees the old entries by the old count.
    CleanupEntry();
    m_numWorkItems = count;
    m_Mode = eK2yboardMode_EnteringText;
    m_currentWorkItem = 0;
    m_workItems = new KeyboardInputItem[size_t(count)];
    for (int32_t i = 0; i < count; ++i) {
        KeyboardInputItem& item = m_workItems[i];
        const KeyboardWorkOrder& order = orders[i];
        item.m_MaxStringLength = CalculateMaxLengthFromEnum(i == 0 ? kind : K2Y_GENERIC_NAME);
        item.m_TitleLookup = K2YCopyName(order.m_TitleLookup);
        item.m_ScratchSpaceString = K2YScratch(order.m_DefaultText);
        // Only remembered here; CommitEntry is what writes to it.
        item.m_DestinationString = order.m_DestinationString;
    }
    // Null when the movie heap had no room for the buffer. SetVariable then ignores typing, but
    // enter and exit still work.
    m_currentEntryPtr = m_workItems[0].m_ScratchSpaceString;
    // A later StartUp on the same keyboard finds the screen already requested and does not replay
    // the opening sound.
    if (!m_screenLoaded) {
        TargetLoadScreen(UIScreenID_K2Y);
        UISimulatorSupport::play_sound(kScreenOpenSound);
        m_screenLoaded = true;
    }
    // Opens SetVariable, GetVariable and GetLocalizable to the movie. The two router commands
    // clear it, and another StartUp sets it again.
    m_Initialized = true;
    TargetTakeCursor(m_CURRefID, "K2YTarget::ShowCursor");
}

void K2YTarget::SetRouterCompletionString(const char* name)
{
    if (!name) return;
    CleanupRouterString();
    // Keeps its own copy, so the caller's string need not outlive the call.
    m_RouterSetVariable = K2YCopyName(name);
}

uint32_t K2YTarget::GetCurrentMaxLength() const
{
    // Zero when there is no current entry.
    if (!m_workItems || m_currentWorkItem < 0 || m_currentWorkItem >= m_numWorkItems) return 0;
    return m_workItems[m_currentWorkItem].m_MaxStringLength;
}

// Copies every entry's scratch text to its destination, skipping an entry that lacks either
// buffer. The copy has no bound of its own: it relies on the destination being as large as
// KeyboardWorkOrder asks.
void K2YTarget::CommitEntry()
{
    for (int32_t i = 0; m_workItems && i < m_numWorkItems; ++i) {
        const KeyboardInputItem& item = m_workItems[i];
        if (item.m_ScratchSpaceString && item.m_DestinationString)
            ewcscpy(item.m_DestinationString, item.m_ScratchSpaceString);
    }
}

void K2YTarget::CleanupEntry()
{
    // The null test on m_workItems is needed even with a count at hand: m_numWorkItems starts at
    // 1, before any StartUp has made the array.
    for (int32_t i = 0; m_workItems && i < m_numWorkItems; ++i) {
        K2YFree(m_workItems[i].m_ScratchSpaceString);
        K2YFree(m_workItems[i].m_TitleLookup);
    }
    delete[] m_workItems;
    m_workItems = nullptr;
    m_numWorkItems = 0;
    m_currentEntryPtr = nullptr;
}

void K2YTarget::CleanupRouterString()
{
    K2YFree(m_RouterSetVariable);
}

void K2YTarget::InvokeRouterAcceptCommand()
{
    if (!m_RouterSetVariable) return;
    // Cleared before the router is told, so the keyboard is already inactive when the caller
    // reacts, and a StartUp made in response is not undone afterwards. Nothing of this object is
    // touched after the router call, as the caller may delete the keyboard.
    m_Initialized = false;
    if (UIRouter* const router = GetULMGlobals()->m_pRouter) router->SetVariable(m_RouterSetVariable, "next");
}

void K2YTarget::InvokeRouterCancelCommand()
{
    if (!m_RouterSetVariable) return;
    m_Initialized = false;
    if (UIRouter* const router = GetULMGlobals()->m_pRouter) router->SetVariable(m_RouterSetVariable, "prev");
}

// Checks nothing itself: the caller must have made sure that an entry exists and that used +
// length stays within its maximum.
void K2YTarget::Append(const char16_t* text, uint32_t length)
{
    const uint32_t used = K2YLength(m_currentEntryPtr);
    // Overwrites the old terminator, which is why the next line writes a new one.
    std::memcpy(m_currentEntryPtr + used, text, length * sizeof(char16_t));
    m_currentEntryPtr[used + length] = 0;
    K2YPlay(kSelectSound);
}

void K2YTarget::SetVariable(const char* name, const char* value)
{
    if (!m_Initialized) return;
    // The grid interactor gets the first look at each variable; only what it does not take goes on
    // to the key commands.
    if (TargetGridVariable(m_WiiMoteToGridInteractor, "K2Y", name, value)) return;
    if (varcmp(name, "K2Y_Rollover")) return TargetRolloverRumble();
    if (varcmp(name, "K2Y_enter")) {
        K2YPlay(kSelectSound);
        // With two orders, the first enter moves on to entry 1 and the second commits both and
        // sends "next".
        if (m_currentWorkItem + 1 < m_numWorkItems) {
            ++m_currentWorkItem;
            m_currentEntryPtr = m_workItems[m_currentWorkItem].m_ScratchSpaceString;
            return;
        }
        CommitEntry();
        return InvokeRouterAcceptCommand();
    }
    if (varcmp(name, "K2Y_exit")) {
        K2YPlay(kSelectSound);
        // Steps back one entry. Each scratch buffer is kept, so the earlier text is there to edit
        // again. On the first entry this cancels instead, and no destination has been written.
        if (m_currentWorkItem > 0) {
            --m_currentWorkItem;
            m_currentEntryPtr = m_workItems[m_currentWorkItem].m_ScratchSpaceString;
            return;
        }
        return InvokeRouterCancelCommand();
    }

    // Placed after enter and exit so that an entry without a buffer can still be left.
    if (!m_currentEntryPtr) return;
    const uint32_t used = K2YLength(m_currentEntryPtr);
    if (varcmp(name, "K2Y_back")) {
        if (used == 0) return K2YPlay(kErrorSoundID);
        m_currentEntryPtr[used - 1] = 0;
        return K2YPlay(kBackSound);
    }
    if (varcmp(name, "K2Y_space")) {
        // A space is stored as an underscore. At the maximum it is refused without a sound.
        if (used < GetCurrentMaxLength()) Append(u"_", 1);
        return;
    }
    if (varcmp(name, "K2Y_add")) {
        // A key's text may be several characters: it goes in whole or not
        // at all, so the entry never passes its maximum (nor its buffer).
        const BString2 text = K2YKeyText(value);
        // With a maximum of 10 and 9 typed, a two-character key would make 11 and is refused.
        if (!text.empty() && used + text.length() <= GetCurrentMaxLength()) Append(text.c_str(), text.length());
    }
}

char* K2YTarget::GetVariable(const char* name)
{
    // Answered before the m_Initialized test, so the movie can see the keyboard exists even while
    // it is inactive.
    if (varcmp(name, "K2Y_exists")) return TargetAnswerText("loaded", kK2YAnswerSize);
    if (!m_Initialized) return TargetAnswerText("", kK2YAnswerSize);
    if (varcmp(name, "K2Y_name_length"))
        return TargetAnswerNumber(int32_t(K2YLength(GetCurrentEntry())), kK2YAnswerSize);
    if (varcmp(name, "K2Y_get_max_length")) return TargetAnswerNumber(int32_t(GetCurrentMaxLength()), kK2YAnswerSize);
    if (varcmp(name, "K2Y_player_num")) return TargetAnswerNumber(0, kK2YAnswerSize);
    if (varcmp(name, "K2Y_mode")) return TargetAnswerNumber(int32_t(m_Mode), kK2YAnswerSize);
    for (const char* row : kK2YRowNames) {
        if (!varcmp(name, row)) continue;
        // For "K2Y_kb2_row3" the digits at positions 6 and 11 give layout 2 and row 3.
        const uint32_t bits = GetKeybits(row[kK2YLayoutDigit] - '0', row[kK2YRowDigit] - '0');
        char text[kKeysPerRow + 1] = {};
        // Writes key 0 first, so bits of 5 become "101000000000". The zeroed thirteenth character
        // ends the string.
        for (int32_t key = 0; key < kKeysPerRow; ++key) text[key] = (bits >> key) & 1u ? '1' : '0';
        return TargetAnswerText(text, kK2YAnswerSize);
    }
    return TargetAnswerText("", kK2YAnswerSize);
}

char16_t* K2YTarget::GetLocalizable(const char* name)
{
    if (!m_Initialized) return TargetLocalizableAnswer(u"");
    if (varcmp(name, "K2Y_title")) {
        // Follows the current entry, so the title changes as the player steps between texts. An
        // entry without a title shows an empty one.
        const char* const title = m_workItems ? m_workItems[m_currentWorkItem].m_TitleLookup : nullptr;
        return TargetLocalizableAnswer(title ? EGlobal::GetNewUIString(title, nullptr) : BString2());
    }
    if (varcmp(name, "K2Y_first_name"))
        return TargetLocalizableAnswer(EGlobal::GetNewUIString("k2y_first_name", nullptr));
    if (varcmp(name, "K2Y_last_name"))
        return TargetLocalizableAnswer(EGlobal::GetNewUIString("k2y_last_name", nullptr));
    return TargetLocalizableAnswer(u"");
}

void K2YTarget::Update()
{
    // Leaves the pointer state as it was when the cursor is stopped or no controller position can
    // be read.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}
