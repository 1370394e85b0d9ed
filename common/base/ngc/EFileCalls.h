// The C-style file calls of the console: efopen and its companions open,
// read, seek and close files through the global file system. Code that
// thinks in C streams (the console file manager, tools) uses these.
#pragma once

#include "common/base/core/EFile.h"

#include <cstdint>

// Null when the path cannot be opened in mode.
EFile* efopen(const char* path, const char* mode);
void efclose(EFile* file);
// Reads size x count bytes; returns the bytes read, not a count of items.
uint32_t efread(void* buffer, uint32_t size, uint32_t count, EFile* file);
// whence 0, 1, 2 as C's SEEK_SET, SEEK_CUR, SEEK_END (a negative offset from
// the end lands before it), and 3 as SEEK_SET; returns the file's
// GetLastError, or ER_INVALID_ARGUMENT for any other whence.
int32_t efseek(EFile* file, int32_t offset, int32_t whence);
int32_t eftell(EFile* file);
