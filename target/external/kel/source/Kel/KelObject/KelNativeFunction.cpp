#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"

#include <algorithm>
#include <array>

namespace {

// Far more than the runtime's routines; the table is constant-initialised,
// so no start-up order can reach it before it exists.
constexpr uint32_t kMaxRoutines = 1024;
constinit std::array<KelNativeFunction::Entry, kMaxRoutines> gaRoutines = {};
constinit uint32_t gnRoutines = 0;

// The routine's number, registering it when it is new.
uint32_t RegisterRoutine(KelNativeFunction::Entry entry)
{
    const auto end = gaRoutines.begin() + gnRoutines;
    const auto found = std::find(gaRoutines.begin(), end, entry);
    if (found != end) return static_cast<uint32_t>(found - gaRoutines.begin());
    if (gnRoutines == kMaxRoutines) return kMaxRoutines;
    gaRoutines[gnRoutines] = entry;
    return gnRoutines++;
}

}  // namespace

KelNativeFunction::KelNativeFunction(Entry entry) : KelObject(KelVFT_NativeFunction, 8), pFunc(entry)
{
    RegisterRoutine(entry);
}

KelNativeFunction::~KelNativeFunction() = default;

uint32_t KelNativeRoutineNumber(KelNativeFunction::Entry entry)
{
    return RegisterRoutine(entry);
}
