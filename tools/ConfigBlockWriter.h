// Writes the 8,192-byte configuration block of an options record with any
// save version the game has read (9 to 13), through the block's one
// declaration and the record's own stream, so tests can hand the game blocks
// of older builds and blocks with values no options screen would store.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

class OptionsRecon;

inline constexpr int32_t kConfigBlockOldestVersion = 9;

WriteStatus BuildConfigBlock(const OptionsRecon& options, int32_t version, std::vector<uint8_t>& out);
