/*
 * Looks archive names up in a fixed table of slots, and changes the thread's priority only once
 * the disk is initialised and the thread exists.
 */
#include "common/engine/core/HDDThread.h"

#include "common/base/core/CharClass.h"
#include "common/base/ngc/ENgcFileSystem.h"

HDDThread g_hddThread;

namespace {

bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        if (AsciiToLower(*a) != AsciiToLower(*b)) return false;
    }
    // True only if both names ended together: "abc" against "abcd" stops at 0 against 'd'.
    return *a == *b;
}

}  // namespace

bool HDDThread::ArcIsCurrent(const char* name) const
{
    if (!name) return false;
    for (const ArchiveSlot& slot : m_archives) {
        if (slot.name[0] != '\0' && SameNameNoCase(slot.name, name)) return slot.current;
    }
    return false;
}

void HDDThread::SetPriorityHigh()
{
    if (UlmFileSys().HDDInitialized() && GetThreadId()) SetPriority(kHighPriority);
}

void HDDThread::SetPriorityLow()
{
    if (UlmFileSys().HDDInitialized() && GetThreadId()) SetPriority(kLowPriority);
}
