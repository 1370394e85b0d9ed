// Builds dataset archive entries ('DTST') from the stored record the reader
// uses: the 64 skipped bytes (zero), the member count, then each member's
// record, its extra bytes and its own entry, as its kind's writer made it.
// Used by the dataset tests, the fuzz target's seeds and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct DatasetMember {
    std::string kind;             // 1 to 31 bytes, no NUL
    std::string name;             // the member's id is CalcResourceId(name)...
    std::vector<uint8_t> entry;   // its whole entry, D bytes
    std::vector<uint8_t> extra;   // E bytes the reader skips
    uint32_t fixedId = 0;         // ...unless this is not 0
};

WriteStatus BuildDatasetPayload(const std::vector<DatasetMember>& members, std::vector<uint8_t>& payload);
// The data header ('DTST', version 10, the name), then the payload.
WriteStatus BuildDatasetEntry(const std::string& name, const std::vector<DatasetMember>& members,
                              std::vector<uint8_t>& entry);
