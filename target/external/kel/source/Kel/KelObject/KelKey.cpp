// Key's methods read the interpreter's input word, which the player sets to
// the word of each queued action before running it and which stays until
// the next one runs; a word of 0 carries no input.
#include "target/external/kel/source/Kel/KelObject/KelKey.h"

#include "common/base/core/CharClass.h"
#include "target/external/kel/include/kel/KelInput.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

// Indexed by the input code. The values match the constants in kKeyCodes, so a script can compare
// getCode with them: input code 1 gives 37, as LEFT does.
const int32_t BUTTONACTIONCODE_TO_KEYCODE[20] = {-1, 37, 39, 36, 35, 45, 46, -1, 8,  -1,
                                                 -1, -1, -1, 13, 38, 40, 33, 34, 9, 27};

namespace {

using K = KelKey;

constexpr KelMemberIndexEntry kKeyMembers[] = {
    {"BACKSPACE", K::kBACKSPACE},
    {"CAPSLOCK", K::kCAPSLOCK},
    {"CONTROL", K::kCONTROL},
    {"DELETEKEY", K::kDELETEKEY},
    {"DOWN", K::kDOWN},
    {"END", K::kEND},
    {"ENTER", K::kENTER},
    {"ESCAPED", K::kESCAPED},
    {"HOME", K::kHOME},
    {"INSERT", K::kINSERT},
    {"LEFT", K::kLEFT},
    {"PGDN", K::kPGDN},
    {"PGUP", K::kPGUP},
    {"RIGHT", K::kRIGHT},
    {"SHIFT", K::kSHIFT},
    {"SPACE", K::kSPACE},
    {"TAB", K::kTAB},
    {"UP", K::kUP},
    {"isDown", K::kIsDown},
    {"isToggled", K::kIsToggled},
    {"getCode", K::kGetCode},
    {"getController", K::kGetController},
    {"addListener", K::kAddListener},
    {"removeListener", K::kRemoveListener},
    {"getAnalogStickInfo", K::kGetAnalogStickInfo},
    {"getAscii", K::kGetAscii},
};
constexpr KelMemberIndex kKeyIndex{kKeyMembers};

// By constant id from kBACKSPACE.
constexpr int32_t kKeyCodes[] = {8, 20, 17, 46, 40, 35, 13, 27, 36, 45, 37, 34, 33, 39, 16, 32, 9, 38};

// kIsDown to kGetAscii are 100 to 107, which makes 8 slots; a new method must lie in that run or
// move its end.
constexpr int kKeyMethods = K::kGetAscii - K::kIsDown + 1;
constinit KelNativeMethods<kKeyMethods> sKeyMethods{KelNativeClass_Key};

uint32_t Input()
{
    return gKelActionInterpreter.input;
}

// The controller field less 2: gamepad 0 is 0, the keyboard -2, the mouse -1.
int32_t ScriptController(uint32_t input)
{
    return KelInputControllerOf(input) - 2;
}

KelValue* KeyIsDown(KelValue*, int nArgs)
{
    // Compares with the one input being handled and keeps no table of held keys. The presence test
    // is needed because the null input has key code -1, and isDown(-1) would otherwise match it.
    const int32_t code = gKelActionInterpreter.argumentAt(0, nArgs)->toInteger();
    return KelBoolean::Create(KelInputIsPresent(Input()) && KelEventKeyCode(Input()) == code);
}

KelValue* KeyIsToggled(KelValue*, int)
{
    return KelBoolean::Create(false);
}

KelValue* KeyGetCode(KelValue*, int)
{
    return KelInteger::Create(KelEventKeyCode(Input()));
}

KelValue* KeyGetController(KelValue*, int)
{
    return KelInteger::Create(ScriptController(Input()));
}

// The keyboard's characters keep their case here, unlike getCode's.
KelValue* KeyGetAscii(KelValue*, int)
{
    // For a keyboard 'a' this gives 97 where getCode gives 65. Input from another controller goes
    // through the table below 20 and stays as it is from 20 up.
    const int32_t code = KelInputCode(Input());
    if (KelInputControllerOf(Input()) == KelInputController_Keyboard) return KelInteger::Create(code);
    return KelInteger::Create(code < 20 ? BUTTONACTIONCODE_TO_KEYCODE[code] : code);
}

bool IsZombie(const KelValue* listener)
{
    // The kind test has to pass before the cast; a listener of another kind counts as no zombie.
    return listener->isCIH(true) && static_cast<const KelCIH*>(listener)->getZombieState() != 0;
}

KelValue* KeyAddListener(KelValue*, int nArgs)
{
    if (nArgs != 1 || gpPool == nullptr) return gpUndefinedValue;
    KelValue* const listener = gKelActionInterpreter.stackAt(0);
    if (!listener->getIsDefined() || IsZombie(listener)) return gpUndefinedValue;
    // The set has no room check of its own; a full set refuses the listener.
    if (!gpPool->listenerSet.has(listener)) gpPool->listenerSet.add(listener);
    // The answer is undefined whether the listener was added, refused or already there, so the
    // script cannot tell these apart.
    return gpUndefinedValue;
}

KelValue* KeyRemoveListener(KelValue*, int nArgs)
{
    if (nArgs != 1 || gpPool == nullptr) return KelBoolean::Create(false);
    KelValue* const listener = gKelActionInterpreter.stackAt(0);
    // There is no zombie test as in KeyAddListener, so a listener that became one after it was
    // added can still be removed.
    if (!listener->getIsDefined() || !gpPool->listenerSet.has(listener)) return KelBoolean::Create(false);
    return KelBoolean::Create(gpPool->listenerSet.remove(listener));
}

void PutMember(KelObject* object, const char* name, KelValue* value)
{
    const OvStringC key(name);
    object->Set(&key, value);
}

KelValue* KeyGetAnalogStickInfo(KelValue*, int)
{
    const uint32_t input = Input();
    // A word of 0 takes KelInputType_NumInputs instead of being decoded as an input code.
    const int32_t code = input != 0 ? KelInputCode(input) : KelInputType_NumInputs;
    auto* const info = new KelObject(KelVFT_Object, 8);
    PutMember(info, "controller", KelInteger::Create(ScriptController(input)));
    const KelAnalogStickInfo* stick = nullptr;
    if (gpPool != nullptr && code == KelInputType_LeftAnalogStick) stick = &gpPool->gAStickLeft;
    if (gpPool != nullptr && code == KelInputType_RightAnalogStick) stick = &gpPool->gAStickRight;
    // The axis members exist only when the current input is a stick and the pool exists; otherwise
    // the object holds controller alone.
    if (stick != nullptr) {
        PutMember(info, "fXAxisValue", KelFloat::Create(stick->fXAxisValue));
        PutMember(info, "fYAxisValue", KelFloat::Create(stick->fYAxisValue));
    }
    return info;
}

// Indexed by member id less kIsDown, so the order must follow the enum; two entries swapped would
// bind names to each other's functions.
constexpr KelNativeFunction::Entry kKeyMethodOfMember[kKeyMethods] = {
    KeyIsDown,       KeyIsToggled,      KeyGetCode,           KeyGetController,
    KeyAddListener, KeyRemoveListener, KeyGetAnalogStickInfo, KeyGetAscii,
};

}  // namespace

int32_t KelEventKeyCode(uint32_t input)
{
    const int32_t code = KelInputCode(input);
    // Characters are folded to upper case so that a and A share one key code, 65.
    if (code >= KelInputType_ASCII32 && code <= KelInputType_ASCII126) {
        return AsciiToUpper(static_cast<char>(code));
    }
    if (code < 20) return BUTTONACTIONCODE_TO_KEYCODE[code];
    return code;
}

KelValue* KelKey::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr || !target->isKey()) return nullptr;
    const KelMemberIndexEntry* const member = kKeyIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    // Constants and methods are told apart by id, with methods from 100 up. LEFT has id 11, so
    // index 10, and gives 37; getCode has id 102 and uses method slot 2.
    if (member->id < kIsDown) return KelInteger::Create(kKeyCodes[member->id - kBACKSPACE]);
    const int slot = member->id - kIsDown;
    return sKeyMethods.Get(slot, kKeyMethodOfMember[slot]);
}

void KelKey::CleanNativeFunctions()
{
    sKeyMethods.Clean();
}
