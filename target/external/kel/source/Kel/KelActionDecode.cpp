/*
 * Looks the opcode byte up in a table of shapes and works out from its operand kind where the
 * operand and the next instruction begin, filling the result only on success.
 */
#include "target/external/kel/source/Kel/KelActionDecode.h"

bool KelDecodeInstruction(const uint8_t* pImage, uint32_t nSize, uint32_t offset, KelInstruction* pInstruction)
{
    if (offset >= nSize) return false;
    const uint8_t opcode = pImage[offset];
    const KelActionShape shape = kKelActionShapes[opcode];
    if (!shape.bInSet) return false;

    const uint32_t compact = KelCompactSize(shape.eOperand);
    const uint64_t operand = compact != 0 || shape.eOperand == KelOperand::None ? uint64_t(offset) + 1
                                                                                : KelAlignOffset(uint64_t(offset) + 1);
    // Summed in 64 bits, so an offset near the 32-bit limit cannot wrap and pass the size test.
    const uint64_t next = operand + compact + KelAlignedSize(shape.eOperand);
    if (next > nSize) return false;

    pInstruction->opcode = opcode;
    pInstruction->eOperand = shape.eOperand;
    pInstruction->nOffset = offset;
    pInstruction->nOperand = uint32_t(operand);
    pInstruction->nNext = uint32_t(next);
    return true;
}
