// The listing of an assembled movie: each stream from its offset to its End
// byte, items read through the ".const" file, texts through the image.
#include "tools/KelAssembler/KelAssembler.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlock.h"
#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelConstFile.h"
#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"
#include "tools/KelAssembler/KelListingText.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>

namespace {

// A line a function body or a try statement prints when the walk reaches
// its offset; the last one closes the block.
struct BlockEvent {
    // Counted from the start of the image, like the offsets of the walk. Within one block the
    // events stand in rising order, and two may share an offset when a part is empty.
    uint32_t at;
    const char* text;
};

// The lines still to come for one function body or try statement. The index next stays below
// events.size(), because Reach removes the block as soon as its last line is printed.
struct OpenBlock {
    std::vector<BlockEvent> events;
    size_t next = 0;
};

// Turns the streams into text in two passes over the same bytes. The first finds branch targets so
// that they can be numbered, the second prints instructions and puts labels and block lines
// between them. Function and try instructions push a block when printed, and Reach closes it once
// the walk gets to its end. An object serves one Run, since labels, output and open blocks pile up
// in its fields.
class Disassembler {
public:
    explicit Disassembler(const KelAssembly& assembly)
        : m_assembly(assembly),
          m_image{assembly.image.data(), uint32_t(assembly.image.size()), 0},
          m_constFile(assembly.constFile.data(), uint32_t(assembly.constFile.size()))
    {
        // Sorted apart from the stream table, whose order need not be address order; Limit
        // searches this list by bisection.
        for (const KelStreamEntry& stream : assembly.streams) m_starts.push_back(stream.offset);
        std::sort(m_starts.begin(), m_starts.end());
    }

    // Labels are collected from every stream before any is printed, because a branch may point
    // forward or into another stream and its label needs a final number by then. The caller's
    // listing is written only on success.
    WriteStatus Run(std::string& listing)
    {
        for (const KelStreamEntry& stream : m_assembly.streams) {
            if (stream.offset >= m_image.nSize) return Fail(stream.name, "starts outside the image");
            CollectLabels(stream.offset);
        }
        int number = 0;
        // The map iterates by rising offset, so the numbers follow addresses and not the order in
        // which branches were met.
        for (auto& [offset, name] : m_labels) name = "L" + std::to_string(number++);
        for (const KelStreamEntry& stream : m_assembly.streams) {
            m_out += ".stream " + stream.name + "\n";
            if (!PrintStream(stream.offset)) return Fail(stream.name, m_error);
        }
        // A target in the middle of an instruction, or outside every walked stream, got a label
        // that PrintStream never came to. The listing would then name a label it doesn't define,
        // so the run fails.
        for (const auto& [offset, name] : m_labels) {
            if (m_printedLabels.count(offset) == 0) {
                return WriteStatus::Failure("a branch target (offset " + std::to_string(offset) +
                                            ") is not an instruction start");
            }
        }
        listing = std::move(m_out);
        return WriteStatus::Success();
    }

private:
    static WriteStatus Fail(const std::string& stream, const std::string& message)
    {
        return WriteStatus::Failure("stream " + stream + ": " + message);
    }
    bool Error(std::string message)
    {
        m_error = std::move(message);
        return false;
    }

    // Where the walk of a stream gives up when it meets no End: the next stream or the image's end.
    uint32_t Limit(uint32_t start) const
    {
        // upper_bound looks for a strictly greater start, so streams that share an offset don't
        // cut each other down to zero length.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), start);
        return next != m_starts.end() ? *next : m_image.nSize;
    }

    const uint8_t* Operand(const KelInstruction& instruction) const { return m_image.pBytes + instruction.nOperand; }

    // Walks exactly as PrintStream does: one byte on when nothing decodes, otherwise to nNext,
    // stopping after End. The two must stay in step, or labels would be gathered at places the
    // printing never passes.
    void CollectLabels(uint32_t start)
    {
        const uint32_t limit = Limit(start);
        KelInstruction instruction;
        for (uint32_t at = start; at < limit;) {
            if (!KelDecodeInstruction(m_image.pBytes, limit, at, &instruction)) {
                ++at;
                continue;
            }
            if (instruction.eOperand == KelOperand::Branch || instruction.eOperand == KelOperand::With) {
                // The distance is signed and counts from the following instruction: with nNext 20
                // and stored bytes FF FF FF F6 (-10) the target is 10. The 64-bit sum keeps a
                // target below zero or past 32 bits from wrapping to a valid-looking offset.
                const int64_t target = int64_t(instruction.nNext) + int32_t(LoadBE32(Operand(instruction)));
                // Several branches to one offset share a single entry. A target outside the 32-bit
                // range is dropped here, and Print reports it when its lookup finds no label.
                if (target >= 0 && target <= UINT32_MAX) m_labels.emplace(uint32_t(target), std::string());
            }
            if (instruction.opcode == KelActionEnd) return;
            at = instruction.nNext;
        }
    }

    // One level even with no block open, since stream contents are indented below ".stream".
    std::string Indent() const { return std::string(4 * (m_blocks.size() + 1), ' '); }

    // Writes the gathered undecodable bytes as one ".bytes" line. It must run before anything else
    // is appended to the output, or the bytes would land after text that follows them in the
    // image.
    void FlushBytes()
    {
        if (m_bytes.empty()) return;
        m_out += Indent() + ".bytes";
        for (const uint8_t byte : m_bytes) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            m_out += " 0x";
            m_out += kHex[byte >> 4];
            m_out += kHex[byte & 15];
        }
        m_out += "\n";
        m_bytes.clear();
    }

    // Prints the block lines and the label that fall at offset; false when a
    // block line falls inside an instruction.
    bool Reach(uint32_t at)
    {
        // Loops because several lines can fall on one offset: an inner block ending together with
        // its outer one, or an empty part of a try statement. The innermost block goes first.
        while (!m_blocks.empty()) {
            OpenBlock& block = m_blocks.back();
            const BlockEvent& event = block.events[block.next];
            if (event.at > at) break;
            // The walk calls this at every instruction start and every raw byte, so an event can
            // only be passed when an instruction straddles it. With an event at 14 and an
            // instruction from 12 to 17, the next call comes with 17.
            if (event.at < at) return Error("a body or try block ends inside an instruction");
            FlushBytes();
            // Worked out before the pop, which destroys what block and event refer to.
            const bool closes = block.next + 1 == block.events.size();
            // One level less than Indent gives, which lines the text up with the instruction that
            // opened the block.
            m_out += std::string(4 * m_blocks.size(), ' ') + event.text + "\n";
            if (closes) {
                m_blocks.pop_back();
            } else {
                ++block.next;
            }
        }
        // Comes after the block lines, so a label on the first instruction of a catch part stands
        // below "Catch", and one at the end of a body stands below "EndFunction".
        const auto label = m_labels.find(at);
        if (label != m_labels.end()) {
            FlushBytes();
            m_out += label->second + ":\n";
            m_printedLabels.insert(at);
        }
        return true;
    }

    // Pushes a block whose last event is its end. That end may not lie beyond the next line of the
    // enclosing block, which is not always its close: a function inside a try part must end by the
    // "Catch" line. An equal offset is fine, as Reach closes the inner block first.
    bool Open(std::vector<BlockEvent> events)
    {
        if (!m_blocks.empty()) {
            const OpenBlock& outer = m_blocks.back();
            if (events.back().at > outer.events[outer.next].at)
                return Error("a body or try block overlaps its outer block");
        }
        m_blocks.push_back({std::move(events), 0});
        return true;
    }

    // Prints one stream up to and including its End, or to the limit when no End comes. Blocks
    // must all be closed by then, so none is left over for the next stream.
    bool PrintStream(uint32_t start)
    {
        const uint32_t limit = Limit(start);
        KelInstruction instruction;
        for (uint32_t at = start; at < limit;) {
            if (!Reach(at)) return false;
            if (!KelDecodeInstruction(m_image.pBytes, limit, at, &instruction)) {
                // Held back, so that a run of such bytes shares one line until an instruction,
                // label or block line interrupts it.
                m_bytes.push_back(m_image.pBytes[at++]);
                continue;
            }
            FlushBytes();
            // The opener of a body or try statement stands outside the block it opens.
            const std::string indent = Indent();
            std::string line;
            if (!Print(instruction, &line)) return false;
            m_out += indent + line + "\n";
            at = instruction.nNext;
            if (instruction.opcode == KelActionEnd) {
                // Bodies and try statements that end right behind the End byte get their closing
                // lines here, as the loop won't come round again.
                if (!Reach(at)) return false;
                return m_blocks.empty() || Error("a body or try block runs past the End byte");
            }
        }
        FlushBytes();
        return m_blocks.empty() || Error("a body or try block runs past the stream");
    }

    bool Text(uint32_t pointer, std::string* pText)
    {
        // Pointer 0 stands for no text and is never looked up in the image; it prints as an empty
        // quoted text.
        if (pointer == 0) {
            *pText = "\"\"";
            return true;
        }
        const char* const text = m_image.ResolveString(pointer);
        if (text == nullptr) return Error("a text pointer reaches no text in the image");
        *pText = KelQuoteText(text);
        return true;
    }

    // Like Text, but in the form names take in a listing. DefineFunction compares the result with
    // two quotes to recognise an empty name.
    bool Name(uint32_t pointer, std::string* pName)
    {
        const char* const text = pointer != 0 ? m_image.ResolveString(pointer) : "";
        if (text == nullptr) return Error("a name pointer reaches no text in the image");
        *pName = KelNameText(text);
        return true;
    }

    // Prints one constant with its type prefix. The index is checked before the cast, so a value
    // above INT32_MAX can't turn into a negative index.
    bool Item(uint32_t index, std::string* pItem)
    {
        const uint8_t* const entry = index <= uint32_t(INT32_MAX) ? m_constFile.GetConstant(int32_t(index)) : nullptr;
        if (entry == nullptr) return Error("an item names no constant");
        // The same 32 bits are read according to the type tag: a text reference, a signed number,
        // a plain flag or the bit pattern of a float. For example, 0x40200000 under the float tag
        // prints as 2.5.
        const uint32_t value = StoredGet<KelConstantTable, KelConstantTable::value>(entry);
        switch (StoredGet<KelConstantTable, KelConstantTable::eType>(entry)) {
            case KelVFT_StringValue: {
                const char* const text = m_constFile.GetText(value);
                if (text == nullptr) return Error("a string constant reaches no text");
                *pItem = "s:" + KelQuoteText(text);
                return true;
            }
            case KelVFT_None:
                *pItem = "u";
                return true;
            case KelVFT_Register:
                *pItem = "r:" + std::to_string(int32_t(value));
                return true;
            case KelVFT_Boolean:
                *pItem = "b:" + std::to_string(value);
                return true;
            case KelVFT_Float:
                *pItem = "f:" + KelFloatText(std::bit_cast<float>(value));
                return true;
            case KelVFT_Integer:
                *pItem = "i:" + std::to_string(int32_t(value));
                return true;
            case KelVFT_Lookup:
                *pItem = "l:" + std::to_string(int32_t(value));
                return true;
            default:
                return Error("a constant is of no item kind");
        }
    }

    // Appends the items of a pool, each slot being a big-endian index into the constant table. A
    // negative count leaves slots null and fails the check below; a count of zero passes whatever
    // the pointer is.
    bool Items(const uint8_t* pool, std::string* pLine)
    {
        const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(pool);
        // The count is widened before multiplying, so a huge one can't overflow into a small size
        // that fits the image.
        const uint8_t* const slots = count >= 0
                                         ? m_image.Resolve(StoredGet<KelConstantPool, KelConstantPool::apItems>(pool),
                                                           uint64_t(count) * KelConstantPool::kItemSize)
                                         : nullptr;
        if (count != 0 && slots == nullptr) return Error("an item list lies outside the image");
        for (int32_t i = 0; i < count; ++i) {
            std::string item;
            if (!Item(LoadBE32(slots + 4 * i), &item)) return false;
            *pLine += " " + item;
        }
        return true;
    }

    // Serves both function forms, whose entries differ in size. The name pointer is the last four
    // bytes of an entry in each, which is why it is read at stride - 4.
    bool Params(int32_t count, uint32_t array, bool withRegisters, std::string* pLine)
    {
        const uint32_t stride = withRegisters ? KelRegisterParam::kStoredSize : KelAction_DefineFunction::kParamSize;
        const uint8_t* const params = count >= 0 ? m_image.Resolve(array, uint64_t(count) * stride) : nullptr;
        if (count != 0 && params == nullptr) return Error("a parameter array lies outside the image");
        *pLine += " (";
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* const param = params + uint32_t(i) * stride;
            if (i > 0) *pLine += ", ";
            if (withRegisters) {
                const uint32_t reg = StoredGet<KelRegisterParam, KelRegisterParam::nRegister>(param);
                // Register 0 means the parameter has none, and only its name is printed.
                if (reg != 0) *pLine += "r" + std::to_string(reg) + " ";
            }
            std::string name;
            if (!Name(LoadBE32(param + stride - 4), &name)) return false;
            *pLine += name;
        }
        *pLine += ")";
        return true;
    }

    // Prints name, flags and parameters, then opens a block over the body. The body itself is not
    // printed here: its instructions follow in the stream and PrintStream walks on into them.
    bool DefineFunction(const KelInstruction& instruction, std::string* pLine)
    {
        const bool second = instruction.eOperand == KelOperand::DefineFunction2;
        const uint8_t* const record = Operand(instruction);
        using F1 = KelAction_DefineFunction;
        using F2 = KelAction_DefineFunction2;
        std::string name;
        if (!Name(second ? StoredGet<F2, F2::szName>(record) : StoredGet<F1, F1::szName>(record), &name)) return false;
        if (name != "\"\"") *pLine += " " + name;
        if (second) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto flags = uint16_t(StoredGet<F2, F2::nFlags>(record));
            std::string hex;
            // Takes digits from the low end and puts each in front: 0x41 gives "1", then "41". The
            // hex.empty() test lets flags of zero still print one digit.
            for (uint16_t rest = flags; rest != 0 || hex.empty(); rest = uint16_t(rest >> 4))
                hex.insert(hex.begin(), kHex[rest & 15]);
            *pLine += " 0x" + hex;
        }
        const bool params =
            second ? Params(StoredGet<F2, F2::nParams>(record), StoredGet<F2, F2::aszParams>(record), true, pLine)
                   : Params(StoredGet<F1, F1::nParams>(record), StoredGet<F1, F1::aszParams>(record), false, pLine);
        if (!params) return false;
        const uint32_t size = second ? StoredGet<F2, F2::nCodeSize>(record) : StoredGet<F1, F1::nCodeSize>(record);
        // Summed in 64 bits and capped, so an oversized body can't wrap round to an earlier
        // offset. Such a block stays open, and PrintStream then fails.
        return Open({{uint32_t(std::min<uint64_t>(uint64_t(instruction.nNext) + size, UINT32_MAX)), "EndFunction"}});
    }

    // The three parts lie back to back after the instruction, so each end is the previous end plus
    // a size. With nNext 100 and sizes 10, 6 and 4, "Catch" falls at 110, "Finally" at 116 and
    // "EndTry" at 120.
    bool Try(const KelInstruction& instruction, std::string* pLine)
    {
        using R = KelAction_TryCatchFinallyBlock;
        const uint8_t* const record = Operand(instruction);
        const uint8_t flags = StoredGet<R, R::uFlags>(record);
        const uint64_t tryEnd = uint64_t(instruction.nNext) + StoredGet<R, R::uTryCodeSize>(record);
        const uint64_t catchEnd = tryEnd + StoredGet<R, R::uCatchCodeSize>(record);
        const uint64_t finallyEnd = catchEnd + StoredGet<R, R::uFinallyCodeSize>(record);
        // Also makes the narrowing of the three ends to 32 bits below lossless.
        if (finallyEnd > m_image.nSize) return Error("a try statement's blocks run past the image");
        // Refuses what the words "catch" and "finally" can't express: other flag bits, a part with
        // a size but no flag, or a catch register without a catch. Printing those would lose bytes
        // or flags without notice.
        if ((flags & ~(R::kHasCatch | R::kHasFinally | R::kCatchInRegister)) != 0 ||
            ((flags & R::kHasCatch) == 0 && (catchEnd != tryEnd || (flags & R::kCatchInRegister) != 0)) ||
            ((flags & R::kHasFinally) == 0 && finallyEnd != catchEnd)) {
            return Error("a try statement has blocks a listing cannot name");
        }
        std::vector<BlockEvent> events;
        if ((flags & R::kHasCatch) != 0) {
            if ((flags & R::kCatchInRegister) != 0) {
                *pLine += " catch r" + std::to_string(StoredGet<R, R::uCaughtRegister>(record));
            } else {
                std::string name;
                if (!Name(StoredGet<R, R::szCaughtVarName>(record), &name)) return false;
                *pLine += " catch " + name;
            }
            events.push_back({uint32_t(tryEnd), "Catch"});
        }
        if ((flags & R::kHasFinally) != 0) {
            *pLine += " finally";
            events.push_back({uint32_t(catchEnd), "Finally"});
        }
        // Present even without a catch or finally part; both sizes are then zero and it falls at
        // the end of the try part.
        events.push_back({uint32_t(finallyEnd), "EndTry"});
        return Open(std::move(events));
    }

    // Builds the line from the mnemonic and the operand's shape. For functions and try statements
    // it also pushes a block, so the caller has to take its indentation beforehand.
    bool Print(const KelInstruction& instruction, std::string* pLine)
    {
        *pLine = KelMnemonic(instruction.opcode);
        const uint8_t* const operand = Operand(instruction);
        switch (instruction.eOperand) {
            case KelOperand::None:
                return true;
            case KelOperand::U8:
                *pLine += " " + std::to_string(LoadU8(operand));
                return true;
            // The cast to a signed type restores the sign: byte 0xFE prints as -2.
            case KelOperand::S8:
                *pLine += " " + std::to_string(int8_t(LoadU8(operand)));
                return true;
            case KelOperand::U16:
                *pLine += " " + std::to_string(LoadBE16(operand));
                return true;
            case KelOperand::S16:
                *pLine += " " + std::to_string(int16_t(LoadBE16(operand)));
                return true;
            case KelOperand::S32:
                *pLine += " " + std::to_string(int32_t(LoadBE32(operand)));
                return true;
            case KelOperand::F32:
                *pLine += " " + KelFloatText(LoadBEF32(operand));
                return true;
            case KelOperand::Number:
                *pLine += " " + std::to_string(LoadBE32(operand));
                return true;
            case KelOperand::Branch:
            case KelOperand::With: {
                // Must match the sum in CollectLabels. Labels are only looked up here, since the
                // numbering is already fixed.
                const int64_t target = int64_t(instruction.nNext) + int32_t(LoadBE32(operand));
                const auto label =
                    target >= 0 && target <= UINT32_MAX ? m_labels.find(uint32_t(target)) : m_labels.end();
                if (label == m_labels.end()) return Error("a branch leaves the image");
                *pLine += " " + label->second;
                return true;
            }
            case KelOperand::Text: {
                std::string text;
                if (!Text(LoadBE32(operand), &text)) return false;
                *pLine += " " + text;
                return true;
            }
            case KelOperand::GetUrl: {
                std::string url;
                std::string window;
                // Two text pointers in a row, the address first and the window four bytes later.
                if (!Text(LoadBE32(operand), &url) || !Text(LoadBE32(operand + 4), &window)) return false;
                *pLine += " " + url + " " + window;
                return true;
            }
            case KelOperand::Pool:
                return Items(operand, pLine);
            case KelOperand::DefineFunction:
            case KelOperand::DefineFunction2:
                return DefineFunction(instruction, pLine);
            case KelOperand::Try:
                return Try(instruction, pLine);
        }
        return Error("operand shape not known to the disassembler");
    }

    // Held by reference, and m_image points into its bytes, so the assembly must outlive this
    // object and stay unchanged.
    const KelAssembly& m_assembly;
    const ELoadedBlock m_image;
    const KelConstFile m_constFile;
    std::vector<uint32_t> m_starts;
    // Keyed by image offset and shared by all streams; the names stay empty until Run numbers
    // them.
    std::map<uint32_t, std::string> m_labels;
    std::set<uint32_t> m_printedLabels;
    // Innermost block last; the depth also sets the indentation.
    std::vector<OpenBlock> m_blocks;
    std::vector<uint8_t> m_bytes;
    std::string m_out;
    // Set by Error together with its false result; Run puts the stream's name in front.
    std::string m_error;
};

}  // namespace

WriteStatus KelDisassemble(const KelAssembly& assembly, std::string& listing)
{
    return Disassembler(assembly).Run(listing);
}
