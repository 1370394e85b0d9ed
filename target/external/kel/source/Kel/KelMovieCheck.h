// The checking walk that runs before a movie image is resolved, so that
// neither the walks nor the views ever meet a record they cannot read:
// the ".const" file is sound and names an Animation character inside the
// image, which is also slot 0 of its character table; every offset (records
// and arrays, count x size) lies in the image; every text is terminated
// inside it; every character index is below nCharacters; no two slots name
// one character and no import fills a slot the file itself fills; every
// stream passes the stream check. The bytes that preparing and
// unpreparing write (item slots and function records' dictionary slots)
// and the run-time slots whose stored form unresolving writes share none
// with each other or with any byte the walks read (a dictionary slot lies
// inside its function's instruction, but no walk reads it), so neither
// walk changes what it reads next.
#pragma once

#include "common/base/core/LoadedBlock.h"

#include <cstdint>
#include <vector>

class KelConstFile;

// A range of image bytes that preparing the streams or unresolving writes.
struct KelWrittenRange {
    uint32_t nOffset;
    uint32_t nSize;
};

// True when the image passes; *pWritten then lists what the walks write.
bool KelCheckMovieImage(const ELoadedBlock& image, const KelConstFile& constFile,
                        std::vector<KelWrittenRange>* pWritten);
