/*
 * Implements the 16-bit string's copying, searching and editing over reference-counted
 * representations. Whole-string copies share a representation, while edits first obtain a private
 * one or build a new one and swap it in. The replace overloads clamp their ranges and then meet in
 * ReplaceWith. A position past the end goes to throwrange and an excessive length to throwlength,
 * and the code after those calls is written to return normally.
 */
#include "target/game/simulator/utility/BString2.h"

#include "common/base/core/WideString.h"
#include "common/base/tovalloc/OvHeap.h"

BString2 BString2::s_empty;
char16_t BString2::s_outOfRange = 0;

BString2::BString2(const char16_t* text) : TBStringCore(NewTextRep(text, TextLength(text))) {}

BString2::BString2(const BString2& other) : TBStringCore(other.reference) { ++reference->count; }

BString2::BString2(const BString2& other, uint32_t pos, uint32_t n)
{
    if (pos > other.length()) {
        throwrange();
        return;
    }
    // n is cut to what is left, so npos means the rest: from abcdef, pos 2 and n 10 give n 4 and a
    // buffer of 5 with the terminator.
    const uint32_t rest = other.length() - pos;
    if (n > rest) n = rest;
    if (pos == 0 && n == other.length()) {
        Share(other);
        return;
    }
    Rep* part = NewRep(other.reference->ptr + pos, n, n + 1);
    if (part != nullptr) Replace(part);
}

// n is taken as given and the text is not searched for a terminator; a null text forces the length
// to 0.
BString2::BString2(const char16_t* text, uint32_t n) : TBStringCore(NewTextRep(text, text != nullptr ? n : 0)) {}

BString2::BString2(const char16_t* text, uint32_t n, uint32_t extra)
{
    if (text == nullptr) n = 0;
    // Compared by subtraction so that n + extra cannot wrap; testing n first keeps kMaxLength - n
    // from wrapping as well.
    if (n > kMaxLength || extra > kMaxLength - n) {
        throwlength();
        return;
    }
    Rep* rep = NewRep(text, n, n + extra + 1);
    if (rep != nullptr) Replace(rep);
}

BString2::~BString2()
{
    // Static strings such as s_empty are destroyed at program exit, so the release is skipped if
    // the heap is not initialised then.
    if (MainHeap()->IsInitialized()) Release();
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor.
void* BString2::operator new(size_t size) noexcept { return MainHeap()->MallocWrapper(size, 0); }

void BString2::operator delete(void* p) noexcept
{
    if (p != nullptr) MainHeap()->Free(p);
}

BString2& BString2::operator=(const BString2& other)
{
    if (this != &other) Share(other);
    return *this;
}

BString2& BString2::assign(const char16_t* text)
{
    assign_str(text, TextLength(text));
    return *this;
}

BString2& BString2::assign(const BString2& other, uint32_t pos, uint32_t n)
{
    if (pos > other.length()) {
        throwrange();
        return *this;
    }
    const uint32_t rest = other.length() - pos;
    if (n > rest) n = rest;
    if (pos == 0 && n == other.length()) {
        if (this != &other) Share(other);
    } else {
        assign_str(other.reference->ptr + pos, n);
    }
    return *this;
}

void BString2::assignDebug(const char* text)
{
    AssignConverted(text, TBStringCore<char>::TextLength(text), CopyCharStrToWString);
}

char16_t BString2::get_at(uint32_t i) const
{
    // Reading here needs no private copy, so sharing is kept, unlike with operator[].
    if (i < length()) return reference->ptr[i];
    throwrange();
    return 0;
}

char16_t& BString2::operator[](uint32_t i)
{
    // Past the end, or when no private copy could be had, a write lands in a
    // scratch character instead of the terminator or a shared buffer.
    if (i >= length()) {
        throwrange();
        s_outOfRange = 0;
        return s_outOfRange;
    }
    if (!MakePrivate()) {
        // The scratch gets the real character so that a read through the reference is still right.
        // All strings use the same scratch, so the value lasts only until the next fallback.
        s_outOfRange = reference->ptr[i];
        return s_outOfRange;
    }
    return reference->ptr[i];
}

BString2& BString2::append(const char16_t* text)
{
    append_str(text, TextLength(text));
    return *this;
}

BString2& BString2::append(const BString2& other, uint32_t pos, uint32_t n)
{
    if (pos > other.length()) {
        throwrange();
        return *this;
    }
    const uint32_t rest = other.length() - pos;
    append_str(other.reference->ptr + pos, n < rest ? n : rest);
    return *this;
}

BString2& BString2::erase(uint32_t pos, uint32_t n)
{
    if (pos > length()) {
        throwrange();
        return *this;
    }
    // Without a private copy nothing is erased, because the edit would show in every string
    // sharing the buffer. The representation is fetched only afterwards, since this call may
    // replace it.
    if (!MakePrivate()) return *this;
    Rep* rep = reference;
    const uint32_t rest = rep->len - pos;
    if (n > rest) n = rest;
    // Closes the gap with the characters after it: for abcdef, pos 1 and n 2, rest is 5, three
    // characters move to index 1 and the result is adef.
    CopyChars(rep->ptr + pos, rep->ptr + pos + n, rest - n);
    rep->len -= n;
    if (rep->ptr != nullptr) rep->ptr[rep->len] = 0;
    return *this;
}

// Replaces n characters at pos with m characters written by fill. Callers must have clamped pos
// and n to the string, or tail and kept would wrap. With length 6, pos 1, n 2 and m 4, tail is 3,
// kept is 4 and the new length is 8, so working in place needs a capacity of at least 9.
template <class Fill>
void BString2::ReplaceWith(uint32_t pos, uint32_t n, uint32_t m, bool sourceInside, Fill fill)
{
    Rep* rep = reference;
    const uint32_t tail = rep->len - pos - n;
    const uint32_t kept = rep->len - n;
    if (m > kMaxLength - kept) return throwlength();
    const uint32_t newLength = kept + m;
    // In place only when nobody shares the buffer, the terminator fits too, and the source lies
    // elsewhere, since moving the tail could overwrite a source inside it.
    if (rep->count == 1 && newLength + 1 <= rep->res && !sourceInside) {
        // The tail moves before the fill, which would overwrite its start when m exceeds n. The
        // two ranges can overlap, so this relies on CopyChars coping with that.
        CopyChars(rep->ptr + pos + m, rep->ptr + pos + n, tail);
        fill(rep->ptr + pos);
    } else {
        Rep* fresh = NewRep(rep->ptr, pos, newLength + 1);
        if (fresh == nullptr) return;
        fill(fresh->ptr + pos);
        CopyChars(fresh->ptr + pos + m, rep->ptr + pos + n, tail);
        // Swapped in last, because both the tail and fill's source may still be read from the old
        // buffer.
        Replace(fresh);
        rep = fresh;
    }
    rep->len = newLength;
    rep->ptr[newLength] = 0;
}

BString2& BString2::replace(uint32_t pos, uint32_t n, const BString2& other, uint32_t spos, uint32_t m)
{
    if (pos > length() || spos > other.length()) {
        throwrange();
        return *this;
    }
    const uint32_t rest = length() - pos;
    const uint32_t srest = other.length() - spos;
    if (n > rest) n = rest;
    if (m > srest) m = srest;
    const char16_t* source = other.reference->ptr + spos;
    ReplaceWith(pos, n, m, Overlaps(reference, source),
                [source, m](char16_t* dst) { CopyChars(dst, source, m); });
    return *this;
}

BString2& BString2::replace(uint32_t pos, uint32_t n, const char16_t* text)
{
    if (pos > length()) {
        throwrange();
        return *this;
    }
    const uint32_t rest = length() - pos;
    if (n > rest) n = rest;
    const uint32_t m = TextLength(text);
    // An empty text has nothing to overlap, so its pointer is not examined.
    ReplaceWith(pos, n, m, m != 0 && Overlaps(reference, text),
                [text, m](char16_t* dst) { CopyChars(dst, text, m); });
    return *this;
}

BString2& BString2::replace(uint32_t pos, uint32_t n, char16_t c, uint32_t rep)
{
    // Here rep is the repeat count, not a representation. A count of zero is plain erasure, and
    // erase does its own range check.
    if (rep == 0) return erase(pos, n);
    if (pos > length()) {
        throwrange();
        return *this;
    }
    const uint32_t rest = length() - pos;
    if (n > rest) n = rest;
    ReplaceWith(pos, n, rep, false, [c, rep](char16_t* dst) {
        for (uint32_t i = 0; i < rep; ++i) dst[i] = c;
    });
    return *this;
}

uint32_t BString2::find(char16_t c, uint32_t pos) const
{
    const Rep* rep = reference;
    for (uint32_t i = pos; i < rep->len; ++i)
        if (rep->ptr[i] == c) return i;
    return npos;
}

// From each start the pattern is compared from its last character back; at
// a mismatch the next start is the next place the mismatched pattern
// character occurs at its offset.
uint32_t BString2::find(const BString2& pattern, uint32_t pos) const
{
    const uint32_t m = pattern.length();
    const uint32_t size = length();
    // An empty pattern is not found anywhere, unlike in std::u16string, where it matches at pos.
    if (m == 0 || size == 0) return npos;
    const char16_t* text = reference->ptr;
    const char16_t* want = pattern.reference->ptr;
    uint32_t a = pos;
    // a <= size is tested first so that size - a cannot wrap when pos is past the end.
    while (a <= size && size - a >= m) {
        uint32_t k = m;
        while (k > 0 && text[a + k - 1] == want[k - 1]) --k;
        if (k == 0) return a;
        const uint32_t mismatch = k - 1;
        // No match can start before the one this gives, as it would need the same character at
        // that offset. For abd in abcabd, c fails against d at offset 2, the next d is at 5, and a
        // becomes 3, which matches. The search starts one further on, so a always grows.
        const uint32_t next = find(want[mismatch], a + mismatch + 1);
        if (next == npos) return npos;
        a = next - mismatch;
    }
    return npos;
}

BString2 operator+(const BString2& s, char16_t c)
{
    // Reserves room for c up front: a string of 3 gets a capacity of 5, for the text, c and the
    // terminator.
    BString2 result(s.data(), s.length(), 1);
    result.append_str(&c, 1);
    return result;
}
