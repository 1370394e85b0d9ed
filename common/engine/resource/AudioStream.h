// ERAudioStream: one entry of the audio-stream archive, which the audio
// streams from the disc while it plays: the archive file and the entry's
// first and last byte in it. Nothing is read when it is made. The object
// lives in MainHeap.
#pragma once

#include "common/engine/resource/Resource.h"

#include <cstdint>

class EFile;

class ERAudioStream : public EResource {
public:
    ERAudioStream() = default;
    ~ERAudioStream() override = default;

    EFile* m_pFile = nullptr;
    uint32_t m_uStartOffset = 0;
    uint32_t m_uEndOffset = 0;
};
