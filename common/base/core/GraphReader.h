// The object-graph reader, shared by streams (each object's Read) and files
// read without a stream (each object's Load). EStream::ReadStructure,
// EFile::ReadStructure and the reference operators call it; nothing else
// should.
//
// Graph layout: u32 object count N (0 is a null reference); type groups (u32
// key, u16 version, u32 count) until N objects are announced; each body then
// the separator 0xB7; u32 root position. Inside bodies a reference is a u32,
// 0 for null, else the object's position plus one.
//
// Every count, index and byte in that layout is checked, and every object
// must be reachable from the root through the references read (the writer
// only writes such graphs; an object nothing reaches could never be freed).
// A bad graph sets the source's error and frees every object it made, each
// once. Reads of graphs
// hold one lock for the whole graph, since the read versions live in the
// shared type records.
#pragma once

#include "common/base/core/EStorable.h"

#include <cstdint>
#include <utility>
#include <vector>

class EFile;
class EStream;

// The separator after each object body.
constexpr uint8_t kGraphSeparator = 0xB7;

// The objects of one graph being read, in group order. The table owns them
// until the read succeeds.
class EGraphTable {
public:
    EGraphTable() = default;
    EGraphTable(const EGraphTable&) = delete;
    EGraphTable& operator=(const EGraphTable&) = delete;
    ~EGraphTable();

    bool Reserve(uint32_t count);
    // Room must have been reserved.
    void Append(EStorable* object) { m_pObjects[m_count++] = object; }
    uint32_t GetCount() const { return m_count; }
    EStorable* At(uint32_t index) const { return m_pObjects[index]; }
    // Deletes every object once and empties the table.
    void DestroyAll();

    // The object whose body is being read, and a reference it holds.
    void SetReading(uint32_t index) { m_reading = index; }
    void AddReference(uint32_t target) { m_references.emplace_back(m_reading, target); }
    // Whether every object is reached from root along the references.
    bool AllReachableFrom(uint32_t root);

private:
    EStorable** m_pObjects = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_reading = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_references;  // (holder, target)
};

// Held around every read that sets the type records' read versions.
class EGraphReadLock {
public:
    EGraphReadLock();
    ~EGraphReadLock();
    EGraphReadLock(const EGraphReadLock&) = delete;
    EGraphReadLock& operator=(const EGraphReadLock&) = delete;
};

// The rest of a graph of count objects whose root must be a rootType; null,
// with the source's error set, when anything is wrong.
template <class Source>
EStorable* ReadGraph(Source& s, uint32_t count, const ETypeInfo& rootType);

// One object reference: inside a graph the table's object, outside one a
// whole new graph. A reference to an object that is not a type is an error.
template <class Source>
EStorable* ReadReference(Source& s, const ETypeInfo& type);

extern template EStorable* ReadGraph<EStream>(EStream&, uint32_t, const ETypeInfo&);
extern template EStorable* ReadGraph<EFile>(EFile&, uint32_t, const ETypeInfo&);
extern template EStorable* ReadReference<EStream>(EStream&, const ETypeInfo&);
extern template EStorable* ReadReference<EFile>(EFile&, const ETypeInfo&);
