/*
 * Moves the player's button focus by direction input over a grid read from instance names.
 * HandleFocusButton first lets the movie answer through a direction member on the focus's parent;
 * HandleAutoNav then takes that target or searches the grid through _getBestButton, which parses
 * names, scores candidates and recurses through clips. Both work on the shared pFocusButton, which
 * owns a reference to its button, and setValidFocusButton repairs it before a move. Each change of
 * focus sets the button states and then calls _doButtonActions, which queues the handlers, starts
 * the sound and runs the queue, so scripts can remove either button before the move is complete.
 */
#include "target/external/kel/source/Kel/KelFocusNavigation.h"

#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelButtonConditions.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"

#include <cstdlib>
#include <utility>

// The flags are the event values that _ActionConditionFlagToActionEventFlags produces, so
// _doButtonActions can match rows by mask. The state is packed into the input code passed along
// with the handler.
const KelButtonInputFlag _aInputFlags[7] = {
    {0x800, "onRelease", KelInputState_Released},         {0x400, "onPress", KelInputState_Pressed},
    {0x1000, "onReleaseOutside", KelInputState_Released}, {0x2000, "onRollOver", KelInputState_Released},
    {0x4000, "onRollOut", KelInputState_Released},        {0x8000, "onDragOver", KelInputState_Pressed},
    {0x10000, "onDragOut", KelInputState_Pressed},
};

namespace {

// These bits are tested against a button's stored conditions, mapped to event flags and compared
// whole to pick a sound, so all three uses depend on the same values.
constexpr int kTransitionRollOver = 0x1;
constexpr int kTransitionRollOut = 0x2;
constexpr int kTransitionPress = 0x4;
constexpr int kTransitionRelease = 0x8;

// A script can file a clip among the grid names of one of its own
// children; a search that keeps entering and climbing stops here instead
// of running out of stack.
constexpr int kMaxNavigationSteps = 256;

bool IsGridDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits text[start..end) as a number; a run too long for 32 bits wraps.
int GridNumber(const char* text, int start, int end)
{
    uint32_t value = 0;
    for (int i = start; i < end; ++i) value = value * 10u + uint32_t(text[i] - '0');
    return int(value);
}

bool IsDirection(KelInputType type)
{
    return type == KelInputType_Up || type == KelInputType_Down || type == KelInputType_Left ||
           type == KelInputType_Right;
}

bool IsNavigationTarget(const KelValue* value)
{
    if (value == nullptr || !value->isCIH(false)) return false;
    const auto* const handle = static_cast<const KelCIH*>(value);
    return handle->isSpriteInst(false) || handle->isButtonInst(false);
}

const char* OverrideMemberName(KelInputType type)
{
    // Anything that is not up, down or left yields "_right", so the caller has to rule out other
    // input types first, as HandleFocusButton does.
    switch (type) {
        case KelInputType_Up:
            return "_up";
        case KelInputType_Down:
            return "_down";
        case KelInputType_Left:
            return "_left";
        default:
            return "_right";
    }
}

// Scores the grid-named, unmasked members of container other than current, then recurses: into the
// best one when it is a clip, out to the parent when nothing fits. Both kinds of recursion add to
// steps, so a search that circles ends in null, as does a climb past the topmost clip.
KelCIH* BestButton(KelInputType type, KelCIH* container, KelCIH* current, int steps)
{
    if (container == nullptr || steps >= kMaxNavigationSteps) return nullptr;
    int column = 0;
    int row = 0;
    // A current without a grid name leaves both at 0, and its neighbours are then scored as if it
    // stood at (0, 0).
    if (current != nullptr) _getCharacterGridPosition(current->mMyName, &column, &row);
    KelNativeHash* const members = container->getNativeHash();
    KelCIH* best = nullptr;
    float bestScore = 1000000000.0f;
    for (KelHashItem* item = members != nullptr ? members->GetFirstItem() : nullptr; item != nullptr;
         item = members->GetNextItem(item)) {
        if (item->mValue == current || !IsNavigationTarget(item->mValue)) continue;
        auto* const candidate = static_cast<KelCIH*>(item->mValue);
        int candidateColumn = 0;
        int candidateRow = 0;
        if (!_getCharacterGridPosition(item->Key, &candidateColumn, &candidateRow)) continue;
        if (gpPool != nullptr && gpPool->isInputMasked(candidate)) continue;
        if (current == nullptr) {
            best = candidate;
            break;
        }
        const float score = _getButtonScore(type, column, row, candidateColumn, candidateRow);
        if (score >= 0.0f && score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    // The container becomes current, so the search goes on in the same direction from the clip's
    // own place in its parent's grid: leaving a clip named "row1_2" looks for neighbours of column
    // 1, row 2. A clip that was entered and holds no candidate is left the same way, which carries
    // the search past it.
    if (best == nullptr) return BestButton(type, container->pParent, container, steps + 1);
    // Entering passes no current, so the clip's first usable member is taken whatever the
    // direction, not the one nearest the side it was entered from.
    return best->isSpriteInst(false) ? BestButton(type, best, nullptr, steps + 1) : best;
}

// Picks the sound by comparing the whole value, so transitions must be exactly one bit: 0x1 finds
// the roll-over sound, while 0x5 starts nothing. A zero record offset or sound index means the
// button has no such sound.
void StartTransitionSound(const KelCIH* button, int transitions)
{
    using B = KelCharacterButtonLayout;
    using S = KelCharacterButtonSoundLayout;
    const KelCharacterInst* const data = button->getCharacterInst();
    if (data == nullptr || gKelFuncs.pfnStartSound == nullptr) return;
    const KelCharacter& character = data->pCharacter;
    const uint32_t at = character.Get<B, B::pButtonSound>();
    const uint8_t* const sounds = at != 0 ? character.ResolveRecords(at, 1, S::kStoredSize) : nullptr;
    if (sounds == nullptr) return;
    uint32_t index = 0;
    switch (transitions) {
        case kTransitionRollOut:
            index = StoredGet<S, S::pOverUpToIdle>(sounds);
            break;
        case kTransitionRollOver:
            index = StoredGet<S, S::pIdleToOverUp>(sounds);
            break;
        case kTransitionPress:
            index = StoredGet<S, S::pOverUpToOverDown>(sounds);
            break;
        case kTransitionRelease:
            index = StoredGet<S, S::pOverDownToOverUp>(sounds);
            break;
        default:
            return;
    }
    if (index == 0) return;
    const KelCharacter sound = character.GetMovieCharacter(int32_t(index));
    if (!sound.IsNull()) gKelFuncs.pfnStartSound(reinterpret_cast<void*>(sound.GetHostID()), nullptr);
}

// Calls a "_up"-style function with parent as this; the handle it
// returned, held, or null when it returned anything else.
KelCIH* CallOverride(KelValue* function, KelCIH* parent)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    const KelCIHHold holdParent(parent);
    // The called script may delete the member that holds this function, so a reference keeps it
    // alive until the call has been cleaned up.
    function->AddRef();
    KelActionSetup setup;
    void* const saved = interp.PrepareForExecution(&setup);
    const int sizeBefore = interp.stack.size();
    interp.callFunction(parent, function, 0);
    KelCIH* result = nullptr;
    if (interp.stack.size() > sizeBefore && interp.stackAt(0)->isCIH(false)) {
        result = static_cast<KelCIH*>(interp.stackAt(0));
        // The reference is taken before the pop below, which could otherwise drop the last one.
        // The caller releases it.
        result->AddRef();
    }
    if (interp.stack.size() > sizeBefore) interp.stackPop(interp.stack.size() - sizeBefore);
    interp.CleanupAfterExecution(saved, &setup);
    function->Release();
    return result;
}

// What a string override names from parent: the handle the path names, or
// the member left after it on the clip the path ends at.
KelValue* ResolveOverridePath(KelValue* text, KelCIH* parent)
{
    OvStringC path;
    text->toString(path);
    KelValue* context = nullptr;
    OvStringC name;
    // The path is read relative to parent and split into the clip it reaches and a possible
    // trailing name. On failure the text itself is returned, which is no navigation target, so the
    // caller ends up without one.
    KelActionInterpreter::getContext(parent, nullptr, &path, &context, name);
    if (context == nullptr || !context->isCIH(false)) return text;
    auto* const clip = static_cast<KelCIH*>(context);
    if (name.GetLength() == 0) return IsNavigationTarget(clip) ? clip : text;
    if (!clip->isSpriteInstBase(false)) return text;
    KelValue* const member = clip->findChild(&name, nullptr);
    return member != nullptr ? member : text;
}

}  // namespace

// Reads the name from its end. For "b3_7" the row digits start at index 3, index 2 must be '_' and
// index 1 a digit, giving column 3 and row 7. Text before the column digits is ignored.
bool _getCharacterGridPosition(const OvStringC& name, int* column, int* row)
{
    const char* const text = name.c_str();
    const int length = name.GetLength();
    if (length == 0 || !IsGridDigit(text[length - 1])) return false;
    int rowStart = length;
    while (rowStart > 0 && IsGridDigit(text[rowStart - 1])) --rowStart;
    // The test for at least 2 comes first because it keeps both index reads below inside the text;
    // "_7" stops here.
    if (rowStart < 2 || text[rowStart - 1] != '_' || !IsGridDigit(text[rowStart - 2])) return false;
    const int columnEnd = rowStart - 1;
    int columnStart = columnEnd;
    while (columnStart > 0 && IsGridDigit(text[columnStart - 1])) --columnStart;
    if (column != nullptr) *column = GridNumber(text, columnStart, columnEnd);
    if (row != nullptr) *row = GridNumber(text, rowStart, length);
    return true;
}

float _getButtonScore(KelInputType type, int column, int row, int candidateColumn, int candidateRow)
{
    // Widened to 64 bits because long digit runs can wrap to any 32-bit value, and the difference
    // of two such values may not fit in an int.
    const int64_t dc = int64_t(candidateColumn) - column;
    const int64_t dr = int64_t(candidateRow) - row;
    const float across = float(std::llabs(dc));
    const float down = float(std::llabs(dr));
    switch (type) {
        case KelInputType_Up:
            // Rows grow downwards, so up needs a smaller row. The weight of 10 favours staying in
            // line: going right from (1, 1), a candidate at (5, 1) scores 4 and beats one at (2,
            // 2), which scores 1 + 10 = 11.
            return dr < 0 ? down + 10.0f * across : -1.0f;
        case KelInputType_Down:
            return dr > 0 ? down + 10.0f * across : -1.0f;
        case KelInputType_Left:
            return dc < 0 ? across + 10.0f * down : -1.0f;
        case KelInputType_Right:
            return dc > 0 ? across + 10.0f * down : -1.0f;
        default:
            return -1.0f;
    }
}

KelCIH* _getBestButton(KelInputType type, KelCIH* container, KelCIH* current)
{
    return BestButton(type, container, current, 0);
}

// Translates bit by bit, dropping bits without a row: 0x5 gives 0x2000 | 0x400 = 0x2400.
int _ActionConditionFlagToActionEventFlags(int transitions)
{
    static constexpr std::pair<int, int> kEvents[] = {
        {0x8, 0x800}, {0x4, 0x400}, {0x40, 0x1000}, {0x1, 0x2000}, {0x2, 0x4000}, {0x20, 0x8000}, {0x10, 0x10000},
    };
    int events = 0;
    for (const auto& [transition, event] : kEvents) {
        if ((transitions & transition) != 0) events |= event;
    }
    return events;
}

// True means that a function ran and returned no handle, so the move counts as made. False leaves
// *target either null or set to an unmasked button or clip with a reference that the caller must
// release.
bool KelAnimationPoolData::HandleFocusButton(KelInputType type, KelInputState state, KelCIH** target)
{
    *target = nullptr;
    if (pFocusButton == nullptr || state != KelInputState_Pressed || !IsDirection(type)) return false;
    KelCIH* const parent = pFocusButton->pParent;
    KelNativeHash* const members = parent != nullptr ? parent->getNativeHash() : nullptr;
    const OvStringC overrideName(OverrideMemberName(type));
    KelValue* value = members != nullptr ? members->Lookup(&overrideName) : nullptr;
    if (value == nullptr) return false;
    // Resolved before the function test below, so a string may also name a function, which is then
    // called.
    if (value->isString()) value = ResolveOverridePath(value, parent);
    KelCIH* returned = nullptr;
    if (value->getIsDefined() && KelIsScriptFunctionKind(value)) {
        returned = CallOverride(value, parent);
        // The movie made the move itself.
        if (returned == nullptr) return true;
        value = returned;
    }
    if (IsNavigationTarget(value) && !isInputMasked(static_cast<KelCIH*>(value))) {
        *target = static_cast<KelCIH*>(value);
        (*target)->AddRef();
    }
    // *target took its own reference above, so the one from the call can go whether or not the
    // handle was accepted.
    if (returned != nullptr) returned->Release();
    return false;
}

// Without a target it searches from the focus among its siblings; a clip as target is searched for
// its first usable button. Does nothing while a button is held down.
void KelAnimationPoolData::HandleAutoNav(KelCIH* target, KelInputType type, KelInputState state)
{
    if (!IsDirection(type) || bButtonDown != 0 || state != KelInputState_Pressed) return;
    // May replace the focus and run scripts, so the focus is read only afterwards. The move then
    // starts from the repaired focus.
    setValidFocusButton();
    KelCIH* const focus = pFocusButton;
    if (focus == nullptr) return;
    if (target == nullptr) {
        target = _getBestButton(type, focus->pParent, focus);
    } else if (target->isSpriteInst(false)) {
        target = _getBestButton(type, target, nullptr);
    }
    if (target == nullptr) return;
    // The local holds keep both handles valid through the scripts run below, even if those take
    // them off the stage.
    const KelCIHHold holdOld(focus);
    const KelCIHHold holdNew(target);
    focus->gotoState(KelCharacterButtonRecordState_Up);
    target->gotoState(KelCharacterButtonRecordState_Over);
    _doButtonActions(focus, kTransitionRollOut);
    _doButtonActions(target, kTransitionRollOver);
    // The scripts may have removed either: a removed focus let go of itself.
    if (pFocusButton != nullptr) std::exchange(pFocusButton, nullptr)->Release();
    // A target that its own scripts removed is not focused; the focus stays empty until a later
    // call picks a new one.
    if (!target->getIsDefined()) return;
    target->AddRef();
    pFocusButton = target;
}

// Keeps a focus that has a grid name and is not masked. Otherwise the old one is rolled out and
// released, and the first usable button of buttonSet is rolled over in its place; with none, the
// focus stays null.
void KelAnimationPoolData::setValidFocusButton()
{
    if (pFocusButton != nullptr && _getCharacterGridPosition(pFocusButton->mMyName, nullptr, nullptr) &&
        !isInputMasked(pFocusButton))
        return;
    if (KelCIH* const old = std::exchange(pFocusButton, nullptr)) {
        old->gotoState(KelCharacterButtonRecordState_Up);
        _doButtonActions(old, kTransitionRollOut);
        old->Release();
    }
    KelCIH* chosen = nullptr;
    // The roll-out scripts have finished by now and nothing in this loop runs any, so the set is
    // searched as they left it.
    for (int32_t i = 0; i < buttonSet.size() && chosen == nullptr; ++i) {
        KelCIH* const button = buttonSet.at(i);
        if (button->mMyName.GetLength() > 0 && _getCharacterGridPosition(button->mMyName, nullptr, nullptr) &&
            !isInputMasked(button)) {
            chosen = button;
        }
    }
    if (chosen == nullptr) return;
    // The focus takes its reference before the roll-over scripts run, since they could remove the
    // button.
    chosen->AddRef();
    pFocusButton = chosen;
    chosen->gotoState(KelCharacterButtonRecordState_Over);
    _doButtonActions(chosen, kTransitionRollOver);
}

void KelAnimationPoolData::_doButtonActions(KelCIH* button, int transitions)
{
    const KelCIHHold hold(button);
    KelForEachButtonCondition(button, [&](int32_t conditions, const KelActionBlock* block) {
        // Stored condition blocks run with the button's parent as target, whereas the named
        // handlers below are called on the button itself.
        if ((conditions & transitions) != 0) addActionBack(block, button->pParent, gNullInput);
        return false;
    });
    const int events = _ActionConditionFlagToActionEventFlags(transitions);
    const KelNativeHash* const members = button->getNativeHash();
    // Tests the whole mask once, so buttons without a matching handler skip the lookups by name.
    if (members != nullptr && members->HasEventHandler(events) != 0) {
        for (const KelButtonInputFlag& row : _aInputFlags) {
            if ((row.nFlag & events) == 0) continue;
            const OvStringC name(row.pName);
            KelValue* const handler = button->findChild(&name, nullptr);
            if (handler == nullptr || !handler->getIsDefined()) continue;
            addFunctionFront(button, handler, 0,
                             KelPackInput(KelInputType_MouseButton0, row.eState, KelInputController_Mouse));
        }
    }
    StartTransitionSound(button, transitions);
    runActions();
}
