// The resource prefetcher's block reads, driven by an index whose entry
// sizes and places come from the input: the application's scratch-buffer
// and block sizes, an index made by the index writer (some bytes then
// overwritten), an archive's length, and a list of prefetches, each read
// block by block on this thread or by the prefetcher's own thread until
// flushed, at times interrupted by another user taking the buffer, then read
// back through a file view over the prefetched window.
//
// A prefetch must end within the blocks the buffer or the entry holds,
// never write outside the buffer (the heap's guard bytes see it), keep its
// progress within 0..1, and leave in the buffer the archive's bytes of the
// entry as far as the archive has them. A file view over the window must
// give the archive's bytes wherever it is moved.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (programs over
// index files made by the index writer) into <dir> and stop; fuzz/corpus/
// holds it.
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EResPrefetch.h"
#include "common/engine/core/EResPrefetchFile.h"
#include "common/engine/core/EScratchBuffMan.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/ResourceLoader.h"
#include "common/engine/resource/ResourceManager.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "platform/os/OSTestSupport.h"
#include "tools/ResourceIndexWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kKind = "testkind";
constexpr const char* kArchivePath = "DATA/TESTKIND.ARC";
constexpr int32_t kApplicationPriority = 24;
constexpr uint32_t kMaxPrefetches = 8;

uint8_t ArchiveByte(uint32_t at) { return uint8_t((at * 37u + 11u) % 241u); }

class PrefetchApp : public EApp {
public:
    uint32_t GetScratchBuffSize() const override { return m_scratch; }
    uint32_t GetPrefetchBlockSize() const override { return m_block; }
    uint32_t m_scratch = 0;
    uint32_t m_block = 0;
};

class KindManager : public EResourceManager {
public:
    EResource* AllocateAndLoadResource(EFile*, uint32_t, uint32_t) override { return nullptr; }
};

// Takes the buffer from the prefetcher, as another engine part would.
class OtherUser : public EScratchBuffUser {
public:
    void AcquireBuffer(void*, uint32_t) override {}
    void ReleasedBuffer(EScratchBuffUser*) override {}
};

Bytes IndexFile(FuzzReader& in)
{
    const uint32_t mode = in.Byte();
    std::vector<IndexedEntry> entries;
    for (uint32_t n = 1 + in.Byte() % 6; n > 0; --n) {
        const uint32_t id = 1 + in.Byte() % 8;
        const uint32_t pos = mode & 1 ? in.Long() : in.Word();
        const uint32_t len = mode & 2 ? in.Long() : in.Word();
        bool taken = false;
        for (const IndexedEntry& e : entries) taken |= e.id == id;
        if (!taken) entries.push_back({id, pos, len});
    }
    Bytes file;
    const IndexBlockForm form = mode & 4 ? IndexBlockForm::Long : IndexBlockForm::Short;
    if (!BuildResourceIndex({{kKind, entries, form}}, file).Ok()) FuzzFail("the index writer refused");
    for (uint32_t n = in.Byte() % 4; n > 0; --n) {
        const uint32_t at = in.Word();
        file[at % file.size()] = uint8_t(in.Byte());
    }
    return file;
}

class Run {
public:
    Run(FuzzReader& in, const Bytes& archive, KindManager& kind, const PrefetchApp& app)
        : m_in(in), m_archive(archive), m_kind(kind), m_app(app)
    {
    }

    void Prefetch(EResPrefetch& prefetch)
    {
        const uint32_t op = m_in.Byte();
        const uint32_t id = op >> 4;
        uint32_t pos = 0;
        uint32_t len = 0;
        m_kind.LookupId(id, pos, len);
        const uint32_t buffSize = _scratchBuffMan.GetBufferSize();
        const uint32_t block = m_app.m_block;
        // What the prefetch may read: the whole entry when it fits the
        // buffer, else as many whole blocks as fit.
        const uint32_t blocks = block ? buffSize / block : 0;
        const uint32_t reach = len <= buffSize ? len : blocks * block;
        const uint32_t maxSteps = (block ? std::max(len, reach) / block : 0) + 2;
        const uint32_t interruptAt = op & 8 ? m_in.Byte() % (maxSteps + 1) : UINT32_MAX;
        bool interrupted = false;
        if (op & 4) {
            prefetch.Begin(&m_kind, id);
            prefetch.Flush();
        } else {
            prefetch.BeginPrefetch(&m_kind, id);
            for (uint32_t step = 0; prefetch.IsLoading(); ++step) {
                FuzzCheck(step < maxSteps, "a prefetch read more blocks than the entry or the buffer holds");
                if (step == interruptAt) {
                    OtherUser other;
                    _scratchBuffMan.TryAcquireBuffer(&other, "fuzz", 1);
                    _scratchBuffMan.ReleaseBuffer(&other);
                    interrupted = true;
                    FuzzCheck(!prefetch.IsLoading(), "a prefetch went on in a buffer it had lost");
                    break;
                }
                prefetch.ReadOneMoreBlock();
                FuzzCheck(prefetch.GetLoadProgress() >= 0.0f && prefetch.GetLoadProgress() <= 1.0f,
                          "the progress left 0..1");
            }
        }
        FuzzCheck(!prefetch.IsLoading(), "a flushed prefetch was still loading");
        const uint32_t got = prefetch.GetBytesInBuffer();
        if (buffSize == 0 || block == 0 || interrupted) {
            FuzzCheck(got == 0, "a prefetch with no buffer, no block size or a lost buffer kept bytes");
            return;
        }
        FuzzCheck(got <= reach, "a prefetch read past what it may");
        const auto* const buffer = static_cast<const uint8_t*>(_scratchBuffMan.GetBuffer());
        const uint32_t there = pos < m_archive.size() ? std::min<uint32_t>(reach, uint32_t(m_archive.size()) - pos) : 0;
        FuzzCheck(got == there, "a prefetch kept another amount than the archive gave");
        for (uint32_t i = 0; i < got; ++i) {
            if (buffer[i] != ArchiveByte(pos + i)) FuzzFail("the buffer does not hold the entry's bytes");
        }
        ReadBack(buffer, got, pos);
    }

private:
    // A file view over the window, moved and read as the input says.
    void ReadBack(const uint8_t* window, uint32_t size, uint32_t pos)
    {
        static uint8_t bytes[4096];
        EResPrefetchFile file;
        file.Open(&m_kind, window, size, pos);
        for (uint32_t n = m_in.Byte() % 4; n > 0; --n) {
            const uint32_t move = m_in.Byte();
            const int32_t by = int32_t(m_in.Word()) - 0x8000;
            if (move & 1) file.Seek(int32_t(pos) + by, EFile::ST_SET);
            else file.Seek(by, EFile::ST_CURRENT);
            const uint32_t at = uint32_t(file.Tell());
            const uint32_t count = m_in.Word() % sizeof bytes;
            const uint32_t got = file.Read(bytes, count);
            uint32_t expected = 0;
            if (at <= uint32_t(INT32_MAX) && at < m_archive.size()) {
                expected = std::min<uint32_t>(count, uint32_t(m_archive.size()) - at);
            }
            FuzzCheck(got == expected, "the file view gave another count than the archive");
            for (uint32_t i = 0; i < got; ++i) {
                if (bytes[i] != ArchiveByte(at + i)) FuzzFail("the file view gave other bytes than the archive");
            }
            FuzzCheck(uint32_t(file.Tell()) == at + got, "the file view's position is not behind what it read");
        }
    }

    FuzzReader& m_in;
    const Bytes& m_archive;
    KindManager& m_kind;
    const PrefetchApp& m_app;
};

void WriteSeeds(const std::string& dir)
{
    Bytes program;
    const auto word = [&program](uint32_t w) {
        program.push_back(uint8_t(w));
        program.push_back(uint8_t(w >> 8));
    };
    word(256);  // the scratch buffer
    word(64);   // the block
    // Four entries: two and a half blocks, longer than the buffer, one past
    // the archive's end, and one running over it.
    program.insert(program.end(), {0x00, 3});
    const uint32_t entries[4][3] = {{1, 0, 160}, {2, 200, 300}, {3, 30000, 50}, {4, 9900, 200}};
    for (const auto& e : entries) {
        program.push_back(uint8_t(e[0] - 1));
        word(e[1]);
        word(e[2]);
    }
    program.push_back(0);  // no index bytes overwritten
    word(5000);            // a 10,000-byte archive
    const uint8_t reads[] = {0x10, 0x24, 0x34, 0x40};
    for (const uint8_t op : reads) {
        program.push_back(op);
        program.insert(program.end(), {2, 0x00, 0x00, 0x80, 40, 0x01, 0x10, 0x80, 200});
    }
    program.push_back(0x18);  // the first entry again, its buffer taken after one block
    program.push_back(1);
    WriteFuzzSeed(dir, "blocks", program);
}

OSTestWorld* s_world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    SetDbgTraceCapture([](const char*, int, void*) {}, nullptr);
    static OSTestWorld world(kApplicationPriority, 0, 86400);
    s_world = &world;
    EResourceManager::SetArchiveOpenTries(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PrefetchApp* const app = new PrefetchApp;
    FuzzReader in(data, size);
    app->m_scratch = in.Word() % 8193;
    app->m_block = in.Word() % 1025;
    DiscFiles files;
    files["DATA/INDEX.IND"] = IndexFile(in);
    Bytes archive(in.Word() * 2 % 70000);
    for (uint32_t at = 0; at < archive.size(); ++at) archive[at] = ArchiveByte(at);
    files[kArchivePath] = archive;
    if (!TheFuzzDisc().Mount(files)) FuzzFail("the disc did not mount");

    FuzzCheck(_pResLoader->Init(), "the loader did not start");
    _scratchBuffMan.ResetForTest();
    _scratchBuffMan.Init();
    {
        KindManager kind;
        kind.Init(kKind);
        EResPrefetch prefetch;
        FuzzCheck(prefetch.Init(), "the prefetcher did not start");
        Run run(in, archive, kind, *app);
        for (uint32_t n = 0; n < kMaxPrefetches && !in.Empty(); ++n) run.Prefetch(prefetch);
        prefetch.Cancel();
        FuzzCheck(_scratchBuffMan.GetCurrentOwner() == nullptr, "a cancelled prefetch kept the buffer");
        prefetch.Shutdown();
        kind.Shutdown();
    }
    _scratchBuffMan.ResetForTest();
    _pResLoader->Shutdown();
    return 0;
}
