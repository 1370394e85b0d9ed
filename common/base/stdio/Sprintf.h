// The system's string formatting: names, paths, resource names and every
// number shown to the player are built through these, never through the C
// library, so the bytes are the console's. Argument widths: see VprintfCore.h.
#pragma once

#include <cstdarg>

// No capacity limit; terminate the output; return the count.
int Sprintf(char* buffer, const char* format, ...);
int Vsprintf(char* buffer, const char* format, va_list args);

// Place at most n - 1 characters and always terminate; return the full count,
// which may exceed n. A null buffer or an n of 0 writes nothing: callers
// measure a format that way.
int Snprintf(char* buffer, int n, const char* format, ...);
int Vsnprintf(char* buffer, int n, const char* format, va_list args);

// Formats into a 512-byte local buffer (cut at 511 characters) and discards
// it: the console has no text console. Returns the count.
int Printf(const char* format, ...);
