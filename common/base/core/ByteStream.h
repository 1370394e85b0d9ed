// EByteReader reads stored values from a block it never leaves; EByteWriter
// builds stored bytes. Every file format of the system, and every writer in
// tools/, reads and writes through these, so byte order and bounds are handled
// in one place.
//
// A reader that is asked for more bytes than remain delivers zeros, stays where
// it was and remembers the short read: a parser can read a whole header and
// check Ok() once.
#pragma once

#include "common/base/core/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class EByteReader {
public:
    EByteReader(const void* data, size_t size) : m_pData(static_cast<const uint8_t*>(data)), m_nSize(data ? size : 0) {}

    size_t Size() const { return m_nSize; }
    size_t Tell() const { return m_nPos; }
    size_t Remaining() const { return m_nSize - m_nPos; }
    bool Ok() const { return !m_bShort; }
    bool Has(size_t n) const { return n <= Remaining(); }
    const uint8_t* Data() const { return m_pData; }

    // Moves to an absolute position; a position past the end is a short read.
    bool Seek(size_t pos)
    {
        if (pos > m_nSize) return Fail();
        m_nPos = pos;
        return true;
    }
    bool Skip(size_t n) { return Take(n) != nullptr || n == 0; }

    // The next n bytes, or null (and a short read) when fewer remain.
    const uint8_t* Take(size_t n)
    {
        if (!Has(n)) {
            Fail();
            return nullptr;
        }
        const uint8_t* p = m_pData + m_nPos;
        m_nPos += n;
        return p;
    }

    bool ReadBytes(void* out, size_t n)
    {
        const uint8_t* p = Take(n);
        if (!p) {
            if (n) std::memset(out, 0, n);
            return false;
        }
        if (n) std::memcpy(out, p, n);
        return true;
    }

    bool ReadU8(uint8_t& v) { return Read(v, 1, LoadU8); }
    bool ReadBE16(uint16_t& v) { return Read(v, 2, LoadBE16); }
    bool ReadBE32(uint32_t& v) { return Read(v, 4, LoadBE32); }
    bool ReadBE64(uint64_t& v) { return Read(v, 8, LoadBE64); }
    bool ReadLE16(uint16_t& v) { return Read(v, 2, LoadLE16); }
    bool ReadLE32(uint32_t& v) { return Read(v, 4, LoadLE32); }
    bool ReadLE64(uint64_t& v) { return Read(v, 8, LoadLE64); }
    bool ReadBEF32(float& v) { return Read(v, 4, LoadBEF32); }
    bool ReadBEF64(double& v) { return Read(v, 8, LoadBEF64); }
    bool ReadLEF32(float& v) { return Read(v, 4, LoadLEF32); }
    bool ReadLEF64(double& v) { return Read(v, 8, LoadLEF64); }

private:
    bool Fail()
    {
        m_bShort = true;
        return false;
    }

    template <typename T, typename Load>
    bool Read(T& v, size_t n, Load load)
    {
        const uint8_t* p = Take(n);
        v = p ? load(p) : T{};
        return p != nullptr;
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    bool m_bShort = false;
};

class EByteWriter {
public:
    size_t Tell() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

    void PutBytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void PutZeros(size_t n) { m_bytes.resize(m_bytes.size() + n, 0); }
    // Zero-pads to a multiple of alignment (a power of two or any positive count).
    void AlignTo(size_t alignment)
    {
        if (alignment > 1 && m_bytes.size() % alignment) PutZeros(alignment - m_bytes.size() % alignment);
    }

    void PutU8(uint8_t v) { m_bytes.push_back(v); }
    void PutBE16(uint16_t v) { Put(v, 2, StoreBE16); }
    void PutBE32(uint32_t v) { Put(v, 4, StoreBE32); }
    void PutBE64(uint64_t v) { Put(v, 8, StoreBE64); }
    void PutLE16(uint16_t v) { Put(v, 2, StoreLE16); }
    void PutLE32(uint32_t v) { Put(v, 4, StoreLE32); }
    void PutLE64(uint64_t v) { Put(v, 8, StoreLE64); }
    void PutBEF32(float v) { Put(v, 4, StoreBEF32); }
    void PutBEF64(double v) { Put(v, 8, StoreBEF64); }
    void PutLEF32(float v) { Put(v, 4, StoreLEF32); }
    void PutLEF64(double v) { Put(v, 8, StoreLEF64); }

    // Back-patches a value written earlier (a size or an offset known only later).
    bool PatchBE32(size_t pos, uint32_t v) { return Patch(pos, v, 4, StoreBE32); }
    bool PatchLE32(size_t pos, uint32_t v) { return Patch(pos, v, 4, StoreLE32); }
    bool PatchBE16(size_t pos, uint16_t v) { return Patch(pos, v, 2, StoreBE16); }
    bool PatchLE16(size_t pos, uint16_t v) { return Patch(pos, v, 2, StoreLE16); }

private:
    template <typename T, typename Store>
    void Put(T v, size_t n, Store store)
    {
        m_bytes.resize(m_bytes.size() + n);
        store(m_bytes.data() + m_bytes.size() - n, v);
    }

    template <typename T, typename Store>
    bool Patch(size_t pos, T v, size_t n, Store store)
    {
        if (pos > m_bytes.size() || n > m_bytes.size() - pos) return false;
        store(m_bytes.data() + pos, v);
        return true;
    }

    std::vector<uint8_t> m_bytes;
};
