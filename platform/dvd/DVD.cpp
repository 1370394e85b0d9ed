// The disc library's calls over the mounted disc folder. Transfers happen when
// a read is issued, so priorities only matter to the read log; the host lock
// guards the library's settings and is never held across a host read or a
// callback.
#include "platform/dvd/DVD.h"

#include "platform/dvd/DVDCompletion.h"
#include "platform/dvd/DVDHost.h"
#include "platform/dvd/DVDMount.h"
#include "platform/dvd/DVDPath.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Before DVDInit there is neither flag nor mount; afterwards a null mount means no disc, with the
// reason in mountError. Once made, the mount is replaced by nothing but DVDResetForTest, which
// lets Transfer use it after releasing the lock.
struct Disc {
    std::mutex lock;
    std::string root;
    bool initialised = false;
    std::unique_ptr<DVDMount> mount;
    std::string mountError;
    bool autoFatalMessaging = false;
    DVDFaultPolicy faultPolicy = DVDFaultPolicy::Abort;
    uint32_t faultCount = 0;
    bool statusOverridden = false;
    int32_t statusOverride = DVD_STATE_IDLE;
    uint32_t readsToFail = 0;
    bool logging = false;
    std::vector<DVDReadRecord> log;
};

Disc& TheDisc()
{
    static Disc disc;
    return disc;
}

// The open file's mount entry, or -1 when the record is closed or belongs to
// a mount that has since gone. Called with the lock held.
int32_t EntryOf(const Disc& disc, const DVDFileInfo* fileInfo)
{
    // hostEntry is the entry plus one, so a zero-filled record counts as closed and 5 stands for
    // entry 4.
    if (!fileInfo || fileInfo->hostEntry == 0 || !disc.mount) return -1;
    if (fileInfo->hostEntry > disc.mount->Size()) return -1;
    return static_cast<int32_t>(fileInfo->hostEntry - 1);
}

std::string NameOf(const Disc& disc, int32_t entry) { return entry < 0 ? "(closed file)" : disc.mount->At(entry).key; }

// The transfer rule a read breaks, or null.
const char* BrokenRule(int32_t entry, const DVDFileInfo* fileInfo, const void* addr, int32_t length)
{
    // This test has to come first: a null fileInfo arrives here as entry -1, and the last test
    // dereferences it.
    if (entry < 0) return "the file is not open";
    if (reinterpret_cast<uintptr_t>(addr) % DVD_TRANSFER_ALIGNMENT != 0) {
        return "the buffer does not start on a 32-byte boundary";
    }
    // The cast keeps the remainder signed. 64 and 0 pass; 48 leaves 16 and is refused.
    if (length < 0 || length % static_cast<int32_t>(DVD_TRANSFER_ALIGNMENT) != 0) {
        return "the length is not a multiple of 32 bytes";
    }
    // An asynchronous read stays busy until its report is delivered, even though its bytes are
    // already in place.
    if (fileInfo->block.state == DVD_STATE_BUSY) return "the file's last read has not finished";
    return nullptr;
}

// Checks the transfer rules before anything reaches the disc and returns the
// file's entry, or -1 when a rule is broken. A broken rule is the caller's
// fault: the console's library stopped on it in development, so by default
// the host does too.
int32_t CheckRead(const char* call, const DVDFileInfo* fileInfo, const void* addr, int32_t length)
{
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.lock);
    const int32_t entry = EntryOf(disc, fileInfo);
    const char* broken = BrokenRule(entry, fileInfo, addr, length);
    if (!broken) return entry;
    std::fprintf(stderr, "disc: %s of '%s' refused: %s\n", call, NameOf(disc, entry).c_str(), broken);
    // Counted before the policy is applied, so a test that chose Refuse can see the fault
    // afterwards.
    ++disc.faultCount;
    if (disc.faultPolicy == DVDFaultPolicy::Abort) std::abort();
    return -1;
}

// Simulated and real drive failures both end here and look alike to the caller. It takes the lock
// itself, so it must be called without it.
int32_t DriveError(int32_t entry, int32_t offset)
{
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.lock);
    if (disc.autoFatalMessaging) {
        std::fprintf(stderr, "disc: fatal drive error reading '%s' at offset %d\n", disc.mount->At(entry).key.c_str(),
                     offset);
    }
    return DVD_RESULT_FATAL_ERROR;
}

// Notes the transfer in the read log and, unless a test has it fail, reads.
// With view, a range the mount maps whole is pointed at, not copied; the
// rest is read into addr, and view points there.
int32_t Transfer(int32_t entry, void* addr, int32_t length, int32_t offset, int32_t prio,
                 const uint8_t** view = nullptr)
{
    const DVDMount* mount = nullptr;
    bool fail = false;
    {
        Disc& disc = TheDisc();
        std::lock_guard lock(disc.lock);
        mount = disc.mount.get();
        // Logged before the outcome is known, so failed and mapped transfers appear in the log
        // too.
        if (disc.logging) disc.log.push_back({mount->At(entry).key, offset, length, prio});
        fail = disc.readsToFail > 0;
        if (fail) --disc.readsToFail;
    }
    if (fail) return DriveError(entry, offset);
    if (view) {
        // Without a mapping the view is set to addr before the read, so it means something only
        // when the result is a success.
        const uint8_t* const mapped = mount->MappedRange(entry, offset, length);
        *view = mapped ? mapped : static_cast<const uint8_t*>(addr);
        if (mapped) return length;
    }
    switch (mount->Read(entry, addr, length, offset)) {
    case DVDMount::ReadResult::Done: return length;
    // An offset outside the file is the caller's mistake, so it gets the same result but no drive
    // error message.
    case DVDMount::ReadResult::OutsideFile: return DVD_RESULT_FATAL_ERROR;
    case DVDMount::ReadResult::DriveError: break;
    }
    return DriveError(entry, offset);
}

std::string ChosenRoot(const Disc& disc)
{
    // A root set by the program wins over the environment; an empty one counts as not set.
    if (!disc.root.empty()) return disc.root;
    const char* fromEnvironment = std::getenv("OV_DISC_ROOT");
    return fromEnvironment ? fromEnvironment : "";
}

}  // namespace

void DVDInit()
{
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.lock);
    if (disc.initialised) return;
    // Set before the attempt, so a failed mount is not tried again and a root chosen later has no
    // effect until a reset.
    disc.initialised = true;
    const std::string root = ChosenRoot(disc);
    if (root.empty()) {
        disc.mountError = "no disc folder: set one with DVDSetRootForHost or OV_DISC_ROOT";
    } else {
        disc.mount = DVDMount::Build(root, disc.mountError);
    }
    if (!disc.mount) std::fprintf(stderr, "disc: %s\n", disc.mountError.c_str());
}

bool DVDOpen(const char* fileName, DVDFileInfo* fileInfo)
{
    std::string key;
    if (!fileName || !fileInfo || !DVDMakePathKey(fileName, key)) return false;
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.lock);
    if (!disc.mount) return false;
    const int32_t entry = disc.mount->Find(key);
    // Nothing has been written to fileInfo yet, so a failed open leaves the caller's record as it
    // was.
    if (entry < 0 || !disc.mount->OpenHostFile(entry)) return false;
    // A reused record may still have reports queued from its previous file; they would otherwise
    // reach the newly opened one. This takes the completion lock inside the disc lock, so no code
    // may take them in the opposite order.
    DVDDropCompletions(fileInfo);
    *fileInfo = DVDFileInfo{};
    fileInfo->length = disc.mount->At(entry).length;
    fileInfo->hostEntry = static_cast<uint32_t>(entry) + 1;
    return true;
}

bool DVDClose(DVDFileInfo* fileInfo)
{
    if (!fileInfo) return false;
    // Delivery writes the state through the queued pointer, so the reports must go before the
    // caller can discard the record. Closing an already closed record also returns true.
    DVDDropCompletions(fileInfo);
    *fileInfo = DVDFileInfo{};
    return true;
}

namespace {

// Shared by both synchronous reads; a null view asks for a plain copy into addr.
int32_t ReadAndWait(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio,
                    const uint8_t** view)
{
    const int32_t entry = CheckRead("DVDReadPrio", fileInfo, addr, length);
    if (entry < 0) return DVD_RESULT_FATAL_ERROR;
    const int32_t result = Transfer(entry, addr, length, offset, prio, view);
    // No report is queued, so the block gets its final state here. A zero-length read returns 0
    // and counts as success.
    fileInfo->block.state = result >= 0 ? DVD_STATE_IDLE : DVD_STATE_FATAL_ERROR;
    return result;
}

}  // namespace

int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio)
{
    return ReadAndWait(fileInfo, addr, length, offset, prio, nullptr);
}

int32_t DVDReadPrioInPlaceForHost(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio,
                                  const uint8_t** bytes)
{
    return ReadAndWait(fileInfo, addr, length, offset, prio, bytes);
}

bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t prio)
{
    const int32_t entry = CheckRead("DVDReadAsyncPrio", fileInfo, addr, length);
    if (entry < 0) return false;
    // The transfer runs to its end before the block is marked busy. A drive failure still returns
    // true and reaches the caller as the callback's result; false means only that a rule was
    // broken.
    DVDQueueCompletion(fileInfo, Transfer(entry, addr, length, offset, prio), callback);
    return true;
}

int32_t DVDGetDriveStatus()
{
    // Delivered before the lock is taken, because a callback may open or read files and the mutex
    // cannot be locked twice by one thread.
    DVDDeliverCompletionsForHost();
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.lock);
    // A test's status comes before the missing disc, and that before busy. Before DVDInit a
    // missing mount is not reported as no disc.
    if (disc.statusOverridden) return disc.statusOverride;
    if (disc.initialised && !disc.mount) return DVD_STATE_NO_DISC;
    // Still busy after a delivery when a callback issued a new read, or when this poll itself
    // comes from a callback with more reports queued.
    return DVDHasPendingCompletions() ? DVD_STATE_BUSY : DVD_STATE_IDLE;
}

int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block)
{
    if (!block) return DVD_STATE_FATAL_ERROR;
    // Delivering here lets a loop that only polls this block see it leave the busy state.
    DVDDeliverCompletionsForHost();
    return block->state;
}

void DVDSetAutoFatalMessaging(bool enable)
{
    std::lock_guard lock(TheDisc().lock);
    TheDisc().autoFatalMessaging = enable;
}

void DVDSetRootForHost(const char* path)
{
    std::lock_guard lock(TheDisc().lock);
    // Null clears the choice, so the next mount falls back to the environment variable.
    TheDisc().root = path ? path : "";
}

bool DVDIsMountedForHost()
{
    std::lock_guard lock(TheDisc().lock);
    return TheDisc().mount != nullptr;
}

const std::string& DVDGetMountErrorForHost()
{
    std::lock_guard lock(TheDisc().lock);
    return TheDisc().mountError;
}

void DVDSetFaultPolicyForTest(DVDFaultPolicy policy)
{
    std::lock_guard lock(TheDisc().lock);
    TheDisc().faultPolicy = policy;
}

uint32_t DVDGetFaultCountForTest()
{
    std::lock_guard lock(TheDisc().lock);
    return TheDisc().faultCount;
}

void DVDStartReadLogForTest()
{
    std::lock_guard lock(TheDisc().lock);
    // Starting again discards the earlier records; logging then stays on until DVDResetForTest.
    TheDisc().logging = true;
    TheDisc().log.clear();
}

const std::vector<DVDReadRecord>& DVDGetReadLogForTest()
{
    std::lock_guard lock(TheDisc().lock);
    // The reference outlives the lock, and a logged transfer may move the records, so read it
    // while no transfer runs.
    return TheDisc().log;
}

void DVDSetDriveStatusForTest(int32_t status)
{
    std::lock_guard lock(TheDisc().lock);
    TheDisc().statusOverridden = true;
    TheDisc().statusOverride = status;
}

void DVDClearDriveStatusForTest()
{
    std::lock_guard lock(TheDisc().lock);
    TheDisc().statusOverridden = false;
}

void DVDFailNextReadsForTest(uint32_t count)
{
    std::lock_guard lock(TheDisc().lock);
    // Replaces what is left of an earlier count rather than adding to it; 0 cancels it.
    TheDisc().readsToFail = count;
}

void DVDResetForTest()
{
    // Queued reports point at the callers' records, so they are forgotten before the mount goes.
    DVDClearCompletionsForTest();
    Disc& disc = TheDisc();
    std::lock_guard lock(disc.lock);
    disc.root.clear();
    disc.initialised = false;
    disc.mount.reset();
    disc.mountError.clear();
    disc.autoFatalMessaging = false;
    disc.faultPolicy = DVDFaultPolicy::Abort;
    disc.faultCount = 0;
    disc.statusOverridden = false;
    disc.readsToFail = 0;
    disc.logging = false;
    disc.log.clear();
}
