/*
 * Creates the console's back-end objects as function-local statics, so each is constructed when
 * the first call reaches its line, and stores its address in the engine's global pointer. Later
 * calls construct nothing, but repeat the assignments and the set-up calls between them.
 */
#include "common/engine/wii/ConsoleStaticObjects.h"

#include "common/engine/core/EScheduler.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "common/engine/ngc/ENgcKeyboard.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/ENgcScheduler.h"
#include "common/engine/wii/EWiiControllerManager.h"
#include "common/engine/wii/EWiiMemoryCard.h"
#include "platform/dvd/DVD.h"

void BuildConsoleStaticObjects()
{
    static EWiiControllerManager s_wiiCtrlMan;
    _pCtrlMan = &s_wiiCtrlMan;
    static EWiiMemoryCard _wiiMemCard;
    _pMemoryCard = &_wiiMemCard;
    // The counter's address is handed over, and stays good because the card is a static.
    ENgcSetStorageOperationCount(&_wiiMemCard.m_nandOperationCount);
    static ENgcClockMan _ngcClockMan;
    _pClockMan = &_ngcClockMan;
    ENgcClockMan::InstallHeapFullProbe();
    static ENgcEngine s_ngcEngine;
    _pEngine = &s_ngcEngine;
    DVDSetAutoFatalMessaging(true);
    static ENgcGraphics _ngcGfx;
    _pGfx = &_ngcGfx;
    static ENgcRenderer _ngcRenderer;
    _pNgcRend = &_ngcRenderer;
    _pRend = _pNgcRend;
    static ENgcScheduler _ngcSched;
    _pSched = &_ngcSched;
    _pKeyboard = &_ngcKeyboard;
    _pActualAudio = &_ngcAudio;
}
