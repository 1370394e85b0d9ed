// The console's disc library on the host: the disc is a folder, read-only.
//
// Files are opened by path into a caller-owned `DVDFileInfo` and read whole
// 32-byte blocks at a time, synchronously or with a completion callback. The
// console file layer, the start-up probe, the disc-error checks and the music
// and movie readers call these; host set-up and test hooks are in DVDHost.h.
#pragma once

#include <cstdint>

// Drive and command-block states. A command block reports the state of its
// latest transfer with the same numbers (idle once it has finished well).
enum : int32_t {
    DVD_STATE_FATAL_ERROR = -1,
    DVD_STATE_IDLE = 0,
    DVD_STATE_BUSY = 1,
    DVD_STATE_WAITING = 2,
    DVD_STATE_COVER_CLOSED = 3,
    DVD_STATE_NO_DISC = 4,
    DVD_STATE_COVER_OPEN = 5,
    DVD_STATE_WRONG_DISC = 6,
    DVD_STATE_MOTOR_STOPPED = 7,
    DVD_STATE_PAUSING = 8,
    DVD_STATE_IGNORED = 9,
    DVD_STATE_CANCELED = 10,
    DVD_STATE_RETRY = 11,
};

// A failed transfer hands this to its caller instead of a byte count.
constexpr int32_t DVD_RESULT_FATAL_ERROR = -1;

// Disc buffers start on this boundary and every transfer is a whole number of
// these bytes, as the disc hardware required.
constexpr uint32_t DVD_TRANSFER_ALIGNMENT = 32;

// One outstanding command and its state.
struct DVDCommandBlock {
    int32_t state;  // a DVD_STATE_ value
};

struct DVDFileInfo;

// Called when an asynchronous read has finished: the byte count, or
// DVD_RESULT_FATAL_ERROR; the block already holds its final state.
using DVDCallback = void (*)(int32_t result, DVDFileInfo* fileInfo);

// An open disc file. The caller owns the record; a zero-filled record is
// a closed file.
struct DVDFileInfo {
    DVDCommandBlock block;  // the state of the file's latest transfer
    uint32_t length;        // the file's length in bytes
    uint32_t hostEntry;     // the file's place in the disc index plus one; 0 when closed
};

// Mounts the disc folder on the first call; later calls keep the mount.
void DVDInit();

// Opens a file by its disc path: '/' and '\' both separate, case does not
// matter, a leading separator is ignored and any ".." component is refused.
bool DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
// Closes the file; a read of it still waiting for its callback is dropped.
bool DVDClose(DVDFileInfo* fileInfo);

// Reads length bytes at offset into addr and waits for them: returns length,
// or DVD_RESULT_FATAL_ERROR. addr and length must be multiples of 32. Bytes
// past the end of the file read as zero; an offset past it fails.
int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, int32_t prio);
// The same read with its completion reported later through callback (see
// DVDDeliverCompletionsForHost). False when the read was refused.
bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                      DVDCallback callback, int32_t prio);

int32_t DVDGetDriveStatus();
int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block);

// When on, a transfer the drive fails reports the disc library's own fatal
// message instead of leaving it to the caller alone.
void DVDSetAutoFatalMessaging(bool enable);
