/*
 * Keeps the callers' pointers, not copies of their texts, in one list that is built on first use.
 */
#include "target/game/simulator/utility/StandInLog.h"

namespace {

std::vector<const char*>& Entries()
{
    static std::vector<const char*> entries;
    return entries;
}

}  // namespace

void StandInLog(const char* event)
{
    Entries().push_back(event);
}

const std::vector<const char*>& StandInLogEntries()
{
    return Entries();
}

void ResetStandInLogForTest()
{
    Entries().clear();
}
