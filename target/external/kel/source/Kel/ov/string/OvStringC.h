// The runtime's string: one pointer to a shared, counted, copy-on-write block
// of 8-bit text (UTF-8 where not plain ASCII) with a cached case-insensitive
// 16-bit hash. Copies share the block; every edit first makes it private.
// Blocks come from the non-collected pool, and a few large ones given back
// are kept for the next text that grows; every empty string shares one
// static block that is never freed. Lengths, capacities and share counts are
// 16-bit: a block never takes a 65,536th sharer (that copy gets a block of
// its own) and no edit makes a text longer than 65,535 bytes (it is cut).
// A null pointer is an invalid string, held only by empty dictionary slots.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct KelUserFunctions;

// The block header; the text and its terminating zero follow it, in
// m_uMaxSize + 1 bytes.
struct StringDataC {
    uint16_t m_uRefCount;
    uint16_t m_uSize;
    uint16_t m_uMaxSize;
    uint16_t m_uHash;

    char* Text() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
};

class OvStringC {
public:
    enum EmptyString { kEmptyString };
    static constexpr unsigned kMaxLength = 0xFFFF;

    OvStringC();
    // An invalid string; constant-initialisable.
    constexpr explicit OvStringC(std::nullptr_t) : m_pData(nullptr) {}
    OvStringC(const OvStringC& other);
    OvStringC(const char* text);
    // An empty text in a block of at least this capacity (0: the shared empty block).
    explicit OvStringC(unsigned capacity);
    // count copies of the byte fill.
    OvStringC(unsigned fill, unsigned count);
    explicit OvStringC(EmptyString);
    ~OvStringC();
    // Safe for self-assignment: the new block is shared before the old is dropped.
    OvStringC& operator=(const OvStringC& other);

    void Clear();
    void Invalidate();
    void Validate();
    // On an invalid string only: share other's block.
    void Validate(const OvStringC& other);
    bool IsValid() const { return m_pData != nullptr; }
    // True for the shared empty block only.
    bool IsEmpty() const;

    const char* c_str() const { return m_pData->Text(); }
    const char* GetBuffer() const { return m_pData->Text(); }
    const char* ConstRawPtr() const { return m_pData->Text(); }
    operator const char*() const { return m_pData->Text(); }
    int Size() const { return m_pData->m_uSize; }
    int GetLength() const { return m_pData->m_uSize; }
    char operator[](int index) const { return m_pData->Text()[index]; }
    unsigned GetMaxSize() const { return m_pData->m_uMaxSize; }
    const StringDataC* GetStringData() const { return m_pData; }

    bool operator==(const OvStringC& other) const { return Equal(other); }
    bool operator==(const char* text) const { return Equal(text); }
    bool operator!=(const char* text) const { return !Equal(text); }
    bool Equal(const OvStringC& other) const;
    // Inline, with the first bytes compared before the call: member reads
    // and writes test names against fixed texts that most names differ from at once.
    bool Equal(const char* text) const { return c_str()[0] == text[0] && EqualFromStart(text); }
    bool EqualNoCase(const OvStringC& other) const;
    bool EqualNoCase(const char* text) const;
    int CompareNoCase(const OvStringC& other) const;
    // Both strings must carry their hashes: different hashes answer false
    // without reading a byte.
    bool EqualNoCaseHash(const OvStringC& other) const;

    // 32-bit FNV-1a over the bytes with A-Z lowered, each byte widened as a
    // signed number, cut to 16 bits; 0 (which means "not computed") becomes 0x4567.
    static uint16_t CalculateHashValue(const char* text);
    void CalculateHashValue();
    // The hash is cached in the block, not part of the text, so even a
    // constant string may fill it.
    uint16_t UpdateHashValue() const;
    uint16_t GetHashValue() const { return m_pData->m_uHash; }
    void InvalidateHashValue() { m_pData->m_uHash = 0; }

    OvStringC& operator+=(const OvStringC& other);
    OvStringC& operator+=(const char* text);
    // The bytes of text up to its first zero, at most count.
    void Append(const char* text, unsigned count);
    // A private copy of other's text, with its cached hash.
    void Duplicate(const OvStringC& other);
    // Capacity at least n; a longer text is cut to n.
    void ReserveSize(unsigned n);
    bool IsEnoughSize(unsigned n) const { return m_pData->m_uMaxSize > n; }
    void Format(const char* format, ...);
    // Format("%d", value) without the formatter: the same text in a block of
    // the same capacity. Numbers become text on every concatenation and sort.
    void FormatInteger(int32_t value);
    // Appends that text, with no block made for it on the way.
    void AppendInteger(int32_t value);
    // first's text and then second's (cut to kMaxLength) in a private block
    // of twice their length, so that the appends a concatenation chain makes
    // next land in place, and the block, given back, serves the next longer
    // text the same chain builds; a text joined to an empty one is shared.
    // Either may be this string.
    void AssignJoined(const OvStringC& first, const OvStringC& second);
    // That text written at the end of digits, where it begins answered.
    static char* WriteDecimal(int32_t value, char (&digits)[11]);
    void vsFormat(const char* format, va_list args);

    int Find(const char* text, int from) const;
    int Find(char c, int from) const;
    // A count of 0 or less, or an end of 0 or less, empties the whole string.
    int Delete(int index, int count);
    OvStringC Left(int n) const;
    OvStringC Mid(int index) const;
    // A negative index shortens the count by as much and starts at 0.
    OvStringC Mid(int index, int count) const;
    void MakeLower();
    void TrimRight(const char* set);
    bool EndWithRemove(const char* suffix);

    // Characters are decoded without validation (see the decoding functions
    // below); a decoded zero, or a sequence cut short by the zero, ends the text.
    int UTF8_Size() const;
    // Character n, the terminating zero for n equal to the count, null past it.
    const char* UTF8_GetBuffer(int n) const;
    OvStringC UTF8_Mid(int index) const;
    // A negative index lengthens the count by as much and starts at 0.
    OvStringC UTF8_Mid(int index, int count) const;
    void UTF8_Append(const char* text, int count);
    int UTF8_Find(const char* text, int from) const;
    void UTF8_MakeLower();
    void UTF8_MakeUpper();
    void UTF8_Initialize(int codepoint);

    static int UTF8_GetCharacterSize(int codepoint);
    // The byte length announced by a lead byte.
    static int UTF8_GetCharacterSize(const char* position);
    static int UTF8_GetCharacter(const char* position);
    // Decodes one character into code; returns the position after it, or the
    // position of a zero byte that cuts the sequence short (code 0).
    static const char* UTF8_ReadCharacter(const char* position, int& code);
    // Encodes one character; returns the position after it.
    static char* UTF8_SetCharacter(char* position, int codepoint);

    // The host's callback table, kept for the string class; no operation reads it.
    // Between the two, blocks of large texts given back are kept for reuse.
    static void MemInitialize(KelUserFunctions* callbacks);
    static void MemUninitialize();
    // Gives the kept blocks back to the pool, as the runtime's end does.
    static void FreeKeptBlocks();
    // The shared empty block forgets its cached hash; for test fixtures only.
    static void ResetForTest();
    static KelUserFunctions* sKelCallbacks;

    // The shared empty block's count of sharers.
    static unsigned GetEmptyRefCount();

private:
    explicit OvStringC(StringDataC* data) : m_pData(data) {}
    bool EqualFromStart(const char* text) const;
    static OvStringC FromBytes(const char* bytes, unsigned length);

    char* Text() { return m_pData->Text(); }
    void AppendBytes(const char* bytes, unsigned length);
    // Makes the block private and able to hold newSize bytes: in place when
    // it already is, else in a new block with an eighth more room. Keeps
    // copyLength bytes from position from at the start, sets the length to
    // finalSize and clears the hash. Returns the block to drop once the
    // caller has finished reading it (null if none).
    StringDataC* ChangeBufferKeepOld(unsigned newSize, unsigned from, unsigned copyLength, bool pushZero,
                                     unsigned finalSize);
    void ChangeBuffer(unsigned newSize, unsigned from, unsigned copyLength, bool pushZero, unsigned finalSize);
    // Private block holding the current text, ready for an in-place edit.
    char* MakeUnique();
    void SetLength(unsigned length);

    StringDataC* m_pData;
};

OvStringC operator+(const char* text, const OvStringC& other);
