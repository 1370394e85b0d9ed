// _c2DArray: the storage of the simulator's named two-dimensional arrays,
// the lot's tile maps. One block holds a table of x row pointers and then x
// rows of y entries of a fixed size; entry (x, y) is entry y of row x, and
// all entries form one run of bytes. Every live array is in a registry under
// a unique name. Arrays are saved as a header and their entries, raw or
// run-length packed, through the save stream, and read back from that form
// or from an older raw layout. c2DArray<T> types the entries.
//
// Entries are kept in host order; entries wider than a byte are stored
// big-endian, as the console's raw bytes were.
#pragma once

#include "target/game/simulator/qdata/iResFile.h"
#include "target/game/simulator/utility/BString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ReconBuffer;

class _c2DArray {
public:
    using AllocFn = void* (*)(uint32_t size);
    using FreeFn = void (*)(void* p);

    // Registers under a unique name made from name, sizes and zero-fills.
    // storedUnit is the width of the numbers the entries are made of (1 for
    // bytes and byte records).
    _c2DArray(int32_t entrySize, int32_t xSize, int32_t ySize, const char* name, int32_t storedUnit = 1);
    ~_c2DArray();
    _c2DArray(const _c2DArray&) = delete;
    _c2DArray& operator=(const _c2DArray&) = delete;

    int32_t GetXSize() const { return fxSize; }
    int32_t GetYSize() const { return fySize; }
    int32_t GetEntrySize() const { return fEntrySize; }
    const BString& GetName() const { return fName; }
    static AllocFn GetAllocFn() { return m_pfnAlloc; }
    static FreeFn GetFreeFn() { return m_pfnFree; }

    // Replaces the block (entries not cleared). An extent of 0 or below
    // leaves no storage and succeeds; false when the block cannot be had.
    bool SetSize(int32_t newxSize, int32_t newySize);
    void ClearBytes(uint8_t fill);
    // Nothing unless entry size and both extents are equal.
    void CopyFrom(const _c2DArray& other);
    // Leaves the registry and comes back under name, or under name followed
    // by the first decimal counter from 0 that no other array has when name
    // is empty or taken.
    void SetName(const char* name);
    // Exact comparison; null when no live array has the name.
    static _c2DArray* GetArray(const char* name);

    // Writing and counting store the header and the entries, packed when
    // compress is set; reading takes the packing from the header. A read
    // fails (false, the stream failed) on extents below 0, an entry size
    // not this array's, entries the stream's bytes cannot hold or (packed)
    // produce, a packet past the entries or the stream, or no block.
    bool DoStream(ReconBuffer* r, bool compress);
    // The resource (type, id) of the file, in either layout: 0; -1 when it
    // cannot be read; the file's error (-98 when it reports none) when the
    // file has no such resource. The swizzler is remembered, not called.
    int32_t ReadFromDisk(iResFile* pFile, int32_t type, int16_t id, iResFile::Swizzler swizzler);
    // Adds the array, named after it, as (rType, id) and writes it: 0, -200
    // when no handle can be had, -1 for extents whose block could not be
    // had, else the file's error.
    int32_t WriteToDisk(iResFile* pFile, int32_t rType, int16_t id, bool enableCompression);

    static iResFile::Swizzler GetCurEntrySwizzle() { return sCurEntrySwizzle; }
    // Forgets every registration and the last swizzler; for test fixtures,
    // with no array alive.
    static void ResetForTest();

    static AllocFn m_pfnAlloc;
    static FreeFn m_pfnFree;

protected:
    // The first entry byte, or null without storage.
    uint8_t* Entries() { return fData ? static_cast<uint8_t*>(fData) + RowTableBytes() : nullptr; }
    const uint8_t* Entries() const { return fData ? static_cast<const uint8_t*>(fData) + RowTableBytes() : nullptr; }
    uint8_t* RowBytes(int32_t x) { return static_cast<uint8_t* const*>(fData)[x]; }
    const uint8_t* RowBytes(int32_t x) const { return static_cast<uint8_t* const*>(fData)[x]; }
    // Entry bytes of the current extents; 0 without any.
    int64_t EntryBytes() const;

private:
    // The row table holds host pointers.
    size_t RowTableBytes() const { return size_t(fxSize) * sizeof(void*); }
    void Register();
    void Unregister();
    // Between host order and the stored big-endian order; its own inverse.
    void SwapStoredOrder();
    // Reading: whether the header read fits this array and the stream.
    bool HeaderFits(const ReconBuffer* r, int32_t x, int32_t y, int32_t entrySize, bool packed) const;
    void WritePackets(ReconBuffer* r);
    bool ReadPackets(ReconBuffer* r);
    int32_t ReadOldLayout(const uint8_t* bytes, uint32_t size);

    _c2DArray* fNextArray = nullptr;
    int32_t fySize = -1;
    int32_t fxSize = -1;
    void* fData = nullptr;
    BString fName;
    int32_t fEntrySize;
    int32_t fStoredUnit;

    static _c2DArray* sArrayList;
    static iResFile::Swizzler sCurEntrySwizzle;
};

template <class T>
class c2DArray : public _c2DArray {
public:
    static_assert(std::is_trivially_copyable_v<T>, "entries are streamed and copied as bytes");

    c2DArray(int32_t xSize, int32_t ySize, const char* name)
        : _c2DArray(int32_t(sizeof(T)), xSize, ySize, name, std::is_arithmetic_v<T> ? int32_t(sizeof(T)) : 1)
    {
    }

    // Every entry becomes value.
    void Clear(const T& value)
    {
        T* const entries = reinterpret_cast<T*>(Entries());
        const int64_t n = EntryBytes() / int64_t(sizeof(T));
        for (int64_t i = 0; i < n; ++i) entries[i] = value;
    }
};
