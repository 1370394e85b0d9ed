// The one-word values that node lists, trees and hash tables store, and the
// conversions of their typed faces. The console kept pointers in 32-bit words;
// here a stored word is pointer-sized so a pointer survives the round trip.
// Keys stay 32-bit: their order and their hash are the console's.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
inline constexpr bool kIsContainerWord =
    std::is_pointer_v<T> || std::is_integral_v<T> || std::is_enum_v<T> ||
    (std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uintptr_t));

template <class T>
inline uintptr_t ToContainerWord(T v)
{
    static_assert(kIsContainerWord<T>, "a container word holds a pointer, an integer or a one-word value");
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(v);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<uintptr_t>(v);
    } else {
        uintptr_t w = 0;
        std::memcpy(&w, &v, sizeof v);
        return w;
    }
}

template <class T>
inline T FromContainerWord(uintptr_t w)
{
    static_assert(kIsContainerWord<T>, "a container word holds a pointer, an integer or a one-word value");
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(w);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<T>(w);
    } else {
        T v;
        std::memcpy(&v, &w, sizeof v);
        return v;
    }
}

// Keys are 32-bit integers compared and hashed unsigned, also for int keys.
template <class K>
inline constexpr bool kIsContainerKey = (std::is_integral_v<K> || std::is_enum_v<K>) && sizeof(K) == 4;

template <class K>
inline uint32_t ToContainerKey(K k)
{
    static_assert(kIsContainerKey<K>, "container keys are 32-bit integers");
    return static_cast<uint32_t>(k);
}

template <class K>
inline K FromContainerKey(uint32_t k)
{
    static_assert(kIsContainerKey<K>, "container keys are 32-bit integers");
    return static_cast<K>(k);
}

// A typed reference to a stored word, for operations that hand out a value's
// slot (a tree's operator[]): reads and writes convert, nothing is punned.
template <class T>
class TContainerWordRef {
public:
    explicit TContainerWordRef(uintptr_t& word) : m_word(word) {}
    TContainerWordRef& operator=(T v)
    {
        m_word = ToContainerWord(v);
        return *this;
    }
    TContainerWordRef& operator=(const TContainerWordRef& other) { return *this = T(other); }
    operator T() const { return FromContainerWord<T>(m_word); }
    T operator->() const
        requires std::is_pointer_v<T>
    {
        return FromContainerWord<T>(m_word);
    }

private:
    uintptr_t& m_word;
};
