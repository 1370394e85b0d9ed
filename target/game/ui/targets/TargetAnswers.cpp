/*
 * Builds the heap blocks that answer a movie's variable reads and runs the steps screen targets
 * share, from registering names to releasing the screen, filter and cursor. Byte answers all start
 * in TargetAnswerBlock, while UTF-16 answers pass through a scratch block that
 * TargetLocalizableFinish consumes. No state is kept here: the helpers act on process-wide objects
 * and on the filter id and cursor reference stored by the calling target, which must hand in the
 * same variables when it takes and releases them.
 */
#include "target/game/ui/targets/TargetAnswers.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"

#include <algorithm>
#include <cstring>

namespace {

// May be null, so callers test the result before using it.
UIScreenManager* Screens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

// Rounds down: 5 bytes hold 2 units and 1 byte holds 0, which callers treat as no room for a
// terminator.
uint32_t UnitsOf(uint32_t bytes)
{
    return bytes / uint32_t(sizeof(char16_t));
}

}  // namespace

char* TargetAnswerBlock(uint32_t size)
{
    if (size == 0) return nullptr;
    auto* const block = static_cast<char*>(VoksKelMalloc(size));
    // TargetAnswerText writes no terminator of its own and relies on this zeroing for it.
    if (block) std::memset(block, 0, size);
    return block;
}

char* TargetAnswerText(const char* text, uint32_t size)
{
    char* const answer = TargetAnswerBlock(size);
    // A non-null block means size is at least 1, so size - 1 cannot wrap. With size 4, "loaded" is
    // cut to "loa" and the fourth byte stays zero.
    if (answer && text) std::memcpy(answer, text, std::min<size_t>(std::strlen(text), size - 1));
    return answer;
}

char* TargetAnswerNumber(int32_t value, uint32_t size)
{
    char* const answer = TargetAnswerBlock(size);
    if (answer) Snprintf(answer, int(size), "%d", value);
    return answer;
}

char* TargetAnswerFlag(bool on, uint32_t size)
{
    return TargetAnswerText(on ? "1" : "0", size);
}

char* TargetAnswerExists(bool& loaded, uint32_t size)
{
    loaded = true;
    return TargetAnswerText("loaded", size);
}

char16_t* TargetLocalizableScratch(uint32_t bytes)
{
    // Room for the terminator at least, or the finish has nothing to read.
    if (UnitsOf(bytes) == 0) return nullptr;
    auto* const scratch = static_cast<char16_t*>(VoksKelMalloc(bytes));
    // Only the first unit is set; the rest is uninitialised, so whoever composes the text must
    // terminate it.
    if (scratch) scratch[0] = 0;
    return scratch;
}

char16_t* TargetLocalizableFinish(char16_t* scratch, uint32_t bytes)
{
    if (!scratch) return nullptr;
    const uint32_t units = UnitsOf(bytes);
    if (units == 0) {
        VoksKelFreeFunc(scratch);
        return nullptr;
    }
    // Ends the text inside the block before the substitution reads it, even if the composer filled
    // every unit.
    scratch[units - 1] = 0;
    UIQDTarget::UIQDSubstitutionStrings(scratch, int32_t(units));
    uint32_t n = 0;
    while (n < units - 1 && scratch[n]) ++n;
    // The count stops at units - 1, so the copy never reads past scratch. A result of "abc" gives
    // n = 3 and a block of 4 units, 8 bytes.
    auto* const answer = static_cast<char16_t*>(VoksKelMalloc((n + 1) * uint32_t(sizeof(char16_t))));
    if (answer) {
        std::memcpy(answer, scratch, n * sizeof(char16_t));
        answer[n] = 0;
    }
    // Scratch is released even when the answer could not be allocated, so the caller must not
    // touch it after this call.
    VoksKelFreeFunc(scratch);
    return answer;
}

char16_t* TargetLocalizableAnswer(const char16_t* text, uint32_t bytes)
{
    char16_t* const scratch = TargetLocalizableScratch(bytes);
    if (!scratch) return nullptr;
    // A non-null scratch has at least one unit, so this cannot wrap. The default 8192 bytes give
    // last = 4095, leaving unit 4095 for the terminator.
    const uint32_t last = UnitsOf(bytes) - 1;
    uint32_t n = 0;
    for (; text && n < last && text[n]; ++n) scratch[n] = text[n];
    scratch[n] = 0;
    return TargetLocalizableFinish(scratch, bytes);
}

char16_t* TargetLocalizableAnswer(const BString2& text, uint32_t bytes)
{
    return TargetLocalizableAnswer(text.c_str(), bytes);
}

char16_t* TargetPDAText(const char* key)
{
    // The temporary string lives until the whole expression ends, so its characters remain valid
    // while they are copied into scratch.
    return TargetLocalizableAnswer(key ? EGlobal::GetPDAString(key) : BString2());
}

void TargetInstallNames(UIObjectBase& self, const TargetNames& names)
{
    for (const char* name : names.gets) self.InstallGetVariableCommand(name);
    for (const char* name : names.sets) self.InstallSetVariableCommand(name);
    for (const char* name : names.texts) self.InstallGetLocalizableCommand(name);
}

namespace {

void TraceScreen(const char* verb, UIScreenID id)
{
    if (!FlowTrace::IsOn()) return;
    char name[UIScreenManager::kScreenNameSize] = {};
    if (UIScreenManager::GetScreenFlashName(name, id)) FlowTrace::Screen(verb, name);
}

}  // namespace

bool TargetLoadScreen(UIScreenID id)
{
    UIScreenManager* const screens = Screens();
    const bool loaded = screens && screens->LoadUIScreen(id);
    if (loaded) TraceScreen("loads", id);
    return loaded;
}

bool TargetUnloadScreen(UIScreenID id)
{
    UIScreenManager* const screens = Screens();
    // Read before the unload request, which can change both answers. A repeated request for a
    // screen already marked for unloading is therefore not traced again.
    const bool shown = screens && screens->IsScreenManaged(id) && !screens->IsUIScreenMarkedForUnloading(id);
    const bool unloaded = screens && screens->UnloadUIScreen(id);
    if (shown) TraceScreen("unloads", id);
    return unloaded;
}

EController* TargetPlayerPad()
{
    return _pCtrlMan ? _pCtrlMan->GetPlayerController() : nullptr;
}

bool TargetCursorStopped()
{
    return GetULMGlobals()->Cheats.m_StopReadingDPD;
}

void TargetTakeCursor(int32_t& ref, const char* label)
{
    if (TargetCursorStopped()) return;
    CURTarget::Instance()->AddVisibilityRef(ref, label);
    CURTarget::Instance()->SetCursorState(kCursorState_Arrow);
}

void TargetDropCursor(int32_t& ref, const char* label)
{
    if (TargetCursorStopped()) return;
    CURTarget::Instance()->DelVisibilityRef(ref, label);
}

void TargetAnalogOnlyNavigation(bool analogOnly)
{
    if (_gpKelViewer) _gpKelViewer->AnalogOnlyNavigation(analogOnly);
}

void TargetRolloverRumble()
{
    const EGlobal* const hub = GetULMGlobals();
    if (hub->m_pOptionsRecon && hub->m_pOptionsRecon->m_bRumble && hub->m_pVibrate)
        hub->m_pVibrate->VibrateMotorOne(0, 1.0f, 0.05f);
}

void TargetPopFilter(uint32_t& filterId)
{
    if (filterId != 0) UIObjectBase::popKelButtonFilter(filterId);
    // Clearing the id makes a second call do nothing, so one filter is not popped twice.
    filterId = 0;
}

void TargetEnd(UIObjectBase& self, UIScreenID id, uint32_t& filterId, int32_t& cursorRef, const char* cursorLabel)
{
    TargetUnloadScreen(id);
    self.UIObjectBaseClean();
    TargetPopFilter(filterId);
    TargetDropCursor(cursorRef, cursorLabel);
}

int32_t TargetNameTwoDigits(const char* name, size_t offset)
{
    // At most two characters are copied, so the third byte stays zero as terminator. "item07" at
    // offset 4 gives 7, and a name no longer than offset leaves the buffer empty.
    char digits[3] = {};
    if (std::strlen(name) > offset) std::strncpy(digits, name + offset, 2);
    return AtoI(digits);
}

bool TargetSlotAndIndex(const char* value, int32_t slots, int32_t& slot, int32_t& index)
{
    const char* const comma = value ? std::strchr(value, ',') : nullptr;
    if (!comma) return false;
    // Parsed into a local first so that a refused slot leaves both outputs untouched. With 3
    // slots, "2,5" gives slot 2 and index 5, while "3,0" is refused. Only the slot is range
    // checked.
    const int32_t first = AtoI(value);
    if (first < 0 || first >= slots) return false;
    slot = first;
    index = AtoI(comma + 1);
    return true;
}

bool FlashScreenReady(UIScreenID id)
{
    const UIScreenManager* const screens = Screens();
    return !screens || !screens->IsScreenManaged(id);
}
