// The track program's commands: the opcodes the sequencer (cTrack) acts on
// and the operands each one reads, in one table that the sequencer and the
// program assembler in tools/ share. Opcodes missing from the table either
// do nothing or are illegal (SndCommandIsIllegal).
#pragma once

#include <cstdint>
#include <string_view>

enum SndCommand : int8_t {
    kSndCmd_NoteOn = 2,
    kSndCmd_SetImmediate = 4,
    kSndCmd_CopyRegister = 6,
    kSndCmd_Wait = 9,
    kSndCmd_WaitForNote = 11,
    kSndCmd_End = 12,
    kSndCmd_Jump = 13,
    kSndCmd_Test = 14,
    kSndCmd_Add = 16,
    kSndCmd_Sub = 17,
    kSndCmd_Div = 18,
    kSndCmd_Mul = 19,
    kSndCmd_Compare = 20,
    kSndCmd_Random = 24,
    kSndCmd_GotoLoopMark = 32,
    kSndCmd_SetLoopMark = 33,
    kSndCmd_ChoosePatch = 39,
    kSndCmd_JumpIfEqual = 62,
    kSndCmd_JumpIfNotEqual = 63,
    kSndCmd_JumpIfGreater = 64,
    kSndCmd_JumpIfLess = 65,
    kSndCmd_JumpIfGreaterOrEqual = 66,
    kSndCmd_JumpIfLessOrEqual = 67,
    kSndCmd_SetHitList = 68,
    kSndCmd_TakeSequenceGroup = 69,
    kSndCmd_GetSourceData = 72,
    kSndCmd_WaitUntilEqual = 77,
    kSndCmd_GetFirstHitList = 83,
    kSndCmd_GetSourceHitList = 84,
    kSndCmd_GetHitList = 85,
    kSndCmd_ChooseSong = 88,
    kSndCmd_GetHitListByRegister = 89,
};

inline constexpr int32_t kSndCommandCount = 90;

// What follows the opcode: registers a, b, c, or register a and the 16-bit
// value v in the bytes of b and c.
enum class SndOperands : uint8_t { kNone, kA, kAB, kABC, kAV, kV };

struct SndCommandInfo {
    int8_t opcode;
    std::string_view name;  // without the kSndCmd_ prefix
    SndOperands operands;
};

// Opcodes 5 and 75 repeat 4 and 6 under the same names.
inline constexpr SndCommandInfo kSndCommands[] = {
    {kSndCmd_NoteOn, "NoteOn", SndOperands::kNone},
    {kSndCmd_SetImmediate, "SetImmediate", SndOperands::kAV},
    {5, "SetImmediate", SndOperands::kAV},
    {kSndCmd_CopyRegister, "CopyRegister", SndOperands::kAB},
    {75, "CopyRegister", SndOperands::kAB},
    {kSndCmd_Wait, "Wait", SndOperands::kA},
    {kSndCmd_WaitForNote, "WaitForNote", SndOperands::kNone},
    {kSndCmd_End, "End", SndOperands::kNone},
    {kSndCmd_Jump, "Jump", SndOperands::kV},
    {kSndCmd_Test, "Test", SndOperands::kA},
    {kSndCmd_Add, "Add", SndOperands::kAB},
    {kSndCmd_Sub, "Sub", SndOperands::kAB},
    {kSndCmd_Div, "Div", SndOperands::kAB},
    {kSndCmd_Mul, "Mul", SndOperands::kAB},
    {kSndCmd_Compare, "Compare", SndOperands::kAB},
    {kSndCmd_Random, "Random", SndOperands::kABC},
    {kSndCmd_GotoLoopMark, "GotoLoopMark", SndOperands::kNone},
    {kSndCmd_SetLoopMark, "SetLoopMark", SndOperands::kNone},
    {kSndCmd_ChoosePatch, "ChoosePatch", SndOperands::kA},
    {kSndCmd_JumpIfEqual, "JumpIfEqual", SndOperands::kV},
    {kSndCmd_JumpIfNotEqual, "JumpIfNotEqual", SndOperands::kV},
    {kSndCmd_JumpIfGreater, "JumpIfGreater", SndOperands::kV},
    {kSndCmd_JumpIfLess, "JumpIfLess", SndOperands::kV},
    {kSndCmd_JumpIfGreaterOrEqual, "JumpIfGreaterOrEqual", SndOperands::kV},
    {kSndCmd_JumpIfLessOrEqual, "JumpIfLessOrEqual", SndOperands::kV},
    {kSndCmd_SetHitList, "SetHitList", SndOperands::kA},
    {kSndCmd_TakeSequenceGroup, "TakeSequenceGroup", SndOperands::kA},
    {kSndCmd_GetSourceData, "GetSourceData", SndOperands::kABC},
    {kSndCmd_WaitUntilEqual, "WaitUntilEqual", SndOperands::kAB},
    {kSndCmd_GetFirstHitList, "GetFirstHitList", SndOperands::kA},
    {kSndCmd_GetSourceHitList, "GetSourceHitList", SndOperands::kA},
    {kSndCmd_GetHitList, "GetHitList", SndOperands::kAV},
    {kSndCmd_ChooseSong, "ChooseSong", SndOperands::kA},
    {kSndCmd_GetHitListByRegister, "GetHitListByRegister", SndOperands::kAB},
};

// Null for an opcode outside the table.
constexpr const SndCommandInfo* FindSndCommand(int32_t opcode)
{
    for (const SndCommandInfo& c : kSndCommands) {
        if (c.opcode == opcode) return &c;
    }
    return nullptr;
}

constexpr bool SndCommandIsIllegal(int32_t opcode)
{
    if (opcode < 0 || opcode >= kSndCommandCount) return true;
    switch (opcode) {
    case 0: case 1: case 10: case 26: case 35: case 36: case 37: case 38: return true;
    default: return opcode >= 52 && opcode <= 61;
    }
}
