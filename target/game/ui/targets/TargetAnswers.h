// TargetAnswers: what every screen target does alike, as plain functions it
// calls from its constructor, destructor and variable operations, so that
// each screen's own code holds only its names, ids and logic.
//
// Answers: every read answer and localised text is a new block of the movie
// runtime's heap (VoksKelMalloc) that the caller frees; a failed allocation
// answers null. Number answers are decimal ("%d"), flags "1" or "0", and the
// screen's "_exists" read sets its movie-loaded flag and answers "loaded".
// A localised text is composed in a scratch block, its tokens replaced,
// then copied into a block of exactly its length and terminator.
//
// Construction: TargetBegin binds the five functors to the target's virtual
// operations, names it, initialises it, installs its update and one command
// per name, all before the screen is requested (a name must be registered
// before the movie can ask it). The screen, the cursor reference and the
// analog navigation follow in the order the screen needs.
// Tear-down: TargetEnd unloads the screen, removes every registration, pops
// the filter and drops the cursor reference, whether or not the movie ever
// loaded. The cursor steps do nothing while the debug setting that stops
// reading the pointer is on.
#pragma once

#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UIUpdateDrawTables.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstddef>
#include <cstdint>
#include <span>

class BString2;
class EController;

// Sizes of answer blocks most screens use.
inline constexpr uint32_t kTargetNumberAnswerSize = 128;
inline constexpr uint32_t kTargetScratchBytes = 8192;
inline constexpr int32_t kTargetScratchUnits = int32_t(kTargetScratchBytes / sizeof(char16_t));

// A zeroed block of size bytes; null when size is 0 or the heap is full.
char* TargetAnswerBlock(uint32_t size);
// text cut to size - 1 bytes; null text answers the empty text.
char* TargetAnswerText(const char* text, uint32_t size = kTargetNumberAnswerSize);
char* TargetAnswerNumber(int32_t value, uint32_t size = kTargetNumberAnswerSize);
char* TargetAnswerFlag(bool on, uint32_t size = kTargetNumberAnswerSize);
// The movie has loaded: sets loaded and answers "loaded".
char* TargetAnswerExists(bool& loaded, uint32_t size = kTargetNumberAnswerSize);

// An empty text in a scratch block of bytes bytes; null on a full heap.
char16_t* TargetLocalizableScratch(uint32_t bytes = kTargetScratchBytes);
// Replaces scratch's tokens (within bytes), answers an exact copy and frees
// scratch; null scratch, or bytes too few for a terminator, answers null.
char16_t* TargetLocalizableFinish(char16_t* scratch, uint32_t bytes = kTargetScratchBytes);
// text through the scratch path, cut to fit the scratch block.
char16_t* TargetLocalizableAnswer(const char16_t* text, uint32_t bytes = kTargetScratchBytes);
char16_t* TargetLocalizableAnswer(const BString2& text, uint32_t bytes = kTargetScratchBytes);

// The panels' text of key (EGlobal::GetPDAString) through the scratch
// path; a null key answers the empty text.
char16_t* TargetPDAText(const char* key);

// The position of name in a target's list of names; -1 when it is not there.
template <size_t N>
int32_t TargetNameIndex(const char* name, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (UIObjectBase::varcmp(name, names[i])) return int32_t(i);
    return -1;
}

// The number a name gives after its prefix: the decimal value of its (at
// most) two characters at offset, none read past its end; 0 for none.
int32_t TargetNameTwoDigits(const char* name, size_t offset);

// The names a target registers, by direction.
struct TargetNames {
    std::span<const char* const> gets;
    std::span<const char* const> sets;
    std::span<const char* const> texts;
};

// Functors bound, class name set, initialised, update installed at
// priority, then one command per name.
template <class Target>
void TargetBegin(Target& self, const char* className, const TargetNames& names,
                 UIUpdateTable::UpdateTablePriority priority = UIUpdateTable::eBeforeFlashPriority);

// Registers the names alone, for a target that installs its update later.
void TargetInstallNames(UIObjectBase& self, const TargetNames& names);

// The screen's movie requested or released on the global screen manager;
// false without one.
bool TargetLoadScreen(UIScreenID id);
bool TargetUnloadScreen(UIScreenID id);

// The player's controller; null without a controller manager.
EController* TargetPlayerPad();

// Whether the debug setting keeps the pointer out of the interface.
bool TargetCursorStopped();
// Takes a visibility reference in ref and sets the arrow, unless stopped.
void TargetTakeCursor(int32_t& ref, const char* label);
// Drops the reference taken in ref, unless stopped.
void TargetDropCursor(int32_t& ref, const char* label);
// Stick-only navigation on the global viewer, when there is one.
void TargetAnalogOnlyNavigation(bool analogOnly);
// The short pulse of motor one on port 0 as the pointer moves onto an
// option, when the options ask for rumble.
void TargetRolloverRumble();

// Pops the button filter in filterId (0 is none) and clears it.
void TargetPopFilter(uint32_t& filterId);

// The common tear-down: the screen unloaded, every registration removed,
// the filter popped, the cursor reference dropped.
void TargetEnd(UIObjectBase& self, UIScreenID id, uint32_t& filterId, int32_t& cursorRef, const char* cursorLabel);

// A grid's "%d,%d" picture request: slot and index; false, both untouched,
// without the comma or for a slot outside 0 .. slots - 1 (a negative slot
// would name no picture of the grid).
bool TargetSlotAndIndex(const char* value, int32_t slots, int32_t& slot, int32_t& index);

// True once the screen manager no longer lists the screen, so not while it
// is still unloading; true without a screen manager.
bool FlashScreenReady(UIScreenID id);

template <class Target>
void TargetBegin(Target& self, const char* className, const TargetNames& names,
                 UIUpdateTable::UpdateTablePriority priority)
{
    self.BindTarget(self, className);
    self.UIObjectBaseInit();
    self.InstallUpdate(priority);
    TargetInstallNames(self, names);
}
