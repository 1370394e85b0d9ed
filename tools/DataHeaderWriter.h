// Writes an `EDataHeader` in front of a payload, making the bytes of an
// archive entry for a kind whose reader opens with that header. Used by the
// resource-tree builds of the tests and of the demo data set.
//
// The name is stored with its terminating NUL, counted in the name length, so
// the name the reader keeps is a terminated text; an empty name is stored as
// a name length of 0 and no bytes. The size word is the payload's byte count.
#pragma once

#include "common/base/core/ByteStream.h"
#include "tools/WriteStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DataHeaderFields {
    uint32_t version = 0;
    uint32_t signature = 0;  // DataSignature("MODL") and kin
    uint32_t reserved = 0;   // carried by the reader unread
    std::string name;
};

// Appends the header of a payload of dataSize bytes. Refuses a name holding a
// NUL (the reader's copy would end early) and sizes beyond 32 bits; nothing is
// written then.
WriteStatus WriteDataHeader(EByteWriter& out, const DataHeaderFields& header, size_t dataSize);

// The header followed by the payload: one whole archive entry.
WriteStatus BuildDataEntry(const DataHeaderFields& header, const std::vector<uint8_t>& payload,
                           std::vector<uint8_t>& entry);
