/*
 * Puts up and takes down the disc-error screen according to the drive's status. DvdCheck leads:
 * s_DiskError remembers whether the screen is up, so ShowDiskError and HideDiskError alternate and
 * each freeze gets one thaw. While the screen is up, each check also tries a probe read and calls
 * the installed hook. DrawMessage records the frame buffer it used, and Present shows that same
 * buffer again after the hook has drawn.
 */
#include "common/engine/ngc/ENgcDiscCheck.h"

#include "common/base/core/ESleep.h"
#include "common/engine/ngc/ENgcDvdMessages.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/ngc/ENgcEventThread.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/XFont.h"
#include "common/engine/ngc/XOSFont.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSInterrupt.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"

uint8_t s_DiskError = 0;
int32_t gNumDiskErrors = 0;

namespace {

constexpr unsigned kVideoSettleMs = 33;
constexpr int32_t kMessageTop = 180;
constexpr int32_t kProbeBytes = 32;
constexpr int32_t kProbePriority = 2;

bool (*s_diskEjectUpdate)() = nullptr;
// Static because the read is asynchronous and fills the buffer after ProbeDisc has returned.
alignas(DVD_TRANSFER_ALIGNMENT) uint8_t s_probeBuffer[kProbeBytes];
uint32_t s_probeReads = 0;

// The frame buffer the message was drawn into.
uint8_t* s_errorXfb = nullptr;
uint32_t s_errorXfbSize = 0;

bool IsErrorStatus(int32_t status)
{
    return status == DVD_STATE_NO_DISC || status == DVD_STATE_COVER_OPEN || status == DVD_STATE_WRONG_DISC ||
           status == DVD_STATE_RETRY;
}

// Idle, waiting and pausing neither raise nor clear an error.
bool KeepsState(int32_t status)
{
    return status == DVD_STATE_IDLE || status == DVD_STATE_WAITING || status == DVD_STATE_PAUSING;
}

void Present()
{
    if (!s_errorXfb) return;
    // The CPU draws the message, so its pixels must leave the data cache before the video hardware
    // reads them. VIFlush is what makes the new buffer address take effect.
    DCFlushRange(s_errorXfb, s_errorXfbSize);
    VISetNextFrameBuffer(s_errorXfb);
    VIFlush();
}

void DrawMessage(int32_t status)
{
    // Without a renderer nothing is drawn, yet ShowDiskError still sets the flag and the game
    // stays frozen.
    if (!_pNgcRend) return;
    if (!_pNgcRend->m_xFrameBuffer) {
        int width = 0;
        int height = 0;
        _pNgcRend->InitVideo(width, height);
    }
    const GXRenderModeObj mode = _pNgcRend->GetCurrentRenderMode();
    ESleep().Sleep(kVideoSettleMs);
    const int32_t width = mode.fbWidth;
    // The width is rounded up to 16 pixels of two bytes each: 640 by 480 takes 614,400 bytes, and
    // a width of 650 counts as 656.
    s_errorXfbSize = ((uint32_t(mode.fbWidth) + 15) & ~15u) * mode.xfbHeight * 2;
    s_errorXfb = _pNgcRend->GetExternalFrameBuffer();
    const auto* const engine = static_cast<const ENgcEngine*>(_pEngine);
    // Called ahead of the buffer test, so the callback learns the status even when there is no
    // picture to draw on.
    if (engine && engine->statusCallback) engine->statusCallback(status);
    if (!s_errorXfb) return;
    XOSFontStartup();
    XOSFontSetXFB(s_errorXfb, width, s_errorXfbSize);
    XFONTInit(width, s_errorXfbSize);
    XFONTSetFrameBuffer(s_errorXfb);
    XOSFontClearScreen();
    const char16_t* const message = ENgcGetDVDErrorString(status);
    int32_t widest = 0;
    int32_t longest = 0;
    XOSFontGetStringLineSize(message, &widest, &longest);
    // Centred by the widest line: 400 in a width of 640 starts at 120.
    XOSFontDrawString((width - widest) / 2, kMessageTop, message);
    Present();
}

void ShowDiskError(int32_t status)
{
    // Interrupts stay off across the freeze and then return to the caller's state, which may
    // itself have been off.
    const bool level = OSDisableInterrupts();
    ENgcFreezeGame();
    OSRestoreInterrupts(level);
    // The frozen game can no longer end a rumble it began, so the remotes' motors are stopped
    // here.
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) WPADControlMotor(chan, WPAD_MOTOR_STOP);
    DrawMessage(status);
    s_DiskError = 1;
    ++gNumDiskErrors;
}

void HideDiskError()
{
    XOSFontShutdown();
    const bool level = OSDisableInterrupts();
    ENgcThawGame();
    OSRestoreInterrupts(level);
    // With no buffer recorded, Present does nothing until the next message is drawn.
    s_errorXfb = nullptr;
    s_errorXfbSize = 0;
    s_DiskError = 0;
}

// A probe read starts once the last one has finished, well or not: a failed
// read would otherwise leave the block for good and stop every later probe.
void ProbeDisc()
{
    if (s_forceRead.hostEntry == 0) return;
    if (DVDGetCommandBlockStatus(&s_forceRead.block) == DVD_STATE_BUSY) return;
    DVDReadAsyncPrio(&s_forceRead, s_probeBuffer, kProbeBytes, 0, ForceReadCallback, kProbePriority);
}

}  // namespace

void ForceReadCallback(int32_t, DVDFileInfo*) { ++s_probeReads; }

void ENgcSetDiskEjectUpdate(bool (*update)()) { s_diskEjectUpdate = update; }

bool DvdCheck()
{
    const int32_t status = ENgcEngine::NgcDvdGetDriveStatus();
    if (!KeepsState(status)) {
        // For example, DVD_STATE_NO_DISC puts the screen up, DVD_STATE_IDLE after it changes
        // nothing, and the first status in neither group takes it down. A change from one error to
        // another keeps the message already drawn.
        if (!s_DiskError && IsErrorStatus(status)) ShowDiskError(status);
        else if (s_DiskError && !IsErrorStatus(status)) HideDiskError();
    }
    if (!s_DiskError) return true;
    ProbeDisc();
    if (s_diskEjectUpdate && s_diskEjectUpdate()) Present();
    return false;
}

uint32_t ENgcGetProbeReadsForTest() { return s_probeReads; }

void ENgcDiscCheckResetForTest()
{
    if (s_DiskError) HideDiskError();
    XOSFontShutdown();
    s_diskEjectUpdate = nullptr;
    gNumDiskErrors = 0;
    s_probeReads = 0;
}
