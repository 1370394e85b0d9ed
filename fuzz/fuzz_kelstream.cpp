// Checks, prepares and unprepares arbitrary bytes as the streams of a movie
// image with its ".const" file, one stream at a time in table order. Nothing
// may be read outside either; a refused stream changes nothing; once
// prepared, every byte of the image but the item slots reads as before,
// with one item per slot; the item table ends empty. Unless one stream's
// slots lie in another's code, every stream unprepares, every byte but the
// item slots and the function records' dictionary slots (which then hold
// the markers) reads as before, and where no two slots share a byte each
// slot holds the counter at its item.
//
// Input: a byte n (streams, at most 16), n little-endian words (their
// offsets), a word (the image's size), the image, then the ".const" file.
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (assembled
// listings holding every opcode and record) into <dir> and stop.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionRecords.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "tests/target/external/kel/KelTestRuntime.h"
#include "tools/KelAssembler/KelAssembler.h"
#include "tools/KelAssembler/KelListingText.h"
#include "tools/KelAssembler/KelLoadedImage.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMaxStreams = 16;
constexpr uint32_t kMaxImage = 1u << 16;

// What the walks read and write in one stream: its code [first, end), its
// item slots in walk order, and the dictionary slots of its function records.
struct StreamBytes {
    uint32_t first = 0;
    uint32_t end = 0;
    std::vector<uint32_t> slots;
    std::vector<uint32_t> markers;
};

// The stream passed the check over these bytes, so each decode succeeds.
StreamBytes BytesOf(const std::vector<uint8_t>& image, uint32_t start)
{
    StreamBytes bytes;
    bytes.first = start;
    KelInstruction instruction;
    for (uint32_t at = start;; at = instruction.nNext) {
        FuzzCheck(KelDecodeInstruction(image.data(), uint32_t(image.size()), at, &instruction), "decode");
        if (instruction.opcode == KelActionEnd) {
            bytes.end = instruction.nNext;
            return bytes;
        }
        const uint8_t* const operand = image.data() + instruction.nOperand;
        if (instruction.eOperand == KelOperand::Pool) {
            const int32_t count = StoredGet<KelConstantPool, KelConstantPool::nItems>(operand);
            const uint32_t array = StoredGet<KelConstantPool, KelConstantPool::apItems>(operand);
            for (int32_t i = 0; i < count; ++i) bytes.slots.push_back(array + 4 * uint32_t(i));
        } else if (instruction.eOperand == KelOperand::DefineFunction) {
            bytes.markers.push_back(instruction.nOperand + KelAction_DefineFunction::kConstantPoolOffset);
        } else if (instruction.eOperand == KelOperand::DefineFunction2) {
            bytes.markers.push_back(instruction.nOperand + KelAction_DefineFunction2::kConstantPoolOffset);
        }
    }
}

// Every byte outside the masked words reads as in `original`.
void CheckUnchangedBut(const std::vector<uint8_t>& original, const std::vector<uint8_t>& now,
                       const std::vector<uint32_t>& words, const char* what)
{
    std::vector<bool> masked(original.size(), false);
    for (const uint32_t word : words) {
        for (uint32_t i = 0; i < 4; ++i) masked[word + i] = true;
    }
    for (size_t i = 0; i < original.size(); ++i) FuzzCheck(masked[i] || original[i] == now[i], what);
}

bool SharesNoByte(const std::vector<uint32_t>& words)
{
    std::set<uint32_t> bytes;
    for (const uint32_t word : words) {
        for (uint32_t i = 0; i < 4; ++i) {
            if (!bytes.insert(word + i).second) return false;
        }
    }
    return true;
}

// A slot of one stream inside another's code, or a function record's
// dictionary slot inside another stream's code: writing the one rewrites
// the other's code, which its unpreparing then checks again and may refuse
// or walk otherwise.
bool Tangled(const std::vector<StreamBytes>& streams)
{
    const auto inCode = [](const StreamBytes& reader, uint32_t first, uint32_t size) {
        return first < reader.end && reader.first < first + size;
    };
    for (size_t w = 0; w < streams.size(); ++w) {
        for (size_t r = 0; r < streams.size(); ++r) {
            for (const uint32_t slot : streams[w].slots) {
                if (inCode(streams[r], slot, 4)) return true;
            }
            for (const uint32_t marker : streams[w].markers) {
                if (r != w && inCode(streams[r], marker, 8)) return true;
            }
        }
    }
    return false;
}

void Run(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile,
         const std::vector<KelStreamEntry>& streams)
{
    KelLoadedImage movie(image, constFile, streams);
    if (!movie.IsRegistered()) return;
    std::vector<StreamBytes> prepared;
    std::vector<uint32_t> slots;
    std::vector<uint32_t> markers;
    for (;;) {
        const std::vector<uint8_t> before = movie.Copy();
        const size_t index = movie.ResolvedStreams();
        const uint32_t items = movie.Items().GetCount();
        if (!movie.ResolveNext()) {
            FuzzCheck(movie.Copy() == before && movie.Items().GetCount() == items, "a refused stream changed");
            break;
        }
        prepared.push_back(BytesOf(before, streams[index].offset));
        slots.insert(slots.end(), prepared.back().slots.begin(), prepared.back().slots.end());
        markers.insert(markers.end(), prepared.back().markers.begin(), prepared.back().markers.end());
    }
    CheckUnchangedBut(image, movie.Copy(), slots, "preparing changed a byte that is no item slot");
    FuzzCheck(movie.Items().GetCount() == slots.size(), "not one item per slot");

    const bool unprepared = movie.Unresolve();
    FuzzCheck(movie.Items().GetCount() == 0, "unpreparing left items");
    if (Tangled(prepared)) return;
    FuzzCheck(unprepared, "a prepared stream refused to unprepare");
    std::vector<uint32_t> written = slots;
    for (const uint32_t marker : markers) written.insert(written.end(), {marker, marker + 4});
    CheckUnchangedBut(image, movie.Copy(), written, "unpreparing changed a byte that is no slot");
    if (SharesNoByte(slots)) {
        for (size_t i = 0; i < slots.size(); ++i) {
            FuzzCheck(LoadBE32(movie.Bytes() + slots[i]) == i, "a slot does not hold the counter at its item");
        }
    }
    for (const uint32_t marker : markers) {
        FuzzCheck(LoadBE32(movie.Bytes() + marker) == kKelFunctionPoolMarkerItems &&
                      LoadBE32(movie.Bytes() + marker + 4) == kKelFunctionPoolMarkerArray,
                  "a function record lacks its markers");
    }
}

std::vector<uint8_t> Encode(const KelAssembly& assembly)
{
    std::vector<uint8_t> input{uint8_t(assembly.streams.size())};
    const auto word = [&input](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) input.push_back(uint8_t(value >> shift));
    };
    for (const KelStreamEntry& stream : assembly.streams) word(stream.offset);
    word(uint32_t(assembly.image.size()));
    input.insert(input.end(), assembly.image.begin(), assembly.image.end());
    input.insert(input.end(), assembly.constFile.begin(), assembly.constFile.end());
    return input;
}

// One line per opcode of the set, each with operands of its shape.
std::string EveryOpcodeListing()
{
    std::string listing = ".stream every\n";
    for (int code = 0; code < 256; ++code) {
        if (!kKelActionShapes[code].bInSet || code == KelActionEnd) continue;
        const std::string name = KelMnemonic(uint8_t(code));
        switch (kKelActionShapes[code].eOperand) {
            case KelOperand::None:
                listing += name + "\n";
                break;
            case KelOperand::U8:
                listing += name + " 1\n";
                break;
            case KelOperand::S8:
                listing += name + " -1\n";
                break;
            case KelOperand::U16:
                listing += name + " 2\n";
                break;
            case KelOperand::S16:
                listing += name + " -2\n";
                break;
            case KelOperand::F32:
                listing += name + " 1.5\n";
                break;
            case KelOperand::S32:
                listing += name + " -3\n";
                break;
            case KelOperand::Number:
                listing += name + " 4\n";
                break;
            case KelOperand::Branch:
            case KelOperand::With:
                listing += name + " last\n";
                break;
            case KelOperand::Text:
                listing += name + " \"t\"\n";
                break;
            case KelOperand::GetUrl:
                listing += name + " \"u\" \"w\"\n";
                break;
            case KelOperand::Pool:
                listing += name + " i:1 f:2 s:\"s\" b:1 u r:1 l:0\n";
                break;
            case KelOperand::DefineFunction:
                listing += name + " f (a, b)\nPush i:5\nReturn\nEndFunction\n";
                break;
            case KelOperand::DefineFunction2:
                listing += name + " g 0x41 (r1 a, b)\nPush1\nEndFunction\n";
                break;
            case KelOperand::Try:
                listing += name + " catch e finally\nThrow\nCatch\nPop\nFinally\nPop\nEndTry\n";
                listing += name + " catch r2\nCatch\nEndTry\n";
                break;
        }
    }
    return listing + "last:\nEnd\n";
}

void WriteSeeds(const std::string& dir)
{
    const struct {
        const char* name;
        std::string listing;
    } seeds[] = {
        {"every-opcode", EveryOpcodeListing()},
        {"end-alone", ".stream main\nEnd\n"},
        {"two-streams",
         ".stream a\nPush i:1 i:2 i:3\nEnd\n.stream b\nDefineDictionary s:\"x\" s:\"y\"\nPush l:1\nEnd\n"},
        {"loop", ".stream main\nPush b:0 b:1\ntop:\nBranchIfTrue top\nWith out\nPop\nout:\nEnd\n"},
    };
    for (const auto& seed : seeds) {
        KelAssembly assembly;
        FuzzCheck(KelAssemble(seed.listing, assembly).Ok(), seed.name);
        WriteFuzzSeed(dir, seed.name, Encode(assembly));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    // The runtime's blocks come from the host, so a large input cannot exhaust its heap.
    KelTestStartUp(KelInitParmsT(), false, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t count = in.Byte();
    if (count > kMaxStreams) return 0;
    std::vector<KelStreamEntry> streams;
    for (uint32_t i = 0; i < count; ++i) streams.push_back({"s" + std::to_string(i), in.Long()});
    const uint32_t imageSize = in.Long();
    const size_t header = 1 + 4 * size_t(count) + 4;
    if (imageSize > kMaxImage || size < header || imageSize > size - header) return 0;
    const std::vector<uint8_t> image(data + header, data + header + imageSize);
    const std::vector<uint8_t> constFile(data + header + imageSize, data + size);
    Run(image, constFile, streams);
    return 0;
}
