/*
 * Drives the one shared movie player on behalf of a movie object, and draws a still picture when
 * nothing is loaded. Load opens and prepares the movie, Start lets it run, and GetNextFrame checks
 * the drive, draws, and then recycles finished textures. The disc pause and sound pause flags are
 * static and the player behind them is shared, so two movie objects can't play independently. Stop
 * has to come before a further Load, since the player refuses to open twice.
 */
#include "common/engine/ngc/ENgcMovie.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EApp.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcMoviePlayer.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcReset.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/GX.h"
#include "platform/os/OSCache.h"
#include "platform/sc/SC.h"

#include <cstring>

using namespace ngcmovie;

namespace {

// The still frame's planes are 8-bit intensity textures, which the
// processor reads from 32-byte aligned memory.
constexpr uint32_t kPlaneAlignment = 32;
constexpr uint8_t kBlackLuminance = 0;
// Chroma is stored around 128, so this value adds no colour; with luminance 0 it gives black.
constexpr uint8_t kNeutralChroma = 128;

bool IsMovieDiscError(int32_t status)
{
    return status == DVD_STATE_NO_DISC || status == DVD_STATE_COVER_OPEN || status == DVD_STATE_WRONG_DISC ||
           status == DVD_STATE_RETRY;
}

// These states say neither that an error stands nor that it has cleared, so CheckDisc leaves a
// pause as it is.
bool IsMovieDiscNeutral(int32_t status)
{
    return status == DVD_STATE_IDLE || status == DVD_STATE_WAITING || status == DVD_STATE_PAUSING;
}

}  // namespace

ENgcMovie::ENgcMovie()
{
    _ngcAudio.InitAudio();
    // The movie's sound still needs the audio libraries when the device is off; the static flag
    // keeps a second movie object from starting them again.
    if (!gAudioEnabled && !miniaudioboot) {
        AIInit(nullptr);
        AXInit();
        MIXInit();
        AXSetMode(AX_MODE_DPL2);
        MIXSetSoundMode(SCGetSoundMode() == 0 ? MIX_SOUND_MODE_MONO : MIX_SOUND_MODE_DPL2);
        miniaudioboot = true;
    }
    m_initialized = PlayerInit(1);
}

ENgcMovie::~ENgcMovie()
{
    // Stop ends the decoder threads and closes the movie before PlayerQuit puts the earlier audio
    // callback back.
    Stop();
    PlayerQuit();
    m_initialized = false;
    m_allocGroup.DeallocateAll();
    FreePlanes();
}

bool ENgcMovie::Load(EFile*, uint32_t offset, uint32_t length, uint32_t)
{
    m_loaded = false;
    if (!m_initialized || !PlayerOpen(offset, length, false)) {
        ULMDbgTrace("e_ngcmovie: Fail to open the thp file\n");
        return false;
    }
    m_videoInfo = *PlayerGetVideoInfo();
    if (const THPAudioInfo* audio = PlayerGetAudioInfo()) m_audioInfo = *audio;
    if (_pNgcRend) {
        if (!_pNgcRend->IsInitialized() && _pGfx) _pGfx->Init();
        m_rmode = _pNgcRend->GetCurrentRenderMode();
    }
    const uint32_t width = m_videoInfo.Get<THPVideoInfoLayout::xSize>();
    const uint32_t height = m_videoInfo.Get<THPVideoInfoLayout::ySize>();
    // A 512-wide picture on a 640-wide buffer starts at 64. A wider one wraps, and the cut to 16
    // bits when drawing makes it negative: 640 - 704 halves to 0x7FFFFFE0, drawn at -32.
    m_x = (m_rmode.fbWidth - width) / 2;
    m_y = (m_rmode.efbHeight - height) / 2;
    m_allocGroup.SetAllocHeap(_pApp ? _pApp->GetMovieHeap() : MainHeap());
    m_audioTrack = 0;
    if (!PlayerCreateBuffers(m_allocGroup) || !PlayerPrepare(0, 0, int32_t(m_audioTrack))) {
        ULMDbgTrace("e_ngcmovie: Fail to prepare\n");
        // A failed PlayerPrepare has already cancelled its threads and left the state at stopped,
        // which PlayerClose requires.
        PlayerClose();
        m_allocGroup.DeallocateAll();
        return false;
    }
    m_loaded = true;
    return true;
}

void ENgcMovie::Start(int x, int y)
{
    const int32_t width = int32_t(m_videoInfo.Get<THPVideoInfoLayout::xSize>());
    const int32_t height = int32_t(m_videoInfo.Get<THPVideoInfoLayout::ySize>());
    if (x == -1) {
        const int32_t offset = GetWidescreenOffset();
        const int32_t drawn = width + 2 * offset;
        // With width 512, offset 16 and a 640-wide buffer, drawn is 544 and x is 48 - 16 = 32.
        x = drawn > m_rmode.fbWidth ? -offset : (m_rmode.fbWidth - drawn) / 2 - offset;
    }
    if (y == -1) y = height > m_rmode.efbHeight ? 0 : (m_rmode.efbHeight - height) / 2;
    m_startX = x;
    m_startY = y;
    PlayerPlay();
    m_MovieX = x;
    m_MovieY = y;
}

void ENgcMovie::Stop()
{
    if (!m_loaded) return;
    // The order matters: PlayerStop cancels the threads that write into the buffers, PlayerClose
    // works only on a stopped player, and the memory goes last.
    PlayerStop();
    PlayerClose();
    m_allocGroup.DeallocateAll();
    m_loaded = false;
}

bool ENgcMovie::IsFinished()
{
    // A disc error leaves a playing movie in the player's pause state, which the test below would
    // take for finished.
    if (bPausedDueToDiskError) return false;
    const int32_t state = PlayerGetState();
    return !m_loaded || (state != THP_PLAYER_PREPARE && state != THP_PLAYER_PLAY);
}

bool ENgcMovie::PauseSound(bool paused)
{
    const bool previous = gIsSoundPaused;
    gIsSoundPaused = paused;
    return previous;
}

bool ENgcMovie::IsSoundPaused() { return gIsSoundPaused; }

void ENgcMovie::CheckDisc()
{
    const int32_t status = DVDGetDriveStatus();
    if (IsMovieDiscError(status)) {
        if (!bPausedDueToDiskError) {
            // Remembered so that a movie that was only prepared isn't set playing when the error
            // clears.
            bWasPlayingWhenPaused = PlayerGetState() == THP_PLAYER_PLAY;
            if (bWasPlayingWhenPaused) PlayerPause();
            bPausedDueToDiskError = true;
        }
    } else if (!IsMovieDiscNeutral(status) && bPausedDueToDiskError) {
        bPausedDueToDiskError = false;
        if (bWasPlayingWhenPaused) PlayerPlay();
    }
}

bool ENgcMovie::GetNextFrame()
{
    CheckDisc();
    if (bPausedDueToDiskError || s_bShuttingDown) return false;
    if (!m_loaded) return DrawStill();
    m_frame = PlayerDrawCurrentFrame(m_rmode, m_x, m_y, m_videoInfo.Get<THPVideoInfoLayout::xSize>(),
                                     m_videoInfo.Get<THPVideoInfoLayout::ySize>());
    PlayerDrawDone();
    return m_frame >= 0;
}

void ENgcMovie::FreePlanes()
{
    for (uint8_t*& plane : m_planes) {
        if (!plane) continue;
        MainHeap()->Free(plane);
        plane = nullptr;
    }
}

uint16_t ENgcMovie::PlaneWidth(Plane plane) const
{
    return uint16_t(plane == kLuminance ? m_stillWidth : m_stillWidth / 2);
}

uint16_t ENgcMovie::PlaneHeight(Plane plane) const
{
    return uint16_t(plane == kLuminance ? m_stillHeight : m_stillHeight / 2);
}

uint32_t ENgcMovie::PlaneBytes(Plane plane) const
{
    return GXGetTexBufferSize(PlaneWidth(plane), PlaneHeight(plane), GX_TF_I8, GX_FALSE, 0);
}

bool ENgcMovie::SetFrameSize(uint16_t width, uint16_t height)
{
    // The old planes and size go first, so a refused size leaves no picture rather than the
    // previous one.
    FreePlanes();
    m_stillWidth = m_stillHeight = 0;
    if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0) return false;
    m_stillWidth = width;
    m_stillHeight = height;
    for (int i = 0; i < kPlaneCount; ++i) {
        const uint32_t bytes = PlaneBytes(Plane(i));
        m_planes[i] = static_cast<uint8_t*>(MainHeap()->MallocAlignedWrapper(bytes, kPlaneAlignment, 0, 0));
        if (!m_planes[i]) {
            FreePlanes();
            m_stillWidth = m_stillHeight = 0;
            return false;
        }
    }
    FillPlane(kLuminance, kBlackLuminance);
    FillPlane(kChromaBlue, kNeutralChroma);
    FillPlane(kChromaRed, kNeutralChroma);
    return true;
}

void ENgcMovie::FillPlane(Plane plane, uint8_t value)
{
    if (plane < 0 || plane >= kPlaneCount || !m_planes[plane]) return;
    std::memset(m_planes[plane], value, PlaneBytes(plane));
    // The graphics processor reads main memory, not the processor's cache.
    DCFlushRange(m_planes[plane], PlaneBytes(plane));
}

bool ENgcMovie::DrawStill()
{
    // SetFrameSize leaves either all three planes or none, so one test is enough.
    if (!m_planes[kLuminance]) return false;
    THPGXYuv2RgbDraw(m_planes[kLuminance], m_planes[kChromaBlue], m_planes[kChromaRed], int16_t(m_startX),
                     int16_t(m_startY), m_stillWidth, m_stillHeight, m_stillWidth, m_stillHeight);
    return true;
}
