// Builds binary archive entries ('BINR'): the data header, then the block as
// it stands. Used by the binary tests and the demo data set.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

WriteStatus BuildBinaryEntry(const std::string& name, const std::vector<uint8_t>& block, std::vector<uint8_t>& entry);
