// vokstd::byte_key_map<N, T>: a sparse map from keys 0..N-1 to values, kept
// as a presence bit set (key k in 32-bit word k / 32, bit k % 32) and a
// vector of the present values in ascending key order. A key's value sits at
// the number of present keys below it, so a look-up is a population count.
// The vector grows by exactly one value per insert: these maps are many and
// small, and their owners shrink them to size after loads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vokstd {

// Set bits of each byte value.
inline constexpr std::array<uint8_t, 256> _S_bit_count = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<uint8_t>((i & 1) + t[static_cast<size_t>(i >> 1)]);
    return t;
}();

inline uint32_t CountWordBits(uint32_t w)
{
    return static_cast<uint32_t>(_S_bit_count[w & 0xFF] + _S_bit_count[(w >> 8) & 0xFF] +
                                 _S_bit_count[(w >> 16) & 0xFF] + _S_bit_count[w >> 24]);
}

template <unsigned long N, class T>
class byte_key_map {
    static constexpr size_t kWords = (N + 31) / 32;

public:
    using key_type = unsigned long;
    using value_type = std::pair<unsigned long, T>;
    // What a search answers for a key that is not present.
    static constexpr size_t kAbsent = N + 1;

    template <bool Const>
    class basic_iterator {
        using Map = std::conditional_t<Const, const byte_key_map, byte_key_map>;
        using Ref = std::conditional_t<Const, const T&, T&>;

    public:
        basic_iterator() = default;
        basic_iterator(Map* map, unsigned long key, size_t index) : fMap(map), fKey(key), fIndex(index) {}
        // A mutable iterator converts to a constant one.
        template <bool C = Const, class = std::enable_if_t<C>>
        basic_iterator(const basic_iterator<false>& o) : fMap(o.map()), fKey(o.key()), fIndex(o.index())
        {
        }

        unsigned long key() const { return fKey; }
        size_t index() const { return fIndex; }
        Ref value() const { return fMap->_M_data_t[fIndex]; }
        Map* map() const { return fMap; }

        basic_iterator& operator++()
        {
            const unsigned long next = fMap->find_next(fKey);
            if (next >= N) {
                fKey = N;
                fIndex = fMap->_M_data_t.size();
            } else {
                fKey = next;
                ++fIndex;
            }
            return *this;
        }
        bool operator==(const basic_iterator& o) const { return fKey == o.fKey && fIndex == o.fIndex; }
        bool operator!=(const basic_iterator& o) const { return !(*this == o); }

    private:
        Map* fMap = nullptr;
        unsigned long fKey = N;
        size_t fIndex = 0;
    };
    using iterator = basic_iterator<false>;
    using const_iterator = basic_iterator<true>;

    bool test(unsigned long key) const { return key < N && (_M_keys_t[key / 32] >> (key % 32) & 1u) != 0; }

    // The position of a present key's value, or kAbsent.
    size_t find_key_index(unsigned long key) const
    {
        if (!test(key)) return kAbsent;
        size_t count = 0;
        for (size_t w = 0; w < key / 32; ++w) count += CountWordBits(_M_keys_t[w]);
        const uint32_t below = key % 32 == 31 ? 0xFFFFFFFFu : (2u << (key % 32)) - 1u;
        count += CountWordBits(_M_keys_t[key / 32] & below);
        return count - 1;
    }

    // The first present key after `key`, or N.
    unsigned long find_next(unsigned long key) const
    {
        for (unsigned long k = key + 1; k < N; ++k)
            if (test(k)) return k;
        return N;
    }

    std::pair<iterator, bool> insert(const value_type& elem)
    {
        const unsigned long key = elem.first;
        if (key >= N) return {end(), false};
        const size_t at = find_key_index(key);
        if (at != kAbsent) {
            _M_data_t[at] = elem.second;
            return {iterator(this, key, at), false};
        }
        const unsigned long next = find_next(key);
        const size_t position = next >= N ? _M_data_t.size() : find_key_index(next);
        _M_data_t.reserve(_M_data_t.size() + 1);
        _M_data_t.insert(_M_data_t.begin() + static_cast<std::ptrdiff_t>(position), elem.second);
        _M_keys_t[key / 32] |= 1u << (key % 32);
        return {iterator(this, key, position), true};
    }

    iterator find(unsigned long key)
    {
        const size_t at = find_key_index(key);
        return at == kAbsent ? end() : iterator(this, key, at);
    }
    const_iterator find(unsigned long key) const
    {
        const size_t at = find_key_index(key);
        return at == kAbsent ? end() : const_iterator(this, key, at);
    }

    // An absent key is never read past the values: the constant form
    // answers a value-initialised T, the other stores one under the key
    // first. A key of N or more has no place; its writes go to a scratch
    // value that the next such call clears.
    T& operator[](unsigned long key)
    {
        size_t at = find_key_index(key);
        if (at == kAbsent) {
            if (key >= N) {
                static T s_scratch{};
                s_scratch = T{};
                return s_scratch;
            }
            at = insert({key, T{}}).first.index();
        }
        return _M_data_t[at];
    }
    const T& operator[](unsigned long key) const
    {
        static const T s_none{};
        const size_t at = find_key_index(key);
        return at == kAbsent ? s_none : _M_data_t[at];
    }

    void erase(iterator it)
    {
        if (it == end()) return;
        _M_data_t.erase(_M_data_t.begin() + static_cast<std::ptrdiff_t>(it.index()));
        _M_keys_t[it.key() / 32] &= ~(1u << (it.key() % 32));
    }

    void swap(byte_key_map& o)
    {
        _M_keys_t.swap(o._M_keys_t);
        _M_data_t.swap(o._M_data_t);
    }
    void clear()
    {
        _M_keys_t.fill(0);
        _M_data_t.clear();
    }

    size_t size() const { return _M_data_t.size(); }
    bool empty() const { return _M_data_t.empty(); }
    size_t capacity() const { return _M_data_t.capacity(); }
    void reserve(size_t n) { _M_data_t.reserve(n); }
    // Bits 32 * w .. 32 * w + 31 of the key set.
    uint32_t key_word(size_t w) const { return w < kWords ? _M_keys_t[w] : 0; }

    iterator begin()
    {
        const unsigned long first = test(0) ? 0 : find_next(0);
        return iterator(this, first, first >= N ? _M_data_t.size() : 0);
    }
    const_iterator begin() const
    {
        const unsigned long first = test(0) ? 0 : find_next(0);
        return const_iterator(this, first, first >= N ? _M_data_t.size() : 0);
    }
    iterator end() { return iterator(this, N, _M_data_t.size()); }
    const_iterator end() const { return const_iterator(this, N, _M_data_t.size()); }

private:
    std::array<uint32_t, kWords> _M_keys_t{};
    std::vector<T> _M_data_t;
};

}  // namespace vokstd
