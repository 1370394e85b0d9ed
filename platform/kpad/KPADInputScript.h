// The input script: a text file that plays the remotes and the pad in
// lockstep, one line per frame and channel. A line sets what that channel
// reports from its frame on (frames count each channel's reads from 0 by the
// thread that read it first: the game's; reads by any other thread, such as
// the disc-error screen's, see the state as it stands and count no frame);
// lines come in frame order; '#' starts a comment.
//
//   FRAME CHAN remote HELD STICKX STICKY POSX POSY POSVALID ACCZ EXT ERR
//   FRAME CHAN pad BUTTONS STICKX STICKY SUBX SUBY TRIGL TRIGR ERR
//   FRAME CHAN menu BUTTON
//   FRAME CHAN cover MS
//   FRAME CHAN battery LEVEL
//
// HELD and BUTTONS are the devices' own button words (decimal or 0x hex);
// stick and pointer values are decimals; EXT is the remote's extension
// (1 the nunchuk); ERR the device's error code (0 a good read). A menu line
// picks the home-button menu's BUTTON (0 closes it, 1 to 4 its choices) for
// the menu's next calculation once channel CHAN has been read FRAME times:
// the host's menu draws nothing to point at. A cover line opens the disc
// cover at the same point for MS milliseconds (1 to 60,000), through the
// cover handler: closing it is the handler's, as the game itself reads no
// controller while the cover is open. A battery line sets the charge the
// remote on CHAN reports from then on, 0 (critical) to 4 (full).
#pragma once

#include <string>

// Reads the script and hooks it into the remote and pad libraries; false
// with a message naming the file and line when it cannot be used (a NUL
// byte included: the whole file is read), and then nothing is hooked.
bool KPADLoadInputScriptForHost(const char* path, std::string* error);
// The same from text in memory, named name in messages.
bool KPADParseInputScriptForHost(const char* text, const char* name, std::string* error);
// The menu button a menu line has picked since the last call, once; -1 for
// none.
int32_t KPADTakeMenuChoiceForHost();
// Who opens the cover for a cover line's milliseconds; none by default. The
// script is input only, so the program that owns the disc sets it.
using KPADCoverHandler = void (*)(uint32_t openMilliseconds);
void KPADSetCoverHandlerForHost(KPADCoverHandler handler);
// Unhooks and forgets the script.
void KPADClearInputScriptForHost();
