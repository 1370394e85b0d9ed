/*
 * Keeps the address ranges of loaded blocks in one sorted vector behind a mutex and finds the
 * range that holds a given address. Registration refuses overlaps, so a binary search need look
 * only at the last entry starting at or below the address. Each public function holds the lock
 * while it uses an Entry pointer or iterator, because inserting or erasing moves the entries.
 */
#include "common/base/core/LoadedBlockRegistry.h"

#include "common/base/core/ELocTextBlock.h"
#include "platform/os/OSMutex.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct Entry {
    ELoadedBlockInfo info;
    // Null until the first request for texts. Being on the heap, the cache keeps its address when
    // the vector moves its entries.
    std::unique_ptr<ELocTextBlock> pTexts;

    uintptr_t Start() const { return reinterpret_cast<uintptr_t>(info.block.pBytes); }
    uintptr_t End() const { return Start() + info.block.nSize; }
};

// Entries sorted by start address; blocks never overlap.
struct Registry {
    Registry() { OSInitMutex(&mutex); }

    OSMutex mutex;
    std::vector<Entry> entries;
};

// Never destroyed: a resource released by a static destructor still finds it.
Registry& TheRegistry()
{
    static Registry& registry = *new Registry;
    return registry;
}

class Locked {
public:
    Locked() : m_registry(TheRegistry()) { OSLockMutex(&m_registry.mutex); }
    ~Locked() { OSUnlockMutex(&m_registry.mutex); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    std::vector<Entry>& Entries() { return m_registry.entries; }

private:
    Registry& m_registry;
};

// The first entry that starts above address.
std::vector<Entry>::iterator FirstAbove(std::vector<Entry>& entries, uintptr_t address)
{
    return std::upper_bound(entries.begin(), entries.end(), address,
                            [](uintptr_t a, const Entry& e) { return a < e.Start(); });
}

// The entry holding [address, address + nBytes), or null.
Entry* Holding(std::vector<Entry>& entries, const void* address, uint32_t nBytes)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    const auto above = FirstAbove(entries, at);
    if (above == entries.begin()) return nullptr;
    Entry& e = *(above - 1);
    // Comparing with the bytes left avoids a sum that could wrap. In a block at 0x1000 of 0x100
    // bytes, 4 bytes at 0x10FC fit, but at 0x10FE only 2 are left.
    if (at >= e.End() || nBytes > e.End() - at) return nullptr;
    return &e;
}

Entry* StartingAt(std::vector<Entry>& entries, const uint8_t* pBytes)
{
    Entry* e = Holding(entries, pBytes, 0);
    // An address inside a block finds its holder too, so the start is compared as well.
    return e && e->info.block.pBytes == pBytes ? e : nullptr;
}

}  // namespace

bool RegisterLoadedBlock(const ELoadedBlock& block, uint32_t kind, const void* pOwner)
{
    if (!block.pBytes || block.nSize == 0) return false;
    Locked lock;
    std::vector<Entry>& entries = lock.Entries();
    const uintptr_t start = reinterpret_cast<uintptr_t>(block.pBytes);
    const auto above = FirstAbove(entries, start);
    // Checking the two neighbours is enough because the entries are sorted and disjoint. Blocks
    // that merely touch are accepted, since End is one past the last byte.
    if (above != entries.begin() && (above - 1)->End() > start) return false;
    if (above != entries.end() && above->Start() < start + block.nSize) return false;
    entries.insert(above, Entry{ELoadedBlockInfo{block, kind, pOwner}, nullptr});
    return true;
}

void ReloadedLoadedBlock(const uint8_t* pBytes)
{
    Locked lock;
    Entry* e = StartingAt(lock.Entries(), pBytes);
    if (e && e->pTexts) e->pTexts->Reload(e->info.block.pBytes, e->info.block.nSize);
}

void ReleaseLoadedBlock(const uint8_t* pBytes)
{
    // Locals are destroyed in reverse order, so this must stay declared before the lock.
    std::unique_ptr<ELocTextBlock> pTexts;  // freed after the lock is given back
    Locked lock;
    std::vector<Entry>& entries = lock.Entries();
    Entry* e = StartingAt(entries, pBytes);
    if (!e) return;
    pTexts = std::move(e->pTexts);
    entries.erase(entries.begin() + (e - entries.data()));
}

bool FindLoadedBlock(const void* address, uint32_t nBytes, ELoadedBlockInfo* pInfo)
{
    Locked lock;
    const Entry* e = Holding(lock.Entries(), address, nBytes);
    if (!e) return false;
    // Copied out under the lock, so the caller's answer does not depend on the entry staying put.
    if (pInfo) *pInfo = e->info;
    return true;
}

ELocTextBlock* LoadedBlockTexts(const void* address)
{
    Locked lock;
    Entry* e = Holding(lock.Entries(), address, 4);
    if (!e) return nullptr;
    if (!e->pTexts) {
        const ELoadedBlock& b = e->info.block;
        // Built while the lock is held, so two threads asking at once share one cache.
        e->pTexts = std::make_unique<ELocTextBlock>(b.pBytes, b.nSize, b.uDefLoadAddr);
    }
    return e->pTexts.get();
}

uint32_t LoadedBlockCount()
{
    Locked lock;
    return static_cast<uint32_t>(lock.Entries().size());
}

void ResetLoadedBlocks()
{
    // Declared before the lock so that the entries and their text caches are destroyed after it is
    // released.
    std::vector<Entry> old;
    Locked lock;
    old.swap(lock.Entries());
}
