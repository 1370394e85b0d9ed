/*
 * Keeps named files in memory as a linked list of entries and hands out file objects that work
 * directly on an entry's bytes. Each file object has its own position, but all those open on one
 * entry share its contents and size. They also count themselves in the entry's openCount, which
 * makes Put and Remove refuse an entry in use. Growth goes through Entry::Resize, for writes as
 * well as for Put.
 */
#include "target/game/simulator/utility/WexFileStore.h"

#include <cstring>
#include <new>

namespace {

// A file of the store: reads and writes at a position, writes past the end
// grow the file with zeros in any gap.
class WexStoreFile : public WexFile {
public:
    WexStoreFile(WexFileStore::Entry* entry, bool writable) : m_pEntry(entry), m_bWritable(writable)
    {
        // Counted until the destructor runs, since this object holds a bare pointer to the entry.
        ++m_pEntry->openCount;
    }
    ~WexStoreFile() override { --m_pEntry->openCount; }
    WexStoreFile(const WexStoreFile&) = delete;
    WexStoreFile& operator=(const WexStoreFile&) = delete;

    uint32_t Read(void* buffer, uint32_t n) override
    {
        const int32_t size = m_pEntry->bytes.GetSize();
        // Seek may have gone past the end, or another file object may have shrunk the entry; the
        // subtraction below needs a position before the end.
        if (m_position >= size) return 0;
        const uint32_t count = n < uint32_t(size - m_position) ? n : uint32_t(size - m_position);
        std::memcpy(buffer, static_cast<const uint8_t*>(m_pEntry->bytes) + m_position, count);
        m_position += int32_t(count);
        return count;
    }
    uint32_t Write(const void* buffer, uint32_t n) override
    {
        if (!m_bWritable || n == 0) return 0;
        // Keeps the end position within int32_t; a write that would pass it is refused whole.
        if (n > uint32_t(INT32_MAX - m_position)) return 0;
        const int32_t end = m_position + int32_t(n);
        // Only a write past the end resizes, so overwriting in the middle never cuts the file.
        if (end > m_pEntry->bytes.GetSize() && !m_pEntry->Resize(end)) return 0;
        std::memcpy(static_cast<uint8_t*>(m_pEntry->bytes) + m_position, buffer, n);
        m_position = end;
        return n;
    }
    bool Seek(int32_t pos) override
    {
        if (pos < 0) return false;
        // A position past the end is allowed. With 4 bytes, seeking to 10 and writing 2 makes the
        // size 12, and bytes 4 to 9 read as 0.
        m_position = pos;
        return true;
    }
    int32_t Tell() override { return m_position; }
    int32_t GetSize() override { return m_pEntry->bytes.GetSize(); }
    // 0, or -1 when not writable, negative or refused.
    int32_t SetSize(int32_t n) override
    {
        if (!m_bWritable || n < 0) return -1;
        return m_pEntry->Resize(n) ? 0 : -1;
    }
    bool IsWritable() const override { return m_bWritable; }
    int32_t Flush() override { return 0; }
    bool FlushCache() override { return true; }
    const char* GetName() const override { return m_pEntry->name.c_str(); }

private:
    WexFileStore::Entry* m_pEntry;
    bool m_bWritable;
    int32_t m_position = 0;
};

}  // namespace

bool WexFileStore::Entry::Resize(int32_t size)
{
    const int32_t old = bytes.GetSize();
    if (size > bytes.GetAllocSize()) {
        // Doubling keeps a run of small appends from reallocating each time: from 100 allocated,
        // asking for 101 gives 200 and asking for 500 gives 500. Past half of INT32_MAX doubling
        // would overflow, so the limit is used instead.
        const int32_t doubled = bytes.GetAllocSize() > INT32_MAX / 2 ? INT32_MAX : bytes.GetAllocSize() * 2;
        bytes.SetSize(old, size > doubled ? size : doubled);
        // The allocated size is what tells whether the growth succeeded.
        if (bytes.GetAllocSize() < size) return false;
    }
    bytes.SetSize(size, bytes.GetAllocSize());
    // A block reused after a shrink still holds the old bytes.
    if (size > old) std::memset(static_cast<uint8_t*>(bytes) + old, 0, size_t(size - old));
    return true;
}

// Frees the entries without looking at openCount, so files opened from the store must be released
// before it goes.
WexFileStore::~WexFileStore()
{
    while (m_pFirst) {
        Entry* const next = m_pFirst->next;
        delete m_pFirst;
        m_pFirst = next;
    }
}

WexFileStore::Entry* WexFileStore::FindEntry(const char* name) const
{
    for (Entry* e = m_pFirst; e; e = e->next) {
        // Names match byte for byte, so case counts.
        if (std::strcmp(e->name.c_str(), name) == 0) return e;
    }
    return nullptr;
}

WexFileStore::Entry* WexFileStore::NewEntry(const char* name)
{
    Entry* const e = new (std::nothrow) Entry;
    if (!e) return nullptr;
    e->name.copy(name);
    e->next = m_pFirst;
    m_pFirst = e;
    return e;
}

bool WexFileStore::Put(const char* name, const void* data, uint32_t size)
{
    if (size > uint32_t(INT32_MAX)) return false;
    Entry* e = FindEntry(name);
    // Replacing the contents would change them under a file object that is still open.
    if (e && e->openCount != 0) return false;
    if (!e) e = NewEntry(name);
    if (!e || !e->Resize(int32_t(size))) return false;
    // For size 0 data is never touched, so it may be null.
    if (size != 0) std::memcpy(static_cast<uint8_t*>(e->bytes), data, size);
    return true;
}

const uint8_t* WexFileStore::Find(const char* name, uint32_t& size) const
{
    // Gives an empty file a non-null address, so that null from Find means only that the name is
    // not there.
    static const uint8_t kEmpty = 0;
    const Entry* const e = FindEntry(name);
    size = e ? uint32_t(e->bytes.GetSize()) : 0;
    if (!e) return nullptr;
    return e->bytes.GetSize() != 0 ? static_cast<const uint8_t*>(e->bytes) : &kEmpty;
}

bool WexFileStore::Create(const char* name)
{
    return !FindEntry(name) && NewEntry(name) != nullptr;
}

bool WexFileStore::Remove(const char* name)
{
    // link is the pointer that leads to the entry, either m_pFirst or the previous entry's next,
    // so removing the first entry needs no case of its own.
    for (Entry** link = &m_pFirst; *link; link = &(*link)->next) {
        Entry* const e = *link;
        if (std::strcmp(e->name.c_str(), name) != 0) continue;
        // An open file object still points at this entry and will lower its openCount when
        // released.
        if (e->openCount != 0) return false;
        *link = e->next;
        delete e;
        return true;
    }
    return false;
}

WexFile* WexFileStore::Open(const char* name, bool writable)
{
    Entry* const e = FindEntry(name);
    // Null stands for an unknown name and for failed allocation alike.
    return e ? new (std::nothrow) WexStoreFile(e, writable) : nullptr;
}
