// Host side of the internal-memory library: the folder that stands for the
// device, its capacity model, and the hooks with which tests play an
// interrupted save, a busy device or a full one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder whose files are the device's files, made when the first file
// is created in it. Without one every call answers NAND_RESULT_FATAL_ERROR.
void NANDSetRootForHost(const char* path);
std::string NANDGetRootForHost();

// The device's room: blocks of 16,384 bytes and files. The default is the
// console's user area.
void NANDSetCapacityForHost(uint32_t blocks, uint32_t files);
constexpr uint32_t kNANDBlockSize = 16384;
constexpr uint32_t kNANDDefaultBlocks = 2048;
constexpr uint32_t kNANDDefaultFiles = 4000;

// Every file operation (create, open, seek, read, write, close, delete,
// check, type) counts as one call, numbered from 1 after the hook is set.
// The n-th call does nothing and answers result.
void NANDFailCallForTest(uint32_t n, int32_t result);
// The n-th write stores only the first half of its bytes and answers that
// count; from then on the device is gone (every call answers
// NAND_RESULT_FATAL_ERROR) until NANDResetForTest, as after a power cut.
void NANDCutWriteForTest(uint32_t n);
// The next count calls answer NAND_RESULT_BUSY without acting.
void NANDBusyForTest(uint32_t count);
// Creating, and writing past a file's end, answer NAND_RESULT_MAXBLOCKS
// and the space check reports no room.
void NANDSetNoSpaceForTest(bool full);
// Calls made since the last reset, and writes among them.
uint32_t NANDGetCallCountForTest();
uint32_t NANDGetWriteCountForTest();
// The byte counts asked of the writes since the last reset, oldest first;
// the first 64 are kept.
std::vector<uint32_t> NANDGetWriteLengthsForTest();

// Forgets the hooks, the counts and the capacity; the root stays. Only with
// no file open.
void NANDResetForTest();
