// The bounded text builder behind StringBuffer (8-bit) and StringBuffer2
// (16-bit): text over storage the caller owns, always terminated, its length
// found by counting. It never allocates; what does not fit is cut to the
// capacity minus one.
#pragma once

#include <cstdint>

template <class CharT>
class StringBufferBase {
public:
    // Takes the storage (capacity characters, terminator included) and
    // empties it.
    StringBufferBase(CharT* storage, uint32_t capacity) : fMem(storage), fCapacity(capacity) { erase(); }
    StringBufferBase(const StringBufferBase&) = delete;
    StringBufferBase& operator=(const StringBufferBase&) = delete;

    uint32_t capacity() const { return fCapacity; }
    int length() const
    {
        int n = 0;
        while (fMem[n] != 0) ++n;
        return n;
    }
    const CharT* c_str() const { return fMem; }
    CharT* buffer() { return fMem; }

    void erase()
    {
        if (fCapacity != 0) fMem[0] = 0;
    }

    // A negative len takes the whole text; any other is cut at the text's
    // first 0. A null text appends nothing.
    void append(const CharT* text, int len = -1)
    {
        if (text == nullptr || fCapacity == 0) return;
        int n = 0;
        while ((len < 0 || n < len) && text[n] != 0) ++n;
        const int used = length();
        const int room = static_cast<int>(fCapacity) - used - 1;
        if (n > room) n = room;
        for (int i = 0; i < n; ++i) fMem[used + i] = text[i];
        fMem[used + n] = 0;
    }
    void append(const StringBufferBase& other, int len = -1) { append(other.fMem, len); }

    void copy(const CharT* text)
    {
        erase();
        append(text);
    }
    void copy(const StringBufferBase& other) { copy(other.fMem); }

    // 0 outside the text.
    CharT charAt(int i) const { return i >= 0 && i < length() ? fMem[i] : CharT(0); }

protected:
    CharT* fMem;
    uint32_t fCapacity;
};

// A buffer of type Buffer with N characters of storage of its own, right
// behind it; copies and assignments copy the text, never the storage.
template <class Buffer, class CharT, int N>
class TStackString : public Buffer {
public:
    TStackString() : Buffer(fStorage, N) {}
    TStackString(const CharT* text) : TStackString() { this->append(text); }
    TStackString(const Buffer& other) : TStackString() { this->append(other); }
    TStackString(const TStackString& other) : TStackString() { this->append(other); }

    TStackString& operator=(const TStackString& other)
    {
        if (this != &other) this->copy(other);
        return *this;
    }
    TStackString& operator=(const Buffer& other)
    {
        if (this != &other) this->copy(other);
        return *this;
    }

private:
    CharT fStorage[N];
};

extern template class StringBufferBase<char>;
extern template class StringBufferBase<char16_t>;
