// The driver of the console's home-button menu: it loads the menu's files
// from one disc folder, feeds the menu the remotes' input, draws it, draws
// the ban icon (the menu is not available now) with its fade, and keeps
// which of the menu's buttons was chosen. One driver at a time, made by
// Create through the allocation hooks it is given; every allocation of the
// driver, itself included, goes through those hooks.
#pragma once

#include "platform/gx/GX.h"
#include "platform/hbm/HBM.h"
#include "platform/kpad/KPAD.h"
#include "platform/tpl/TPL.h"

#include <cstdint>

struct TRCWiiInit {
    void* (*pAllocAlignFunc)(const char* name, uint32_t size, uint32_t alignment) = nullptr;
    void* (*pAllocFunc)(const char* name, uint32_t size) = nullptr;
    int32_t (*pFreeFunc)(void* p) = nullptr;
};

enum HomeInputType : int32_t { INPUT_KPAD = 0, INPUT_WPAD = 1 };
enum HomeMenuState : int32_t { MENU_NOTVISIBLE = 0, MENU_VISIBLE = 1 };

// The ban icon: a 56 x 56 picture of 24-bit pixels (blue, green, red, the
// bottom row first) after a 54-byte bitmap header.
inline constexpr uint32_t kBanIconSide = 56;
inline constexpr uint32_t kBanIconBmpHeader = 54;
inline constexpr uint32_t kBanIconBmpSize = kBanIconBmpHeader + kBanIconSide * kBanIconSide * 3;

class TRCHomeButton {
public:
    static TRCHomeButton* Create(const TRCWiiInit* init);
    static void Destroy(TRCHomeButton* driver);
    static TRCHomeButton* GetInstance() { return m_pInstance; }

    // Loads the menu's files from directory and starts the menu library;
    // true when the menu can be used.
    bool Init(const char* directory, HomeInputType inputType);

    void EnableHomeMenu();
    // The ban icon is then drawn at the given offsets.
    void DisableHomeMenu(int32_t banOffsetX, int32_t banOffsetY);
    bool IsEnabled() const { return m_bEnabled; }
    bool IsBanIconActive() const { return m_BanIconSwitch_State == 1; }
    int32_t GetShutdownButton() const { return m_ShutdownButton; }
    HomeMenuState GetHomeMenuState() const { return m_HomeMenu_State; }
    // The ban icon's pixels, null unless its bitmap loaded whole.
    const uint8_t* GetBanIconData() const;
    uint8_t GetBanIconAlpha() const { return m_BanIconAlpha; }

    // Opens the menu, or only shows the ban icon while the menu is disabled.
    void StartUpHomeMenu(bool wideScreen);
    void ShutDownHomeMenu();
    // One frame: the open menu's input and picture, then the ban icon.
    void Update();
    bool WasHomeButtonPressedThisFrame();
    void TriggerHomeMenuBanIcon();
    // The ban icon's fade at this moment, 0 to 1.
    float UpdateBanIconAlpha();
    void RenderHomeMenu();
    void RenderBanIcon();
    void RestoreHomeMenu() {}
    static int32_t SoundCallback(int32_t, int32_t) { return 0; }

private:
    TRCHomeButton();
    ~TRCHomeButton();

    bool InitInfo();
    bool InitHBMLibrary();
    bool InitSound();
    void InitHomeMenu();
    void ClearInputHistory();
    void UpdateControllersKPAD();
    void ProcessController();
    void PreRender();
    void PostRender();
    void Restore();
    // The whole file directory + name in memory from the hooks; null when it
    // cannot be opened or read whole.
    void* LoadFile(const char* name, const char* allocName, uint32_t* size);
    void Free(void*& p);

    // Whatever a remote's input needs between frames; cleared when the menu opens.
    struct WpadControl {
        uint32_t lastTrig = 0;
    };

    char mHomeMenuDirectory[32] = {};
    HomeInputType m_HomeMenu_InputType = INPUT_WPAD;
    HomeMenuState m_HomeMenu_State = MENU_NOTVISIBLE;
    HBMDataInfo m_hbmInfo;
    void* m_pIconTpl = nullptr;
    void* m_pIconBmpData = nullptr;
    uint32_t m_IconBmpSize = 0;
    TPLPalette m_IconPalette;
    HBMControllerData m_ConData;
    void* m_pHomeMenuSoundBuffer = nullptr;
    int32_t m_FadeState = 3;
    int32_t m_HomeBtnSwitch_State = 0;
    int32_t m_DrawModeFlag_State = 0;
    int32_t m_HomeMenuInited_State = 0;
    int32_t m_BanIconSwitch_State = 0;
    int32_t m_BanIconMode_State = 0;
    uint32_t m_BanIconTime = 0;
    uint8_t m_BanIconAlpha = 0;
    bool m_bEnabled = false;
    bool m_bWideScreen = false;
    bool m_bInitialized = false;
    int32_t m_ShutdownButton = HBM_SELECT_NULL;
    GXVtxDescList m_VertAttr_List[GX_VA_TEX7 + 2] = {};
    GXVtxAttrFmtList m_VertexFmt_List[GX_MAX_VTXFMT][GX_VA_TEX7 - GX_VA_POS + 2] = {};
    float m_CurrentProjMtx[GX_PROJECTION_SZ] = {};
    KPADStatus m_Kpads[HBM_CONTROLLERS][KPAD_MAX_READ_BUFS] = {};
    int32_t m_Wpad_Result[HBM_CONTROLLERS] = {};
    uint32_t m_Pad_Type[HBM_CONTROLLERS] = {};
    int32_t m_Kpad_Read[HBM_CONTROLLERS] = {};
    WpadControl mWpad_Control[HBM_CONTROLLERS] = {};
    int32_t m_BanOffsetX = 0;
    int32_t m_BanOffsetY = 0;

    static TRCWiiInit msInitParams;
    static TRCHomeButton* m_pInstance;
};
