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
// Between the two, every prepared stream runs as a frame action of a clip,
// under a step limit: calls, definitions and object creation change no byte
// of the image, and each run leaves the operand, this and with stacks
// empty, no running function, no frame stack and the register frame where
// it was. A function defined in the image holds it past the loader; the
// runtime is started again after each run, and its shut-down must give
// every pool item back and free every image.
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
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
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
// Backward jumps and script calls of one run. Recursion is bounded on its
// own (call depth, run nesting), so this only ends endless loops and call
// trees: far above what any nesting reaches, low enough that one ends in
// well under a second.
constexpr uint32_t kStepLimit = 1u << 16;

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

// The host's answers to the extern object, slots a host must fill.
KelValue* FuzzGetExtern(char*)
{
    return nullptr;
}
void FuzzSetExtern(char*, char*) {}

void StartRuntime()
{
    // The runtime's blocks come from the host, so a large input cannot exhaust its heap.
    KelTestStartUp(KelInitParmsT(), false, true);
    gKelFuncs.pfnGetExternVariable = FuzzGetExtern;
    gKelFuncs.pfnSetExternVariable = FuzzSetExtern;
    gKelActionInterpreter.mnStepLimit = kStepLimit;
}

// Runs the first `count` streams as frame actions of a clip below a root
// animation at level 0, each as its own outside entry.
void RunStreams(const KelLoadedImage& movie, const std::vector<KelStreamEntry>& streams, size_t count)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    KelCIH* const root = KelTestAnimationAtLevel(0);
    auto* const clip = new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), root);
    clip->AddRef();
    const std::vector<uint8_t> before = movie.Copy();
    for (size_t i = 0; i < count; ++i) {
        const KelTaggedValue* const frame = KelScriptFunctionBase::spRegBlockCurrentFrameBase;
        const int32_t used = KelScriptFunctionBase::snRegBlockCurrentFrameCount;
        KelActionSetup setup;
        void* const saved = interp.PrepareForExecution(&setup);
        interp.runStream(movie.Bytes() + streams[i].offset, clip, -1, nullptr);
        FuzzCheck(interp.stack.size() == 0, "a run left operands");
        FuzzCheck(interp.thisStack.size() == 0 && interp.withStack.size() == 0, "a run left this or with entries");
        FuzzCheck(interp.mpCurrentFunction == nullptr, "a run left a running function");
        FuzzCheck(KelScriptFunctionBase::spFrameStack == nullptr, "a run left a frame stack");
        interp.CleanupAfterExecution(saved, &setup);
        FuzzCheck(KelScriptFunctionBase::spRegBlockCurrentFrameBase == frame &&
                      KelScriptFunctionBase::snRegBlockCurrentFrameCount == used,
                  "a run moved the register frame");
    }
    FuzzCheck(movie.Copy() == before, "running changed the image");
    clip->Release();
}

// Shuts the runtime down and starts it again: everything the runs made goes.
void RestartRuntime(const uint8_t* image)
{
    FuzzCheck(KelTestShutDown() == 0, "pool items left out after shut-down");
    FuzzCheck(KelMovieImageHolds(image) == 0, "an image outlived the runtime");
    StartRuntime();
}

// pRan: the image's address when a stream ran, else null.
void Run(const std::vector<uint8_t>& image, const std::vector<uint8_t>& constFile,
         const std::vector<KelStreamEntry>& streams, const uint8_t** pRan)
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
    if (!prepared.empty()) {
        RunStreams(movie, streams, prepared.size());
        *pRan = movie.Bytes();
    }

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
        {"endless-loop", ".stream main\ntop:\nBranchAlways top\nEnd\n"},
        // A With on undefined skips its block to its end, here an earlier one:
        // a loop with no branch in it, which once ran past every step limit.
        {"with-skipping-back", ".stream main\ntop:\nPushUndefined\nWith top\nEnd\n"},
        {"closure", R"(.stream main
DefineFunction f (a)
Push s:"x" s:"a"
GetVariable
DefineLocal
DefineFunction2 0x141 (r4 b)
Push s:"x"
GetVariable
Push r:4
Add2
Return
EndFunction
Return
EndFunction
Push i:2 i:1 s:"f"
CallFunction
Push i:3 i:1
StackSwap
CallFunction
Pop
End
)"},
        {"endless-recursion", R"(.stream main
DefineFunction f ()
Push i:0 s:"f"
CallFuncAndPop
Push i:0 s:"f"
CallFuncAndPop
EndFunction
Push i:0 s:"f"
CallFuncAndPop
End
)"},
        {"classes", R"(.stream main
DefineDictionary s:"A" s:"B" s:"f" s:"ob"
DefineFunction A ()
Push s:"this"
GetVariable
Push s:"t" i:1
SetMember
EndFunction
DefineFunction B ()
Push u i:0 s:"super"
GetVariable
Push u
CallMethodPop
EndFunction
Push s:"B"
GetVariable
Push s:"A"
GetVariable
Extends
Push s:"A"
GetVariable
Push i:1 s:"B"
GetVariable
ImplementsOp
Push s:"A"
GetVariable
Push s:"prototype"
GetMember
Push s:"f"
DefineFunction (a, b)
Push s:"a"
GetVariable
Return
EndFunction
SetMember
Push s:"ob" i:0
PushStringDictByte 1
NewObject
SetVariable
Push i:4 i:1
PushStringDictByte 3
GetVariable
DictCallMethodPop 2
Push s:"A"
GetVariable
PushStringDictByte 3
GetVariable
InstanceOf
Pop
Push s:"B"
GetVariable
PushStringDictByte 3
GetVariable
CastOp
Pop
Push s:"k" i:1 i:1
InitObject
Push s:"o"
StackSwap
SetVariable
Push i:2 i:1 i:2
InitArray
Push s:"o"
GetVariable
Push i:2
PushStringDictByte 2
GetVariable
Push s:"apply"
CallMethodPop
Push i:0 s:"o"
GetVariable
Push s:"K"
NewMethod
Pop
End
)"},
        {"sort-and-throw", R"(.stream main
DefineFunction cmp (a, b)
Push s:"a"
GetVariable
Push s:"b"
GetVariable
Subtract
Return
EndFunction
DefineFunction boom ()
Push s:"boom"
Throw
EndFunction
Push s:"cmp"
GetVariable
Push i:20 i:3 i:100 i:3
InitArray
Push s:"sort"
CallMethodPop
Push i:7 i:1 s:"boom"
CallFuncAndPop
End
)"},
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
    StartRuntime();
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
    const uint8_t* ran = nullptr;
    Run(image, constFile, streams, &ran);
    if (ran != nullptr) RestartRuntime(ran);
    return 0;
}
