// The resource index reader over arbitrary bytes: a file it accepts must be
// readable in full (every kind name, every id and record of every block)
// without leaving the input, and bisection must agree with a linear search
// wherever a block's ids ascend. The bytes are copied into a buffer of
// exactly their size so any read past them is caught.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (index files made
// by the index writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/resource/ResourceIndex.h"
#include "tools/ResourceIndexWriter.h"
#include "fuzz/FuzzHeaps.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

bool Ascending(const EResourceIndexBlock& block)
{
    for (uint32_t i = 1; i < block.GetCount(); ++i) {
        if (block.GetRecord(i - 1).m_id >= block.GetRecord(i).m_id) return false;
    }
    return true;
}

void CheckBlock(const EResourceIndexBlock& block)
{
    const bool ascending = Ascending(block);
    for (uint32_t i = 0; i < block.GetCount(); ++i) {
        const ResourceIndexRecord record = block.GetRecord(i);
        uint32_t pos = 0, len = 0;
        const bool found = block.LookupId(record.m_id, pos, len);
        if (ascending) Check(found && pos == record.m_pos && len == record.m_len);
        // Probes between ids must find nothing.
        if (ascending && record.m_id != 0xFFFFFFFFu) {
            const uint32_t next = i + 1 < block.GetCount() ? block.GetRecord(i + 1).m_id : 0xFFFFFFFFu;
            if (record.m_id + 1 < next) Check(!block.LookupId(record.m_id + 1, pos, len));
        }
    }
    uint32_t pos = 0, len = 0;
    if (block.GetCount() == 0) Check(!block.LookupId(0, pos, len));
}

void WriteSeed(const std::string& path, const std::vector<IndexKindBlock>& blocks)
{
    std::vector<uint8_t> file;
    if (!BuildResourceIndex(blocks, file).Ok()) std::abort();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

void WriteSeeds(const std::string& dir)
{
    const std::vector<IndexedEntry> entries = {{0x10, 0, 20}, {0x30, 32, 5}, {0x80000000, 64, 7}};
    WriteSeed(dir + "/short-form", {{"models", entries, IndexBlockForm::Short}});
    WriteSeed(dir + "/long-form", {{"textures", entries, IndexBlockForm::Long}});
    WriteSeed(dir + "/three-kinds", {{"shaders", entries, IndexBlockForm::Short},
                                     {"fonts", {}, IndexBlockForm::Long},
                                     {"effectsAttachments", {{1, 0, 1}}, IndexBlockForm::Long}});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("OV_FUZZ_SEEDS_DIR")) {
        WriteSeeds(dir);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    std::vector<uint8_t> bytes(data, data + size);
    EResourceIndexFile file;
    if (!file.Parse(bytes.data(), bytes.size())) {
        Check(file.GetKindCount() == 0);
        return 0;
    }
    Check(file.GetKindCount() <= ResourceIndexLayout::kMaxKinds);
    for (uint32_t k = 0; k < file.GetKindCount(); ++k) {
        const char* const name = file.GetKindName(k);
        Check(name != nullptr);
        const EResourceIndexBlock* const block = file.FindBlock(name);
        Check(block != nullptr);
        CheckBlock(*block);
    }
    return 0;
}
