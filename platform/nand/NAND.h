// The console's internal-memory library as the game calls it: flat files
// addressed by name, created, opened, read and written at a position, closed
// and deleted, plus the space check. Each console file is one host file in
// the internal-memory folder (NANDHost.h). The device is not transactional:
// creating an existing file keeps its bytes, a write never truncates and may
// extend, and every write has reached the host file when its call returns.
// Calls return a NAND result: 0 or a byte count on success, a negative code
// otherwise.
#pragma once

#include <cstdint>

enum : int32_t {
    NAND_RESULT_OK = 0,
    NAND_RESULT_ACCESS = -1,
    NAND_RESULT_ALLOC_FAILED = -2,
    NAND_RESULT_BUSY = -3,
    NAND_RESULT_CORRUPT = -4,
    NAND_RESULT_ECC_CRIT = -5,
    NAND_RESULT_EXISTS = -6,
    NAND_RESULT_INVALID = -8,
    NAND_RESULT_MAXBLOCKS = -9,
    NAND_RESULT_MAXFD = -10,
    NAND_RESULT_MAXFILES = -11,
    NAND_RESULT_NOEXISTS = -12,
    NAND_RESULT_NOTEMPTY = -13,
    NAND_RESULT_OPENFD = -14,
    NAND_RESULT_AUTHENTICATION = -15,
    NAND_RESULT_UNKNOWN = -64,
    NAND_RESULT_FATAL_ERROR = -128,
};

enum : uint8_t { NAND_ACCESS_READ = 1, NAND_ACCESS_WRITE = 2, NAND_ACCESS_RW = 3 };
enum : int32_t { NAND_SEEK_SET = 0, NAND_SEEK_CUR = 1, NAND_SEEK_END = 2 };

// The space check's answer bits: no room left in the program's own area or
// in the whole device, for blocks and for files.
enum : uint32_t {
    NAND_CHECK_HOME_NOSPACE = 0x1,
    NAND_CHECK_HOME_NOINODE = 0x2,
    NAND_CHECK_SYS_NOSPACE = 0x4,
    NAND_CHECK_SYS_NOINODE = 0x8,
};

// What a name is on the device.
enum : uint8_t { NAND_TYPE_NONE = 0, NAND_TYPE_FILE = 1, NAND_TYPE_DIR = 2 };

// One open file. Filled by NANDOpen, emptied by NANDClose.
struct NANDFileInfo {
    int32_t fd = -1;
    uint8_t access = 0;
    uint32_t position = 0;
};

int32_t NANDInit();
// A new empty file; NAND_RESULT_EXISTS (the file untouched) when it exists.
int32_t NANDCreate(const char* name, uint8_t permissions, uint8_t attributes);
int32_t NANDOpen(const char* name, NANDFileInfo* info, uint8_t access);
int32_t NANDClose(NANDFileInfo* info);
// The new position; NAND_RESULT_INVALID for one before the start.
int32_t NANDSeek(NANDFileInfo* info, int32_t offset, int32_t whence);
// Bytes read at the position (fewer at the end of the file).
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length);
// Bytes written at the position.
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length);
int32_t NANDDelete(const char* name);
// What the name is; NAND_RESULT_NOEXISTS (type NAND_TYPE_NONE) when nothing.
int32_t NANDGetType(const char* name, uint8_t* type);
// Whether blocks more 16,384-byte blocks and inodes more files fit; answer
// receives the NAND_CHECK bits of what does not.
int32_t NANDCheck(uint32_t blocks, uint32_t inodes, uint32_t* answer);
