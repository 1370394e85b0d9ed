/*
 * Translates both ways between listing text and four-byte instructions. To assemble, ReadAsmLines
 * first strips comments, records the labels and keeps the lines that hold a command, then
 * AssembleRaw or AssembleNamed encodes each kept line into the slot of the same index. Labels are
 * complete before encoding starts, which lets a jump name one further down. To disassemble, a
 * first pass collects the jump targets and a second writes each instruction by name where
 * NamedText can reproduce its bytes, or as a raw "op" line. Assembly stops at the first failing
 * line.
 */
#include "tools/SoundProgramAssembler/SoundProgramAssembler.h"

#include "common/base/core/EDataHeader.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/EntryFile.h"
#include "common/engine/resource/SoundTrackDataLayout.h"
#include "target/game/simulator/core/SndCommands.h"

#include <charconv>
#include <map>
#include <set>

namespace {

// Inclusive limit for named commands, shared by the parser and NamedText; the error text in
// AssembleNamed spells the range out and has to change with it.
constexpr int32_t kAsmMaxRegister = 17;

struct AsmLine {
    int32_t number = 0;  // in the listing, from 1
    std::string label;
    std::vector<std::string> words;  // the command's name, then its operands
};

// Carriage returns count as blanks, so listings with CRLF line ends read the same. The result is a
// view into the caller's text, empty for a blank line.
std::string_view TrimAsm(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A run of separators never yields an empty word, so "r1,, r2" gives two words and a missing
// operand shows up later as a wrong operand count.
std::vector<std::string> SplitAsmWords(std::string_view s)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The sign and the 0x prefix are taken off by hand because from_chars accepts neither for an
// unsigned value. The whole text must be used up and the magnitude must fit 32 bits: "-0x10" gives
// -16, while "12a" and a lone "-" fail. A failure leaves value untouched.
bool ParseAsmNumber(std::string_view s, int64_t& value)
{
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || magnitude > 0xFFFFFFFFull) return false;
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return true;
}

WriteStatus AsmFailure(const AsmLine& line, const std::string& what)
{
    return WriteStatus::Failure("line " + std::to_string(line.number) + ": " + what);
}

// The range is tested on the wide number before it is narrowed to int8_t. The digits go through
// ParseAsmNumber, so "r0x10" is r16, and "r-1" parses but is turned down as negative.
bool ParseAsmRegister(std::string_view s, int8_t& reg)
{
    int64_t n = 0;
    if (s.size() < 2 || s[0] != 'r' || !ParseAsmNumber(s.substr(1), n) || n < 0 || n > kAsmMaxRegister) return false;
    reg = int8_t(n);
    return true;
}

// The first table row with the name wins. If two opcodes share a name, only the first can be
// written by name, and NamedText checks for that.
const SndCommandInfo* FindSndCommandByName(std::string_view name)
{
    for (const SndCommandInfo& c : kSndCommands) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Counts on the conditional jumps having consecutive opcodes from kSndCmd_JumpIfEqual to
// kSndCmd_JumpIfLessOrEqual.
bool IsJump(int8_t opcode)
{
    return opcode == kSndCmd_Jump || (opcode >= kSndCmd_JumpIfEqual && opcode <= kSndCmd_JumpIfLessOrEqual);
}

// Counts operands as written in the listing, so a value is one operand although it fills two
// instruction bytes.
size_t OperandCount(SndOperands operands)
{
    switch (operands) {
    case SndOperands::kNone: return 0;
    case SndOperands::kA: case SndOperands::kV: return 1;
    case SndOperands::kAB: case SndOperands::kAV: return 2;
    case SndOperands::kABC: return 3;
    }
    return 0;
}

// Five words are "op" itself, the opcode and three bytes. Signed and unsigned spellings are both
// taken: -1 and 255 store the same byte 0xFF.
WriteStatus AssembleRaw(const AsmLine& line, SoundInstructionBytes& out)
{
    if (line.words.size() != 5) return AsmFailure(line, "op takes an opcode and three bytes");
    for (size_t i = 1; i < 5; ++i) {
        int64_t n = 0;
        if (!ParseAsmNumber(line.words[i], n) || n < -128 || n > 255) return AsmFailure(line, "not a byte: " + line.words[i]);
        out[i - 1] = uint8_t(n);
    }
    return WriteStatus::Success();
}

// index is the instruction's position among the commands, not its line number, because jump
// offsets are counted in instructions. The registers are parsed first and the value, if the
// command has one, is the last word.
WriteStatus AssembleNamed(const AsmLine& line, int32_t index, const std::map<std::string, int32_t>& labels,
                          SoundInstructionBytes& out)
{
    const SndCommandInfo* const info = FindSndCommandByName(line.words[0]);
    if (!info) return AsmFailure(line, "no command " + line.words[0]);
    // Taking one away cannot wrap, because ReadAsmLines keeps only lines with at least one word.
    if (line.words.size() - 1 != OperandCount(info->operands)) {
        return AsmFailure(line, line.words[0] + " takes " + std::to_string(OperandCount(info->operands)) + " operands");
    }
    // Registers the command doesn't use stay zero in the encoded bytes, and NamedText refuses a
    // name to instructions where they are not.
    std::array<int8_t, 3> regs{};
    const bool hasValue = info->operands == SndOperands::kAV || info->operands == SndOperands::kV;
    const size_t regCount = OperandCount(info->operands) - (hasValue ? 1 : 0);
    for (size_t i = 0; i < regCount; ++i) {
        if (!ParseAsmRegister(line.words[i + 1], regs[i])) return AsmFailure(line, "not a register r0..r17: " + line.words[i + 1]);
    }
    uint16_t value = 0;
    if (hasValue) {
        const std::string& word = line.words.back();
        int64_t n = 0;
        // The offset counts from the instruction after the jump: a jump at index 2 to a label at
        // index 5 stores 5 - 3 = 2, and a label on the next command stores 0. A label at or before
        // the jump gives a negative offset and is refused. Labels apply to jumps alone; other
        // commands need a number here.
        if (const auto label = labels.find(word); label != labels.end() && IsJump(info->opcode)) {
            n = label->second - (index + 1);
            if (n < 0) return AsmFailure(line, "a jump only goes forward: " + word);
        } else if (!ParseAsmNumber(word, n)) {
            return AsmFailure(line, "not a value or a label: " + word);
        }
        // Covers label distances as well as immediates, before the cast to 16 bits could drop high
        // bits.
        if (n < 0 || n > 0xFFFF) return AsmFailure(line, "not a value 0..65535: " + word);
        value = uint16_t(n);
    }
    out = hasValue ? SoundRegValInstruction(info->opcode, regs[0], value)
                   : SoundRegInstruction(info->opcode, regs[0], regs[1], regs[2]);
    return WriteStatus::Success();
}

// A label maps to the number of commands kept so far, which is the index of the next command. A
// label on its own line therefore names the command below it, and one after the last command names
// the position just past the end.
WriteStatus ReadAsmLines(std::string_view listing, std::vector<AsmLine>& lines, std::map<std::string, int32_t>& labels)
{
    int32_t number = 0;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        std::string_view text = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        AsmLine line;
        // Blank and comment lines are counted too, so error messages give the line as seen in an
        // editor.
        line.number = ++number;
        // The comment goes before the search for a colon, otherwise a colon inside a comment would
        // be taken for a label.
        text = TrimAsm(text.substr(0, text.find(';')));
        if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
            line.label = std::string(TrimAsm(text.substr(0, colon)));
            if (line.label.empty() || line.label.find_first_of(" \t") != std::string::npos) {
                return AsmFailure(line, "not a label");
            }
            if (!labels.emplace(line.label, int32_t(lines.size())).second) return AsmFailure(line, "label used twice: " + line.label);
            text = text.substr(colon + 1);
        }
        line.words = SplitAsmWords(text);
        // Lines without a command take no slot, which keeps the index in lines equal to the
        // instruction index that labels and jumps use.
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return WriteStatus::Success();
}

void AppendAsmRegister(std::string& text, int8_t reg) { text += " r" + std::to_string(reg); }

// The named form, or empty when only "op" gives these bytes back.
std::string NamedText(const SoundInstructionBytes& bytes, int32_t index, const std::set<int32_t>& targets)
{
    const auto opcode = int8_t(bytes[0]);
    const SndCommandInfo* const info = FindSndCommand(opcode);
    // If the name looks up to a different opcode, assembling the text would change the first byte,
    // so the raw form is needed.
    if (!info || FindSndCommandByName(info->name)->opcode != opcode) return {};
    const std::array<int8_t, 3> regs = {int8_t(bytes[1]), int8_t(bytes[2]), int8_t(bytes[3])};
    const bool hasValue = info->operands == SndOperands::kAV || info->operands == SndOperands::kV;
    const size_t regCount = OperandCount(info->operands) - (hasValue ? 1 : 0);
    for (size_t i = 0; i < 3; ++i) {
        // With a value, the last two bytes belong to it and may hold anything. Any other byte the
        // listing would not show must be zero, since assembling writes zero there.
        const bool used = i < regCount || (hasValue && i >= 1);
        if (!used && regs[i] != 0) return {};
        if (i < regCount && (regs[i] < 0 || regs[i] > kAsmMaxRegister)) return {};
    }
    std::string text(info->name);
    for (size_t i = 0; i < regCount; ++i) {
        AppendAsmRegister(text, regs[i]);
        if (i + 1 < OperandCount(info->operands)) text += ',';
    }
    if (hasValue) {
        // The value is stored high byte first: bytes 1 and 2 read as 258. The target reverses the
        // offset rule in AssembleNamed.
        const int32_t value = bytes[2] << 8 | bytes[3];
        const int32_t target = index + 1 + value;
        text += ' ';
        // A label is used only if the caller will print one at that target; a jump to the end or
        // beyond keeps its number.
        text += IsJump(opcode) && targets.count(target) ? "L" + std::to_string(target) : std::to_string(value);
    }
    return text;
}

}  // namespace

WriteStatus AssembleSoundProgram(std::string_view listing, std::vector<SoundInstructionBytes>& program)
{
    std::vector<AsmLine> lines;
    std::map<std::string, int32_t> labels;
    if (WriteStatus s = ReadAsmLines(listing, lines, labels); !s.Ok()) return s;
    // Slots are filled in place, so after a failed encoding program holds the instructions before
    // the bad line and zeros from there on. A failure while reading lines leaves it as it was.
    program.assign(lines.size(), SoundInstructionBytes{});
    for (size_t i = 0; i < lines.size(); ++i) {
        // "op" is tested before the command table is consulted, so it acts as a reserved word.
        const WriteStatus s = lines[i].words[0] == "op" ? AssembleRaw(lines[i], program[i])
                                                        : AssembleNamed(lines[i], int32_t(i), labels, program[i]);
        if (!s.Ok()) return s;
    }
    return WriteStatus::Success();
}

WriteStatus AssembleSoundTrackDataEntry(const std::string& name, std::string_view listing, std::vector<uint8_t>& entry)
{
    std::vector<SoundInstructionBytes> program;
    if (WriteStatus s = AssembleSoundProgram(listing, program); !s.Ok()) return s;
    return BuildSoundTrackDataEntry(name, program, entry);
}

std::string DisassembleSoundProgram(const std::vector<SoundInstructionBytes>& program)
{
    std::set<int32_t> targets;
    const auto count = int32_t(program.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t target = i + 1 + (program[size_t(i)][2] << 8 | program[size_t(i)][3]);
        // The offset is unsigned, so a target always lies after its jump. Targets at or past the
        // end have no instruction to print a label above and are left out; several jumps to one
        // place share a single label.
        if (IsJump(int8_t(program[size_t(i)][0])) && target < count) targets.insert(target);
    }
    std::string listing;
    for (int32_t i = 0; i < count; ++i) {
        // The label is built from the instruction index, the same text NamedText writes for a jump
        // to it.
        if (targets.count(i)) listing += "L" + std::to_string(i) + ":\n";
        const SoundInstructionBytes& bytes = program[size_t(i)];
        std::string text = NamedText(bytes, i, targets);
        if (text.empty()) {
            text = "op " + std::to_string(int8_t(bytes[0]));
            // Bytes print as signed numbers, which AssembleRaw accepts and turns back into the
            // same bits: 0xFF prints as -1.
            for (size_t b = 1; b < 4; ++b) text += ' ' + std::to_string(int8_t(bytes[b]));
        }
        listing += "  " + text + '\n';
    }
    return listing;
}

// listing is assigned only after the whole program has been read, so a failure leaves the caller's
// text alone.
WriteStatus DisassembleSoundTrackDataEntry(const std::vector<uint8_t>& entry, std::string& listing)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    EEntryFile body(file, uint32_t(entry.size()));
    EDataHeader header;
    if (!header.Read(body, kSoundTrackDataSignature, kSoundTrackDataVersion, kSoundTrackDataVersion)) {
        return WriteStatus::Failure("not a track-program entry");
    }
    // The program's length comes from the header, not from the entry's size; bytes beyond that
    // length are not read.
    const uint32_t size = header.GetSize();
    if (size % kSndInstructionSize != 0) return WriteStatus::Failure("the program is not whole instructions");
    std::vector<SoundInstructionBytes> program(size / kSndInstructionSize);
    for (SoundInstructionBytes& bytes : program) {
        if (!body.ReadExact(bytes.data(), kSndInstructionSize)) return WriteStatus::Failure("the entry ends inside its program");
    }
    listing = DisassembleSoundProgram(program);
    return WriteStatus::Success();
}
