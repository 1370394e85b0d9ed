// One instruction of an action stream, decoded by offsets from the start of
// its movie image: where its operand lies and where the next instruction
// starts. The walks over streams (checking, preparing, unpreparing) and the
// disassembler in tools/ step with it.
#pragma once

#include "target/external/kel/source/Kel/KelActions.h"

#include <cstdint>

struct KelInstruction {
    uint8_t opcode = 0;
    KelOperand eOperand = KelOperand::None;
    uint32_t nOffset = 0;   // the opcode byte
    uint32_t nOperand = 0;  // the operand, aligned where its shape says
    uint32_t nNext = 0;     // the byte after the operand's record
};

// Decodes the instruction at offset in the image of nSize bytes; false when
// the opcode byte lies outside the image or outside the set, or its operand
// does not lie wholly inside the image.
bool KelDecodeInstruction(const uint8_t* pImage, uint32_t nSize, uint32_t offset, KelInstruction* pInstruction);
