// The action opcodes of the movies' scripts, each with the shape of its
// operand: one list that gives the enumeration, the set the checking walk
// admits, the operand sizes every walk steps over, and the mnemonics of the
// assembler in tools/. An aligned operand starts at the next multiple of 4
// counted from the start of the movie image, not from a host address.
#pragma once

#include <array>
#include <cstdint>

// How the bytes after an opcode are laid out.
enum class KelOperand : uint8_t {
    None,
    // Compact: right after the opcode, big-endian, no alignment.
    U8,  // a dictionary index
    S8,
    U16,  // a dictionary index
    S16,
    F32,
    S32,
    // Aligned: the operand's record starts at the next multiple of 4.
    Number,           // u32
    Branch,           // s32 distance from the operand's end to the target
    With,             // s32 distance from the operand's end to the block's end
    Text,             // pointer to a zero-terminated text
    GetUrl,           // two text pointers
    Pool,             // a constant pool: item count and item array
    DefineFunction,   // 24-byte record, then the body
    DefineFunction2,  // 28-byte record, then the body
    Try,              // 20-byte record, then the blocks
};

// X(name, code, operand), in code order.
#define KEL_ACTIONS(X)                        \
    X(End, 0x00, None)                        \
    X(NextFrame, 0x04, None)                  \
    X(PrevFrame, 0x05, None)                  \
    X(Play, 0x06, None)                       \
    X(Stop, 0x07, None)                       \
    X(ToggleQuality, 0x08, None)              \
    X(StopSounds, 0x09, None)                 \
    X(Add, 0x0A, None)                        \
    X(Subtract, 0x0B, None)                   \
    X(Multiply, 0x0C, None)                   \
    X(Divide, 0x0D, None)                     \
    X(Equals, 0x0E, None)                     \
    X(LessThan, 0x0F, None)                   \
    X(And, 0x10, None)                        \
    X(Or, 0x11, None)                         \
    X(Not, 0x12, None)                        \
    X(StringEquals, 0x13, None)               \
    X(StringLength, 0x14, None)               \
    X(SubString, 0x15, None)                  \
    X(Pop, 0x17, None)                        \
    X(ToInteger, 0x18, None)                  \
    X(GetVariable, 0x1C, None)                \
    X(SetVariable, 0x1D, None)                \
    X(SetTarget2, 0x20, None)                 \
    X(StringAdd, 0x21, None)                  \
    X(GetProperty, 0x22, None)                \
    X(SetProperty, 0x23, None)                \
    X(CloneSprite, 0x24, None)                \
    X(RemoveSprite, 0x25, None)               \
    X(Trace, 0x26, None)                      \
    X(StartDragMovie, 0x27, None)             \
    X(StopDragMovie, 0x28, None)              \
    X(StringLessThan, 0x29, None)             \
    X(Throw, 0x2A, None)                      \
    X(CastOp, 0x2B, None)                     \
    X(ImplementsOp, 0x2C, None)               \
    X(Random, 0x30, None)                     \
    X(MBLength, 0x31, None)                   \
    X(CharToAscii, 0x32, None)                \
    X(AsciiToChar, 0x33, None)                \
    X(GetTimer, 0x34, None)                   \
    X(MBSubString, 0x35, None)                \
    X(MBCharToAscii, 0x36, None)              \
    X(MBAsciiToChar, 0x37, None)              \
    X(Delete, 0x3A, None)                     \
    X(Delete2, 0x3B, None)                    \
    X(DefineLocal, 0x3C, None)                \
    X(CallFunction, 0x3D, None)               \
    X(Return, 0x3E, None)                     \
    X(Modulo, 0x3F, None)                     \
    X(NewObject, 0x40, None)                  \
    X(DefineLocal2, 0x41, None)               \
    X(InitArray, 0x42, None)                  \
    X(InitObject, 0x43, None)                 \
    X(TypeOf, 0x44, None)                     \
    X(TargetPath, 0x45, None)                 \
    X(Enumerate, 0x46, None)                  \
    X(Add2, 0x47, None)                       \
    X(LessThan2, 0x48, None)                  \
    X(Equals2, 0x49, None)                    \
    X(ToNumber, 0x4A, None)                   \
    X(ToString, 0x4B, None)                   \
    X(PushDuplicate, 0x4C, None)              \
    X(StackSwap, 0x4D, None)                  \
    X(GetMember, 0x4E, None)                  \
    X(SetMember, 0x4F, None)                  \
    X(Increment, 0x50, None)                  \
    X(Decrement, 0x51, None)                  \
    X(CallMethod, 0x52, None)                 \
    X(NewMethod, 0x53, None)                  \
    X(InstanceOf, 0x54, None)                 \
    X(Enumerate2, 0x55, None)                 \
    X(PushThis, 0x56, None)                   \
    X(PushGlobal, 0x58, None)                 \
    X(Push0, 0x59, None)                      \
    X(Push1, 0x5A, None)                      \
    X(CallFuncAndPop, 0x5B, None)             \
    X(CallFuncSetVar, 0x5C, None)             \
    X(CallMethodPop, 0x5D, None)              \
    X(CallMethodSetVar, 0x5E, None)           \
    X(BitAnd, 0x60, None)                     \
    X(BitOr, 0x61, None)                      \
    X(BitXor, 0x62, None)                     \
    X(BitLShift, 0x63, None)                  \
    X(BitRShift, 0x64, None)                  \
    X(BitURShift, 0x65, None)                 \
    X(StrictEquals, 0x66, None)               \
    X(Greater, 0x67, None)                    \
    X(Extends, 0x69, None)                    \
    X(PushThisVariable, 0x70, None)           \
    X(PushGlobalVariable, 0x71, None)         \
    X(PushZeroSetVar, 0x72, None)             \
    X(PushTrue, 0x73, None)                   \
    X(PushFalse, 0x74, None)                  \
    X(PushNULL, 0x75, None)                   \
    X(PushUndefined, 0x76, None)              \
    X(GotoFrame, 0x81, Number)                \
    X(GetUrl, 0x83, GetUrl)                   \
    X(StoreRegister, 0x87, Number)            \
    X(DefineDictionary, 0x88, Pool)           \
    X(WaitForFrame, 0x8A, None)               \
    X(SetTarget, 0x8B, Text)                  \
    X(GotoLabel, 0x8C, Text)                  \
    X(DefineFunction2, 0x8E, DefineFunction2) \
    X(Try, 0x8F, Try)                         \
    X(With, 0x94, With)                       \
    X(Push, 0x96, Pool)                       \
    X(BranchAlways, 0x99, Branch)             \
    X(GetUrl2, 0x9A, None)                    \
    X(DefineFunction, 0x9B, DefineFunction)   \
    X(BranchIfTrue, 0x9D, Branch)             \
    X(CallFrame, 0x9E, None)                  \
    X(GotoFrame2, 0x9F, Number)               \
    X(PushString, 0xA1, Text)                 \
    X(PushStringDictByte, 0xA2, U8)           \
    X(PushStringDictWord, 0xA3, U16)          \
    X(PushStringGetVar, 0xA4, Text)           \
    X(PushStringGetMember, 0xA5, Text)        \
    X(PushStringSetVar, 0xA6, Text)           \
    X(PushStringSetMember, 0xA7, Text)        \
    X(StringDictByteGetVar, 0xAE, U8)         \
    X(StringDictByteGetMember, 0xAF, U8)      \
    X(DictCallFuncPop, 0xB0, U8)              \
    X(DictCallFuncSetVar, 0xB1, U8)           \
    X(DictCallMethodPop, 0xB2, U8)            \
    X(DictCallMethodSetVar, 0xB3, U8)         \
    X(PushFloat, 0xB4, F32)                   \
    X(PushByte, 0xB5, S8)                     \
    X(PushWord, 0xB6, S16)                    \
    X(PushDWord, 0xB7, S32)                   \
    X(BranchIfFalse, 0xB8, Branch)

enum Actions : int32_t {
    KelActionInvalid = -1,
#define KEL_ACTION_ENUMERATOR(name, code, operand) KelAction##name = code,
    KEL_ACTIONS(KEL_ACTION_ENUMERATOR)
#undef KEL_ACTION_ENUMERATOR
        LastKelAction = 185,
};

struct KelActionShape {
    bool bInSet = false;
    KelOperand eOperand = KelOperand::None;
};

// Indexed by the opcode byte; codes outside the set have bInSet false.
inline constexpr std::array<KelActionShape, 256> kKelActionShapes = [] {
    std::array<KelActionShape, 256> shapes{};
#define KEL_ACTION_SHAPE(name, code, operand) shapes[code] = {true, KelOperand::operand};
    KEL_ACTIONS(KEL_ACTION_SHAPE)
#undef KEL_ACTION_SHAPE
    return shapes;
}();

// Bytes of a compact operand; 0 for the others.
constexpr uint32_t KelCompactSize(KelOperand operand)
{
    switch (operand) {
        case KelOperand::U8:
        case KelOperand::S8:
            return 1;
        case KelOperand::U16:
        case KelOperand::S16:
            return 2;
        case KelOperand::F32:
        case KelOperand::S32:
            return 4;
        default:
            return 0;
    }
}

// Bytes of an aligned operand's record; 0 for the others.
constexpr uint32_t KelAlignedSize(KelOperand operand)
{
    switch (operand) {
        case KelOperand::Number:
        case KelOperand::Branch:
        case KelOperand::With:
        case KelOperand::Text:
            return 4;
        case KelOperand::GetUrl:
        case KelOperand::Pool:
            return 8;
        case KelOperand::Try:
            return 20;
        case KelOperand::DefineFunction:
            return 24;
        case KelOperand::DefineFunction2:
            return 28;
        default:
            return 0;
    }
}

// The offset an aligned operand starts at when the byte after its opcode
// lies at `offset` from the start of the image.
constexpr uint64_t KelAlignOffset(uint64_t offset)
{
    return (offset + 3u) & ~uint64_t(3);
}
