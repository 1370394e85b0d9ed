// Opens arbitrary bytes as one of the simulator's resource files, from a
// store of files in memory, loads every resource it offers, then changes the
// file (a resource removed, one added and written) and closes it, which may
// compact the file and write a map; the result is opened again.
//
// Nothing may be read or written outside the file's bytes, no walk may hang,
// and a resource added and written to a file that then closed cleanly must
// come back with its bytes.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (containers made
// by the container writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/IffContainerLayout.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tools/TreeSetWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kFuzzPath = "fuzz.iff";
constexpr int32_t kAddedType = int32_t(MakeFourCC('F', 'U', 'Z', 'Z'));

void Check(bool ok, const char* what)
{
    if (!ok) FuzzFail(what);
}

// Every resource of every type, by index; the handles stay the file's.
void LoadEverything(IFFResFile2& file)
{
    const int16_t types = file.CountTypes();
    for (int16_t t = 1; t <= types; ++t) {
        const int32_t type = file.GetIndType(t);
        const int16_t count = file.Count(type);
        for (int16_t i = 1; i <= count; ++i) {
            Memory::HandleNode* h = file.GetByIndex(type, i, nullptr);
            if (!h) continue;
            int16_t id = 0;
            file.GetID(h, id);
            Check(file.GetResType(h) == type, "a loaded handle belongs to its type");
        }
    }
}

TreeSetBlock Block(uint32_t type, uint16_t id, const std::string& name, size_t size, uint16_t flags = 0)
{
    TreeSetBlock block;
    block.type = type;
    block.id = id;
    block.name = name;
    block.flags = flags;
    block.data.resize(size);
    for (size_t i = 0; i < size; ++i) block.data[i] = uint8_t(i * 13 + id);
    return block;
}

void AddSeed(const std::string& dir, const std::string& name, const std::vector<TreeSetBlock>& blocks, char minor)
{
    Bytes bytes;
    if (BuildTreeSetContainer(blocks, bytes, minor).Ok()) WriteFuzzSeed(dir, name, bytes);
}

void WriteSeeds(const std::string& dir)
{
    const uint32_t str = MakeFourCC('S', 'T', 'R', '#');
    const uint32_t free = IffBlockHeader::kFreeType;
    AddSeed(dir, "empty", {}, '5');
    AddSeed(dir, "two-resources", {Block(str, 200, "greeting", 12), Block(MakeFourCC('O', 'B', 'J', 'D'), 128, "", 40)},
            '0');
    AddSeed(dir, "free-blocks",
            {Block(str, 1, "a", 0), Block(free, 0, "", 24, IffBlockHeader::kFlagFree),
             Block(free, 0, "", 124, IffBlockHeader::kFlagFree), Block(str, 2, "b", 8)},
            '0');
    AddSeed(dir, "languages-and-behaviour",
            {Block(str, 10, "plain", 4), Block(str, 10, "french", 4, 0x0200),
             Block(MakeFourCC('B', 'H', 'A', 'V'), 4096, "tree", 20), Block(str, 11, "le", 8, 0x0010)},
            '5');

    // A file written by the container itself, its map included.
    WexFileStore store;
    GetWexFileManager()->SetStore(&store);
    Bytes blocks;
    if (BuildTreeSetContainer({Block(str, 300, "kept", 16), Block(str, 301, "other", 3)}, blocks, '0').Ok() &&
        store.Put(kFuzzPath, blocks.data(), uint32_t(blocks.size()))) {
        IFFResFile2 file;
        if (file.Open(kFuzzPath) == 0) {
            Memory::HandleNode* h = Memory::HAlloc_nodbg(9);
            char name[] = "added";
            if (file.Add(h, str, 302, StringBuffer(name, sizeof name), false) != 0) Memory::HFree(h);
            file.Close();
            uint32_t size = 0;
            if (const uint8_t* p = store.Find(kFuzzPath, size)) WriteFuzzSeed(dir, "with-map", Bytes(p, p + size));
        }
    }
    GetWexFileManager()->SetStore(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    WexFileStore store;
    GetWexFileManager()->SetStore(&store);
    store.Put(kFuzzPath, data, uint32_t(size));
    const uint8_t last = size != 0 ? data[size - 1] : 0;

    bool added = false;
    int16_t addedId = 0;
    const Bytes addedBytes(size_t(last) * 3, uint8_t(last ^ 0x5A));
    {
        IFFResFile2 file;
        const int32_t opened = file.Open(kFuzzPath);
        if (opened == 0 || opened == kResErrAlreadyOpen) {
            Check(file.ValidFile(), "an opened file is valid");
            LoadEverything(file);
            if (last & 1) {
                if (file.CountTypes() > 0) {
                    if (Memory::HandleNode* h = file.GetByIndex(file.GetIndType(1), 1, nullptr)) file.Remove(h);
                }
            }
            addedId = file.FindUniqueID(kAddedType);
            Memory::HandleNode* h = Memory::HAlloc_nodbg(int32_t(addedBytes.size()));
            if (h && !addedBytes.empty()) std::memcpy(h->ptr, addedBytes.data(), addedBytes.size());
            char name[] = "fuzzed";
            if (addedId > 0 && file.GetByID(kAddedType, addedId, nullptr) == nullptr &&
                file.Add(h, kAddedType, addedId, StringBuffer(name, sizeof name), false) == 0) {
                added = file.Write(h) == 0;
            } else {
                Memory::HFree(h);
            }
            added = file.Close() == 0 && added;
        } else {
            Check(!file.ValidFile(), "a refused file stays closed");
        }
    }
    {
        IFFResFile2 file;
        const int32_t opened = file.Open(kFuzzPath);
        if (opened == 0) LoadEverything(file);
        if (added) {
            Check(opened == 0, "a file closed cleanly opens again");
            Memory::HandleNode* h = file.GetByID(kAddedType, addedId, nullptr);
            Check(h != nullptr && Memory::HGetSize(h) == addedBytes.size(), "the added resource comes back");
            Check(addedBytes.empty() || std::memcmp(h->ptr, addedBytes.data(), addedBytes.size()) == 0,
                  "with its bytes");
        }
        if (file.ValidFile()) file.Close();
    }
    GetWexFileManager()->SetStore(nullptr);
    return 0;
}
