/*
 * Converts between the values of a movie-script listing and their written text, one print and one
 * parse function for most forms. Mnemonics come from a table indexed by opcode byte, which is read
 * directly one way and searched the other. The name functions build on the parsers: a name is bare
 * only if KelParseRegister refuses it, and that in turn calls KelParseInteger. Apart from the
 * constant tables there is no shared state.
 */
#include "tools/KelAssembler/KelListingText.h"

#include "target/external/kel/source/Kel/KelActions.h"

#include <array>
#include <charconv>

namespace {

// Built from the KEL_ACTIONS list at compile time. The array starts value-initialised, so a byte
// without an action keeps a null entry, which KelFindMnemonic has to step over.
constexpr std::array<const char*, 256> kMnemonics = [] {
    std::array<const char*, 256> names{};
#define KEL_ACTION_MNEMONIC(name, code, operand) names[code] = #name;
    KEL_ACTIONS(KEL_ACTION_MNEMONIC)
#undef KEL_ACTION_MNEMONIC
    return names;
}();

constexpr const char* kKeywords[] = {"catch", "finally"};

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

char HexDigit(unsigned value)
{
    // The mask keeps the low four bits, so KelQuoteText can pass the whole byte for the second
    // digit.
    return "0123456789ABCDEF"[value & 15u];
}

}  // namespace

const char* KelMnemonic(uint8_t opcode)
{
    return kMnemonics[opcode];
}

bool KelFindMnemonic(std::string_view mnemonic, uint8_t* pOpcode)
{
    for (unsigned code = 0; code < kMnemonics.size(); ++code) {
        if (kMnemonics[code] != nullptr && mnemonic == kMnemonics[code]) {
            *pOpcode = uint8_t(code);
            return true;
        }
    }
    return false;
}

std::string KelQuoteText(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Plain char may be signed, and a byte such as 0xE9 would then be negative; as unsigned it
        // gives the digits E and 9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (byte < 0x20 || byte > 0x7E) {
            quoted += "\\x";
            quoted += HexDigit(byte >> 4);
            quoted += HexDigit(byte);
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

bool KelParseRegister(std::string_view word, uint32_t* pRegister)
{
    if (word.size() < 2 || word[0] != 'r') return false;
    // Digits are checked first because KelParseInteger would also take a sign or a 0x prefix:
    // "r0x10" and "r-0" are not registers, while "r007" is register 7.
    for (const char c : word.substr(1)) {
        if (c < '0' || c > '9') return false;
    }
    int64_t value = 0;
    if (!KelParseInteger(word.substr(1), 0, UINT32_MAX, &value)) return false;
    *pRegister = uint32_t(value);
    return true;
}

bool KelIsBareName(std::string_view name)
{
    if (name.empty() || !IsNameStart(name[0])) return false;
    for (const char c : name) {
        if (!IsNameChar(c)) return false;
    }
    for (const char* keyword : kKeywords) {
        if (name == keyword) return false;
    }
    uint32_t reg = 0;
    return !KelParseRegister(name, &reg);
}

std::string KelNameText(std::string_view name)
{
    return KelIsBareName(name) ? std::string(name) : KelQuoteText(name);
}

bool KelParseInteger(std::string_view word, int64_t minimum, int64_t maximum, int64_t* pValue)
{
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) word.remove_prefix(1);
    int base = 10;
    // A lone "0x" is too short for this branch and fails below, since the decimal parse stops at
    // the x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        word.remove_prefix(2);
        base = 16;
    }
    if (word.empty() || word[0] == '+' || word[0] == '-') return false;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
    // The cap at INT64_MAX keeps the negation below from overflowing.
    if (error != std::errc() || end != word.data() + word.size() || magnitude > uint64_t(INT64_MAX)) return false;
    const int64_t value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    if (value < minimum || value > maximum) return false;
    *pValue = value;
    return true;
}

std::string KelFloatText(float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("nan");
}

bool KelParseFloat(std::string_view word, float* pValue)
{
    const char* first = word.data();
    // from_chars takes no plus sign; a listing may write one.
    if (!word.empty() && word[0] == '+') ++first;
    const auto [end, error] = std::from_chars(first, word.data() + word.size(), *pValue);
    // The whole word must be used up. from_chars writes straight into *pValue, so "1.5x" returns
    // false with 1.5 already stored.
    return error == std::errc() && end == word.data() + word.size() && first != end;
}
