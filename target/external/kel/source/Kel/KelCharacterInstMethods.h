// The clip methods' shared objects and the services they share with the
// member tables. Internal to the clip members.
#pragma once

#include "target/external/kel/source/Kel/KelCharacter.h"

#include <cstdint>

class KelCIH;
class KelValue;
class OvStringC;

// The cached method object of a method id (100..127); null for getURL and any other id.
KelValue* KelSpriteMethod(int32_t id);

// gotoAndPlay / gotoAndStop on self: a string argument is a frame label
// (an unknown one gives frame 0), another is converted to an integer; a
// frame from 1 up jumps to it and plays or stops. Nothing without an
// argument, on a level or on a handle without a timeline.
KelValue* _gotoAndX(KelValue* self, int argumentCount, int play);

// The character exported (or, with imports, imported) under name, ignoring
// case, by the movie that defines h's character; else by h's parent's, with
// exports only, on up. Null at the top.
KelCharacter findCharacterInLibrary(KelCIH* h, const OvStringC* name, bool withImports);
