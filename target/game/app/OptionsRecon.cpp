// The options record: its defaults, its stream, the configuration block it
// travels in and the songs of the music player. A read never rejects an
// out-of-range value; it limits it, as the options screen would.
#include "target/game/app/OptionsRecon.h"

#include "common/engine/core/EControllerManager.h"
#include "target/game/cheats/CheatVariables.h"
#include "target/game/app/ConfigBlock.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/MemoryCardCache.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/ui/targets/MSSMusicIDs.h"

#include <cstring>

namespace {

// Clamps v to the closed range lo to hi, which needs lo <= hi: with 0 and 10, -3 becomes 0, 12
// becomes 10 and 7 stays 7.
int8_t LimitOptionValue(int8_t v, int8_t lo, int8_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void ReconVolume(ReconBuffer* rb, int8_t* volume)
{
    rb->Recon8(volume, 1);
    // The clamp runs only on a read, once the byte has arrived; a write stores the field exactly
    // as it stands.
    if (rb->IsReading()) *volume = LimitOptionValue(*volume, 0, 10);
}

// WriteOut and ReadIn call this once the cache has answered, whether it succeeded or not; their
// early exits skip it. Without a controller manager it does nothing.
void FlushControllers()
{
    if (_pCtrlMan) _pCtrlMan->Flush();
}

// The block buffer both ways: zero-filled and aligned for the device.
struct ConfigBlockBuffer {
    // The allocation may yield null, so users test bytes before touching it. The destructor
    // releases the buffer on each return path.
    ConfigBlockBuffer() : bytes(SaveImageAlloc(ConfigBlockLayout::kStoredSize)) {}
    ~ConfigBlockBuffer() { SaveImageFree(bytes); }
    ConfigBlockBuffer(const ConfigBlockBuffer&) = delete;
    ConfigBlockBuffer& operator=(const ConfigBlockBuffer&) = delete;
    uint8_t* const bytes;
};

// The blob behind the block's header, loaded into a scratch record: a block
// whose checks passed but whose blob does not load (too short for its
// stream, or the blob of another object type) must not reach the record.
bool LoadOptionsBlob(const uint8_t* block, OptionsRecon& out)
{
    const uint8_t* const blob = block + ConfigBlockLayout::kBlobOffset;
    // The type is the little-endian word at byte 8 of the blob; another type is turned away before
    // anything is allocated.
    if (LoadLE32(blob + 8) != uint32_t(OptionsRecon::kObjectType)) return false;
    Memory::HandleNode* const handle = Memory::HAlloc_nodbg(int32_t(ConfigBlockLayout::kMaxBlobSize));
    if (!handle) return false;
    // Copies the full kMaxBlobSize whatever the blob's own length, so block must be readable for
    // that many bytes past kBlobOffset.
    std::memcpy(Memory::HLock(handle), blob, ConfigBlockLayout::kMaxBlobSize);
    const int32_t result = ReconLoadObject(&out, handle, OptionsRecon::kObjectType);
    Memory::HFree(handle);
    return result == 0;
}

}  // namespace

// The constructor relies on this for the stored fields, which have no initialiser in the class; a
// new stored field needs its default here or it starts indeterminate.
void OptionsRecon::ResetToDefaults()
{
    m_bFreeWill = true;
    m_bFreeWillClassic = true;
    m_bRumble = true;
    m_bAutoCenter = true;
    m_bFreeplayUnlocked = false;
    m_bFastForwardToggle = false;
    m_blCameraAutoDriftZoomOn = true;
    m_blCameraInvertRotation = false;
    m_nSFXVolume = 9;
    m_nMusicVolume = 6;
    m_nHeadsetVolume = 10;
    m_nScreenAdjustX = 0;
    m_nScreenAdjustY = 0;
    m_blCameraInvertRotationDC = false;
    m_nVOXVolume = 10;
    m_nAmbientVolume = 8;
    m_nDelayInitiateFreeWill = 10;
    m_nLanguageIndex = -1;
    m_nLastLot = 10;
    m_bSeenNGHDialog = false;
    m_nGbaId = 0;
    m_bVisitingGba = false;
    m_bGbaUnlocked = false;
    // Masks are cleared first because SetIsSongEnabled changes one bit at a time. Genre 1, with
    // five songs, ends as 0x1F; genre 0, with none, stays 0.
    for (uint32_t& mask : m_MusicEnabled) mask = 0;
    for (int32_t genre = 0; genre < kNumMusicGenres; ++genre) {
        for (int32_t song = 0; song < GetMusicGenreSongCount(genre); ++song) SetIsSongEnabled(genre, song, true);
    }
}

// One sequence serves both reading and writing, so the order of the calls is the stored format.
// New fields belong at the end behind a higher version test, or older records would be read out of
// step.
void OptionsRecon::DoStream(ReconBuffer* rb, int32_t version)
{
    rb->ReconBool(&m_bFreeWill);
    rb->ReconBool(&m_bRumble);
    rb->ReconBool(&m_bAutoCenter);
    rb->ReconBool(&m_bFreeplayUnlocked);
    rb->ReconBool(&m_bFastForwardToggle);
    ReconVolume(rb, &m_nSFXVolume);
    ReconVolume(rb, &m_nMusicVolume);
    ReconVolume(rb, &m_nHeadsetVolume);
    rb->Recon8(&m_nScreenAdjustX, 1);
    rb->Recon8(&m_nScreenAdjustY, 1);
    // The language is chosen afresh every run: a read drops the stored one.
    int8_t language = m_nLanguageIndex;
    // The byte must still pass through the stream, or each field after it would be read one byte
    // early.
    rb->Recon8(&language, 1);
    rb->Recon32(&m_nGbaId, 1);
    rb->ReconBool(&m_bVisitingGba);
    rb->ReconBool(&m_bGbaUnlocked);
    rb->ReconBool(&m_blCameraAutoDriftZoomOn);
    rb->ReconBool(&m_blCameraInvertRotation);
    ReconVolume(rb, &m_nVOXVolume);
    ReconVolume(rb, &m_nAmbientVolume);
    rb->ReconBool(&m_blCameraInvertRotationDC);
    // Below version 10 the masks keep what the record already held, unlike the last lot and the
    // delay below, which fall back to 10.
    if (version >= 10) {
        for (uint32_t& mask : m_MusicEnabled) {
            // Recon32 takes signed words; the casts there and back keep all 32 bits, including
            // that of song 31.
            auto word = int32_t(mask);
            rb->Recon32(&word, 1);
            mask = uint32_t(word);
        }
    }
    if (version >= 11) {
        rb->Recon8(&m_nLastLot, 1);
        if (rb->IsReading()) m_nLastLot = LimitOptionValue(m_nLastLot, 1, 10);
        rb->ReconBool(&m_bSeenNGHDialog);
    } else {
        m_nLastLot = 10;
        m_bSeenNGHDialog = false;
    }
    if (version >= 12) {
        rb->Recon8(&m_nDelayInitiateFreeWill, 1);
        if (rb->IsReading()) m_nDelayInitiateFreeWill = LimitOptionValue(m_nDelayInitiateFreeWill, 1, 10);
    } else {
        m_nDelayInitiateFreeWill = 10;
    }
    // A version 12 stream leaves this flag as it was before the read.
    if (version >= 13) rb->ReconBool(&m_bFreeWillClassic);
}

bool BuildOptionsConfigBlock(const OptionsRecon& options, int32_t version, uint8_t* block)
{
    // Works on a copy because streaming needs a mutable record and can change it even on a write:
    // at version 10, DoStream sets the last lot and the free-will delay to 10.
    OptionsRecon record(options);
    Memory::HandleNode* const blob = ReconSaveObject(&record, OptionsRecon::kObjectType, version);
    if (!blob) return false;
    const bool built =
        ConfigBlockBuild(block, static_cast<const uint8_t*>(Memory::HLock(blob)), Memory::HGetSize(blob));
    Memory::HFree(blob);
    return built;
}

int32_t OptionsRecon::WriteOut()
{
    NghResFile* const image = GetNghResFile();
    ConfigBlockBuffer block;
    if (!image || !block.bytes) return 0;
    if (!BuildOptionsConfigBlock(*this, kSaveVersion, block.bytes)) return 0;
    const int32_t result = image->GetMemoryCardCache()->PutConfig(block.bytes, ConfigBlockLayout::kStoredSize) ? 1 : 0;
    FlushControllers();
    return result;
}

EMC_OpStatus OptionsRecon::ReadIn(const MemoryDevicePort_t& port)
{
    NghResFile* const image = GetNghResFile();
    ConfigBlockBuffer block;
    if (!image || !block.bytes) return EMC_FAILURE;
    // Stays EMC_FAILURE when the cache delivers no block. Once one has arrived the answer becomes
    // EMC_DATACORRUPTED, and only a completed load turns it into EMC_SUCCESS.
    EMC_OpStatus result = EMC_FAILURE;
    if (image->GetMemoryCardCache()->GetConfig(block.bytes, ConfigBlockLayout::kStoredSize, port)) {
        const bool crcGood = StoredGet<ConfigBlockLayout, ConfigBlockLayout::crc>(block.bytes) ==
                             ConfigBlockComputeCrc(block.bytes);
        const bool buildGood = StoredGet<ConfigBlockLayout, ConfigBlockLayout::buildVersion>(block.bytes) ==
                               ConfigBlockBuildVersion();
        result = EMC_DATACORRUPTED;
        // The debug setting waives only the build version; a wrong checksum is refused regardless.
        if (crcGood && (buildGood || GetULMGlobals()->Cheats.m_debugDontCheckSavegameVersion)) {
            // Starting from the current record carries over what the stream does not supply: the
            // preserved copies and fields newer than the stored version. A failed load discards
            // this copy and leaves the record untouched.
            OptionsRecon loaded(*this);
            if (LoadOptionsBlob(block.bytes, loaded)) {
                loaded.m_nLanguageIndex = m_nLanguageIndex;
                *this = loaded;
                result = EMC_SUCCESS;
            }
        }
    }
    FlushControllers();
    return result;
}

// An unknown id gives genre 0, which has no songs, so GetIsMusicGenreEnabled answers false for it.
int32_t OptionsRecon::GetMusicGenreIndex(uint32_t resourceId) const
{
    switch (resourceId) {
    case 0x759CE2B3: return 1;
    case 0xFD1F51BD: return 2;
    case 0x2E929E36: return 3;
    case 0x5CEC94B2: return 4;
    case 0xD2A8CF28: return 5;
    default: return 0;
    }
}

// ResetToDefaults and GetIsMusicGenreEnabled loop up to this count, so it must stay within the 32
// bits of a mask. An unknown genre counts 0, which makes both loops do nothing.
int32_t OptionsRecon::GetMusicGenreSongCount(int32_t genre) const
{
    switch (genre) {
    case 1: return 5;
    case 2: return 6;
    case 3: return 5;
    case 4: return 6;
    case 5: return 4;
    default: return 0;
    }
}

bool OptionsRecon::GetIsMusicGenreEnabled(int32_t genre) const
{
    // Bits beyond the genre's count are ignored: a mask of 0x20 in genre 1, which has songs 0 to
    // 4, does not enable it.
    for (int32_t song = 0; song < GetMusicGenreSongCount(genre); ++song) {
        if (GetIsSongEnabledByIndex(genre, song)) return true;
    }
    return false;
}

// The answer tells whether the genre is valid, not whether a bit changed. Turning song 2 off in
// 0x1F clears bit 0x04 and leaves 0x1B.
bool OptionsRecon::SetIsSongEnabled(int32_t genre, int32_t song, bool on)
{
    if (genre < 0 || genre >= kNumMusicGenres) return false;
    // Only songs 0 to 31 have a bit.
    if (song < 0 || song >= 32) return true;
    const uint32_t bit = 1u << song;
    m_MusicEnabled[genre] = on ? m_MusicEnabled[genre] | bit : m_MusicEnabled[genre] & ~bit;
    return true;
}

bool OptionsRecon::GetIsSongEnabledByIndex(int32_t genre, int32_t song) const
{
    // The song limits also guard the shift below, which is undefined for a 32-bit value at 32 or
    // more.
    if (genre < 0 || genre >= kNumMusicGenres || song < 0 || song >= 32) return false;
    return (m_MusicEnabled[genre] >> song & 1u) != 0;
}

bool OptionsRecon::GetIsSongEnabledByResourceID(int32_t genre, uint32_t resourceId) const
{
    if (genre < 0 || genre >= kNumMusicGenres) return false;
    // Finds the song's position in the genre's row of the id table; that position is its bit
    // number, so reordering a row changes which songs stored masks enable. An id not in the row
    // answers false.
    for (int32_t song = 0; song < kMSSSongsPerGenre; ++song) {
        if (gMSSMusicIDs[genre][song] == resourceId) return GetIsSongEnabledByIndex(genre, song);
    }
    return false;
}
