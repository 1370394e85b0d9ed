// The interpreter's operand stack: tagged words, each a number, boolean or
// the undefined value held in place or a counted value's address. Its owner
// manages the references of the words that hold one.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelPoolStack.h"
#include "target/external/kel/source/Kel/KelValue/KelTaggedValue.h"

using KelOperandStack = KelPoolStack<KelTaggedValue>;
