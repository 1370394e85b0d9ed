// EFixedString: 8-bit text kept inside a buffer that its owner provides,
// always terminated and cut (never overflowing) to fit; TString<N> carries its
// own N-byte buffer, and TString<260> is the system's path string. Neither
// ever allocates.
#pragma once

#include <cstdint>

// What a null source text stands for.
extern const char* const _fixedStringNull;

class EFixedString {
public:
    EFixedString() = default;
    EFixedString(void* buffer, int length) { Init(buffer, length, false); }
    EFixedString(const EFixedString&) = delete;
    EFixedString& operator=(const EFixedString&) = delete;

    // Uses buffer (length bytes, terminator included) and makes it empty. The
    // flag is not used.
    void Init(void* buffer, int length, bool);

    // Copies the text, cut to the buffer's length - 1 characters.
    void MakeCopy(const char* text);

    const char* c_str() const { return m_p; }
    operator const char*() const { return m_p; }
    int GetLength() const;
    int GetBufferLength() const { return m_bufferLength; }

    // Index of the first ASCII case-insensitive occurrence of text, or -1.
    int FindNoCase(const char* text) const;
    static bool CharsEqualNoCase(char a, char b);

    // Removes every c; scratch receives the result as well (cut to its own
    // buffer) and is untouched when c does not occur.
    void Remove(EFixedString& scratch, char c);
    // The text after the last '.', or empty when there is none or it lies
    // before the last '\\' ('/' does not count here).
    void ExtractExtension(EFixedString& out) const;

protected:
    char* m_p = const_cast<char*>(_fixedStringNull);
    int32_t m_bufferLength = 0;
};

template <int N>
class TString : public EFixedString {
public:
    TString() { Init(m_buffer, N, false); }
    TString(const char* text) : TString() { MakeCopy(text); }
    TString(const TString& other) : TString() { MakeCopy(other.m_p); }
    TString& operator=(const TString& other)
    {
        MakeCopy(other.m_p);
        return *this;
    }
    TString& operator=(const char* text)
    {
        MakeCopy(text);
        return *this;
    }

    using EFixedString::ExtractExtension;
    TString ExtractExtension() const
    {
        TString extension;
        ExtractExtension(extension);
        return extension;
    }

private:
    char m_buffer[N];
};
