// ERBinary: an opaque block of bytes with its size, read from a binary
// archive entry ('BINR'), for data the game parses itself (hut recipes and
// the like). The object lives in MainHeap, the block in the binary
// manager's heap, 8-aligned.
#pragma once

#include "common/engine/resource/Resource.h"

#include <cstdint>

class ERBinary : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERBinary)

public:
    ERBinary() = default;
    ~ERBinary() override { Deallocate(); }

    using EResource::Load;
    // Frees any block, then reads the entry of size bytes at the file's
    // position. False, leaving no block and size 0, for a refused entry: a
    // header that does not match or runs past the entry, a short read or no
    // memory. An empty payload gives no block and size 0.
    bool Load(EFile& file, uint32_t size);
    // Frees the block; size 0.
    void Deallocate();

    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetDataSize() const { return m_dataSize; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_dataSize = 0;
};
