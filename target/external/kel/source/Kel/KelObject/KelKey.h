// The Key object (kind KelVFT_Key): one instance, made at start-up, rooted,
// and reached by the name "Key". It names key codes, answers questions about
// the input whose actions are running (the interpreter's input word), keeps
// the player's key-listener set and reports the analog sticks. Its members
// answer only when this is the Key object itself.
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

#include <cstdint>

class KelKey : public KelObject {
public:
    enum KeyMembersIndex : int32_t {
        kBACKSPACE = 1,
        kCAPSLOCK,
        kCONTROL,
        kDELETEKEY,
        kDOWN,
        kEND,
        kENTER,
        kESCAPED,
        kHOME,
        kINSERT,
        kLEFT,
        kPGDN,
        kPGUP,
        kRIGHT,
        kSHIFT,
        kSPACE,
        kTAB,
        kUP,
        kIsDown = 100,
        kIsToggled,
        kGetCode,
        kGetController,
        kAddListener,
        kRemoveListener,
        kGetAnalogStickInfo,
        kGetAscii,
    };

    KelKey() : KelObject(KelVFT_Key, 8) {}

    // A constant as a new integer or a method object; null for other names
    // and when this is not the Key object.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;

    static void CleanNativeFunctions();
};

// The key codes of input codes 0 to 19; -1 where a code names no key.
extern const int32_t BUTTONACTIONCODE_TO_KEYCODE[20];

// The key code of the input word: upper-case characters, the table above
// below 20, the input code itself otherwise; -1 for the null input.
int32_t KelEventKeyCode(uint32_t input);
