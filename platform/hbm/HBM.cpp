/*
 * Keeps the state of a HOME menu and hands back one choice from it, drawing nothing itself.
 * HBMCreate must accept its data before HBMInit can open the menu. While it is open, HBMCalc takes
 * the first choice it finds, from the host, then the input script, then a HOME press, and closes
 * the menu as it returns it.
 */
#include "platform/hbm/HBM.h"

#include "platform/kpad/KPADInputScript.h"

#include <cstring>

namespace {

constinit HBMHostState s_hbm;
constinit HBMSelectBtnNum s_hbmPending = HBM_SELECT_NULL;
constinit HBMSelectBtnNum s_hbmSelected = HBM_SELECT_NULL;

}  // namespace

void HBMCreate(const HBMDataInfo* info)
{
    s_hbm.created = info && info->layoutBuf && info->msgBuf && info->configBuf && info->mem && info->memSize > 0;
    s_hbm.region = s_hbm.created ? info->region : 0;
}

void HBMCreateDvdSound(const char* path, void* buf, uint32_t size)
{
    s_hbm.soundCreated = path && buf && size > 0;
    s_hbm.soundPath[0] = '\0';
    if (s_hbm.soundCreated) {
        std::strncpy(s_hbm.soundPath, path, sizeof s_hbm.soundPath - 1);
        s_hbm.soundPath[sizeof s_hbm.soundPath - 1] = '\0';
    }
}

void HBMInit()
{
    s_hbm.open = s_hbm.created;
    // Clears the last result but not a pending choice, so one the host set beforehand is taken by
    // the first HBMCalc.
    s_hbmSelected = HBM_SELECT_NULL;
}

void HBMSetAdjustFlag(int32_t flag) { s_hbm.adjustFlag = flag; }

HBMSelectBtnNum HBMCalc(const HBMControllerData* controllers)
{
    ++s_hbm.calcs;
    if (!s_hbm.open) return HBM_SELECT_NULL;
    if (s_hbmPending == HBM_SELECT_NULL) {
        const int32_t scripted = KPADTakeMenuChoiceForHost();
        // A scripted value out of range is taken from the script and dropped.
        if (scripted >= HBM_SELECT_HOMEBTN && scripted < HBM_SELECT_MAX) s_hbmPending = HBMSelectBtnNum(scripted);
    }
    for (int32_t chan = 0; controllers && chan < HBM_CONTROLLERS && s_hbmPending == HBM_SELECT_NULL; ++chan) {
        const KPADStatus* sample = controllers->wiiCon[chan].kpad;
        if (sample && (sample->trig & KPAD_BUTTON_HOME)) s_hbmPending = HBM_SELECT_HOMEBTN;
    }
    if (s_hbmPending == HBM_SELECT_NULL) return HBM_SELECT_NULL;
    s_hbmSelected = s_hbmPending;
    // Cleared so that each choice is reported once.
    s_hbmPending = HBM_SELECT_NULL;
    s_hbm.open = false;
    return s_hbmSelected;
}

HBMSelectBtnNum HBMGetSelectBtnNum() { return s_hbmSelected; }

void HBMUpdateSound() {}

void HBMDraw()
{
    // Only counts the calls made while created, for the host to read.
    if (s_hbm.created) ++s_hbm.draws;
}

void HBMDelete()
{
    s_hbm.created = false;
    s_hbm.soundCreated = false;
    s_hbm.open = false;
}

void HBMSelectForHost(HBMSelectBtnNum button) { s_hbmPending = button; }

const HBMHostState& HBMGetStateForHost() { return s_hbm; }

void HBMResetForHost()
{
    s_hbm = HBMHostState{};
    s_hbmPending = HBM_SELECT_NULL;
    s_hbmSelected = HBM_SELECT_NULL;
}
