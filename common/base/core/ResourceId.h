// The resource id of a name: the symbol checksum of EChecksum, except that no
// name and the name "undefined" (in any case) are id 0, "no resource". Every
// resource manager's CalcId(name, flag) answers with this; the flag does not
// change the result.
#pragma once

#include <cstdint>

uint32_t CalcResourceId(const char* name);
