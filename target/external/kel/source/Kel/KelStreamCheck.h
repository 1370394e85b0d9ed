// The checking walk that runs before a stream of a movie image is prepared
// or unprepared, so that neither walk nor any handler reads outside the
// image or the ".const" file: every opcode is in the set and reaches an End
// byte; operands, records and parameter arrays lie in the image; non-zero
// text pointers reach texts terminated inside it; counts are not negative;
// branch targets, with-block ends, function bodies and try blocks end at
// instruction starts of the stream; item arrays share no byte with each
// other or with the stream's code, texts and parameter arrays, so the walks
// write each item slot once and never where they or the handlers read.
// With the ".const" file given, every
// item index names a constant of a known kind whose text, for a string,
// ends inside the file; without it (unpreparing: the slots hold handles)
// the items are not looked at.
#pragma once

#include "common/base/core/LoadedBlock.h"

#include <cstdint>

class KelConstFile;

// True when the stream at `stream` (inside image) passes; *pnItems is then
// the number of push and dictionary items it holds.
bool KelCheckStream(const ELoadedBlock& image, const uint8_t* stream, const KelConstFile* pConstFile,
                    uint32_t* pnItems);
