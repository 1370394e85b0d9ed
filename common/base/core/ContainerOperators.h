// Stream and file operators of the containers that resource data stores: node
// lists and red-black trees of object references, and hash tables of raw
// words or object references. Each writes a count (a hash table its bucket
// count first) and then its entries; each read empties the container first.
//
// A read checks every count against the bytes the source still holds (and a
// bucket count against 1..kMaxStreamedTableSize) before using it; on any
// failure the source's error is set and the container is left empty and
// usable.
#pragma once

#include "common/base/core/FileOperators.h"
#include "common/base/core/HashTable.h"
#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"
#include "common/base/core/SourceRead.h"
#include "common/base/core/StreamOperators.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

// The largest bucket count a stored hash table may ask for; the engine's
// tables hold a few hundred entries.
constexpr uint32_t kMaxStreamedTableSize = 1u << 20;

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

template <class V>
EStream& operator<<(EStream& s, const THashTable<unsigned int, V>& table)
{
    using Table = THashTable<unsigned int, V>;
    s << static_cast<uint32_t>(table.GetTableSize()) << static_cast<uint32_t>(table.GetSize());
    for (auto it = table.Head(); it; it = Table::Next(it)) {
        s << static_cast<uint32_t>(Table::GetKey(it));
        container_stream_detail::WriteValue(s, Table::GetValue(it));
    }
    return s;
}

template <class V>
    requires container_stream_detail::StorablePointer<V>
EStream& operator<<(EStream& s, const TRedBlackTree<unsigned int, V>& tree)
{
    using Tree = TRedBlackTree<unsigned int, V>;
    s << static_cast<uint32_t>(tree.GetSize());
    for (auto it = tree.Head(); it; it = Tree::Next(it)) {
        s << static_cast<uint32_t>(Tree::GetKey(it));
        container_stream_detail::WriteValue(s, Tree::GetValue(it));
    }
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

template <class V>
EStream& operator>>(EStream& s, THashTable<unsigned int, V>& table)
{
    return container_stream_detail::ReadContainer(s, table);
}

template <class V>
EFile& operator>>(EFile& f, THashTable<unsigned int, V>& table)
{
    return container_stream_detail::ReadContainer(f, table);
}

template <class V>
    requires container_stream_detail::StorablePointer<V>
EStream& operator>>(EStream& s, TRedBlackTree<unsigned int, V>& tree)
{
    return container_stream_detail::ReadContainer(s, tree);
}

template <class V>
    requires container_stream_detail::StorablePointer<V>
EFile& operator>>(EFile& f, TRedBlackTree<unsigned int, V>& tree)
{
    return container_stream_detail::ReadContainer(f, tree);
}

template <class V>
    requires container_stream_detail::StorablePointer<V>
EStream& operator>>(EStream& s, TNodeList<V>& list)
{
    return container_stream_detail::ReadContainer(s, list);
}
