// The movie-script assembler: a listing becomes a movie image, its ".const"
// file and a table of its streams, byte for byte in the stored form; the
// disassembler prints the three back as a listing. Tests, fuzz seeds and
// benchmarks write their scripts as listings through it.
//
// A listing holds one instruction per line; ";" starts a comment. A line
// may begin with a label ("loop:"). ".stream name" starts a stream on a
// 4-byte boundary; ".bytes 0x01 2 ..." puts raw bytes. Mnemonics are the
// opcode names without "KelAction". Operands follow in field order:
// numbers ("GotoFrame 3", "PushByte -2", "PushFloat 2.5"), quoted texts
// ("GetUrl "u" "w"", escapes \" \\ \n \xNN), labels for the branches and
// With, and typed items for Push and DefineDictionary, one constant each
// in walk order: i:5 f:2.5 s:"x" b:1 u r:3 l:2.
//   DefineFunction f (a, b)  ...  EndFunction
//   DefineFunction2 f 0x41 (r3 a, b)  ...  EndFunction
// (without a name the function is anonymous; the register count is 0).
//   Try catch x finally  ...  Catch  ...  Finally  ...  EndTry
// ("catch r2" catches into a register; "Try" names the blocks that follow).
//
// Layout: the streams, then, each 4-aligned and in order of first use, the
// item arrays, the parameter arrays and the parameter records, then each
// text once. The ".const" file: a 20-byte tag, main character 0, the table
// at offset 32, then the texts of the string constants in entry order.
// Padding is zero; function records hold the two markers that unpreparing
// writes. Errors name their line.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct KelStreamEntry {
    std::string name;
    uint32_t offset = 0;
};

struct KelAssembly {
    std::vector<uint8_t> image;
    std::vector<uint8_t> constFile;
    std::vector<KelStreamEntry> streams;

    // The offset of the named stream; false when there is none.
    bool FindStream(const std::string& name, uint32_t* pOffset) const;
};

// With an origin, the image starts with that many zero bytes for the
// caller's own records; every offset counts from the image's start.
WriteStatus KelAssemble(const std::string& listing, KelAssembly& assembly, uint32_t origin = 0);

// The listing of an assembly, in the form the assembler reads: labels L0,
// L1 ... in address order, bodies and blocks indented by four spaces.
// Bytes that form no instruction print as ".bytes".
WriteStatus KelDisassemble(const KelAssembly& assembly, std::string& listing);

// The stream table as text: one "name offset" line per stream.
std::string KelStreamTableText(const std::vector<KelStreamEntry>& streams);
WriteStatus KelParseStreamTable(const std::string& text, std::vector<KelStreamEntry>& streams);
