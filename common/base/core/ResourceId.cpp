/*
 * Turns a resource name into its checksum id, answering 0 for a null or "undefined" name.
 */
#include "common/base/core/ResourceId.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/EChecksum.h"

namespace {

bool IsUndefined(const char* name)
{
    const char* expected = "undefined";
    for (; *expected != '\0'; ++name, ++expected) {
        if (AsciiToLower(*name) != *expected) return false;
    }
    // The name must end here too, so "undefined2" is treated as an ordinary name.
    return *name == '\0';
}

}  // namespace

uint32_t CalcResourceId(const char* name)
{
    if (name == nullptr || IsUndefined(name)) return 0;
    return EChecksum::ComputeSymbol(name, 0);
}
