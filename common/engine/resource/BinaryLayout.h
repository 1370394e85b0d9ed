// The binary archive entry ('BINR'), for the reader (Binary.h) and the
// writer in tools/: a data header whose payload is the block, as it stands.
#pragma once

#include "common/base/core/ByteOrder.h"

#include <cstdint>

constexpr uint32_t kBinarySignature = MakeFourCC('B', 'I', 'N', 'R');
constexpr uint32_t kBinaryVersion = 6;
