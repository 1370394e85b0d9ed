// The result codes of primitives and operand routines, the interpreter's
// step results, and the tree error numbers that the machine itself raises.
// Error numbers are the whole report: there is no message text.
#pragma once

#include <cstdint>

enum TreeReturnCode : int32_t {
    kError = -1,
    kFalseComplete = 0,
    kTrueComplete = 1,
    kEngaged = 2,
    kStackLoaded = 3,
    kGlobalEngaged = 4,
    kDead = int32_t(0xDEADBEEF),
    kWatingForUpdate = int32_t(0xCAFEBEEF),
};

// A primitive's true or false result.
constexpr TreeReturnCode TreeAnswer(bool b)
{
    return b ? kTrueComplete : kFalseComplete;
}

enum NodeAction : int32_t {
    kNA_Continue = 0,
    kNA_TickFinished = 1,
    kNA_StopVok = 2,
};

// Errors raised by the machine and its dispatcher.
enum TreeError : int16_t {
    kTreeErrNoHandler = 5,
    kTreeErrBadEntryNode = 1000,
    kTreeErrUnderflow = 1001,
    kTreeErrBadTarget = 1100,
    kTreeErrTooManyIterations = 1101,
    kTreeErrNotFound = 1102,
    kTreeErrCheckTreeYielded = 1103,
};

// Set by every raise of a tree error; nothing in the machine clears it.
extern bool g_bTreeAssert;
