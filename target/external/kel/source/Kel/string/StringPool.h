// The string pool: the 178 predeclared names (addressed by StringCode, each
// with its hash cached at start-up), the interning table that gives equal
// string constants of every loaded movie one shared string value, and the
// list of recycled string values. A value's collector-root count doubles as
// its intern count; at 63 it stays interned for good.
#pragma once

#include "target/external/kel/source/Kel/ov/string/OvStringC.h"
#include "target/external/kel/source/Kel/string/StringCode.h"

#include <cstdint>

class KelString;

class StringPool {
public:
    // Fills the predeclared names and makes the buckets, all empty. Runs at
    // start-up before the deferred-release vector exists.
    static void Initialize(int poolSize);
    static const OvStringC& GetString(StringCode code) { return saConstant[code]; }
    // The interned value for text (case matters), one use more.
    static KelString* GetFromPool(const char* text);
    // One use less; the last use unlinks the value and drops the pool's reference.
    static void RemoveFromPool(KelString* value);
    // Frees every recycled string value.
    static void ClearTemporaryPool();
    // Releases every interned value and the predeclared names.
    static void Teardown();

    static OvStringC saConstant[SC_LAST];
    static KelString** spPool;
    static int32_t spPoolSize;
    static KelString* spFirstFree;
};
