// The disc-error screen. The event thread checks the drive every 10 ms; when
// it reports no disc, an open cover, a wrong disc or a retry, every game
// thread is frozen and the picture replaced by a message in the system font,
// drawn straight into the video frame buffer on screen, until the drive
// reports that the disc is back. Meanwhile a small read of the resource
// index lets the drive notice the disc, and the home-button menu may draw
// its icon over the message.
#pragma once

#include "platform/dvd/DVD.h"

#include <cstdint>

// A disc error is being shown.
extern uint8_t s_DiskError;
// Disc-error screens put up since start; the load screens watch it grow.
extern int32_t gNumDiskErrors;

// One check of the drive: true when no disc error is shown afterwards.
bool DvdCheck();
// The probe read's completion; it only records that the read has finished.
void ForceReadCallback(int32_t result, DVDFileInfo* fileInfo);

// The home-button menu's disc-eject update, called at each check while the
// error shows: true when it drew over the frame buffer. The game installs
// it; without it nothing is drawn.
void ENgcSetDiskEjectUpdate(bool (*update)());

// Probe reads finished since start.
uint32_t ENgcGetProbeReadsForTest();
// The error taken down (the font unloaded, the game thawed), the count and
// the hook cleared, once no console thread runs. Tests only.
void ENgcDiscCheckResetForTest();
