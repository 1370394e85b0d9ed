// The console's home-button menu library on the host. It takes the menu's
// files and memory as the console's did and draws nothing: the host has no
// menu picture. HBMCalc answers HBM_SELECT_NULL (the menu stays up) until a
// test picks one of the menu's buttons with HBMSelectForHost or the input
// script with a menu line, the next calc then reporting that choice once, or
// until a remote given to the calc presses home, which closes the menu
// (HBM_SELECT_HOMEBTN) as on the console: an input script can always leave
// the menu. Everything runs on the thread that draws.
#pragma once

#include "platform/kpad/KPAD.h"

#include <cstdint>

enum HBMSelectBtnNum : int32_t {
    HBM_SELECT_NULL = -1,
    HBM_SELECT_HOMEBTN = 0,
    HBM_SELECT_BTN1 = 1,
    HBM_SELECT_BTN2 = 2,
    HBM_SELECT_BTN3 = 3,
    HBM_SELECT_BTN4 = 4,
    HBM_SELECT_MAX = 5,
};

inline constexpr int32_t HBM_CONTROLLERS = 4;

using HBMSoundCallback = int32_t (*)(int32_t event, int32_t num);

// What the menu is made of: its files as read from the disc, its work
// memory and how it is shown.
struct HBMDataInfo {
    void* layoutBuf = nullptr;
    void* spkSeBuf = nullptr;
    void* msgBuf = nullptr;
    void* configBuf = nullptr;
    void* mem = nullptr;
    HBMSoundCallback soundCallback = nullptr;
    int32_t backFlag = 0;
    int32_t region = 0;
    int32_t cursor = 0;
    int32_t messageFlag = 0;
    uint32_t configBufSize = 0;
    uint32_t memSize = 0;
    float frameDelta = 0.0f;
    KPADVec2 adjust;
    void* allocator = nullptr;
};

// One remote's input for a calc: this frame's first sample or null.
struct HBMKPadData {
    KPADStatus* kpad = nullptr;
    KPADVec2 pos;
    uint32_t use_devtype = 0;
};
struct HBMControllerData {
    HBMKPadData wiiCon[HBM_CONTROLLERS];
};

// Takes the menu's data; a record without its layout, message or
// configuration text, or without work memory, leaves the menu uncreated.
void HBMCreate(const HBMDataInfo* info);
// The menu's sound archive, streamed from the disc into buf.
void HBMCreateDvdSound(const char* path, void* buf, uint32_t size);
// Opens the menu: no choice made yet.
void HBMInit();
void HBMSetAdjustFlag(int32_t flag);
// One frame of the menu over the remotes' input: the chosen button's number
// once the user has chosen, else HBM_SELECT_NULL (also while uncreated).
HBMSelectBtnNum HBMCalc(const HBMControllerData* controllers);
// The last choice, HBM_SELECT_NULL before any.
HBMSelectBtnNum HBMGetSelectBtnNum();
void HBMUpdateSound();
void HBMDraw();
void HBMDelete();

// ---- Host hooks
// The button the next calc of an open menu reports.
void HBMSelectForHost(HBMSelectBtnNum button);
struct HBMHostState {
    bool created = false;
    bool soundCreated = false;
    bool open = false;
    int32_t adjustFlag = 0;
    int32_t region = 0;
    uint32_t calcs = 0;
    uint32_t draws = 0;
    char soundPath[64] = {};
};
const HBMHostState& HBMGetStateForHost();
// Uncreated, nothing chosen or pending.
void HBMResetForHost();
