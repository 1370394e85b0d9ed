// The copy-on-write core shared by BString (8-bit) and BString2 (16-bit): a
// string is one pointer to a counted representation; copies share it, and the
// first change to a shared one makes a private copy. Buffers are exactly the
// new length + 1 characters, from the main heap. Used on the application
// thread only, so counts are plain integers.
//
// Positions past the length and lengths past the largest call throwrange or
// throwlength, which report nothing; the operation then changes nothing and
// reads nothing past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

// The shared representation: `ptr` is null when `res` is 0; `res` counts the
// terminator; `count` is the number of strings pointing here.
template <class CharT>
struct TStringRep {
    CharT* ptr;
    uint32_t len;
    uint32_t res;
    uint32_t count;
};

using basic_string_ref = TStringRep<char>;
using basic_string_ref2 = TStringRep<char16_t>;

namespace bstring_detail {

// Main-heap blocks; null when the heap refuses.
void* AllocBlock(size_t bytes);
void FreeBlock(void* p);

}  // namespace bstring_detail

template <class CharT>
class TBStringCore {
public:
    using Rep = TStringRep<CharT>;
    static constexpr uint32_t npos = 0xFFFFFFFFu;
    // The longest text whose capacity (length + 1) still fits 32 bits.
    static constexpr uint32_t kMaxLength = npos - 1;

    TBStringCore(const TBStringCore&) = delete;
    TBStringCore& operator=(const TBStringCore&) = delete;

    uint32_t length() const { return reference->len; }
    uint32_t reserve() const { return reference->res; }
    uint32_t ref_count() const { return reference->count; }
    // Null for an empty string; c_str gives a valid empty text instead.
    const CharT* data() const { return reference->len != 0 ? reference->ptr : nullptr; }
    const CharT* c_str() const { return reference->len != 0 ? reference->ptr : kEmptyText; }
    CharT* point() const { return reference->ptr; }

    // n characters from pos against the other string; see CompareStr.
    int compare(const TBStringCore& s, uint32_t pos = 0, uint32_t n = npos) const
    {
        pos = ClampPosition(pos);
        const uint32_t rest = reference->len - pos;
        return CompareStr(pos, s.data(), n < rest ? n : rest, s.length());
    }
    // The rest of this string from pos against the whole text.
    int compare(const CharT* text, uint32_t pos = 0) const
    {
        pos = ClampPosition(pos);
        return CompareStr(pos, text, reference->len - pos, TextLength(text));
    }

    static void throwrange() {}
    static void throwlength() {}

    static uint32_t TextLength(const CharT* text)
    {
        uint32_t n = 0;
        if (text != nullptr)
            while (text[n] != 0) ++n;
        return n;
    }

protected:
    TBStringCore() : reference(ShareDefault()) {}
    explicit TBStringCore(Rep* rep) : reference(rep != nullptr ? rep : ShareDefault()) {}
    ~TBStringCore() = default;

    static Rep* ShareDefault()
    {
        ++defaultReference.count;
        return &defaultReference;
    }

    // A new representation of count 1 holding n characters of text in a
    // buffer of capacity characters (none when capacity is 0); null when the
    // heap refuses.
    static Rep* NewRep(const CharT* text, uint32_t n, uint32_t capacity)
    {
        auto* rep = static_cast<Rep*>(bstring_detail::AllocBlock(sizeof(Rep)));
        if (rep == nullptr) return nullptr;
        CharT* buffer = nullptr;
        if (capacity != 0) {
            buffer = static_cast<CharT*>(bstring_detail::AllocBlock(size_t(capacity) * sizeof(CharT)));
            if (buffer == nullptr) {
                bstring_detail::FreeBlock(rep);
                return nullptr;
            }
            CopyChars(buffer, text, n);
            buffer[n] = 0;
        }
        *rep = Rep{buffer, n, capacity, 1};
        return rep;
    }

    // The representation a text constructor makes: an empty text gets one
    // of its own without a buffer.
    static Rep* NewTextRep(const CharT* text, uint32_t n) { return NewRep(text, n, n != 0 ? n + 1 : 0); }

    // Assigns text of the other width through a temporary buffer that
    // convert(text, buffer, n + 1) fills; a null text assigns the empty text.
    template <class OtherChar, class Convert>
    void AssignConverted(const OtherChar* text, uint32_t n, Convert convert)
    {
        auto* buffer = static_cast<CharT*>(bstring_detail::AllocBlock((size_t(n) + 1) * sizeof(CharT)));
        if (buffer == nullptr) return;
        buffer[0] = 0;
        if (text != nullptr) convert(text, buffer, int(n) + 1);
        assign_str(buffer, n);
        bstring_detail::FreeBlock(buffer);
    }

    void Release()
    {
        Rep* rep = reference;
        if (--rep->count != 0) return;
        bstring_detail::FreeBlock(rep->ptr);
        bstring_detail::FreeBlock(rep);
    }

    // Points at rep, which the caller made with a count already taken.
    void Replace(Rep* rep)
    {
        Release();
        reference = rep;
    }

    void Share(const TBStringCore& other)
    {
        Rep* rep = other.reference;
        ++rep->count;
        Replace(rep);
    }

    // The text's source may lie inside this string: every new buffer is
    // filled before the old representation is released.
    void assign_str(const CharT* text, uint32_t n)
    {
        Rep* rep = reference;
        if (rep->count > 1 || (n > 0 && rep->res < n + 1)) {
            if (n > kMaxLength) return throwlength();
            Rep* fresh = NewRep(text, n, n + 1);
            if (fresh != nullptr) Replace(fresh);
            return;
        }
        CopyChars(rep->ptr, text, n);
        if (rep->ptr != nullptr) rep->ptr[n] = 0;
        rep->len = n;
    }

    void append_str(const CharT* text, uint32_t n)
    {
        Rep* rep = reference;
        if (n > kMaxLength - rep->len) return throwlength();
        if (rep->count > 1 || rep->res - rep->len < n + 1) {
            Rep* fresh = NewRep(rep->ptr, rep->len, rep->len + n + 1);
            if (fresh == nullptr) return;
            CopyChars(fresh->ptr + fresh->len, text, n);
            fresh->len += n;
            fresh->ptr[fresh->len] = 0;
            return Replace(fresh);
        }
        CopyChars(rep->ptr + rep->len, text, n);
        rep->len += n;
        rep->ptr[rep->len] = 0;
    }

    // A shared representation becomes a private copy of capacity length + 1;
    // false when the heap refused it (the string is then still shared).
    bool MakePrivate()
    {
        Rep* rep = reference;
        if (rep->count <= 1) return true;
        Rep* fresh = NewRep(rep->ptr, rep->len, rep->len + 1);
        if (fresh == nullptr) return false;
        Replace(fresh);
        return true;
    }

    // A position past the length is reported and read as the end.
    uint32_t ClampPosition(uint32_t pos) const
    {
        if (pos <= reference->len) return pos;
        throwrange();
        return reference->len;
    }

    // Characters compare as unsigned values (the console compared 16-bit
    // text as big-endian byte pairs, which orders them the same way). An empty
    // string answers 0 - s[0]; otherwise the first difference decides, else
    // (length - pos) - slen.
    int CompareStr(uint32_t pos, const CharT* s, uint32_t n, uint32_t slen) const
    {
        const Rep* rep = reference;
        if (rep->len == 0) return s != nullptr ? 0 - Unit(s[0]) : 0;
        const uint32_t count = n < slen ? n : slen;
        for (uint32_t i = 0; i < count; ++i) {
            const int a = Unit(rep->ptr[pos + i]);
            const int b = Unit(s[i]);
            if (a != b) return a - b;
        }
        return static_cast<int32_t>((rep->len - pos) - slen);
    }

    static int Unit(CharT c)
    {
        if constexpr (sizeof(CharT) == 1) return static_cast<unsigned char>(c);
        else return static_cast<uint16_t>(c);
    }

    static void CopyChars(CharT* dst, const CharT* src, uint32_t n)
    {
        if (n != 0) std::memmove(dst, src, size_t(n) * sizeof(CharT));
    }

    static bool Overlaps(const Rep* rep, const CharT* p)
    {
        const std::less<const CharT*> before;
        return rep->ptr != nullptr && !before(p, rep->ptr) && before(p, rep->ptr + rep->res);
    }

    Rep* reference;

    static constexpr CharT kEmptyText[1] = {0};
    // The empty representation every default string shares; its own count of
    // 1 keeps it from ever being freed.
    static constinit Rep defaultReference;
};

template <class CharT>
constinit TStringRep<CharT> TBStringCore<CharT>::defaultReference{nullptr, 0, 0, 1};

extern template class TBStringCore<char>;
extern template class TBStringCore<char16_t>;
