// The BIG archive locator: free functions over an archive's header and
// directory in memory that tell its header size and entry count, its debug
// trailer, and find an entry by name or index (offset, size, stored name).
// They never read member files, keep no state and allocate nothing. Each
// takes the number of bytes present at bigfileptr; nothing past them, nor
// past the directory's end, is read or found. The movie-file container
// reads its archives with them.
#pragma once

#include <cstdint>

// The header size H (header and directory from byte 0); 0 for an unknown kind
// or when the kind's fixed fields are not all present.
int32_t BIG_sizeofheader(const uint8_t* bigfileptr, uint32_t length);
// The entry count; 0 as above.
int32_t BIG_count(const uint8_t* bigfileptr, uint32_t length);
// 8 when the header ends in a debug trailer lying within length, else 0;
// then version (when not null) gets its three digits as a number and value
// (when not null) its word.
int32_t BIG_debuginfo(const uint8_t* bigfileptr, uint32_t length, int32_t* version, uint32_t* value);
// By name (ASCII letters folded, other bytes as they are), or with a null
// name by the index *entrynum. Found: offset and size (when their pointers
// are not null), the index for a lookup by name, and the stored name.
// Otherwise null, offset and size 0 and *entrynum unchanged.
const char* BIG_locateentryz(const uint8_t* bigfileptr, uint32_t length, const char* name, int32_t* entrynum,
                             int32_t* entryoffset, int32_t* entrysize);
const char* BIG_locateentry(const uint8_t* bigfileptr, uint32_t length, const char* name, int32_t* entrynum,
                            int32_t* entryoffset, int32_t* entrysize);

// One directory entry as a lookup by index gives it.
struct BigLocatedEntry {
    const char* name;
    int32_t offset;
    int32_t size;
};
// Entries 0, 1, ... in one walk of the directory, into at most capacity
// slots: the number filled, which stops where a lookup by index would first
// fail. A loader that needs every entry calls this once instead of a lookup
// per index, each of which walks from the start.
uint32_t BIG_listentries(const uint8_t* bigfileptr, uint32_t length, BigLocatedEntry* entries, uint32_t capacity);
