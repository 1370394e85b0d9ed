// The resource loader's readers of disc bytes: the two index files, read
// whole behind their checked header when the loader starts, and the loads
// of single resources, from a kind's archive by its index or from a caller's
// file. The input gives the index files (raw bytes, or files made by the
// index writer with bytes overwritten), the archive's length and a list of
// loads and raw reads, each with how much the kind's reader consumes.
//
// A file the loader keeps must be one the index reader accepts over the whole
// file, and the kind must get the block of the first file that lists it; a
// load from the archive must give the bytes the index points at, or nothing
// when they lie past the archive's end; a load from a caller's file must read
// from its position and leave it just behind the entry whatever the reader
// consumed (the person-data kind reads from the file's start); a raw read
// must give the archive's bytes from its offset.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (programs over
// index files made by the index writer) into <dir> and stop; fuzz/corpus/
// holds it.
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/ResourceId.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/ResourceManager.h"
#include "platform/os/OSTestSupport.h"
#include "tools/ResourceIndexWriter.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kKind = "testkind";
constexpr const char* kArchivePath = "DATA/TESTKIND.ARC";
// The person-data kind: its requests reach it as words.
constexpr uint32_t kPersonDataManagerType = 24;
constexpr int32_t kApplicationPriority = 24;

uint8_t ArchiveByte(uint32_t at) { return uint8_t((at * 37u + 11u) % 241u); }

class FuzzResource : public EResource {
public:
    std::vector<uint8_t> m_bytes;
};

// Reads as much as the run says: the entry's length give or take, or fails.
class FuzzKindManager : public EResourceManager {
public:
    EResource* AllocateAndLoadResource(EFile* file, uint32_t length, uint32_t) override
    {
        m_asked = length;
        m_start = file->Tell();
        if (m_fail) {
            file->Seek(int32_t(m_extra % 7), EFile::ST_CURRENT);
            return nullptr;
        }
        auto* res = new FuzzResource;
        const int64_t want = int64_t(length) + m_extra;
        res->m_bytes.resize(size_t(want < 0 ? 0 : want > 70000 ? 70000 : want));
        res->m_bytes.resize(file->Read(res->m_bytes.data(), uint32_t(res->m_bytes.size())));
        return res;
    }
    // The person-data kind's requests are handed over as the words they were
    // queued as; it makes no resource of them.
    EResource* AllocateAndLoadWords(EFile*, uintptr_t start, uintptr_t words, uint32_t) override
    {
        ++m_wordCalls;
        m_wordStart = start;
        m_words = words;
        return nullptr;
    }
    void BecomePersonData() { SetManagerType(kPersonDataManagerType); }

    int32_t m_extra = 0;
    bool m_fail = false;
    uint32_t m_asked = 0;
    int32_t m_start = -1;
    int m_wordCalls = 0;
    uintptr_t m_wordStart = 0;
    uintptr_t m_words = 0;
};

std::vector<uint8_t> IndexFile(FuzzReader& in)
{
    const uint32_t mode = in.Byte();
    std::vector<uint8_t> file;
    if (mode % 4 == 1) {
        for (uint32_t n = in.Byte() * 2; n > 0; --n) file.push_back(uint8_t(in.Byte()));
        return file;
    }
    std::vector<IndexKindBlock> blocks;
    if (mode & 0x10) blocks.push_back({"other", {{5, 0, 4}}, IndexBlockForm::Short});
    std::vector<IndexedEntry> entries;
    for (uint32_t n = in.Byte() % 7; n > 0; --n) {
        const uint32_t id = 1 + in.Byte() % 12;
        const uint32_t pos = in.Word() * (mode & 0x20 ? 2u : 1u);
        const uint32_t len = mode & 0x40 ? in.Long() : in.Word() % 3000;
        bool taken = false;
        for (const IndexedEntry& e : entries) taken |= e.id == id;
        if (!taken) entries.push_back({id, pos, len});
    }
    blocks.push_back({mode & 0x80 ? "TestKind" : kKind, entries, mode & 8 ? IndexBlockForm::Long : IndexBlockForm::Short});
    if (!BuildResourceIndex(blocks, file).Ok()) FuzzFail("the index writer refused");
    for (uint32_t n = in.Byte() % 4; n > 0; --n) {
        const uint32_t at = in.Word();
        const uint8_t value = uint8_t(in.Byte());
        if (!file.empty()) file[at % file.size()] = value;
    }
    return file;
}

// What the loader must make of the files: the kind's block from the first
// file the index reader accepts that lists it.
struct Expected {
    EResourceIndexFile parsed[2];
    const EResourceIndexBlock* block = nullptr;
    int rejected = 0;  // files present but refused
};

int s_skipMessages = 0;
void CountSkips(const char* text, int, void*)
{
    if (std::strstr(text, "it is skipped")) ++s_skipMessages;
}

class Run {
public:
    Run(FuzzReader& in, const std::vector<uint8_t>& archive, bool hasArchive)
        : m_in(in), m_archive(archive), m_hasArchive(hasArchive)
    {
    }

    void LoadFromArchive(FuzzKindManager& kind)
    {
        const uint32_t id = PickId(kind);
        uint32_t pos = 0, len = 0;
        const bool listed = kind.LookupId(id, pos, len);
        const bool fits = m_hasArchive && pos <= m_archive.size() && len <= m_archive.size() - pos;
        kind.m_asked = 0;
        auto* res = static_cast<FuzzResource*>(kind.AddRef(id));
        // Id 0 names no resource, whatever an index says; the person-data
        // kind's requests are work, never archive entries.
        if (!listed || !fits || id == 0 || kind.GetManagerType() == kPersonDataManagerType) {
            FuzzCheck(res == nullptr && kind.m_asked == 0, "an entry that is not there was read");
            return;
        }
        FuzzCheck(kind.m_asked == len && uint32_t(kind.m_start) == pos, "the reader was not placed at the archive entry");
        if (kind.m_fail) {
            FuzzCheck(res == nullptr, "a failed read gave a resource");
            return;
        }
        FuzzCheck(res != nullptr && res->GetResId() == id, "a listed entry did not load");
        const int64_t want = int64_t(len) + kind.m_extra;
        const size_t got = size_t(want < 0 ? 0 : want > 70000 ? 70000 : want);
        const size_t there = m_archive.size() - pos < got ? m_archive.size() - pos : got;
        FuzzCheck(res->m_bytes.size() == there, "a load read the wrong amount");
        for (size_t i = 0; i < there; ++i) {
            if (res->m_bytes[i] != ArchiveByte(uint32_t(pos + i))) FuzzFail("a load gave the wrong bytes");
        }
        if (len < (1u << 24)) FuzzCheck(res->GetResSize() == len, "the entry's size was not kept");
        kind.DelRef(res, DISABLE_CACHING);
        FuzzCheck(!kind.IsLoaded(id), "a released resource stayed");
    }

    void LoadFromFile(FuzzKindManager& kind, bool person)
    {
        const uint32_t id = PickId(kind);
        const uint32_t size = m_in.Word() % 600;
        std::vector<uint8_t> bytes(size);
        for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 3 + 1);
        EMemoryFile file(bytes.data(), size);
        const int32_t start = size ? int32_t(m_in.Word() % (size + 1)) : 0;
        file.Seek(start, EFile::ST_SET);
        const int32_t length = int32_t(m_in.Word() % 700);
        kind.m_asked = 0;
        kind.m_start = -1;
        kind.m_wordCalls = 0;
        auto* res = static_cast<FuzzResource*>(kind.AddRef(id, &file, length));
        if (id == 0) {
            FuzzCheck(res == nullptr && kind.m_start == -1 && kind.m_wordCalls == 0 && file.Tell() == start,
                      "id 0 was read");
            return;
        }
        if (person) {
            FuzzCheck(res == nullptr && kind.m_start == -1 && kind.m_wordCalls == 1 && kind.m_wordStart == 0 &&
                          kind.m_words == uintptr_t(length) && file.Tell() == start,
                      "a person-data request was not handed over as its words");
            return;
        }
        const int32_t from = start;
        FuzzCheck(kind.m_asked == uint32_t(length) && kind.m_start == from, "the reader was not placed at the file's entry");
        // Where the reader left the file: a failing one seeks a little either
        // way (refused outside the file), any other reads what it wanted.
        const int64_t want = int64_t(length) + kind.m_extra;
        const int64_t moved = from + kind.m_extra % 7;
        const int64_t readerEnd = kind.m_fail ? (moved >= 0 && moved <= size ? moved : from)
                                              : std::min<int64_t>(from + (want < 0 ? 0 : want > 70000 ? 70000 : want), size);
        const int64_t end = int64_t(start) + length;
        const int64_t expectedEnd = end <= size ? end : readerEnd;
        FuzzCheck(file.Tell() == expectedEnd, "the caller's file was not left behind the entry");
        if (kind.m_fail) {
            FuzzCheck(res == nullptr, "a failed read gave a resource");
            return;
        }
        FuzzCheck(res != nullptr, "a load from a file gave nothing");
        const size_t there = size_t(readerEnd - from);
        FuzzCheck(res->m_bytes.size() == there, "a load from a file read the wrong amount");
        for (size_t i = 0; i < there; ++i) {
            if (res->m_bytes[i] != uint8_t((from + i) * 3 + 1)) FuzzFail("a load from a file gave the wrong bytes");
        }
        kind.DelRef(res, DISABLE_CACHING);
    }

    void RawRead(FuzzKindManager& kind)
    {
        static uint8_t buffer[4096];
        const uint32_t offset = m_in.Byte() & 0x80 ? m_in.Long() : m_in.Word();
        const uint32_t length = m_in.Word() % sizeof buffer;
        const uint32_t got = kind.ReadData(buffer, offset, length);
        uint32_t expected = 0;
        if (m_hasArchive && offset <= uint32_t(INT32_MAX) && offset < m_archive.size()) {
            expected = std::min<uint32_t>(length, uint32_t(m_archive.size()) - offset);
        }
        FuzzCheck(got == expected, "a raw read gave the wrong count");
        for (uint32_t i = 0; i < got; ++i) {
            if (buffer[i] != ArchiveByte(offset + i)) FuzzFail("a raw read gave the wrong bytes");
        }
    }

    // Mostly an id the index lists, now and then any.
    uint32_t PickId(const FuzzKindManager& kind)
    {
        const uint32_t pick = m_in.Byte();
        const EResourceIndexBlock* block = kind.GetIndex();
        if (pick & 0x80 || !block || block->GetCount() == 0) return pick % 14;
        return block->GetRecord(pick % block->GetCount()).m_id;
    }

    FuzzReader& m_in;
    const std::vector<uint8_t>& m_archive;
    bool m_hasArchive;
};

void CheckBlock(const EResourceIndexBlock* got, const EResourceIndexBlock* expected)
{
    FuzzCheck((got == nullptr) == (expected == nullptr), "the kind's block is not the first file's");
    if (!got) return;
    FuzzCheck(got->GetCount() == expected->GetCount(), "the kind's block has another count");
    for (uint32_t i = 0; i < got->GetCount(); ++i) {
        const ResourceIndexRecord a = got->GetRecord(i);
        const ResourceIndexRecord b = expected->GetRecord(i);
        FuzzCheck(a.m_id == b.m_id && a.m_pos == b.m_pos && a.m_len == b.m_len, "the kind's block differs");
    }
}

// Programs in the input's own terms: both index files made by the writer (the
// second in the long form, behind another kind), an archive, and loads from
// the archive and from files, raw reads and failing readers.
void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> program = {0x07};
    const auto word = [&program](uint32_t w) {
        program.push_back(uint8_t(w));
        program.push_back(uint8_t(w >> 8));
    };
    // The first index: four entries, one past the archive's end, one empty.
    program.insert(program.end(), {0x00, 4});
    const uint32_t first[4][3] = {{1, 0, 100}, {2, 64, 200}, {3, 30000, 50}, {4, 10, 0}};
    for (const auto& e : first) {
        program.push_back(uint8_t(e[0] - 1));
        word(e[1]);
        word(e[2]);
    }
    program.push_back(0);  // no bytes overwritten
    // The second index, long form, behind another kind; its entries are shadowed.
    program.insert(program.end(), {0x18, 2, 6, 0, 1, 8, 0, 0, 7, 4, 0, 0, 0});
    word(5000);  // a 10,000-byte archive
    const uint8_t ops[][6] = {
        {0x00, 0x80, 0x00},                    // entry 1 from the archive, as long as it is
        {0x01, 0x90, 0x01},                    // entry 2, read 16 bytes longer
        {0x00, 0x60, 0x02},                    // the entry past the archive's end
        {0x00, 0x80, 0x03},                    // the empty entry
        {0x60, 0x80, 0x00},                    // a reader that fails
        {0x02, 0x70, 0x01, 0x40, 0x01, 0x10},  // from a file, read 16 bytes short
        {0x12, 0x80, 0x01, 0x40, 0x01, 0x10},  // the person-data kind from a file
        {0x03, 0x00, 0x20, 0x00, 0x00, 0x01},  // a raw read at 32
    };
    for (const auto& op : ops) {
        program.insert(program.end(), op, op + 3);
        if (op[0] % 4 == 2) {
            word(300);  // the file's size
            word(20);   // where the entry starts
            word(120);  // its length
        } else if (op[0] % 4 == 3) {
            program.insert(program.end(), op + 3, op + 6);
        }
    }
    WriteFuzzSeed(dir, "two-indexes", program);
    program[0] = 0x05;  // only the first index
    WriteFuzzSeed(dir, "one-index", program);
}

// The console threads' world lasts the whole run (a day's watchdog): only
// the loader starts and stops for each input.
OSTestWorld* s_world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    SetDbgTraceCapture(CountSkips, nullptr);
    static OSTestWorld world(kApplicationPriority, 0, 86400);
    s_world = &world;
    EResourceManager::SetArchiveOpenTries(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    const uint32_t layout = in.Byte();
    DiscFiles files;
    std::vector<uint8_t> index[2];
    Expected expected;
    for (int i = 0; i < 2; ++i) {
        if (!(layout >> i & 1)) continue;
        index[i] = IndexFile(in);
        files[i ? "DATA/INDEX1.IND" : "DATA/INDEX.IND"] = index[i];
        if (!expected.parsed[i].Parse(index[i].data(), index[i].size())) {
            ++expected.rejected;
            continue;
        }
        if (!expected.block) expected.block = expected.parsed[i].FindBlock(kKind);
    }
    const bool hasArchive = layout & 4;
    std::vector<uint8_t> archive(hasArchive ? in.Word() * 2 % 70000 : 0);
    for (uint32_t at = 0; at < archive.size(); ++at) archive[at] = ArchiveByte(at);
    if (hasArchive) files[kArchivePath] = archive;
    if (!TheFuzzDisc().Mount(files)) FuzzFail("the disc did not mount");

    s_skipMessages = 0;
    FuzzCheck(_pResLoader->Init(), "the loader did not start");
    FuzzCheck(s_skipMessages == expected.rejected, "a refused index file was not reported");
    {
        FuzzKindManager kind;
        FuzzKindManager person;
        kind.Init(kKind);
        person.Init(kKind);
        person.BecomePersonData();
        CheckBlock(kind.GetIndex(), expected.block);
        Run run(in, archive, hasArchive);
        for (int steps = 0; steps < 48 && !in.Empty(); ++steps) {
            const uint32_t op = in.Byte();
            FuzzKindManager& which = op & 0x10 ? person : kind;
            which.m_extra = int32_t(in.Byte()) - 128;
            which.m_fail = (op & 0x60) == 0x60;
            switch (op % 4) {
                case 0:
                case 1: run.LoadFromArchive(which); break;
                case 2: run.LoadFromFile(which, &which == &person); break;
                default: run.RawRead(which); break;
            }
        }
        person.Shutdown();
        kind.Shutdown();
    }
    _pResLoader->Shutdown();
    FuzzCheck(!static_cast<EResourceLoaderImpl*>(_pResLoader)->IsInitialized(), "the loader did not stop");
    return 0;
}
