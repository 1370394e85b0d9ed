/*
 * Runs the hub's slow jobs as routines posted to the background thread and lets the application
 * thread poll for their end. A routine takes no arguments and returns nothing, so its input comes
 * from hub fields or BG statics set before posting, and a result goes back through a BG static.
 * Each BGExec_ routine skips work whose objects are absent but still reaches BG::End, as a poller
 * would otherwise wait for ever.
 */
#include "target/game/hub/BG.h"

#include "common/base/core/ESleep.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include <new>

BG _bg;

namespace {

// Clears the flag before posting, so a poll never takes the previous
// routine's end for this one's. Without a background thread the routine
// cannot run: the flag stays set rather than wait for ever.
void PostBackgroundRoutine(void (*routine)())
{
    if (!_pBackground) return;
    BG::Start();
    _pBackground->ExecuteRoutine(routine);
}

}  // namespace

bool BG::IsComplete()
{
    ESleep sleeper;
    sleeper.Sleep(16);
    return s_bBGComplete;
}

bool BGCall_IsComplete() { return _bg.IsComplete(); }

void BGCall_LoadDefaultNeighborhood() { PostBackgroundRoutine(&BGExec_LoadDefaultNeighborhood); }
void BGCall_LoadHouse() { PostBackgroundRoutine(&BGExec_LoadHouse); }
void BGCall_CurHouseInit() { PostBackgroundRoutine(&BGExec_CurHouseInit); }
void BGCall_FlushResQueue() { PostBackgroundRoutine(&BGExec_FlushResQueue); }
void BGCall_SetCurHouse() { PostBackgroundRoutine(&BGExec_SetCurHouse); }

void BGCall_SetDefaults() { PostBackgroundRoutine(&BGExec_SetDefaults); }

void BGCall_DOVTargetInit(bool skipUI)
{
    // Set before posting, since the routine reads it only when it runs; a further call made before
    // then would change the value for both.
    BG::s_dovTargetSkipUI = skipUI;
    PostBackgroundRoutine(&BGExec_DOVTargetInit);
}

void BGCall_SetGameModeAndResumeSounds()
{
    if (!Globs::pSound) return;
    Globs::pSound->SetGameMode(snd::kLive);
    Globs::pSound->ResumeSounds();
}

void BGExec_LoadDefaultNeighborhood()
{
    // The result is stored before End, so whoever sees the flag set reads the result of this run
    // and not of the one before.
    BG::SetLastResult(GetGameData()->LoadDefaultNeighborhood());
    BG::End();
}

void BGExec_SetDefaults()
{
    GetULMGlobals()->SetDefaults();
    // The host's run record: where the defaults ran and the world they left.
    const bool world = Globs::pObjectFolder && Globs::pNeighborhood && Globs::pHouse && Globs::pSound &&
                       Globs::pWeatherManager;
    ULMDbgTrace("BG: hub defaults on the %s thread, world %s\n",
                _pBackground && _pBackground->IsCallingThread() ? "background" : "calling", world ? "built" : "missing");
    BG::End();
}

void BGExec_LoadHouse()
{
    const EGlobal* const hub = GetULMGlobals();
    Neighborhood* const hood = GetNeighborhood();
    // The current house supplies the lot number, so BGExec_SetCurHouse or its like must have run
    // before; with no house or neighbourhood nothing is loaded.
    if (hood && hub->_pCurHouse) hood->LoadHouse(GetNghResFile(), hub->_pCurHouse->GetLotNum(), hub->m_TransitionType);
    // The lot loads whatever it can read: one that comes back short, or
    // empty, says so.
    const ObjectModule* const module = GetObjectModule();
    if (hub->_pCurHouse && module && module->GetUnreadObjectCount() > 0)
        ULMDbgTrace("Lot %d: %d saved objects could not be read\n", int(hub->_pCurHouse->GetLotNum()),
                    int(module->GetUnreadObjectCount()));
    BG::End();
}

void BGExec_CurHouseInit()
{
    if (EHouse* const house = GetULMGlobals()->_pCurHouse) house->Init();
    BG::End();
}

void BGExec_FlushResQueue()
{
    if (_pResLoader) _pResLoader->FlushCommandQueue();
    BG::End();
}

void BGExec_SetCurHouse()
{
    EGlobal* const hub = GetULMGlobals();
    // Both ends of the range are valid. Anything outside it becomes kTTViaPortal before the house
    // is set, so the hub holds a listed transition from here on.
    if (hub->m_TransitionType < Globs::kTTNewGame || hub->m_TransitionType > Globs::kTTAutoTest)
        hub->m_TransitionType = Globs::kTTViaPortal;
    hub->SetCurHouse(hub->m_StoryModeMoveIntoHouseNum);
    BG::End();
}

void BGExec_DOVTargetInit()
{
    const int32_t mode = UIDB::UIDBGetInt("DOV_mode");
    GameData* const gd = GetGameData();
    // Done for every mode, before either screen is constructed.
    gd->PrepCreateAFamilyData(GetULMGlobals()->m_playerFamilyNumber);
    // A screen left from before is replaced, not leaked.
    if (mode == 0 || mode == 1 || mode == 3) {
        delete gd->m_pCharacterTarget;
        // If the allocation fails the field becomes null, so it does not go on pointing at the
        // screen just deleted.
        gd->m_pCharacterTarget = new (std::nothrow) DOVTargetMorvo(BG::s_dovTargetSkipUI);
    } else if (mode == 6 && !GameData::IsQuickFamilyCreation()) {
        delete gd->m_pCAFTarget;
        gd->m_pCAFTarget = new (std::nothrow) CAFTarget(BG::s_dovTargetSkipUI);
    }
    BG::End();
}
