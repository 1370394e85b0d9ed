// Opens arbitrary bytes as the ".xml" companion of a missing behaviour file,
// which packs the companion's tree blocks into a file of its own, and as the
// ".xml" member of the standard pair through the chain.
//
// Nothing may be read or written outside the file's bytes, the companion must
// stay byte for byte as it was, and a packed file must hold only tree blocks,
// back to back, and open again with the same trees.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (containers made
// by the container writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/IffContainerLayout.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ChainResFile.h"
#include "target/game/simulator/core/IFFBehResFile.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"
#include "tools/TreeSetWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTreeTypes[] = {MakeFourCC('B', 'H', 'A', 'V'), MakeFourCC('T', 'R', 'E', 'E'),
                                   MakeFourCC('P', 'O', 'S', 'I'), MakeFourCC('T', 'P', 'R', 'P')};

void Check(bool ok, const char* what)
{
    if (!ok) FuzzFail(what);
}

bool IsTreeType(uint32_t type)
{
    for (const uint32_t t : kTreeTypes) {
        if (t == type) return true;
    }
    return false;
}

// Every resource by index; the number that loaded.
int32_t LoadEverything(iResFile& file)
{
    int32_t loaded = 0;
    const int16_t types = file.CountTypes();
    for (int16_t t = 1; t <= types; ++t) {
        const int32_t type = file.GetIndType(t);
        const int16_t count = file.Count(type);
        for (int16_t i = 1; i <= count; ++i) {
            if (file.GetByIndex(type, i, nullptr)) ++loaded;
        }
    }
    return loaded;
}

Bytes Stored(const WexFileStore& store, const char* name)
{
    uint32_t size = 0;
    const uint8_t* p = store.Find(name, size);
    return p ? Bytes(p, p + size) : Bytes{};
}

TreeSetBlock Block(uint32_t type, uint16_t id, const std::string& name, size_t size, uint16_t flags = 0)
{
    TreeSetBlock block;
    block.type = type;
    block.id = id;
    block.name = name;
    block.flags = flags;
    block.data.resize(size);
    for (size_t i = 0; i < size; ++i) block.data[i] = uint8_t(i * 7 + id);
    return block;
}

void AddSeed(const std::string& dir, const std::string& name, const std::vector<TreeSetBlock>& blocks)
{
    Bytes bytes;
    if (BuildTreeSetContainer(blocks, bytes, '5').Ok()) WriteFuzzSeed(dir, name, bytes);
}

void WriteSeeds(const std::string& dir)
{
    const uint32_t str = MakeFourCC('S', 'T', 'R', '#');
    AddSeed(dir, "no-trees", {Block(str, 1, "text", 6)});
    AddSeed(dir, "mixed", {Block(str, 1, "text", 6), Block(kTreeTypes[1], 4097, "tree", 10),
                           Block(IffBlockHeader::kFreeType, 0, "", 40, IffBlockHeader::kFlagFree),
                           Block(kTreeTypes[0], 4096, "main", 24), Block(kTreeTypes[3], 4100, "props", 5)});
    AddSeed(dir, "every-tree-type", {Block(kTreeTypes[3], 9, "d", 1), Block(kTreeTypes[2], 8, "c", 2),
                                     Block(kTreeTypes[1], 7, "b", 3), Block(kTreeTypes[0], 6, "a", 4)});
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
    store.Put("beh.xml", data, uint32_t(size));
    const Bytes companion(data, data + size);

    int32_t trees = -1;
    {
        IFFBehResFile file;
        if (file.Open("beh.bhf") == 0) {
            trees = LoadEverything(file);
            file.Close();
        }
    }
    Check(Stored(store, "beh.xml") == companion, "the companion stays as it was");
    const Bytes packed = Stored(store, "beh.bhf");
    if (trees >= 0 && !packed.empty()) {
        uint32_t at = IffFileHeader::kStoredSize;
        int32_t blocks = 0;
        while (at < packed.size()) {
            Check(at + IffBlockHeader::kStoredSize <= packed.size(), "whole block headers");
            const uint32_t type = StoredGet<IffBlockHeader, IffBlockHeader::fType>(packed.data() + at);
            const uint32_t blockSize = StoredGet<IffBlockHeader, IffBlockHeader::fSize>(packed.data() + at);
            Check(IsTreeType(type), "only tree blocks");
            Check(blockSize >= IffBlockHeader::kStoredSize && blockSize <= packed.size() - at, "blocks back to back");
            at += blockSize;
            ++blocks;
        }
        Check(blocks == trees, "every tree that loaded was packed");
        IFFBehResFile again;
        Check(again.Open("beh.bhf") == 0, "the packed file opens");
        Check(LoadEverything(again) == trees, "with the same trees");
    }

    store.Put("std.xml", data, uint32_t(size));
    {
        StdResFile file;
        if (file.Open("std") == 0) LoadEverything(file);
    }
    GetWexFileManager()->SetStore(nullptr);
    return 0;
}
