/*
 * Keeps one counted entry per record in an array sorted by OrderKey. Finding, adding and releasing
 * a file each rely on the binary search in Locate, so an insertion or removal has to leave the
 * array in that order.
 */
#include "target/game/simulator/qdata/FileList.h"

#include "platform/os/OSMemory.h"
#include "target/game/simulator/qdata/iResFile.h"

namespace {

// Quick-data rows lie in the memory window, where their offsets order them
// as the image lays them out; anything else sorts after them.
uint64_t OrderKey(ResFile record)
{
    const uint8_t* const p = record.Bytes();
    if (p && OSIsInWindow(p)) return OSWindowOffset(p);
    return (uint64_t(1) << 32) + reinterpret_cast<uintptr_t>(p);
}

}  // namespace

int32_t FileList::Locate(ResFile record) const
{
    const uint64_t key = OrderKey(record);
    int32_t lo = 0;
    int32_t hi = fFiles.GetSize();
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint64_t midKey = OrderKey(fFiles[mid].record);
        if (midKey == key) return mid;
        if (midKey < key) lo = mid + 1;
        else hi = mid;
    }
    // Negative even for slot 0: ~0 is -1, so a result of 0 or more means found, and a second ~
    // gives the slot back.
    return ~lo;
}

iResFile* FileList::Find(ResFile record) const
{
    const int32_t at = Locate(record);
    return at >= 0 ? fFiles[at].rec.file : nullptr;
}

bool FileList::AddRef(iResFile* file)
{
    if (!file) return false;
    const ResFile record = file->GetResFileData();
    const int32_t at = Locate(record);
    if (at >= 0) {
        // The file registered first stays; only the count goes up.
        ++fFiles[at].rec.usecount;
        return true;
    }
    const Entry entry{record, {1, file}};
    const int32_t before = fFiles.GetSize();
    fFiles.Insert(&entry, ~at, 1);
    // An array that did not grow means the insertion failed.
    return fFiles.GetSize() == before + 1;
}

bool FileList::ReleaseRef(iResFile* file)
{
    if (!file) return false;
    const int32_t at = Locate(file->GetResFileData());
    if (at < 0 || fFiles[at].rec.file != file) return false;
    if (--fFiles[at].rec.usecount > 0) return false;
    const int32_t last = fFiles.GetSize() - 1;
    // Closes the gap by shifting, which keeps the order Locate searches by.
    for (int32_t i = at; i < last; ++i) fFiles[i] = fFiles[i + 1];
    fFiles.SetSize(last, fFiles.GetAllocSize());
    return true;
}
