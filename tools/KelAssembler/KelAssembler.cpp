/*
 * Assembles a text listing into an image of action streams and a separate file of constants. Each
 * line is split into tokens, and the Assembler appends opcodes and operands to the image as it
 * reads. Addresses not yet known, those of labels, arrays and texts, are noted as fields to fill
 * and written after the last line. Open functions and try statements wait on a stack until their
 * closing line supplies the size of their body. The stream table functions at the end write and
 * read back stream names with their offsets.
 */
#include "tools/KelAssembler/KelAssembler.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelActions.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"
#include "tools/KelAssembler/KelListingText.h"

#include <bit>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

// A Text token holds quoted text with its escapes resolved and may be empty. Keeping it apart from
// Word means that quoted text is not taken for a mnemonic, number or register.
struct Token {
    enum Kind { Word, Text, Open, Close, Comma };
    Kind kind;
    std::string text;
};

// A colon and a dot do not end a word, so a label with its colon, an item such as i:5 and a
// directive each stay one token. The carriage return is here for listings with CRLF line ends.
bool IsDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '"' || c == '(' || c == ')' || c == ',' || c == ';';
}

// Returns -1 for anything that is not a hexadecimal digit, which ReadText relies on to refuse a
// bad escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The quoted text starting at line[at] (the quote); the position after the
// closing quote, or an error.
std::optional<size_t> ReadText(std::string_view line, size_t at, std::string& text, std::string& error)
{
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') return i + 1;
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character of the line leaves nothing to escape and ends in the
        // missing quote error below.
        if (++i == line.size()) break;
        switch (line[i]) {
            case '"':
            case '\\':
                text += line[i];
                break;
            case 'n':
                text += '\n';
                break;
            case 'x': {
                // A digit beyond the end of the line counts as -1, so a cut-off escape is refused
                // without reading past the text.
                const int high = i + 1 < line.size() ? HexValue(line[i + 1]) : -1;
                const int low = i + 2 < line.size() ? HexValue(line[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x takes two hexadecimal digits";
                    return std::nullopt;
                }
                // Texts are stored with a zero byte at their end, so a zero inside one would cut
                // it short.
                if (high == 0 && low == 0) {
                    error = "a text cannot hold a zero byte";
                    return std::nullopt;
                }
                // For example \x41 gives 4 * 16 + 1 = 65, the letter A. Skipping two characters
                // leaves i on the last digit, and the loop then steps past it.
                text += char(high * 16 + low);
                i += 2;
                break;
            }
            default:
                error = std::string("unknown escape \\") + line[i];
                return std::nullopt;
        }
    }
    error = "the text has no closing quote";
    return std::nullopt;
}

// Appends the line's tokens and stops at a semicolon, which starts a comment. A semicolon inside
// quotes is consumed by ReadText and stays part of the text. A comment or blank line gives no
// tokens and still succeeds.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ';') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '"') {
            std::string text;
            const std::optional<size_t> end = ReadText(line, i, text, error);
            if (!end) return false;
            tokens.push_back({Token::Text, std::move(text)});
            i = *end;
        } else if (c == '(' || c == ')' || c == ',') {
            tokens.push_back({c == '(' ? Token::Open : c == ')' ? Token::Close : Token::Comma, std::string(1, c)});
            ++i;
        } else {
            // This character is no delimiter, so the word has at least one character and the outer
            // loop moves on. A quote ends a word too: s:"abc" becomes the word s: and a text,
            // which is the form Item expects.
            size_t end = i;
            while (end < line.size() && !IsDelimiter(line[end])) ++end;
            tokens.push_back({Token::Word, std::string(line.substr(i, end - i))});
            i = end;
        }
    }
    return true;
}

// A cursor over one line's tokens. It keeps a reference to the vector, which must outlive it. Is
// and IsWord answer false at the end of the line, so parsers can test for a token without checking
// AtEnd first.
class Tokens {
public:
    explicit Tokens(const std::vector<Token>& tokens) : m_tokens(tokens) {}

    bool AtEnd() const { return m_at >= m_tokens.size(); }
    bool Is(Token::Kind kind) const { return !AtEnd() && m_tokens[m_at].kind == kind; }
    bool IsWord(std::string_view word) const { return Is(Token::Word) && m_tokens[m_at].text == word; }
    // Peek, PeekAt and Take do not check the end: callers first establish with Is, AtEnd or Has
    // that the token exists.
    const Token& Peek() const { return m_tokens[m_at]; }
    const Token& PeekAt(size_t ahead) const { return m_tokens[m_at + ahead]; }
    bool Has(size_t ahead) const { return m_at + ahead < m_tokens.size(); }
    const Token& Take() { return m_tokens[m_at++]; }

private:
    const std::vector<Token>& m_tokens;
    size_t m_at = 0;
};

// One entry of the constants file. For a string, value stays 0 here and ConstFile replaces it with
// the text's place in the file; for other kinds it holds the raw 32 bits.
struct Constant {
    uint32_t eType;
    uint32_t value;
    std::string text;
};

// An array laid out after the streams, whose address goes into pointerField.
struct DataArray {
    uint32_t pointerField;
    std::vector<uint8_t> bytes;
    // (offset in bytes, text index) of each text pointer in the array.
    std::vector<std::pair<uint32_t, uint32_t>> textFields;
};

// A branch operand waiting for its label. operandEnd is the point its distance is counted from,
// and line lets a missing label be reported where it was used and not at the end of the listing.
struct LabelUse {
    uint32_t field;
    uint32_t operandEnd;
    std::string label;
    int line;
};

// A four-byte image field that receives the address of the text with this index in m_texts.
struct TextUse {
    uint32_t field;
    uint32_t text;
};

// An open function or try statement. record is the image offset of its operand record, kept as an
// offset because the image may move in memory while the body is written.
struct Block {
    enum Kind { Function, Try } kind;
    uint32_t record;
    int line;
    // For a function: where its body's size goes.
    uint32_t sizeField = 0;
    uint8_t flags = 0;
    // For a try statement: the block being written (0 try, 1 catch, 2 finally) and where it began.
    int stage = 0;
    // Also set for a function, where it marks the first byte of the body.
    uint32_t stageStart = 0;
    // The try block counts as opened from the start; Catch and Finally set the other two.
    bool seen[3] = {true, false, false};
};

// Good for one listing: Run moves the image and streams out, so KelAssemble makes a new Assembler
// for each call.
class Assembler {
public:
    // The image starts with origin zero bytes, so an offset in m_image is the same number as the
    // address stored for it. A stream's offset therefore includes the origin too.
    explicit Assembler(uint32_t origin) : m_image(origin, 0) {}

    WriteStatus Run(const std::string& listing, KelAssembly& assembly)
    {
        std::istringstream lines(listing);
        std::string line;
        while (std::getline(lines, line)) {
            ++m_line;
            std::vector<Token> tokens;
            std::string error;
            if (!Tokenize(line, tokens, error)) return Fail(error);
            // Lines without tokens are skipped but still counted, which keeps error line numbers
            // true to the listing.
            if (!tokens.empty() && !Line(tokens)) return Fail(m_error);
        }
        if (!m_blocks.empty()) {
            // The error names the line where the innermost open block began, as the last line read
            // would say little about it.
            m_line = m_blocks.back().line;
            return Fail(m_blocks.back().kind == Block::Function ? "the function is not closed by EndFunction"
                                                                : "the try statement is not closed by EndTry");
        }
        // Distances and addresses are filled in once all code is in place. The assembly is written
        // to after the last step that can fail, so a failed run leaves the caller's object as it
        // was.
        if (!PlaceLabels()) return Fail(m_error);
        PlaceData();
        assembly.image = std::move(m_image);
        assembly.constFile = ConstFile();
        assembly.streams = std::move(m_streams);
        return WriteStatus::Success();
    }

private:
    WriteStatus Fail(const std::string& message) const
    {
        return WriteStatus::Failure("line " + std::to_string(m_line) + ": " + message);
    }
    // Returns false so that a parser can record the message and leave in one statement; Run adds
    // the line number through Fail.
    bool Error(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

    uint32_t Here() const { return uint32_t(m_image.size()); }
    // Pads with zeros to a multiple of four counted from the start of the image: a size of 6
    // becomes 8, and 8 stays 8.
    void Align()
    {
        while (m_image.size() % 4 != 0) m_image.push_back(0);
    }
    // Appends zeroed space and returns its offset. Fields that are not set later, such as the
    // pointer of an empty array, therefore remain zero.
    uint32_t Reserve(uint32_t size)
    {
        const uint32_t at = Here();
        m_image.resize(m_image.size() + size, 0);
        return at;
    }
    // The pointer holds until the image next grows, so take it again after any append.
    uint8_t* At(uint32_t offset) { return m_image.data() + offset; }

    // Gives equal texts the same index, so each distinct text is stored once. Indexes follow the
    // order of first use, the order in which PlaceData lays the texts out.
    uint32_t TextIndex(const std::string& text)
    {
        const auto [it, added] = m_textIndex.emplace(text, uint32_t(m_texts.size()));
        if (added) m_texts.push_back(text);
        return it->second;
    }
    void UseText(uint32_t field, const std::string& text) { m_textUses.push_back({field, TextIndex(text)}); }

    // Handles one non-empty line: an optional label, then a directive, a closing word or an
    // instruction. Run passes no empty token list, which the first Peek depends on.
    bool Line(const std::vector<Token>& tokenList)
    {
        Tokens tokens(tokenList);
        const Token& first = tokens.Peek();
        // A label may stand alone or in front of an instruction on the same line. A lone colon has
        // no name before it and falls through to the error below.
        if (first.kind == Token::Word && first.text.size() > 1 && first.text.back() == ':' &&
            KelIsBareName(std::string_view(first.text).substr(0, first.text.size() - 1))) {
            if (!DefineLabel(first.text.substr(0, first.text.size() - 1))) return false;
            tokens.Take();
            if (tokens.AtEnd()) return true;
        }
        if (!tokens.Is(Token::Word)) return Error("a line starts with a mnemonic or a directive");
        const std::string word = tokens.Take().text;
        if (word == ".stream") return Stream(tokens);
        if (m_streams.empty()) return Error("\"" + word + "\" comes before the first .stream");
        if (word == ".bytes") return Bytes(tokens);
        if (word == "EndFunction") return EndFunction(tokens);
        if (word == "Catch" || word == "Finally" || word == "EndTry") return TryLine(word, tokens);
        uint8_t opcode = 0;
        if (!KelFindMnemonic(word, &opcode)) return Error("unknown mnemonic \"" + word + "\"");
        if (!Instruction(opcode, tokens)) return false;
        // The directives and closing words above check the rest of their line themselves;
        // instructions are checked here, after their operands have been taken.
        return tokens.AtEnd() || Error("unexpected \"" + tokens.Peek().text + "\" after the operands");
    }

    bool DefineLabel(const std::string& name)
    {
        if (m_streams.empty()) return Error("label \"" + name + "\" comes before the first .stream");
        // A label marks the next byte to be written, before any padding, which is where the next
        // opcode goes. Names share one map across all streams, so two streams cannot both define
        // the same label.
        if (!m_labels.emplace(name, Here()).second) return Error("label \"" + name + "\" is defined twice");
        return true;
    }

    bool Stream(Tokens& tokens)
    {
        if (!m_blocks.empty()) return Error(".stream inside an open function or try statement");
        if (!tokens.Is(Token::Word) || !KelIsBareName(tokens.Peek().text)) return Error(".stream takes a name");
        const std::string name = tokens.Take().text;
        if (!tokens.AtEnd()) return Error(".stream takes one name");
        for (const KelStreamEntry& stream : m_streams) {
            if (stream.name == name) return Error("stream \"" + name + "\" is defined twice");
        }
        // Each stream begins on a multiple of four. The padding comes before its offset is
        // recorded and so belongs to no stream.
        Align();
        m_streams.push_back({name, Here()});
        return true;
    }

    // Appends raw bytes exactly where the code stands, without alignment. A line with no numbers
    // adds nothing.
    bool Bytes(Tokens& tokens)
    {
        while (!tokens.AtEnd()) {
            int64_t value = 0;
            if (!tokens.Is(Token::Word) || !KelParseInteger(tokens.Peek().text, 0, 255, &value)) {
                return Error(".bytes takes numbers from 0 to 255");
            }
            tokens.Take();
            m_image.push_back(uint8_t(value));
        }
        return true;
    }

    // Reads an integer within the limits given and takes its token after it has parsed. Callers
    // rely on that range when they narrow the value to the operand's width.
    bool Number(Tokens& tokens, int64_t minimum, int64_t maximum, int64_t* pValue)
    {
        if (!tokens.Is(Token::Word) || !KelParseInteger(tokens.Peek().text, minimum, maximum, pValue)) {
            return Error("expected a number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
        }
        tokens.Take();
        return true;
    }

    bool Text(Tokens& tokens, std::string* pText)
    {
        if (!tokens.Is(Token::Text)) return Error("expected a quoted text");
        *pText = tokens.Take().text;
        return true;
    }

    // A name: a bare identifier or a quoted text.
    bool Name(Tokens& tokens, std::string* pName)
    {
        if (tokens.Is(Token::Text) || (tokens.Is(Token::Word) && KelIsBareName(tokens.Peek().text))) {
            *pName = tokens.Take().text;
            return true;
        }
        return Error("expected a name");
    }

    // Appends the opcode and then its operand in one of two ways. Small operands follow the opcode
    // directly, while the shapes of the second switch are first aligned to four. With the opcode
    // at 5, a 16-bit operand starts at 6 but a branch operand starts at 8.
    bool Instruction(uint8_t opcode, Tokens& tokens)
    {
        const KelOperand shape = kKelActionShapes[opcode].eOperand;
        m_image.push_back(opcode);
        int64_t value = 0;
        switch (shape) {
            case KelOperand::None:
                return true;
            case KelOperand::U8:
                if (!Number(tokens, 0, UINT8_MAX, &value)) return false;
                m_image.push_back(uint8_t(value));
                return true;
            case KelOperand::S8:
                if (!Number(tokens, INT8_MIN, INT8_MAX, &value)) return false;
                // Keeps the low eight bits, so -1 is stored as 255.
                m_image.push_back(uint8_t(value));
                return true;
            case KelOperand::U16:
            case KelOperand::S16:
                if (!Number(tokens, shape == KelOperand::U16 ? 0 : INT16_MIN,
                            shape == KelOperand::U16 ? UINT16_MAX : INT16_MAX, &value)) {
                    return false;
                }
                // Reserve runs before At reads the image's address, so the pointer is to the grown
                // buffer.
                StoreBE16(At(Reserve(2)), uint16_t(value));
                return true;
            case KelOperand::S32:
                if (!Number(tokens, INT32_MIN, INT32_MAX, &value)) return false;
                StoreBE32(At(Reserve(4)), uint32_t(value));
                return true;
            case KelOperand::F32: {
                float number = 0;
                if (!tokens.Is(Token::Word) || !KelParseFloat(tokens.Peek().text, &number)) {
                    return Error("expected a number");
                }
                tokens.Take();
                StoreBEF32(At(Reserve(4)), number);
                return true;
            }
            default:
                break;
        }
        Align();
        // The whole record is reserved first, so its fields can be filled in any order and
        // anything appended afterwards lies behind it.
        const uint32_t operand = Reserve(KelAlignedSize(shape));
        switch (shape) {
            case KelOperand::Number:
                if (!Number(tokens, 0, UINT32_MAX, &value)) return false;
                StoreBE32(At(operand), uint32_t(value));
                return true;
            case KelOperand::Branch:
            case KelOperand::With:
                if (!tokens.Is(Token::Word)) return Error("expected a label");
                // The distance counts from the end of the four-byte field. The label may come
                // later in the listing, so its name is only noted here.
                m_labelUses.push_back({operand, operand + 4, tokens.Take().text, m_line});
                return true;
            case KelOperand::Text:
                return TextField(tokens, operand);
            case KelOperand::GetUrl:
                // Two text pointers side by side, taken from the line in the order they are
                // stored.
                return TextField(tokens, operand) && TextField(tokens, operand + 4);
            case KelOperand::Pool:
                return Items(tokens, operand);
            case KelOperand::DefineFunction:
            case KelOperand::DefineFunction2:
                return DefineFunction(tokens, operand, shape == KelOperand::DefineFunction2);
            case KelOperand::Try:
                return Try(tokens, operand);
            default:
                return Error("operand shape not known to the assembler");
        }
    }

    // Notes the field for PlaceData; until then it holds zero.
    bool TextField(Tokens& tokens, uint32_t field)
    {
        std::string text;
        if (!Text(tokens, &text)) return false;
        UseText(field, text);
        return true;
    }

    // Reads one pool item. A string is the word s: followed by a quoted text, with or without a
    // space between them; u stands alone; the other kinds carry their number in the same word, as
    // in i:-1, which is kept as 0xFFFFFFFF.
    bool Item(Tokens& tokens, Constant* pItem)
    {
        if (!tokens.Is(Token::Word)) return Error("expected an item (i: f: s: b: u r: l:)");
        const std::string word = tokens.Take().text;
        if (word == "u") {
            *pItem = {KelVFT_None, 0, {}};
            return true;
        }
        if (word == "s:") {
            *pItem = {KelVFT_StringValue, 0, {}};
            return Text(tokens, &pItem->text);
        }
        // The limit keeps substr from throwing on a word of one character, which then reaches the
        // error below.
        const std::string_view number = std::string_view(word).substr(std::min<size_t>(2, word.size()));
        int64_t value = 0;
        float real = 0;
        if (word.rfind("i:", 0) == 0 && KelParseInteger(number, INT32_MIN, INT32_MAX, &value)) {
            *pItem = {KelVFT_Integer, uint32_t(value), {}};
        } else if (word.rfind("r:", 0) == 0 && KelParseInteger(number, INT32_MIN, INT32_MAX, &value)) {
            *pItem = {KelVFT_Register, uint32_t(value), {}};
        } else if (word.rfind("l:", 0) == 0 && KelParseInteger(number, INT32_MIN, INT32_MAX, &value)) {
            *pItem = {KelVFT_Lookup, uint32_t(value), {}};
        } else if (word.rfind("b:", 0) == 0 && KelParseInteger(number, 0, UINT32_MAX, &value)) {
            *pItem = {KelVFT_Boolean, uint32_t(value), {}};
        } else if (word.rfind("f:", 0) == 0 && KelParseFloat(number, &real)) {
            *pItem = {KelVFT_Float, std::bit_cast<uint32_t>(real), {}};
        } else {
            return Error("\"" + word + "\" is not an item (i: f: s: b: u r: l:)");
        }
        return true;
    }

    // Adds a pool's items to the shared constants and stores their indexes as the pool's array.
    // The indexes run on from pool to pool: after a first pool of three items (0 to 2), the next
    // one starts at 3. Equal items are not merged.
    bool Items(Tokens& tokens, uint32_t pool)
    {
        DataArray items{pool + kStoredFieldOf<KelConstantPool, KelConstantPool::apItems>.offset, {}, {}};
        int32_t count = 0;
        while (!tokens.AtEnd()) {
            Constant item;
            if (!Item(tokens, &item)) return false;
            m_constants.push_back(std::move(item));
            items.bytes.resize(items.bytes.size() + 4);
            StoreBE32(items.bytes.data() + 4 * count++, uint32_t(m_constants.size() - 1));
        }
        StoredSet<KelConstantPool, KelConstantPool::nItems>(At(pool), count);
        // An empty pool adds no array, so its pointer stays zero beside a count of zero.
        if (count > 0) m_arrays.push_back(std::move(items));
        return true;
    }

    // Reads a bracketed, comma-separated list into an array of fixed-size entries. Each entry ends
    // in the pointer to its name; with registers, it also begins with a register number. A comma
    // must be followed by another name, and a line that ends before the bracket closes is an
    // error.
    bool Params(Tokens& tokens, bool withRegisters, DataArray* pParams, int32_t* pCount)
    {
        if (!tokens.Is(Token::Open)) return Error("expected \"(\" and the parameters");
        tokens.Take();
        const uint32_t stride = withRegisters ? KelRegisterParam::kStoredSize : KelAction_DefineFunction::kParamSize;
        int32_t count = 0;
        while (!tokens.Is(Token::Close)) {
            if (count > 0) {
                if (!tokens.Is(Token::Comma)) return Error("expected \",\" or \")\" between parameters");
                tokens.Take();
            }
            uint32_t reg = 0;
            // A word counts as a register when a name follows it directly. Standing before a comma
            // or bracket, the same word is the parameter's own name, and the register stored is 0.
            const bool registered = withRegisters && tokens.Is(Token::Word) && tokens.Has(1) &&
                                    (tokens.PeekAt(1).kind == Token::Word || tokens.PeekAt(1).kind == Token::Text) &&
                                    KelParseRegister(tokens.Peek().text, &reg);
            if (registered) tokens.Take();
            std::string name;
            if (!Name(tokens, &name)) return false;
            const uint32_t at = uint32_t(pParams->bytes.size());
            pParams->bytes.resize(at + stride, 0);
            if (withRegisters) StoreBE32(pParams->bytes.data() + at, reg);
            // The array has no address yet, so the name's place is kept relative to the array;
            // PlaceData turns it into an image offset.
            pParams->textFields.push_back({at + stride - 4, TextIndex(name)});
            ++count;
        }
        tokens.Take();
        *pCount = count;
        return true;
    }

    // Fills the function's record and opens its block. The name may be left out, in which case the
    // field points to an empty text. The second form also takes a flags number before the
    // parameters and allows them registers.
    bool DefineFunction(Tokens& tokens, uint32_t record, bool second)
    {
        std::string name;
        if (tokens.Is(Token::Text) || (tokens.Is(Token::Word) && KelIsBareName(tokens.Peek().text))) {
            name = tokens.Take().text;
        }
        UseText(record, name);
        int64_t flags = 0;
        if (second && !Number(tokens, 0, UINT16_MAX, &flags)) return false;
        DataArray params{
            record + (second ? kStoredFieldOf<KelAction_DefineFunction2, KelAction_DefineFunction2::aszParams>
                             : kStoredFieldOf<KelAction_DefineFunction, KelAction_DefineFunction::aszParams>)
                         .offset,
            {},
            {}};
        int32_t count = 0;
        if (!Params(tokens, second, &params, &count)) return false;
        if (second) {
            using R = KelAction_DefineFunction2;
            StoredSet<R, R::nParams>(At(record), count);
            // The two casts carry the 16 bits over unchanged: 40000 is held as -25536.
            StoredSet<R, R::nFlags>(At(record), int16_t(uint16_t(flags)));
        } else {
            StoredSet<KelAction_DefineFunction, KelAction_DefineFunction::nParams>(At(record), count);
        }
        if (count > 0) m_arrays.push_back(std::move(params));
        uint8_t* const pool = At(record + (second ? KelAction_DefineFunction2::kConstantPoolOffset
                                                  : KelAction_DefineFunction::kConstantPoolOffset));
        // The listing gives no items for a function's pool, so the record takes fixed marker
        // values for both the count and the array.
        StoredSet<KelConstantPool, KelConstantPool::nItems>(pool, int32_t(kKelFunctionPoolMarkerItems));
        StoredSet<KelConstantPool, KelConstantPool::apItems>(pool, kKelFunctionPoolMarkerArray);
        Block block{Block::Function, record, m_line};
        block.sizeField =
            record + (second ? kStoredFieldOf<KelAction_DefineFunction2, KelAction_DefineFunction2::nCodeSize>
                             : kStoredFieldOf<KelAction_DefineFunction, KelAction_DefineFunction::nCodeSize>)
                         .offset;
        // The record is complete and nothing has been appended after it, so the body begins here.
        block.stageStart = Here();
        m_blocks.push_back(block);
        return true;
    }

    // Closes the innermost block, which must be a function, and writes no code of its own. A body
    // from 40 to 52 gives a size of 12. An inner function's record and body count towards the size
    // of the outer one.
    bool EndFunction(Tokens& tokens)
    {
        if (!tokens.AtEnd()) return Error("EndFunction takes nothing");
        if (m_blocks.empty() || m_blocks.back().kind != Block::Function) return Error("EndFunction without a function");
        const Block block = m_blocks.back();
        m_blocks.pop_back();
        StoreBE32(At(block.sizeField), Here() - block.stageStart);
        return true;
    }

    // Reads which blocks the statement has, catch before finally, and opens its first block. The
    // caught variable is stored either as a register number or as a name, with a flag telling them
    // apart. Quoting a name that looks like a register keeps it a name.
    bool Try(Tokens& tokens, uint32_t record)
    {
        using R = KelAction_TryCatchFinallyBlock;
        uint8_t flags = 0;
        if (tokens.IsWord("catch")) {
            tokens.Take();
            flags |= R::kHasCatch;
            uint32_t reg = 0;
            if (tokens.Is(Token::Word) && KelParseRegister(tokens.Peek().text, &reg)) {
                // The record holds the register in a single byte, so a larger number is refused
                // and not cut down.
                if (reg > UINT8_MAX) return Error("the caught register is above 255");
                tokens.Take();
                flags |= R::kCatchInRegister;
                StoredSet<R, R::uCaughtRegister>(At(record), uint8_t(reg));
            } else {
                std::string name;
                if (!Name(tokens, &name)) return false;
                UseText(record + kStoredFieldOf<R, R::szCaughtVarName>.offset, name);
            }
        }
        if (tokens.IsWord("finally")) {
            tokens.Take();
            flags |= R::kHasFinally;
        }
        StoredSet<R, R::uFlags>(At(record), flags);
        Block block{Block::Try, record, m_line};
        block.flags = flags;
        block.stageStart = Here();
        m_blocks.push_back(block);
        return true;
    }

    // Closes the block being written by writing its size.
    void CloseStage(Block& block)
    {
        // The record's first three words are the sizes of the try, catch and finally blocks. A try
        // block from 60 to 72 stores 12 at record + 0, and its catch block goes to record + 4. A
        // block that is not opened keeps size 0.
        StoreBE32(At(block.record + 4 * uint32_t(block.stage)), Here() - block.stageStart);
    }

    // Ends the current block of the innermost try statement and opens the next, or closes the
    // statement on EndTry. Blocks must come in the order try, catch, finally, and each must have
    // been named on the opening line.
    bool TryLine(const std::string& word, Tokens& tokens)
    {
        using R = KelAction_TryCatchFinallyBlock;
        if (!tokens.AtEnd()) return Error(word + " takes nothing");
        if (m_blocks.empty() || m_blocks.back().kind != Block::Try) return Error(word + " without a try statement");
        Block& block = m_blocks.back();
        const int stage = word == "Catch" ? 1 : word == "Finally" ? 2 : 3;
        if (stage == 1 && (block.flags & R::kHasCatch) == 0) return Error("the try statement names no catch block");
        if (stage == 2 && (block.flags & R::kHasFinally) == 0) return Error("the try statement names no finally block");
        // Refuses a repeated block and a Catch after Finally. EndTry counts as 3 and so passes
        // from any block.
        if (stage <= block.stage) return Error(word + " comes after its place");
        if (stage == 2 && (block.flags & R::kHasCatch) != 0 && !block.seen[1]) return Error("Catch must come first");
        CloseStage(block);
        if (stage == 3) {
            // A block named on the opening line has to be opened even if it is empty, or the flags
            // would promise a block the listing lacks.
            if ((block.flags & R::kHasCatch) != 0 && !block.seen[1]) return Error("the catch block was not opened");
            if ((block.flags & R::kHasFinally) != 0 && !block.seen[2]) return Error("the finally block was not opened");
            // This ends the life of the object block refers to, so it must not be used after this
            // point.
            m_blocks.pop_back();
            return true;
        }
        block.stage = stage;
        block.seen[stage] = true;
        block.stageStart = Here();
        return true;
    }

    // Writes the distance from the end of each operand to its label. With an operand ending at 12,
    // a label at 20 gives 8, and one at 4 gives -8, stored as 0xFFFFFFF8.
    bool PlaceLabels()
    {
        for (const LabelUse& use : m_labelUses) {
            const auto it = m_labels.find(use.label);
            if (it == m_labels.end()) {
                // Points the error at the line that uses the label, since reading has already
                // reached the end.
                m_line = use.line;
                return Error("label \"" + use.label + "\" is not defined");
            }
            StoreBE32(At(use.field), uint32_t(int32_t(it->second) - int32_t(use.operandEnd)));
        }
        return true;
    }

    // Appends the arrays, each aligned to four, then the texts packed one after another. Arrays
    // must come first because their own text pointers become known fields once the array has an
    // address: an array at 100 with a name pointer at offset 12 adds field 112. Unlike branches,
    // these pointers are offsets from the start of the image.
    void PlaceData()
    {
        for (const DataArray& array : m_arrays) {
            Align();
            const uint32_t at = Here();
            m_image.insert(m_image.end(), array.bytes.begin(), array.bytes.end());
            StoreBE32(At(array.pointerField), at);
            for (const auto& [offset, text] : array.textFields) m_textUses.push_back({at + offset, text});
        }
        std::vector<uint32_t> textOffsets;
        for (const std::string& text : m_texts) {
            textOffsets.push_back(Here());
            m_image.insert(m_image.end(), text.begin(), text.end());
            m_image.push_back(0);
        }
        // Runs last, when the fields in the code and those in the arrays are all listed and each
        // text has its place.
        for (const TextUse& use : m_textUses) StoreBE32(At(use.field), textOffsets[use.text]);
    }

    // Builds the header, then the table of constants, then the characters of the strings, each
    // with a closing zero. Table order is the order the items were read, which the indexes stored
    // in the pools depend on.
    std::vector<uint8_t> ConstFile() const
    {
        constexpr char kTag[] = "kelasm constants";
        // sizeof counts the terminator, so at least one zero byte follows the tag within its field
        // even though the copy leaves the terminator out.
        static_assert(sizeof kTag <= KelConstFileHeader::kMagicSize);
        const uint32_t table = KelConstFileHeader::kStoredSize;
        std::vector<uint8_t> file(table + m_constants.size() * KelConstantTable::kStoredSize, 0);
        std::copy(kTag, kTag + sizeof kTag - 1, file.begin());
        StoredSet<KelConstFileHeader, KelConstFileHeader::nConstants>(file.data(), int32_t(m_constants.size()));
        StoredSet<KelConstFileHeader, KelConstFileHeader::aConstants>(file.data(), table);
        for (size_t i = 0; i < m_constants.size(); ++i) {
            const Constant& constant = m_constants[i];
            uint32_t value = constant.value;
            if (constant.eType == KelVFT_StringValue) {
                value = uint32_t(file.size());
                file.insert(file.end(), constant.text.begin(), constant.text.end());
                file.push_back(0);
            }
            // Taken after the text is appended, since growing the file may move it and leave an
            // earlier pointer stale.
            uint8_t* const entry = file.data() + table + i * KelConstantTable::kStoredSize;
            StoredSet<KelConstantTable, KelConstantTable::eType>(entry, constant.eType);
            StoredSet<KelConstantTable, KelConstantTable::value>(entry, value);
        }
        return file;
    }

    // The line being read, counted from 1. It is set back to an earlier line when an error belongs
    // there.
    int m_line = 0;
    std::string m_error;
    std::vector<uint8_t> m_image;
    std::vector<KelStreamEntry> m_streams;
    std::vector<Constant> m_constants;
    std::vector<DataArray> m_arrays;
    std::vector<std::string> m_texts;
    std::map<std::string, uint32_t> m_textIndex;
    std::vector<TextUse> m_textUses;
    std::map<std::string, uint32_t> m_labels;
    std::vector<LabelUse> m_labelUses;
    // Innermost block last; closing lines act on that one.
    std::vector<Block> m_blocks;
};

}  // namespace

// Leaves *pOffset untouched when no stream has the name.
bool KelAssembly::FindStream(const std::string& name, uint32_t* pOffset) const
{
    for (const KelStreamEntry& stream : streams) {
        if (stream.name != name) continue;
        *pOffset = stream.offset;
        return true;
    }
    return false;
}

WriteStatus KelAssemble(const std::string& listing, KelAssembly& assembly, uint32_t origin)
{
    return Assembler(origin).Run(listing, assembly);
}

// Writes one line per stream, its name and decimal offset, the form KelParseStreamTable takes.
std::string KelStreamTableText(const std::vector<KelStreamEntry>& streams)
{
    std::string text;
    for (const KelStreamEntry& stream : streams) text += stream.name + " " + std::to_string(stream.offset) + "\n";
    return text;
}

// Replaces streams with the table's entries. Blank lines and semicolon comments are allowed, as
// the listing's tokenizer is used. On a bad line it fails with the entries before that line
// already in streams.
WriteStatus KelParseStreamTable(const std::string& text, std::vector<KelStreamEntry>& streams)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    streams.clear();
    while (std::getline(lines, line)) {
        ++number;
        std::vector<Token> tokens;
        std::string error;
        if (!Tokenize(line, tokens, error))
            return WriteStatus::Failure("line " + std::to_string(number) + ": " + error);
        if (tokens.empty()) continue;
        int64_t offset = 0;
        // Exactly two words are accepted; a quoted name is refused even if its characters would do
        // as a bare one.
        if (tokens.size() != 2 || tokens[0].kind != Token::Word || !KelIsBareName(tokens[0].text) ||
            tokens[1].kind != Token::Word || !KelParseInteger(tokens[1].text, 0, UINT32_MAX, &offset)) {
            return WriteStatus::Failure("line " + std::to_string(number) + ": expected a stream name and its offset");
        }
        streams.push_back({tokens[0].text, uint32_t(offset)});
    }
    return WriteStatus::Success();
}
