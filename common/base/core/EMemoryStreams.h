// The memory streams: EMemoryReadStream reads a caller's buffer,
// EMemoryBufferWriteStream writes into one, and EMemoryWriteStream grows in
// 4,096-byte blocks from the main heap. The graph writer collects object
// bodies in the growable one and patches their references in place;
// EStorable::CreateCopy writes a graph to one and reads it back.
//
// The fixed-buffer streams know their buffer's size and never pass it: a
// read or write that reaches the end moves what fits.
#pragma once

#include "common/base/core/EStream.h"

#include <cstdint>
#include <vector>

class EMemoryReadStream : public EStream {
public:
    EMemoryReadStream(const void* data, uint32_t size) : m_pData(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

    int GetPos() const override { return static_cast<int>(m_pos); }
    // A null buffer reads nothing and returns 0.
    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    uint32_t GetBytesLeft() const override { return m_size - m_pos; }

private:
    const uint8_t* m_pData;
    uint32_t m_size;
    uint32_t m_pos = 0;
};

class EMemoryBufferWriteStream : public EStream {
public:
    EMemoryBufferWriteStream(void* data, uint32_t size) : m_pData(static_cast<uint8_t*>(data)), m_size(data ? size : 0) {}

    int GetPos() const override { return static_cast<int>(m_pos); }
    int Read(void*, int) override { return 0; }
    int Write(const void* data, int count) override;

private:
    uint8_t* m_pData;
    uint32_t m_size;
    uint32_t m_pos = 0;
};

class EMemoryWriteStream : public EStream {
public:
    static constexpr uint32_t kBlockSize = 4096;

    EMemoryWriteStream() = default;
    ~EMemoryWriteStream() override;

    int GetPos() const override { return static_cast<int>(m_pos); }
    int Read(void*, int) override { return 0; }
    // Returns count, or the bytes placed before a block could not be had.
    int Write(const void* data, int count) override;

    uint32_t GetLength() const { return m_pos; }
    // Overwrites count bytes already written at pos; false when they are not
    // all inside what was written.
    bool Patch(uint32_t pos, const void* data, uint32_t count);
    // Copies count written bytes from pos out to memory or to another stream.
    bool CopyOut(void* out, uint32_t pos, uint32_t count) const;
    bool CopyTo(EStream& target, uint32_t pos, uint32_t count) const;

private:
    bool Holds(uint32_t pos, uint32_t count) const { return pos <= m_pos && count <= m_pos - pos; }
    // Calls piece(block bytes, length) for each block-sized run of [pos, pos + count).
    template <class Piece>
    bool ForEachPiece(uint32_t pos, uint32_t count, Piece piece) const;

    uint32_t m_pos = 0;
    std::vector<uint8_t*> m_blocks;
};
