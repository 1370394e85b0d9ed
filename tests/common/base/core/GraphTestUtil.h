// Writing and reading graphs through memory for the graph tests.
#pragma once

#include "common/base/core/ByteStream.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/base/core/StreamOperators.h"

#include <cstdint>
#include <vector>

// The bytes of the graph rooted at root, as a reference outside a graph
// writes them.
inline std::vector<uint8_t> GraphBytes(const EStorable* root)
{
    EMemoryWriteStream out;
    out << root;
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    return bytes;
}

// One reference read from bytes; error tells whether the stream failed.
template <class T = EStorable>
T* ReadGraphBytes(const std::vector<uint8_t>& bytes, bool* error = nullptr, uint32_t* consumed = nullptr)
{
    EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    T* root = nullptr;
    in >> root;
    if (error) *error = in.HasError();
    if (consumed) *consumed = static_cast<uint32_t>(in.GetPos());
    return root;
}

inline void PutGroup(EByteWriter& w, uint32_t key, uint16_t version, uint32_t count)
{
    w.PutBE32(key);
    w.PutBE16(version);
    w.PutBE32(count);
}
