/*
 * Rebuilds an object graph from a stream or file in three passes over one EGraphTable: ReadGroups
 * creates the objects, ReadBodies fills them, and ReadRoot picks and checks the result. While
 * bodies are read the source points at the table, so a nested ReadReference resolves to an object
 * already made and records the link. Those links later decide whether the root reaches everything.
 * ReadGraph holds the lock across all passes, and on failure marks the source and destroys the
 * objects.
 */
#include "common/base/core/GraphReader.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EFile.h"
#include "common/base/core/EStream.h"
#include "common/base/core/SourceRead.h"
#include "platform/os/OSMutex.h"

#include <algorithm>
#include <cstring>

// Frees only the pointer array; after a successful read the objects live on through the returned
// root.
EGraphTable::~EGraphTable() { ContainerMainFree(m_pObjects); }

bool EGraphTable::Reserve(uint32_t count)
{
    if (count <= m_capacity) return true;
    auto** objects = static_cast<EStorable**>(ContainerMainAlloc(size_t(count) * sizeof(EStorable*)));
    if (objects == nullptr) return false;
    if (m_count != 0) std::memcpy(objects, m_pObjects, m_count * sizeof(EStorable*));
    ContainerMainFree(m_pObjects);
    m_pObjects = objects;
    m_capacity = count;
    return true;
}

void EGraphTable::DestroyAll()
{
    for (uint32_t i = 0; i < m_count; ++i) m_pObjects[i]->SafeDelete();
    m_count = 0;
}

bool EGraphTable::AllReachableFrom(uint32_t root)
{
    // Sorting puts each holder's references side by side, so lower_bound on (holder, 0), the
    // smallest possible pair for it, finds the start of its run.
    std::sort(m_references.begin(), m_references.end());
    std::vector<bool> reached(m_count, false);
    std::vector<uint32_t> pending{root};
    reached[root] = true;
    uint32_t reachedCount = 1;
    while (!pending.empty()) {
        const uint32_t holder = pending.back();
        pending.pop_back();
        auto it = std::lower_bound(m_references.begin(), m_references.end(), std::make_pair(holder, 0u));
        for (; it != m_references.end() && it->first == holder; ++it) {
            // Skipping visited targets lets cycles end and counts each object once.
            if (reached[it->second]) continue;
            reached[it->second] = true;
            ++reachedCount;
            pending.push_back(it->second);
        }
    }
    return reachedCount == m_count;
}

namespace {

OSMutex& GraphReadMutex()
{
    // The local static initialises the mutex once, on first use, even when threads race here.
    static OSMutex* const mutex = [] {
        static OSMutex storage;
        OSInitMutex(&storage);
        return &storage;
    }();
    return *mutex;
}

void ReadBody(EStream& s, EStorable& object) { object.Read(s); }
void ReadBody(EFile& f, EStorable& object) { object.Load(f); }

// Creates the objects the groups announce, in their order. Groups with no
// objects only carry base-class versions, so a graph has at most one per
// registered class; more would be a loop over the outside world.
template <class Source>
bool ReadGroups(Source& s, uint32_t count, EGraphTable& table)
{
    uint32_t emptyGroups = 0;
    while (table.GetCount() < count) {
        uint32_t key = 0;
        uint16_t version = 0;
        uint32_t n = 0;
        if (!ReadBE32(s, key) || !ReadBE16(s, version) || !ReadBE32(s, n)) return false;
        const ETypeInfo* type = ETypeInfo::Find(key);
        if (type == nullptr || version > type->GetVersion()) return false;
        // Set even for an empty group, so base classes have their versions before any body is
        // read.
        type->SetReadVersion(version);
        if (n == 0) {
            if (++emptyGroups > ETypeInfo::GetCount()) return false;
            continue;
        }
        // Each object still needs at least its separator byte.
        if (n > count - table.GetCount() || n > s.GetBytesLeft()) return false;
        for (uint32_t i = 0; i < n; ++i) {
            EStorable* object = type->New();
            if (object == nullptr) return false;
            // Stays within the reserved room because n was held to count minus the objects already
            // made: with count 5 and 3 made, at most 2.
            table.Append(object);
        }
    }
    return true;
}

template <class Source>
bool ReadBodies(Source& s, EGraphTable& table)
{
    for (uint32_t i = 0; i < table.GetCount(); ++i) {
        table.SetReading(i);
        ReadBody(s, *table.At(i));
        uint8_t separator = 0;
        if (s.HasError() || !ReadU8(s, separator) || separator != kGraphSeparator) return false;
    }
    return true;
}

template <class Source>
EStorable* ReadRoot(Source& s, EGraphTable& table, const ETypeInfo& rootType)
{
    uint32_t index = 0;
    // The range check must come before AllReachableFrom, which indexes its visited flags with the
    // root.
    if (!ReadBE32(s, index) || index >= table.GetCount() || !table.AllReachableFrom(index)) return nullptr;
    EStorable* root = table.At(index);
    return root->GetTypeInfo()->IsDerivedFrom(rootType) ? root : nullptr;
}

}  // namespace

EGraphReadLock::EGraphReadLock() { OSLockMutex(&GraphReadMutex()); }
EGraphReadLock::~EGraphReadLock() { OSUnlockMutex(&GraphReadMutex()); }

template <class Source>
EStorable* ReadGraph(Source& s, uint32_t count, const ETypeInfo& rootType)
{
    if (count == 0 || s.HasError()) return nullptr;
    // Graphs do not nest, and each object needs at least its separator.
    if (s.GetGraphTable() != nullptr || count > s.GetBytesLeft()) {
        s.SetError();
        return nullptr;
    }
    EGraphReadLock lock;
    EGraphTable table;
    if (!table.Reserve(count)) {
        s.SetError();
        return nullptr;
    }
    s.SetGraphTable(&table);
    EStorable* root = nullptr;
    // Every object exists before the first body is read, so a body may refer to one later in the
    // order or to itself.
    if (ReadGroups(s, count, table) && ReadBodies(s, table)) root = ReadRoot(s, table, rootType);
    // The table is local, so the source must drop its pointer before this returns.
    s.SetGraphTable(nullptr);
    if (root == nullptr) {
        s.SetError();
        table.DestroyAll();
    }
    return root;
}

template <class Source>
EStorable* ReadReference(Source& s, const ETypeInfo& type)
{
    uint32_t value = 0;
    if (!ReadBE32(s, value) || value == 0) return nullptr;
    EGraphTable* table = s.GetGraphTable();
    // Outside a graph the value is an object count, inside one a position plus one: 3 either
    // starts a graph of three objects or names At(2).
    if (table == nullptr) return ReadGraph(s, value, type);
    EStorable* object = value <= table->GetCount() ? table->At(value - 1) : nullptr;
    if (object == nullptr || !object->GetTypeInfo()->IsDerivedFrom(type)) {
        s.SetError();
        return nullptr;
    }
    table->AddReference(value - 1);
    return object;
}

template EStorable* ReadGraph<EStream>(EStream&, uint32_t, const ETypeInfo&);
template EStorable* ReadGraph<EFile>(EFile&, uint32_t, const ETypeInfo&);
template EStorable* ReadReference<EStream>(EStream&, const ETypeInfo&);
template EStorable* ReadReference<EFile>(EFile&, const ETypeInfo&);
