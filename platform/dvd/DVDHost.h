// Host side of the disc library: where the disc folder comes from, when
// asynchronous reads report back, and the hooks tests use to watch reads and
// to play drive troubles. The program's start-up and test fixtures call these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder that stands for the disc, taken by the next mount. Without it the
// mount uses the folder named by the environment variable OV_DISC_ROOT.
void DVDSetRootForHost(const char* path);

// Whether the mount of DVDInit succeeded, and why it did not (empty when it
// did). An unmounted disc reports DVD_STATE_NO_DISC and opens nothing.
bool DVDIsMountedForHost();
const std::string& DVDGetMountErrorForHost();

// Runs the callbacks of the asynchronous reads finished so far, in the order
// the reads were issued. Status polls call it; a callback that polls does not
// deliver again, and reads issued by callbacks wait for the next delivery.
void DVDDeliverCompletionsForHost();

// DVDReadPrio for the host's own file layer, which only reads what it
// transfers: the same rules, read log and drive troubles, but where the mount
// maps the whole range, addr is left alone and a success points *bytes at the
// range in the mapping (valid while the file is open); elsewhere the bytes are
// read into addr and a success points *bytes there.
struct DVDFileInfo;
int32_t DVDReadPrioInPlaceForHost(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio,
                                  const uint8_t** bytes);

// What a read that breaks the transfer rules (misaligned buffer or length, a
// closed file, a file already busy) does: stop the program with a message,
// the default, or be refused with a message so a test can watch it.
enum class DVDFaultPolicy { Abort, Refuse };
void DVDSetFaultPolicyForTest(DVDFaultPolicy policy);
uint32_t DVDGetFaultCountForTest();

// Every transfer reaching the disc, recorded from DVDStartReadLogForTest on.
struct DVDReadRecord {
    std::string path;  // the file's key in the disc index
    int32_t offset;
    int32_t length;
    int32_t prio;
};
void DVDStartReadLogForTest();
const std::vector<DVDReadRecord>& DVDGetReadLogForTest();

// Drive troubles: a status reported in place of the real one, and the next
// count transfers failing as a drive error would.
void DVDSetDriveStatusForTest(int32_t status);
void DVDClearDriveStatusForTest();
void DVDFailNextReadsForTest(uint32_t count);

// Forgets the mount, the root, pending callbacks, hooks and settings. Only
// with no disc file open on any thread.
void DVDResetForTest();
