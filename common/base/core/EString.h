// EString: an owned 8-bit string, the engine's type for every name and path
// held beyond a call. One pointer per instance, never null: empty text is the
// shared static m_null, and any other text an exact-size heap copy that each
// change replaces (no spare capacity, no reference count). Not locked: one
// thread uses an instance at a time.
#pragma once

template <class T, class Allocator>
class TArray;
struct TArrayDefaultAllocator;

class EString {
public:
    EString() : m_p(m_null) {}
    EString(const char* text);
    EString(const EString& other);
    EString(EString&& other) noexcept;
    // The concatenation a + b; either may be null.
    EString(const char* a, const char* b);
    // The decimal text of value.
    explicit EString(int value);
    ~EString();

    // Build the new copy before releasing the old one, so assigning a string
    // to itself, or a pointer into it, is safe.
    EString& operator=(const char* text);
    EString& operator=(const EString& other);
    EString& operator=(EString&& other) noexcept;

    EString operator+(const char* text) const { return EString(m_p, text); }
    EString operator+(const EString& other) const { return EString(m_p, other.m_p); }
    EString& operator+=(const char* text);

    const char* c_str() const { return m_p; }
    operator const char*() const { return m_p; }
    int GetLength() const;
    bool IsEmpty() const { return m_p[0] == '\0'; }
    void Empty();

    // In place, ASCII only: 'a'..'z' become 'A'..'Z' / the reverse.
    void MakeUpper();
    void MakeLower();
    // In place: letters upper-cased, digits kept, everything else '_'.
    void MakeLegalSymbolName();

    // Empty text and null are equal; otherwise the sign of strcmp.
    int Compare(const char* other) const;
    // As Compare, with ASCII letters folded to lower case.
    int CompareNoCase(const char* other) const;

    // The first n characters (n clamped to 0..length).
    EString Left(int n) const;
    // From start (clamped to 0..length) to the end when count is -1, else
    // the first count characters of that.
    EString Mid(int start, int count) const;
    // Finds the next token at or after start: skips delimiters, then runs to
    // the next delimiter or the end. Sets [start, end) and returns true, or
    // returns false when no token remains.
    bool GetNextTokenInString(const char* delimiters, unsigned& start, unsigned& end) const;
    // Appends every token to out and returns out's element count; an empty
    // string leaves out alone and returns 0.
    int Tokenize(const char* delimiters, TArray<EString, TArrayDefaultAllocator>& out) const;
    // The text after the last '/' or '\\' or, when there is none, the last
    // ':'; the whole text when none occurs.
    EString ExtractFilename() const;

    // Formats into the string (see VprintfCore.h for argument widths) and
    // returns its text; empty when the output is empty or memory is short.
    const char* Format(const char* format, ...);

private:
    // Every buffer of the class comes from and goes back to these two.
    static char* AllocateText(int size);
    static void FreeText(char* text);

    // Replaces the text with a + b (lengths given), copying before freeing.
    void Assign(const char* a, int aLength, const char* b, int bLength);
    // Takes ownership of text (null for empty) and frees the old buffer.
    void Adopt(char* text);

    static char m_null[1];
    char* m_p;
};

EString operator+(const char* text, const EString& string);
