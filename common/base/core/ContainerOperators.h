// Stream and file operators of the containers that resource data stores:
// arrays, node lists and red-black trees of object references, and hash
// tables of raw words or object references. Each writes a count (a hash table its bucket
// count first) and then its entries; each read empties the container first.
//
// A read checks every count against the bytes the source still holds (and a
// bucket count against 1..kMaxStreamedTableSize) before using it; on any
// failure the source's error is set and the container is left empty and
// usable.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/FileOperators.h"
#include "common/base/core/HashTable.h"
#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"
#include "common/base/core/SourceRead.h"
#include "common/base/core/StreamOperators.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

// The largest bucket count a stored hash table may ask for (half a megabyte
// of buckets); the engine's streamed tables hold a few hundred entries.
constexpr uint32_t kMaxStreamedTableSize = 1u << 16;

namespace container_stream_detail {

template <class V>
concept StorablePointer = std::is_pointer_v<V> && std::derived_from<std::remove_cv_t<std::remove_pointer_t<V>>, EStorable>;

// An object reference for a storable pointer, else the raw 32-bit word.
template <class V>
void WriteValue(EStream& s, V v)
{
    if constexpr (StorablePointer<V>) {
        s << static_cast<const EStorable*>(v);
    } else {
        s << static_cast<uint32_t>(v);
    }
}

template <class Source, class V>
bool ReadValue(Source& s, V& v)
{
    if constexpr (StorablePointer<V>) {
        using T = std::remove_cv_t<std::remove_pointer_t<V>>;
        v = static_cast<V>(ReadReference(s, T::m_typeInfo));
    } else {
        uint32_t word = 0;
        ReadBE32(s, word);
        v = static_cast<V>(word);
    }
    return !s.HasError();
}

template <class Source, class V>
bool ReadEntries(Source& s, TRedBlackTree<unsigned int, V>& tree)
{
    uint32_t count = 0;
    if (!ReadBE32(s, count) || !CheckCountFits(s, count, 8)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0;
        V value{};
        if (!ReadBE32(s, key) || !ReadValue(s, value)) return false;
        if (!tree.SetValue(key, value)) return false;
    }
    return true;
}

template <class Source, class V>
bool ReadEntries(Source& s, THashTable<unsigned int, V>& table)
{
    uint32_t tableSize = 0;
    if (!ReadBE32(s, tableSize) || tableSize == 0 || tableSize > kMaxStreamedTableSize) return false;
    table.SetTableSize(static_cast<int32_t>(tableSize));
    if (table.GetTableSize() != static_cast<int32_t>(tableSize)) return false;
    uint32_t count = 0;
    if (!ReadBE32(s, count) || !CheckCountFits(s, count, 8)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0;
        V value{};
        if (!ReadBE32(s, key) || !ReadValue(s, value)) return false;
        if (!table.Insert(key, value, true)) return false;
    }
    return true;
}

template <class Source, class V>
bool ReadEntries(Source& s, TNodeList<V>& list)
{
    uint32_t count = 0;
    if (!ReadBE32(s, count) || !CheckCountFits(s, count, 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        V value{};
        if (!ReadValue(s, value) || !list.AddTail(value)) return false;
    }
    return true;
}

// Each entry's 32-bit key and value, in the container's own order.
template <class Container>
void WriteKeyedEntries(EStream& s, const Container& c)
{
    for (auto it = c.Head(); it; it = Container::Next(it)) {
        s << static_cast<uint32_t>(Container::GetKey(it));
        WriteValue(s, Container::GetValue(it));
    }
}

// The array's size is set to the count first, as the console did.
template <class Source, class V, class Allocator>
bool ReadEntries(Source& s, TArray<V, Allocator>& array)
{
    uint32_t count = 0;
    if (!ReadBE32(s, count) || !CheckCountFits(s, count, 4)) return false;
    array.SetSize(static_cast<int32_t>(count), 0);
    if (array.GetSize() != static_cast<int32_t>(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadValue(s, array[i])) return false;
    }
    return true;
}

template <class Source, class Container>
Source& ReadContainer(Source& s, Container& c)
{
    c.RemoveAll();
    if (!ReadEntries(s, c)) {
        s.SetError();
        c.RemoveAll();
    }
    return s;
}

}  // namespace container_stream_detail

// Bucket count, entry count, then the entries in insertion order.
template <class V>
EStream& operator<<(EStream& s, const THashTable<unsigned int, V>& table)
{
    s << static_cast<uint32_t>(table.GetTableSize()) << static_cast<uint32_t>(table.GetSize());
    container_stream_detail::WriteKeyedEntries(s, table);
    return s;
}

// Entry count, then the entries in ascending key order.
template <class V>
    requires container_stream_detail::StorablePointer<V>
EStream& operator<<(EStream& s, const TRedBlackTree<unsigned int, V>& tree)
{
    s << static_cast<uint32_t>(tree.GetSize());
    container_stream_detail::WriteKeyedEntries(s, tree);
    return s;
}

template <class V>
    requires container_stream_detail::StorablePointer<V>
EStream& operator<<(EStream& s, const TNodeList<V>& list)
{
    s << static_cast<uint32_t>(list.GetSize());
    for (auto it = list.Head(); it; it = TNodeList<V>::Next(it)) {
        container_stream_detail::WriteValue(s, TNodeList<V>::GetData(it));
    }
    return s;
}

template <class V, class Allocator>
    requires container_stream_detail::StorablePointer<V>
EStream& operator<<(EStream& s, const TArray<V, Allocator>& array)
{
    s << static_cast<uint32_t>(array.GetSize());
    for (int32_t i = 0; i < array.GetSize(); ++i) container_stream_detail::WriteValue(s, array[i]);
    return s;
}

// Hash tables and trees are read from streams and files alike; node lists
// and arrays from streams.
template <ReadSource Source, class V>
Source& operator>>(Source& s, THashTable<unsigned int, V>& table)
{
    return container_stream_detail::ReadContainer(s, table);
}

template <ReadSource Source, class V>
    requires container_stream_detail::StorablePointer<V>
Source& operator>>(Source& s, TRedBlackTree<unsigned int, V>& tree)
{
    return container_stream_detail::ReadContainer(s, tree);
}

template <class V>
    requires container_stream_detail::StorablePointer<V>
EStream& operator>>(EStream& s, TNodeList<V>& list)
{
    return container_stream_detail::ReadContainer(s, list);
}

template <class V, class Allocator>
    requires container_stream_detail::StorablePointer<V>
EStream& operator>>(EStream& s, TArray<V, Allocator>& array)
{
    return container_stream_detail::ReadContainer(s, array);
}
