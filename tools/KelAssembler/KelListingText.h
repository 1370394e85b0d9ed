// The written forms the assembler reads and the disassembler prints, kept
// in one place so the two agree: mnemonics, quoted texts with their
// escapes, names (bare when they read as one, quoted otherwise), numbers
// and floats (the shortest text that reads back to the same bits).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The mnemonic of an opcode of the set; null for any other byte.
const char* KelMnemonic(uint8_t opcode);
// The opcode a mnemonic names; false when it names none.
bool KelFindMnemonic(std::string_view mnemonic, uint8_t* pOpcode);

// A text in double quotes: \" \\ \n, and \xNN for any other byte outside 0x20..0x7E.
std::string KelQuoteText(std::string_view text);

// A name as a listing writes it: bare when it is an identifier that is not
// a register ("r3") or a keyword of the listing, quoted otherwise.
std::string KelNameText(std::string_view name);
bool KelIsBareName(std::string_view name);
// "r<number>": the register it names; false for anything else.
bool KelParseRegister(std::string_view word, uint32_t* pRegister);

// Decimal, or hexadecimal after "0x", with an optional minus sign; false
// for anything else or a value outside [minimum, maximum].
bool KelParseInteger(std::string_view word, int64_t minimum, int64_t maximum, int64_t* pValue);
std::string KelFloatText(float value);
bool KelParseFloat(std::string_view word, float* pValue);
