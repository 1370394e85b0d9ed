// The object size of each kind of value, from the classes themselves; 0 for
// kinds that have no objects. Walks of pooled values step by these sizes.
#pragma once

#include "target/external/kel/source/Kel/KelValue/KelValueKinds.h"

#include <cstdint>

class KelValue;

extern const uint16_t KelValueSizesByVType[KelVFT_NumVFTs];

// The size of the value's object in bytes.
uint32_t KelGetSizeOfKelValue(const KelValue* value);
