// vokstd::compact_map<Key, Value>: a sorted map kept as one vector of
// key-value pairs in ascending key order, no two keys equal. For maps that
// are small, built once and read often (an input session's command table, a
// tool's resource caches): look-ups are a binary search without allocation
// and a walk is a pass over contiguous pairs.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vokstd {

template <class Key, class Value, class Compare = std::less<Key>>
class compact_map {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return _M_t.begin(); }
    iterator end() { return _M_t.end(); }
    const_iterator begin() const { return _M_t.begin(); }
    const_iterator end() const { return _M_t.end(); }
    size_t size() const { return _M_t.size(); }
    bool empty() const { return _M_t.empty(); }
    void clear() { _M_t.clear(); }

    // {the key's pair, true} when the pair was added; {the key's pair, false}
    // when the key was there already, whose value then becomes the new one.
    std::pair<iterator, bool> insert(const value_type& pair)
    {
        const iterator at = lower_bound(pair.first);
        if (at != _M_t.end() && !_M_key_compare(pair.first, at->first)) {
            at->second = pair.second;
            return {at, false};
        }
        return {insert_at(size_t(at - _M_t.begin()), pair), true};
    }

    iterator find(const Key& key)
    {
        const iterator at = lower_bound(key);
        return at != _M_t.end() && !_M_key_compare(key, at->first) ? at : _M_t.end();
    }
    const_iterator find(const Key& key) const { return const_cast<compact_map*>(this)->find(key); }

    size_t erase(const Key& key)
    {
        const iterator at = find(key);
        if (at == _M_t.end()) return 0;
        _M_t.erase(at);
        return 1;
    }
    iterator erase(iterator position) { return _M_t.erase(position); }

private:
    iterator lower_bound(const Key& key)
    {
        iterator first = _M_t.begin();
        size_t length = _M_t.size();
        while (length > 0) {
            const size_t half = length / 2;
            const iterator middle = first + std::ptrdiff_t(half);
            if (_M_key_compare(middle->first, key)) {
                first = middle + 1;
                length -= half + 1;
            } else {
                length = half;
            }
        }
        return first;
    }

    // The storage may move when it grows, so the place is kept as an index.
    iterator insert_at(size_t index, const value_type& pair)
    {
        _M_t.reserve(_M_t.size() + 1);
        return _M_t.insert(_M_t.begin() + std::ptrdiff_t(index), pair);
    }

    std::vector<value_type> _M_t;
    Compare _M_key_compare;
};

}  // namespace vokstd
