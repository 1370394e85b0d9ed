/*
 * Stores a two-dimensional array in one heap block and moves it to and from resource files.
 * SetSize builds the block, a row pointer table followed by contiguous entries, so clearing,
 * copying and streaming treat the entries as one flat run of bytes. The constructor, SetName and
 * the destructor keep the static list of arrays up to date. ReadFromDisk picks a layout by the
 * first stored word and goes to ReadOldLayout or DoStream; WriteToDisk goes through DoStream
 * alone. DoStream handles both directions with the same header calls, then hands the entries over
 * raw or to the packet methods, with byte order swapped around them.
 */
#include "target/game/simulator/core/c2DArray.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/qdata/Memory.h"
#include "target/game/simulator/utility/StringBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

void* _Default2dArrayAlloc(uint32_t size)
{
    return MainHeap()->MallocWrapper(size, 0);
}

void _Default2dArrayFree(void* p)
{
    MainHeap()->Free(p);
}

// A packet header is 16 bits: the top bit marks a run and the low 15 bits hold the count, which is
// why no packet covers more than 0x7FFF bytes.
constexpr int32_t kMaxPacket = 0x7FFF;
constexpr uint16_t kRunBit = 0x8000;
// The shortest stretch of equal bytes worth a run packet.
constexpr int64_t kMinRun = 8;
// The header of the older raw layout: entry size, x, y and 2 spare bytes.
constexpr uint32_t kOldHeader = 8;

// x × y × entry size; 0 when any is 0 or below, -1 past what a block or a
// handle can hold.
int64_t ByteCount(int32_t x, int32_t y, int32_t entrySize)
{
    // The cell count is formed in 64 bits, where two 32-bit extents cannot overflow, and is
    // compared with limit / entrySize before the last multiplication. 64 × 64 × 2 gives 8192;
    // 40000 × 40000 × 2 gives -1, as 1,600,000,000 cells exceed 1,073,741,823.
    if (x <= 0 || y <= 0 || entrySize <= 0) return 0;
    const int64_t limit = std::numeric_limits<int32_t>::max();
    const int64_t cells = int64_t(x) * int64_t(y);
    if (cells > limit / entrySize) return -1;
    return cells * entrySize;
}

// How many bytes from i on equal bytes[i], at most limit.
int64_t EqualRun(const uint8_t* bytes, int64_t i, int64_t limit)
{
    // Counts bytes[i] itself, so the result is at least 1 and a caller stepping by it moves
    // forward. The caller must make sure that i is inside the data.
    int64_t n = 1;
    while (n < limit && bytes[i + n] == bytes[i]) ++n;
    return n;
}

// Starts each packet at an even stream position. The same call writes a zero byte or consumes one,
// so writer and reader must both make it after each packet or the next header is read one byte
// off.
void PadToEven(ReconBuffer* r)
{
    int8_t pad = 0;
    if ((r->GetPosition() & 1) != 0) r->Recon8(&pad, 1);
}

}  // namespace

// A block is released through whatever m_pfnFree holds at that time, so change this pair together
// and only while no array owns a block from the old pair.
_c2DArray::AllocFn _c2DArray::m_pfnAlloc = _Default2dArrayAlloc;
_c2DArray::FreeFn _c2DArray::m_pfnFree = _Default2dArrayFree;
_c2DArray* _c2DArray::sArrayList = nullptr;
iResFile::Swizzler _c2DArray::sCurEntrySwizzle = nullptr;

_c2DArray::_c2DArray(int32_t entrySize, int32_t xSize, int32_t ySize, const char* name, int32_t storedUnit)
    : fEntrySize(entrySize), fStoredUnit(storedUnit)
{
    // The name comes first, so the array is in the registry even if SetSize then gets no block;
    // ClearBytes does nothing in that case.
    SetName(name);
    SetSize(xSize, ySize);
    ClearBytes(0);
}

_c2DArray::~_c2DArray()
{
    if (fData) m_pfnFree(fData);
    fData = nullptr;
    // Unlinking here keeps the registry from holding a pointer to a dead array.
    Unregister();
    fxSize = -1;
    fySize = -1;
    fEntrySize = 0;
}

void _c2DArray::ResetForTest()
{
    sArrayList = nullptr;
    sCurEntrySwizzle = nullptr;
}

void _c2DArray::Register()
{
    fNextArray = sArrayList;
    sArrayList = this;
}

void _c2DArray::Unregister()
{
    // Walks the links rather than the nodes, so the head needs no case of its own. An array that
    // is not in the list is left alone, which lets SetName call this from the constructor before
    // any registration.
    for (_c2DArray** link = &sArrayList; *link; link = &(*link)->fNextArray) {
        if (*link == this) {
            *link = fNextArray;
            break;
        }
    }
    fNextArray = nullptr;
}

_c2DArray* _c2DArray::GetArray(const char* name)
{
    // Searches from the newest registration on. A null name is compared as an empty one, which
    // SetName gives to no array.
    for (_c2DArray* a = sArrayList; a; a = a->fNextArray)
        if (a->fName.compare(name ? name : "") == 0) return a;
    return nullptr;
}

void _c2DArray::SetName(const char* name)
{
    // Leaving the list first keeps the array from clashing with its own old name, so setting the
    // same name again does not add a number.
    Unregister();
    const BString given(name ? name : "");
    fName = given;
    // Each try is rebuilt from the requested name, so the numbers do not pile up: with "walls" and
    // "walls0" taken, the result is "walls1". An empty request starts at "0".
    for (int32_t counter = 0; fName.length() == 0 || GetArray(fName.c_str()); ++counter) {
        StackString<16> digits;
        digits.appendNum(counter);
        fName = given;
        fName.append(digits.c_str());
    }
    Register();
}

int64_t _c2DArray::EntryBytes() const
{
    // Without a block the answer is 0 even if the extents are positive, as they are after a failed
    // allocation. Callers rely on this to skip null storage.
    return fData ? ByteCount(fxSize, fySize, fEntrySize) : 0;
}

bool _c2DArray::SetSize(int32_t newxSize, int32_t newySize)
{
    // With equal extents and a block in place the entries stay as they are. Otherwise the old
    // block goes before the new one is requested, so its contents are lost even on failure, and
    // entry or row pointers taken earlier become invalid.
    if (newxSize == fxSize && newySize == fySize && fData) return true;
    if (fData) m_pfnFree(fData);
    fData = nullptr;
    // The extents must be set before the table size is computed, because RowTableBytes reads
    // fxSize. They also stay set when allocation fails, which is how DoStream recognises an array
    // that lacks its block.
    fxSize = newxSize;
    fySize = newySize;
    if (newxSize <= 0 || newySize <= 0) return true;

    const int64_t entries = ByteCount(newxSize, newySize, fEntrySize);
    const auto table = int64_t(RowTableBytes());
    if (entries < 0 || entries + table > std::numeric_limits<int32_t>::max()) return false;
    fData = m_pfnAlloc(uint32_t(entries + table));
    if (!fData) return false;
    auto* const rows = static_cast<uint8_t**>(fData);
    const size_t rowBytes = size_t(newySize) * size_t(fEntrySize);
    // Row 0 starts right after the table and each later row follows with no gap. With 8-byte
    // pointers, a 64 × 64 array of 2-byte entries has a 512-byte table and rows 128 bytes apart.
    rows[0] = static_cast<uint8_t*>(fData) + table;
    for (int32_t x = 1; x < newxSize; ++x) rows[x] = rows[x - 1] + rowBytes;
    return true;
}

void _c2DArray::ClearBytes(uint8_t fill)
{
    if (const int64_t n = EntryBytes(); n > 0) std::memset(Entries(), fill, size_t(n));
}

void _c2DArray::CopyFrom(const _c2DArray& other)
{
    if (other.fEntrySize != fEntrySize || other.fxSize != fxSize || other.fySize != fySize) return;
    const int64_t n = EntryBytes();
    // Only the entries are copied. The row table holds addresses inside its own block, so copying
    // it would point this array at the other one's storage. The byte count check covers an array
    // of equal extents but no block.
    if (n > 0 && other.EntryBytes() == n) std::memcpy(Entries(), other.Entries(), size_t(n));
}

void _c2DArray::SwapStoredOrder()
{
    if constexpr (std::endian::native == std::endian::big) return;
    if (fStoredUnit <= 1) return;
    uint8_t* const bytes = Entries();
    const int64_t n = EntryBytes();
    // Reverses each number in place: with a unit of 2, the bytes 34 12 become 12 34.
    for (int64_t i = 0; i + fStoredUnit <= n; i += fStoredUnit) std::reverse(bytes + i, bytes + i + fStoredUnit);
}

bool _c2DArray::HeaderFits(const ReconBuffer* r, int32_t x, int32_t y, int32_t entrySize, bool packed) const
{
    // Runs before SetSize, so a refused header leaves the present entries untouched and causes no
    // allocation. For packed data with 6 bytes left the bound is 6 / 3 × 32767 = 65534 bytes.
    if (x < 0 || y < 0 || entrySize != fEntrySize) return false;
    const int64_t needed = ByteCount(x, y, entrySize);
    if (needed < 0) return false;
    // A compressed stream may give a byte for as little as one bit.
    const int64_t bytesLeft = r->BitsLeft() / (r->IsCompressionEnabled() ? 1 : 8);
    // The most a packet gives for the least it takes: a run, two header
    // bytes and a data byte for 0x7FFF.
    const int64_t most = packed ? bytesLeft / 3 * kMaxPacket : bytesLeft;
    return needed <= most;
}

void _c2DArray::WritePackets(ReconBuffer* r)
{
    uint8_t* const bytes = Entries();
    const int64_t total = EntryBytes();
    for (int64_t p = 0; p < total;) {
        // The first stretch of kMinRun equal bytes from p on, looking no
        // further than one literal packet reaches.
        int64_t runStart = p;
        int64_t runLength = 0;
        // Stretches shorter than kMinRun are stepped over and join the literal. A run packet takes
        // 4 bytes with its pad, so shorter stretches gain little or nothing. Three differing bytes
        // and then ten equal ones become header 0x0003 with 3 bytes and a pad, then header 0x800A
        // with one value and a pad.
        while (runStart < total && runStart - p < kMaxPacket) {
            runLength = EqualRun(bytes, runStart, total - runStart);
            if (runLength >= kMinRun) break;
            runStart += runLength;
        }
        int16_t header = 0;
        if (runStart == p && runLength >= kMinRun) {
            const int64_t n = std::min<int64_t>(runLength, kMaxPacket);
            header = int16_t(kRunBit | uint16_t(n));
            int8_t value = int8_t(bytes[p]);
            r->Recon16(&header, 1);
            r->Recon8(&value, 1);
            p += n;
        } else {
            // The scan can step past the limit by a few bytes, since its last short stretch is
            // added whole. The cap keeps the count in 15 bits, and the remainder starts the next
            // packet.
            const int64_t n = std::min<int64_t>(runStart - p, kMaxPacket);
            header = int16_t(n);
            r->Recon16(&header, 1);
            r->Recon8(reinterpret_cast<int8_t*>(bytes + p), int32_t(n));
            p += n;
        }
        PadToEven(r);
    }
}

bool _c2DArray::ReadPackets(ReconBuffer* r)
{
    uint8_t* const bytes = Entries();
    const int64_t total = EntryBytes();
    for (int64_t filled = 0; filled < total;) {
        int16_t header = 0;
        r->Recon16(&header, 1);
        const int64_t n = uint16_t(header) & kMaxPacket;
        // The count is checked against the room left before anything is stored, so a packet cannot
        // write past the block. Packets must meet the end of the entries exactly.
        if (r->Failed() || n > total - filled) return false;
        if ((uint16_t(header) & kRunBit) != 0) {
            int8_t value = 0;
            r->Recon8(&value, 1);
            std::memset(bytes + filled, uint8_t(value), size_t(n));
        } else {
            r->Recon8(reinterpret_cast<int8_t*>(bytes + filled), int32_t(n));
        }
        PadToEven(r);
        if (r->Failed()) return false;
        filled += n;
    }
    return true;
}

bool _c2DArray::DoStream(ReconBuffer* r, bool compress)
{
    // The 16 header bytes are marker, reserved, x, y, entry size and packing, in that order. The
    // zero marker matters: ReadFromDisk tells this layout from the older one by it. On reading,
    // the Recon calls replace these starting values.
    int16_t marker = 0;
    int16_t reserved = 0;
    int32_t x = fxSize;
    int32_t y = fySize;
    int32_t entrySize = fEntrySize;
    int32_t packed = compress ? 1 : 0;
    r->Recon16(&marker, 1);
    r->Recon16(&reserved, 1);
    r->Recon32(&x, 1);
    r->Recon32(&y, 1);
    r->Recon32(&entrySize, 1);
    r->Recon32(&packed, 1);

    const bool reading = r->IsReading();
    const bool fits = !reading || (HeaderFits(r, x, y, entrySize, packed != 0) && SetSize(x, y));
    // Extents whose block could not be had have no entries to give.
    if (!fits || (!fData && ByteCount(fxSize, fySize, fEntrySize) != 0)) {
        r->SetFailed();
        return false;
    }
    // Writing turns the live entries to stored order in place, and the swap after the transfer
    // turns them back. An early return between the two would leave the array in the wrong order.
    // Reading needs only the second swap.
    if (!reading) SwapStoredOrder();
    bool ok = true;
    if (packed == 0) r->Recon8(reinterpret_cast<int8_t*>(Entries()), int32_t(EntryBytes()));
    else if (reading) ok = ReadPackets(r);
    else WritePackets(r);
    SwapStoredOrder();
    if (!ok) r->SetFailed();
    return !r->Failed();
}

int32_t _c2DArray::ReadOldLayout(const uint8_t* bytes, uint32_t size)
{
    if (size < kOldHeader) return -1;
    const auto entrySize = int16_t(LoadBE16(bytes));
    const auto x = int16_t(LoadBE16(bytes + 2));
    const auto y = int16_t(LoadBE16(bytes + 4));
    // The 16-bit fields are signed, so stored values from 0x8000 up count as negative and are
    // refused.
    if (entrySize != fEntrySize || x < 0 || y < 0) return -1;
    // The table of x words after the header is not used.
    const int64_t entries = ByteCount(x, y, entrySize);
    // The table has 4 bytes per row whatever the host's pointer size. For x = 4, y = 3 and 2-byte
    // entries, the entries start at 8 + 16 = 24 and the resource needs 48 bytes.
    const int64_t start = int64_t(kOldHeader) + 4 * int64_t(x);
    if (start + entries > int64_t(size)) return -1;
    if (!SetSize(x, y)) return -1;
    if (entries > 0) std::memcpy(Entries(), bytes + start, size_t(entries));
    SwapStoredOrder();
    return 0;
}

int32_t _c2DArray::ReadFromDisk(iResFile* pFile, int32_t type, int16_t id, iResFile::Swizzler swizzler)
{
    sCurEntrySwizzle = swizzler;
    // The array's own swizzler: the resource is read as it is stored.
    Memory::HandleNode* const h = pFile->GetByID(type, id, [](void*, uint32_t) {});
    if (!h) {
        const int32_t error = pFile->GetError();
        return error != 0 ? error : kResErrNoSuchResource;
    }
    auto* const bytes = static_cast<uint8_t*>(Memory::HLock(h));
    const uint32_t size = Memory::HGetSize(h);
    int32_t result = 0;
    // The older layout begins with its entry size, which is not zero for a usable array, while
    // DoStream writes a zero word there. A resource too short for that word goes to DoStream.
    if (size >= 2 && LoadBE16(bytes) != 0) {
        result = ReadOldLayout(bytes, size);
    } else {
        ReconBuffer r(bytes, int32_t(std::min<uint32_t>(size, std::numeric_limits<int32_t>::max())),
                      ReconBuffer::kReading, false);
        result = DoStream(&r, false) ? 0 : -1;
    }
    // Both layouts are read through the locked pointer, so the paths meet here instead of
    // returning early with the handle still locked.
    Memory::HUnlock(h);
    return result;
}

int32_t _c2DArray::WriteToDisk(iResFile* pFile, int32_t rType, int16_t id, bool enableCompression)
{
    const int64_t entries = ByteCount(fxSize, fySize, fEntrySize);
    if (entries < 0 || entries > std::numeric_limits<int32_t>::max() - 64) return kResErrNoCompactionMemory;
    // The 64 extra bytes take the 16-byte header and leave 48 for the headers and pads of literal
    // packets. Runs need no allowance, since 4 bytes stand for at least 8.
    Memory::HandleNode* const h = Memory::HAlloc_nodbg(int32_t(entries + 64));
    if (!h) return kResErrNoCompactionMemory;
    ReconBuffer r(Memory::HLock(h), int32_t(Memory::HGetSize(h)), ReconBuffer::kWriting, false);
    const bool streamed = DoStream(&r, enableCompression);
    Memory::HUnlock(h);
    if (!streamed) {
        Memory::HFree(h);
        return -1;
    }
    // A refused shrink leaves the handle longer, its tail zero: still readable.
    Memory::HSetSize_nodbg(h, r.GetPosition());

    const StackString<64> name(fName.c_str());
    pFile->Add(h, rType, id, name, false);
    if (const int32_t error = pFile->GetError(); error != 0) {
        // A handle the file did not accept is still owned here and must be freed. After a
        // successful Add it is left to the file, even if Write then reports an error.
        Memory::HFree(h);
        return error;
    }
    pFile->Write(h);
    return pFile->GetError();
}
