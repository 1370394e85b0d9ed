// Saved-input playback and recording. Playback replays a stream of records
// (little-endian; each a u32 movie time and a kind in the low two bits of
// the byte after it: 0 or 1 an 8-byte input, 2 a checkpoint naming a linked
// file, 3 a 5-byte screen grab) at one millisecond of movie time per
// update, linking files at their checkpoints. Recording, switched on by
// gbSavedInputsEnabled, hands records of the same form to the host.
#pragma once

#include <cstdint>

class OvStringC;

// The playback in progress (gSIPlayback); pSavedInputs is null when none.
struct SavedInputPlayback {
    const uint8_t* pSavedInputs = nullptr;
    const uint8_t* pCurSavedInput = nullptr;
    int32_t nInputFileSize = 0;
    int32_t nLoadedAnims = 0;
    // Milliseconds of movie time played back.
    uint32_t nCurTick = 0;

    bool IsActive() const { return pSavedInputs != nullptr; }
};

extern SavedInputPlayback gSIPlayback;

// Starts playing back size bytes at stream, the clock at 0.
void KelStartSavedInputs(const uint8_t* stream, int32_t size);
// One update of playback: records due by the clock are taken (unless a
// checkpoint's file is missing or not yet linked), then one millisecond
// plays, or the linker runs while the clock waits. The elapsed time is not
// used. The stream consumed, or a record running past its end, ends playback.
void _playbackSavedInputs(unsigned int milliseconds);

// Whether a checkpoint record naming the file lies ahead in the stream
// being played back; false when none plays.
bool KelSavedInputCheckpointAhead(const OvStringC& fileName);

// While recording: an 8-byte input record at the current movie time.
void KelRecordSavedInput(uint32_t packed);
// While recording: a checkpoint record naming a file just linked.
void KelRecordCheckpoint(const OvStringC& fileName);
// While recording: a screen grab named by the movie time ("%06d") and its record.
void KelRecordScreenGrab();
