/*
 * Drives movie time from a recorded stream and, in the other direction, packs live events into
 * records for the host. On playback, each update takes the records that are due, lets the
 * checkpoints decide whether the clock may move, and then either ticks the movie by one
 * millisecond or runs the linker. The cursor and clock live in gSIPlayback, while recorded times
 * come from gnCurTick. The writers must keep to the sizes and kind bits that PeekRecord expects.
 */
#include "target/external/kel/source/Kel/KelSavedInputPlayback.h"

#include "common/base/core/ByteOrder.h"
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelLinker.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelSavedInputCheckpoints.h"
#include "target/external/kel/source/Kel/ov/string/OvStringC.h"

#include <algorithm>
#include <cstring>

SavedInputPlayback gSIPlayback;

namespace {

constexpr uint32_t kTickSize = 4;
constexpr uint32_t kInputRecordSize = 8;
constexpr uint32_t kScreenGrabRecordSize = 5;
constexpr uint8_t kKindInput = 1;
constexpr uint8_t kKindCheckpoint = 2;
constexpr uint8_t kKindScreenGrab = 3;
// The low two bits of 6 (binary 110) are 2, so the reader's mask yields kKindCheckpoint.
constexpr uint8_t kCheckpointByte = 6;
constexpr size_t kMaxCheckpointName = 254;

struct SavedRecord {
    uint32_t nTick;
    uint8_t nKind;
    uint32_t nSize;
    const uint8_t* pBytes;
};

// The record at the cursor; false at the end of the stream and for a
// record that runs past it, which is never read.
bool PeekRecord(const SavedInputPlayback& playback, SavedRecord* record)
{
    const size_t used = size_t(playback.pCurSavedInput - playback.pSavedInputs);
    const size_t left = size_t(playback.nInputFileSize) - used;
    if (left < kTickSize + 1) return false;
    const uint8_t* const bytes = playback.pCurSavedInput;
    record->nTick = LoadLE32(bytes);
    record->nKind = uint8_t(bytes[kTickSize] & 3u);
    record->pBytes = bytes;
    switch (record->nKind) {
        case kKindCheckpoint: {
            // The search for the terminator stays inside the stream and covers at most 255 bytes,
            // a 254-byte name and its zero.
            const size_t room = std::min(left - kTickSize - 1, kMaxCheckpointName + 1);
            const void* const end = std::memchr(bytes + kTickSize + 1, 0, room);
            if (end == nullptr) return false;
            // A five-letter name has its zero at offset 10, which gives a record of 11 bytes.
            record->nSize = uint32_t(static_cast<const uint8_t*>(end) - bytes) + 1;
            break;
        }
        case kKindScreenGrab:
            record->nSize = kScreenGrabRecordSize;
            break;
        // Kinds 0 and 1 have no kind byte of their own: the bits belong to the low byte of the
        // packed value, so the record is 4 + 4 bytes.
        default:
            record->nSize = kInputRecordSize;
            break;
    }
    return record->nSize <= left;
}

// "%06d" without the host's formatting.
void FormatTick(uint32_t tick, char* out)
{
    // Digits come out lowest first and are then reversed: 1234 is held as 4321, gets two zeros and
    // ends as "001234". Larger ticks are not cut; the ten digits of the largest uint32_t and the
    // terminator still fit in 12.
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + tick % 10);
        tick /= 10;
    } while (tick != 0);
    int at = 0;
    for (int pad = n; pad < 6; ++pad) out[at++] = '0';
    while (n > 0) out[at++] = digits[--n];
    out[at] = '\0';
}

void SetScreenGrabPending(uint32_t tick)
{
    if (gKelFuncs.pfnDebugSetScreenGrabPending == nullptr) return;
    char name[12];
    FormatTick(tick, name);
    gKelFuncs.pfnDebugSetScreenGrabPending(name);
}

void Take(const SavedRecord& record)
{
    switch (record.nKind) {
        case kKindCheckpoint: {
            const OvStringC name(reinterpret_cast<const char*>(record.pBytes + kTickSize + 1));
            gpSavedInputCheckpoints->Checkpoint(name);
            break;
        }
        case kKindScreenGrab:
            // While recording, KelRecordScreenGrab makes the request itself.
            if (gbSavedInputsEnabled == 0) SetScreenGrabPending(gSIPlayback.nCurTick);
            break;
        default:
            if (gpPool != nullptr) gpPool->addInput(LoadLE32(record.pBytes + kTickSize));
            break;
    }
}

void TakeDueRecords()
{
    SavedInputPlayback& playback = gSIPlayback;
    SavedRecord record;
    while (PeekRecord(playback, &record) && record.nTick <= playback.nCurTick) {
        // The cursor moves on before the record is acted on, so a search by
        // KelSavedInputCheckpointAhead sees only the records after it.
        playback.pCurSavedInput += record.nSize;
        Take(record);
    }
}

bool HasRecordLeft()
{
    SavedRecord record;
    return PeekRecord(gSIPlayback, &record);
}

// Also switches recording off; nCurTick keeps its last value.
void EndPlayback()
{
    gSIPlayback.pSavedInputs = nullptr;
    gSIPlayback.pCurSavedInput = nullptr;
    gbSavedInputsEnabled = 0;
}

void HandOver(uint8_t* record, int size)
{
    // The record sits on the caller's stack, so its bytes are valid only during this call.
    if (gKelFuncs.pfnDebugAddSavedInput != nullptr) {
        gKelFuncs.pfnDebugAddSavedInput(reinterpret_cast<KelSavedInputRecord*>(record), size);
    }
}

}  // namespace

void KelStartSavedInputs(const uint8_t* stream, int32_t size)
{
    gSIPlayback.pSavedInputs = stream;
    gSIPlayback.pCurSavedInput = stream;
    gSIPlayback.nInputFileSize = size;
    gSIPlayback.nCurTick = 0;
}

void _playbackSavedInputs(unsigned int /*milliseconds*/)
{
    SavedInputPlayback& playback = gSIPlayback;
    const uint32_t target = playback.nCurTick + 1;
    while (playback.IsActive() && playback.nCurTick != target) {
        // Checked again below, because a checkpoint just taken may have added a file that is not
        // linked yet.
        if (gpSavedInputCheckpoints->CanContinueSavedInputs()) TakeDueRecords();
        // Comes before the wait, so playback ends as soon as the last record is taken, without
        // playing that millisecond or waiting for a pending file.
        if (!HasRecordLeft()) {
            EndPlayback();
            return;
        }
        // The clock waits while a checkpoint's file loads or links.
        if (!gpSavedInputCheckpoints->CanContinueSavedInputs() || KelFirstLevelMovie() == nullptr) {
            if (gpLinker != nullptr) gpLinker->Update();
            return;
        }
        if (_tick(1)) KelRecordScreenGrab();
        ++playback.nCurTick;
    }
}

bool KelSavedInputCheckpointAhead(const OvStringC& fileName)
{
    if (!gSIPlayback.IsActive()) return false;
    // Searching on a copy leaves the real playback position alone.
    SavedInputPlayback cursor = gSIPlayback;
    SavedRecord record;
    while (PeekRecord(cursor, &record)) {
        cursor.pCurSavedInput += record.nSize;
        if (record.nKind != kKindCheckpoint) continue;
        if (OvStringC(reinterpret_cast<const char*>(record.pBytes + kTickSize + 1)) == fileName) return true;
    }
    return false;
}

// The low two bits of packed land where the reader looks for the kind, so they must be 0 or 1 for
// the record to read back as an input.
void KelRecordSavedInput(uint32_t packed)
{
    if (gbSavedInputsEnabled == 0) return;
    uint8_t record[kInputRecordSize];
    StoreLE32(record, gnCurTick);
    StoreLE32(record + kTickSize, packed);
    HandOver(record, int(sizeof record));
}

void KelRecordCheckpoint(const OvStringC& fileName)
{
    if (gbSavedInputsEnabled == 0) return;
    // The same limit as in PeekRecord; a longer name is cut so that its terminator is still found.
    const size_t length = std::min(size_t(fileName.GetLength()), kMaxCheckpointName);
    uint8_t record[kTickSize + 1 + kMaxCheckpointName + 1];
    StoreLE32(record, gnCurTick);
    record[kTickSize] = kCheckpointByte;
    std::memcpy(record + kTickSize + 1, fileName.c_str(), length);
    record[kTickSize + 1 + length] = 0;
    HandOver(record, int(kTickSize + 1 + length + 1));
}

void KelRecordScreenGrab()
{
    if (gbSavedInputsEnabled == 0) return;
    SetScreenGrabPending(gnCurTick);
    uint8_t record[kScreenGrabRecordSize];
    StoreLE32(record, gnCurTick);
    record[kTickSize] = kKindScreenGrab;
    HandOver(record, int(sizeof record));
}
