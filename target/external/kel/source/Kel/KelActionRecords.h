// The records that aligned operands of action streams hold, declared once
// for the walks, the handlers and the assembler in tools/. Every word is
// big-endian; a pointer field holds an offset from the start of the movie
// image (0 is none) and stays so while the movie is loaded.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

// An item list: the operand of Push and DefineDictionary, and the run-time
// dictionary slot of a function record. Each item slot is a 32-bit word:
// the constant-table index in the stored form, the item-table handle once
// prepared (the same number in a file whose constants are in walk order).
struct KelConstantPool {
    enum Field : uint32_t { nItems, apItems };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(nItems, "nItems", 0),
        StoredPointer(apItems, "apItems", 4),
    };
    static constexpr uint32_t kItemSize = 4;
};
static_assert(StoredRecordIsSound<KelConstantPool>());

// What unresolving leaves in the constantPool of a function record.
constexpr uint32_t kKelFunctionPoolMarkerItems = 0x98765432u;
constexpr uint32_t kKelFunctionPoolMarkerArray = 0x12345678u;

struct KelAction_GetUrl {
    enum Field : uint32_t { szUrl, szWin };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredPointer(szUrl, "szUrl", 0),
        StoredPointer(szWin, "szWin", 4),
    };
};
static_assert(StoredRecordIsSound<KelAction_GetUrl>());

// The with-block is the code after the operand; pEnd is the distance from
// the operand's end to the first byte after the block, kept as a distance.
struct KelAction_With {
    enum Field : uint32_t { pEnd };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<int32_t>(pEnd, "pEnd", 0)};
};
static_assert(StoredRecordIsSound<KelAction_With>());

// The operand of the three branches: distance from the operand's end.
struct KelAction_BranchAddress {
    enum Field : uint32_t { nTargetDelta };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<int32_t>(nTargetDelta, "nTargetDelta", 0)};
};
static_assert(StoredRecordIsSound<KelAction_BranchAddress>());

struct KelAction_GotoFrame {
    enum Field : uint32_t { nFrame };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(nFrame, "nFrame", 0)};
};
static_assert(StoredRecordIsSound<KelAction_GotoFrame>());

struct KelAction_GotoFrame2 {
    enum Field : uint32_t { bPlay };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(bPlay, "bPlay", 0)};
};
static_assert(StoredRecordIsSound<KelAction_GotoFrame2>());

struct KelAction_StoreRegister {
    enum Field : uint32_t { nRegister };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredScalar<uint32_t>(nRegister, "nRegister", 0)};
};
static_assert(StoredRecordIsSound<KelAction_StoreRegister>());

struct KelAction_SetTarget {
    enum Field : uint32_t { szTarget };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredPointer(szTarget, "szTarget", 0)};
};
static_assert(StoredRecordIsSound<KelAction_SetTarget>());

struct KelAction_GotoLabel {
    enum Field : uint32_t { szLabel };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredPointer(szLabel, "szLabel", 0)};
};
static_assert(StoredRecordIsSound<KelAction_GotoLabel>());

// Also the operand of the four fused PushString forms (0xA4 to 0xA7).
struct KelAction_PushString {
    enum Field : uint32_t { szStringToBePushed };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {StoredPointer(szStringToBePushed, "szStringToBePushed", 0)};
};
static_assert(StoredRecordIsSound<KelAction_PushString>());

// aszParams addresses nParams 32-bit pointers to parameter names; the body
// (nCodeSize bytes) follows the record.
struct KelAction_DefineFunction {
    enum Field : uint32_t { szName, nParams, aszParams, nCodeSize };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 24;
    static constexpr EStoredField kFields[] = {
        StoredPointer(szName, "szName", 0),
        StoredScalar<int32_t>(nParams, "nParams", 4),
        StoredPointer(aszParams, "aszParams", 8),
        StoredScalar<uint32_t>(nCodeSize, "nCodeSize", 12),
    };
    // A KelConstantPool, filled at run time with the dictionary current at the definition.
    static constexpr uint32_t kConstantPoolOffset = 16;
    static constexpr uint32_t kParamSize = 4;
};
static_assert(StoredRecordIsSound<KelAction_DefineFunction>());
static_assert(KelAction_DefineFunction::kConstantPoolOffset + KelConstantPool::kStoredSize ==
              KelAction_DefineFunction::kStoredSize);

// aszParams addresses nParams KelRegisterParam records.
struct KelAction_DefineFunction2 {
    enum Field : uint32_t { szName, nParams, nRegisterCount, nFlags, aszParams, nCodeSize };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 28;
    static constexpr EStoredField kFields[] = {
        StoredPointer(szName, "szName", 0),
        StoredScalar<int32_t>(nParams, "nParams", 4),
        StoredScalar<uint16_t>(nRegisterCount, "nRegisterCount", 8),
        StoredScalar<int16_t>(nFlags, "nFlags", 10),
        StoredPointer(aszParams, "aszParams", 12),
        StoredScalar<uint32_t>(nCodeSize, "nCodeSize", 16),
    };
    static constexpr uint32_t kConstantPoolOffset = 20;
};
static_assert(StoredRecordIsSound<KelAction_DefineFunction2>());
static_assert(KelAction_DefineFunction2::kConstantPoolOffset + KelConstantPool::kStoredSize ==
              KelAction_DefineFunction2::kStoredSize);

// nRegister 0: the parameter is a named local; otherwise its register.
struct KelRegisterParam {
    enum Field : uint32_t { nRegister, szParamName };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(nRegister, "nRegister", 0),
        StoredPointer(szParamName, "szParamName", 4),
    };
};
static_assert(StoredRecordIsSound<KelRegisterParam>());

// The try block follows the record, the catch block the try block, the
// finally block the catch block.
struct KelAction_TryCatchFinallyBlock {
    enum Field : uint32_t {
        uTryCodeSize,
        uCatchCodeSize,
        uFinallyCodeSize,
        uFlags,
        uAlignment1,
        uAlignment2,
        uCaughtRegister,
        szCaughtVarName,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 20;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(uTryCodeSize, "uTryCodeSize", 0),
        StoredScalar<uint32_t>(uCatchCodeSize, "uCatchCodeSize", 4),
        StoredScalar<uint32_t>(uFinallyCodeSize, "uFinallyCodeSize", 8),
        StoredScalar<uint8_t>(uFlags, "uFlags", 12),
        StoredScalar<uint8_t>(uAlignment1, "uAlignment1", 13),
        StoredScalar<uint8_t>(uAlignment2, "uAlignment2", 14),
        StoredScalar<uint8_t>(uCaughtRegister, "uCaughtRegister", 15),
        StoredPointer(szCaughtVarName, "szCaughtVarName", 16),
    };
    static constexpr uint8_t kHasCatch = 1;
    static constexpr uint8_t kHasFinally = 2;
    // The caught value goes into uCaughtRegister; szCaughtVarName is not a text.
    static constexpr uint8_t kCatchInRegister = 4;
};
static_assert(StoredRecordIsSound<KelAction_TryCatchFinallyBlock>());
