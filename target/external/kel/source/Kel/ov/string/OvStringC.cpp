#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include "common/base/core/CharClass.h"
#include "common/base/stdio/Sprintf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

KelUserFunctions* OvStringC::sKelCallbacks = nullptr;

namespace {

// The shared empty block: its text is the zero byte right behind the header.
struct EmptyInternalData {
    StringDataC header;
    char text[2];
};
static_assert(offsetof(EmptyInternalData, text) == sizeof(StringDataC));

constinit EmptyInternalData s_EmptyInternalData = {{257, 0, 0, 0}, {0, 0}};

StringDataC* EmptyBlock()
{
    return &s_EmptyInternalData.header;
}

// A block for n bytes takes n + 9 bytes brought up to a multiple of 4, so
// its capacity is always 3 modulo 4 and never above 65,535.
constexpr unsigned BlockBytes(unsigned capacity)
{
    return (capacity + 9 + 3) & ~3u;
}
static_assert(BlockBytes(OvStringC::kMaxLength) - 9 == OvStringC::kMaxLength);

unsigned CutLength(size_t length)
{
    return static_cast<unsigned>(std::min<size_t>(length, OvStringC::kMaxLength));
}

StringDataC* NewBlock(unsigned capacity)
{
    const unsigned bytes = BlockBytes(std::min(capacity, OvStringC::kMaxLength));
    auto* data = new (gpNonGCPoolManager->Allocate(bytes)) StringDataC{1, 0, static_cast<uint16_t>(bytes - 9), 0};
    data->Text()[0] = '\0';
    return data;
}

// Blocks given back while the runtime runs are kept a few at a time for the
// next text that outgrows a block: a text built by concatenation gives back
// the block of its previous value just as its next value needs one of about
// that size, and the non-collected pool, which pools nothing, would hand
// each to the host and take the next one from it. Small blocks are not
// kept, nor blocks so large that keeping them would hold much memory; the
// runtime's end gives every kept block back.
constexpr unsigned kKeptBlocks = 4;
constexpr unsigned kSmallestKept = 64;
constexpr unsigned kLargestKept = 4096;
constinit StringDataC* s_apKeptBlocks[kKeptBlocks] = {};
constinit unsigned s_nNextKept = 0;
constinit bool s_bKeepBlocks = false;

void FreeBlock(StringDataC* data)
{
    gpNonGCPoolManager->Deallocate(data, data->m_uMaxSize + 9u);
}

void KeepOrFree(StringDataC* data)
{
    if (!s_bKeepBlocks || data->m_uMaxSize < kSmallestKept || data->m_uMaxSize > kLargestKept) {
        return FreeBlock(data);
    }
    StringDataC*& slot = s_apKeptBlocks[s_nNextKept];
    s_nNextKept = (s_nNextKept + 1) % kKeptBlocks;
    if (slot != nullptr) FreeBlock(slot);
    slot = data;
}

// A block that holds at least `needed` bytes, for a text that asks for
// `capacity`: a kept block no more than twice that size, else a new one.
StringDataC* GrownBlock(unsigned needed, unsigned capacity)
{
    for (StringDataC*& slot : s_apKeptBlocks) {
        StringDataC* const data = slot;
        if (data == nullptr || data->m_uMaxSize < needed || data->m_uMaxSize > 2 * capacity) continue;
        slot = nullptr;
        *data = StringDataC{1, 0, data->m_uMaxSize, 0};
        data->Text()[0] = '\0';
        return data;
    }
    return NewBlock(capacity);
}

StringDataC* CopyBlock(const StringDataC* source)
{
    StringDataC* data = NewBlock(source->m_uSize);
    data->m_uSize = source->m_uSize;
    data->m_uHash = source->m_uHash;
    std::memcpy(data->Text(), source->Text(), source->m_uSize + 1u);
    return data;
}

// The empty block's count may wrap: it is never freed, so no count of it matters.
StringDataC* Share(StringDataC* data)
{
    if (data == EmptyBlock()) {
        ++data->m_uRefCount;
        return data;
    }
    if (data->m_uRefCount == 0xFFFF) return CopyBlock(data);
    ++data->m_uRefCount;
    return data;
}

void Drop(StringDataC* data)
{
    if (data == nullptr) return;
    if (data == EmptyBlock()) {
        --data->m_uRefCount;
        return;
    }
    if (--data->m_uRefCount == 0) KeepOrFree(data);
}

bool IsPrivate(const StringDataC* data)
{
    return data != EmptyBlock() && data->m_uRefCount == 1;
}

}  // namespace

OvStringC::OvStringC() : m_pData(Share(EmptyBlock())) {}

OvStringC::OvStringC(const OvStringC& other) : m_pData(Share(other.m_pData)) {}

OvStringC::OvStringC(const char* text) : OvStringC(FromBytes(text, CutLength(std::strlen(text)))) {}

OvStringC::OvStringC(unsigned capacity) : m_pData(capacity == 0 ? Share(EmptyBlock()) : NewBlock(capacity)) {}

OvStringC::OvStringC(unsigned fill, unsigned count) : OvStringC(std::min(count, kMaxLength))
{
    const unsigned length = std::min(count, kMaxLength);
    if (length == 0) return;
    std::memset(Text(), static_cast<int>(fill), length);
    SetLength(length);
}

OvStringC::OvStringC(EmptyString) : OvStringC() {}

OvStringC::~OvStringC()
{
    Drop(m_pData);
}

OvStringC& OvStringC::operator=(const OvStringC& other)
{
    StringDataC* shared = Share(other.m_pData);
    Drop(m_pData);
    m_pData = shared;
    return *this;
}

OvStringC OvStringC::FromBytes(const char* bytes, unsigned length)
{
    if (length == 0) return OvStringC();
    StringDataC* data = NewBlock(length);
    std::memcpy(data->Text(), bytes, length);
    data->Text()[length] = '\0';
    data->m_uSize = static_cast<uint16_t>(length);
    return OvStringC(data);
}

void OvStringC::Clear()
{
    Drop(m_pData);
    m_pData = Share(EmptyBlock());
}

void OvStringC::Invalidate()
{
    Drop(m_pData);
    m_pData = nullptr;
}

void OvStringC::Validate()
{
    if (m_pData == nullptr) m_pData = Share(EmptyBlock());
}

void OvStringC::Validate(const OvStringC& other)
{
    if (m_pData == nullptr) m_pData = Share(other.m_pData);
}

bool OvStringC::IsEmpty() const
{
    return m_pData == EmptyBlock();
}

unsigned OvStringC::GetEmptyRefCount()
{
    return EmptyBlock()->m_uRefCount;
}

void OvStringC::MemInitialize(KelUserFunctions* callbacks)
{
    sKelCallbacks = callbacks;
    // Whatever an earlier runtime kept went with its pool.
    for (StringDataC*& slot : s_apKeptBlocks) slot = nullptr;
    s_nNextKept = 0;
    s_bKeepBlocks = true;
}

void OvStringC::MemUninitialize()
{
    sKelCallbacks = nullptr;
    s_bKeepBlocks = false;
    FreeKeptBlocks();
}

void OvStringC::FreeKeptBlocks()
{
    for (StringDataC*& slot : s_apKeptBlocks) {
        if (slot != nullptr) FreeBlock(slot);
        slot = nullptr;
    }
    s_nNextKept = 0;
}

// Comparison.

bool OvStringC::Equal(const OvStringC& other) const
{
    return Size() == other.Size() &&
           (m_pData == other.m_pData || std::memcmp(c_str(), other.c_str(), static_cast<size_t>(Size())) == 0);
}

bool OvStringC::EqualFromStart(const char* text) const
{
    return std::strcmp(c_str(), text) == 0;
}

bool OvStringC::EqualNoCase(const OvStringC& other) const
{
    return Size() == other.Size() && AsciiCompareNoCase(c_str(), other.c_str()) == 0;
}

bool OvStringC::EqualNoCase(const char* text) const
{
    return AsciiCompareNoCase(c_str(), text) == 0;
}

int OvStringC::CompareNoCase(const OvStringC& other) const
{
    return AsciiCompareNoCase(c_str(), other.c_str());
}

bool OvStringC::EqualNoCaseHash(const OvStringC& other) const
{
    if (m_pData == other.m_pData) return true;
    if (GetHashValue() != other.GetHashValue()) return false;
    // Equal hashes are nearly always the same name, mostly spelt the same
    // way, so the bytes are compared as they are and folded only where they
    // differ: two bytes that differ fold alike only if neither is the end.
    for (const char *a = c_str(), *b = other.c_str();; ++a, ++b) {
        if (*a == *b) {
            if (*a == '\0') return true;
        } else if (AsciiToLower(*a) != AsciiToLower(*b)) {
            return false;
        }
    }
}

// Hashing.

uint16_t OvStringC::CalculateHashValue(const char* text)
{
    uint32_t hash = 0x811C9DC5u;
    for (const char* p = text; *p != '\0'; ++p) {
        // The console widened the byte as a signed char: 0x80..0xFF fold in negative.
        const auto widened = static_cast<int32_t>(static_cast<signed char>(AsciiToLower(*p)));
        hash = (hash ^ static_cast<uint32_t>(widened)) * 0x01000193u;
    }
    const auto folded = static_cast<uint16_t>(hash);
    return folded != 0 ? folded : 0x4567;
}

void OvStringC::CalculateHashValue()
{
    m_pData->m_uHash = CalculateHashValue(c_str());
}

void OvStringC::ResetForTest()
{
    EmptyBlock()->m_uHash = 0;
}

uint16_t OvStringC::UpdateHashValue() const
{
    if (m_pData->m_uHash == 0) m_pData->m_uHash = CalculateHashValue(c_str());
    return m_pData->m_uHash;
}

// Editing.

StringDataC* OvStringC::ChangeBufferKeepOld(unsigned newSize, unsigned from, unsigned copyLength, bool pushZero,
                                            unsigned finalSize)
{
    StringDataC* old = m_pData;
    if (IsPrivate(old) && newSize <= old->m_uMaxSize) {
        char* text = Text();
        if (from != 0) std::memmove(text, text + from, copyLength);
        old->m_uSize = static_cast<uint16_t>(finalSize);
        old->m_uHash = 0;
        if (pushZero) text[finalSize] = '\0';
        return nullptr;
    }
    if (newSize == 0) {
        m_pData = Share(EmptyBlock());
        return old;
    }
    StringDataC* data = GrownBlock(newSize, std::min(newSize + newSize / 8, kMaxLength));
    data->m_uSize = static_cast<uint16_t>(finalSize);
    if (copyLength != 0) std::memcpy(data->Text(), old->Text() + from, copyLength);
    if (pushZero) data->Text()[finalSize] = '\0';
    m_pData = data;
    return old;
}

void OvStringC::ChangeBuffer(unsigned newSize, unsigned from, unsigned copyLength, bool pushZero, unsigned finalSize)
{
    Drop(ChangeBufferKeepOld(newSize, from, copyLength, pushZero, finalSize));
}

char* OvStringC::MakeUnique()
{
    const unsigned length = static_cast<unsigned>(Size());
    ChangeBuffer(length, 0, length, true, length);
    return Text();
}

void OvStringC::SetLength(unsigned length)
{
    m_pData->m_uSize = static_cast<uint16_t>(length);
    m_pData->m_uHash = 0;
    Text()[length] = '\0';
}

void OvStringC::AppendBytes(const char* bytes, unsigned length)
{
    const unsigned size = static_cast<unsigned>(Size());
    length = std::min(length, kMaxLength - size);
    if (length == 0) return;
    // The old block stays alive until the copy is done: bytes may lie in it.
    StringDataC* old = ChangeBufferKeepOld(size + length, 0, size, false, size + length);
    std::memmove(Text() + size, bytes, length);
    Text()[size + length] = '\0';
    Drop(old);
}

OvStringC& OvStringC::operator+=(const OvStringC& other)
{
    if (IsEmpty()) return *this = other;
    AppendBytes(other.c_str(), static_cast<unsigned>(other.Size()));
    return *this;
}

OvStringC& OvStringC::operator+=(const char* text)
{
    if (IsEmpty()) return *this = OvStringC(text);
    AppendBytes(text, CutLength(std::strlen(text)));
    return *this;
}

void OvStringC::AssignJoined(const OvStringC& first, const OvStringC& second)
{
    const unsigned firstLength = static_cast<unsigned>(first.Size());
    if (firstLength == 0) {
        *this = second;
        return;
    }
    const unsigned secondLength = std::min(static_cast<unsigned>(second.Size()), kMaxLength - firstLength);
    if (secondLength == 0) {
        *this = first;
        return;
    }
    const unsigned length = firstLength + secondLength;
    // A kept block is taken when the next few appends fit in it.
    const unsigned needed = std::min(length + 16, kMaxLength);
    StringDataC* const data = GrownBlock(needed, std::min(std::max(2 * length, needed), kMaxLength));
    std::memcpy(data->Text(), first.c_str(), firstLength);
    std::memcpy(data->Text() + firstLength, second.c_str(), secondLength);
    data->Text()[length] = '\0';
    data->m_uSize = static_cast<uint16_t>(length);
    Drop(m_pData);
    m_pData = data;
}

void OvStringC::Append(const char* text, unsigned count)
{
    const void* zero = std::memchr(text, '\0', count);
    AppendBytes(text, CutLength(zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : count));
}

OvStringC operator+(const char* text, const OvStringC& other)
{
    if (text[0] == '\0') return other;
    OvStringC result(text);
    result += other;
    return result;
}

void OvStringC::Duplicate(const OvStringC& other)
{
    // Holding other's block keeps it shared, so the copy lands in a block of its own.
    const OvStringC source(other);
    const unsigned length = static_cast<unsigned>(source.Size());
    if (length == 0) {
        ChangeBuffer(0, 0, 0, true, 0);
        return;
    }
    ChangeBuffer(length, 0, 0, false, length);
    std::memcpy(Text(), source.c_str(), length + 1u);
    m_pData->m_uHash = source.GetHashValue();
}

void OvStringC::ReserveSize(unsigned n)
{
    n = std::min(n, kMaxLength);
    const unsigned kept = std::min(static_cast<unsigned>(Size()), n);
    ChangeBuffer(n, 0, kept, true, kept);
}

void OvStringC::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsFormat(format, args);
    va_end(args);
}

void OvStringC::vsFormat(const char* format, va_list args)
{
    // Formatting goes into a block of its own, so arguments may point into this string.
    unsigned capacity = std::min(CutLength(std::strlen(format)) * 4, kMaxLength);
    OvStringC result(capacity);
    while (capacity != 0) {
        va_list attempt;
        va_copy(attempt, args);
        const int full = Vsnprintf(result.Text(), static_cast<int>(result.GetMaxSize()) + 1, format, attempt);
        va_end(attempt);
        const unsigned length = full < 0 ? 0 : static_cast<unsigned>(full);
        if (length <= result.GetMaxSize() || result.GetMaxSize() == kMaxLength) {
            result.SetLength(std::min(length, result.GetMaxSize()));
            break;
        }
        capacity = std::min(2 * std::max(capacity, result.GetMaxSize()), kMaxLength);
        result = OvStringC(capacity);
    }
    *this = result;
}

// The decimal text of value, as "%d" writes it, ending at the buffer's end;
// answers where it begins. Two digits at a time: numbers become text on
// every concatenation and sort.
char* OvStringC::WriteDecimal(int32_t value, char (&digits)[11])
{
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[size_t(2 * i)] = static_cast<char>('0' + i / 10);
            pairs[size_t(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    char* first = digits + sizeof digits;
    // Through the unsigned magnitude, so the most negative number has one.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    for (; magnitude >= 100; magnitude /= 100) {
        first -= 2;
        std::memcpy(first, &kPairs[2 * (magnitude % 100)], 2);
    }
    if (magnitude >= 10) {
        first -= 2;
        std::memcpy(first, &kPairs[2 * magnitude], 2);
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    if (value < 0) *--first = '-';
    return first;
}

void OvStringC::FormatInteger(int32_t value)
{
    char digits[11];
    const char* const first = WriteDecimal(value, digits);
    const auto length = static_cast<unsigned>(digits + sizeof digits - first);
    // vsFormat's first block, four bytes per byte of "%d", holds every 32-bit number.
    constexpr unsigned kCapacity = 4 * 2;
    static_assert(BlockBytes(kCapacity) - 9 >= sizeof digits);
    OvStringC result(kCapacity);
    std::memcpy(result.Text(), first, length);
    result.SetLength(length);
    *this = result;
}

void OvStringC::AppendInteger(int32_t value)
{
    char digits[11];
    const char* const first = WriteDecimal(value, digits);
    AppendBytes(first, static_cast<unsigned>(digits + sizeof digits - first));
}

int OvStringC::Find(const char* text, int from) const
{
    if (from < 0) from = 0;
    if (from >= Size()) return -1;
    const char* found = std::strstr(c_str() + from, text);
    return found ? static_cast<int>(found - c_str()) : -1;
}

int OvStringC::Find(char c, int from) const
{
    if (from < 0) from = 0;
    if (from >= Size()) return -1;
    const char* found = std::strchr(c_str() + from, c);
    return found ? static_cast<int>(found - c_str()) : -1;
}

int OvStringC::Delete(int index, int count)
{
    if (count <= 0 || index + count <= 0) {
        ChangeBuffer(0, 0, 0, true, 0);
        return 0;
    }
    const int length = Size();
    if (index < 0) index = 0;
    const int end = std::min(index + count, length);
    if (index >= end) return length;
    char* text = MakeUnique();
    std::memmove(text + index, text + end, static_cast<size_t>(length - end));
    SetLength(static_cast<unsigned>(length - (end - index)));
    return Size();
}

OvStringC OvStringC::Left(int n) const
{
    if (n <= 0) return OvStringC();
    if (n >= Size()) return *this;
    return FromBytes(c_str(), static_cast<unsigned>(n));
}

OvStringC OvStringC::Mid(int index) const
{
    if (index <= 0) return *this;
    if (index >= Size()) return OvStringC();
    return FromBytes(c_str() + index, static_cast<unsigned>(Size() - index));
}

OvStringC OvStringC::Mid(int index, int count) const
{
    if (index < 0) {
        count += index;
        index = 0;
    }
    if (count <= 0 || index >= Size()) return OvStringC();
    return FromBytes(c_str() + index, static_cast<unsigned>(std::min(count, Size() - index)));
}

void OvStringC::MakeLower()
{
    if (Size() == 0) return;
    for (char* p = MakeUnique(); *p != '\0'; ++p) *p = AsciiToLower(*p);
}

void OvStringC::TrimRight(const char* set)
{
    int length = Size();
    while (length > 0 && std::strchr(set, c_str()[length - 1]) != nullptr) --length;
    if (length == Size()) return;
    ChangeBuffer(static_cast<unsigned>(length), 0, static_cast<unsigned>(length), true, static_cast<unsigned>(length));
}

bool OvStringC::EndWithRemove(const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    const auto length = static_cast<size_t>(Size());
    if (suffixLength > length || std::memcmp(c_str() + length - suffixLength, suffix, suffixLength) != 0) return false;
    const auto kept = static_cast<unsigned>(length - suffixLength);
    ChangeBuffer(kept, 0, kept, true, kept);
    return true;
}
