/*
 * Runs the console's home menu through the HBM library, and the ban icon that takes its place
 * while the menu is disabled. A single driver exists at a time: Create builds it with the caller's
 * allocation functions, Init loads its files and starts the library, and Destroy returns
 * everything through the matching free function. StartUpHomeMenu opens the menu or the icon, and
 * Update then carries it on, reading controllers and calculating only for the menu. Drawing lies
 * between PreRender and PostRender, which bring back the projection and vertex formats but leave
 * other states, such as the swap tables, to the caller.
 */
#include "target/game/wii/TRCHomeButton.h"

#include "common/base/core/EFile.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "platform/mtx/PSMtx.h"
#include "platform/os/OSTime.h"
#include "platform/sc/SC.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"

#include <cstring>
#include <iterator>
#include <new>

// Static because Destroy still needs the free function after the driver's destructor has run.
TRCWiiInit TRCHomeButton::msInitParams;
TRCHomeButton* TRCHomeButton::m_pInstance = nullptr;

namespace {

// The same constants size the allocation and tell the library how much it may use: 512 KB of work
// memory here, 640 KB for sound below.
constexpr uint32_t kHomeWorkMemSize = 524288;
constexpr uint32_t kHomeSoundBufSize = 655360;
constexpr uint32_t kHomeFileAlign = 64;
// The disc reads whole 32-byte blocks.
constexpr uint32_t kHomeReadGranule = 32;
// The layout archive by console language; 0 and codes past the table use the
// first, the region then being 0.
constexpr const char* kHomeLayoutByLanguage[] = {"/homeBtn.arc",     "/homeBtn_ENG.arc", "/homeBtn_GER.arc",
                                                 "/homeBtn_FRA.arc", "/homeBtn_SPA.arc", "/homeBtn_ITA.arc",
                                                 "/homeBtn_NED.arc"};
constexpr uint32_t kHomeButtonBit = KPAD_BUTTON_HOME;
// Pressing 1 alone wakes a blacked-out picture.
constexpr uint32_t kHomeUnblankTrig = KPAD_BUTTON_1;
constexpr uint32_t kHomeDevWithExtension = 2;
// The ban icon's fade: in, hold and out, in milliseconds.
constexpr uint32_t kBanFadeMs = 250;
// With both fades a press shows the icon for 250 + 1000 + 250 = 1500 ms.
constexpr uint32_t kBanHoldMs = 1000;
constexpr GXPosNrmMtx kHomeMtxSlot = GX_PNMTX3;

// The directory's 32 characters and the longest file name, with room to spare.
constexpr size_t kHomePathSize = 64;

// Joins directory and name, cutting what does not fit. The 16 characters of "data/HomeButton2"
// leave 64 - 16 - 1 = 47 for the name; the 1 is the end mark, which strncat writes beyond its
// count.
void HomeMenuPath(char (&path)[kHomePathSize], const char* directory, const char* name)
{
    std::strncpy(path, directory, kHomePathSize - 1);
    path[kHomePathSize - 1] = '\0';
    std::strncat(path, name, kHomePathSize - std::strlen(path) - 1);
}

// The ticks are subtracted before the division, so the span stays right when the counter wraps
// between the two readings.
uint32_t BanIconMsSince(uint32_t start)
{
    return OSDiffTick(OSGetTick(), start) / uint32_t(OS_TIMER_CLOCK / 1000);
}

}  // namespace

TRCHomeButton* TRCHomeButton::Create(const TRCWiiInit* init)
{
    // A living driver is returned as it is, and the functions passed this time are ignored.
    if (m_pInstance) return m_pInstance;
    if (!init || !init->pAllocAlignFunc || !init->pAllocFunc || !init->pFreeFunc) return nullptr;
    msInitParams = *init;
    void* const memory = msInitParams.pAllocFunc("TRC_HOMEBUTTON_NEW", sizeof(TRCHomeButton));
    if (!memory) return nullptr;
    // The memory comes from the caller's function, so Destroy has to run the destructor by hand
    // and free the block itself. The constructor enters the driver in m_pInstance.
    return new (memory) TRCHomeButton();
}

void TRCHomeButton::Destroy(TRCHomeButton* driver)
{
    if (!driver) return;
    // The destructor frees the driver's buffers, whose pointers lie inside the block, so the block
    // goes last.
    driver->~TRCHomeButton();
    msInitParams.pFreeFunc(driver);
}

TRCHomeButton::TRCHomeButton() { m_pInstance = this; }

TRCHomeButton::~TRCHomeButton()
{
    Restore();
    m_pInstance = nullptr;
}

bool TRCHomeButton::Init(const char* directory, HomeInputType inputType)
{
    std::strncpy(mHomeMenuDirectory, directory ? directory : "", sizeof mHomeMenuDirectory - 1);
    mHomeMenuDirectory[sizeof mHomeMenuDirectory - 1] = '\0';
    m_HomeMenu_InputType = inputType;
    // The order matters: the library is created from the info that the first step fills in, and
    // the first failure skips the rest. What was loaded up to then stays until Restore.
    m_bInitialized = InitInfo() && InitHBMLibrary() && InitSound();
    if (m_bInitialized) {
        for (HBMKPadData& con : m_ConData.wiiCon) {
            con.pos = {0.0f, 0.0f};
            con.use_devtype = 0;
        }
        // A driver that has loaded starts out enabled; one that has not keeps its former setting.
        m_bEnabled = true;
    }
    return m_bInitialized;
}

// Gives the whole file in a buffer that the caller owns, or null when it is missing, empty, cut
// short or finds no memory. The size is written only on success.
void* TRCHomeButton::LoadFile(const char* name, const char* allocName, uint32_t* size)
{
    char path[kHomePathSize];
    HomeMenuPath(path, mHomeMenuDirectory, name);
    EFile* file = nullptr;
    UlmFileSys().Create(file, path, "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0);
    if (!file) return nullptr;
    const uint32_t length = file->GetLength();
    void* buffer = nullptr;
    // The upper bound keeps the rounding below from wrapping past 32 bits.
    if (length > 0 && length <= UINT32_MAX - kHomeReadGranule) {
        // Rounds up to whole blocks: 100 bytes give 131 / 32 = 4 blocks, so 128.
        const uint32_t rounded = (length + kHomeReadGranule - 1) / kHomeReadGranule * kHomeReadGranule;
        buffer = msInitParams.pAllocAlignFunc(allocName, rounded, kHomeFileAlign);
        // After a short read Free also sets the buffer to null, which makes the function report
        // failure.
        if (buffer && file->Read(buffer, length) != length) Free(buffer);
    }
    EFileSystem::Destroy(file);
    if (buffer && size) *size = length;
    return buffer;
}

// Takes the pointer by reference and clears it, so freeing the same member twice does nothing the
// second time.
void TRCHomeButton::Free(void*& p)
{
    if (p) msInitParams.pFreeFunc(p);
    p = nullptr;
}

bool TRCHomeButton::InitInfo()
{
    const uint8_t language = SCGetLanguage();
    // Code 3 takes the fourth archive with region 3; code 9 lies past the seven entries and takes
    // the first with region 0.
    const bool known = language < std::size(kHomeLayoutByLanguage);
    m_hbmInfo.region = known ? language : 0;
    m_hbmInfo.layoutBuf = LoadFile(kHomeLayoutByLanguage[known ? language : 0], "HomeBtn_Layout", nullptr);
    m_hbmInfo.spkSeBuf = LoadFile("/SpeakerSe.arc", "HomeBtn_Speaker", nullptr);
    m_hbmInfo.msgBuf = LoadFile("/home.csv", "HomeBtn_MsgBuf", nullptr);
    m_hbmInfo.configBuf = LoadFile("/config.txt", "HomeBtn_ConfigBuf", &m_hbmInfo.configBufSize);
    m_hbmInfo.soundCallback = &TRCHomeButton::SoundCallback;
    m_hbmInfo.backFlag = 0;
    m_hbmInfo.cursor = 0;
    m_hbmInfo.frameDelta = 1.2f;
    // The first factor is 416 / 304, the ratio of the wide and the narrow half width in PreRender.
    m_hbmInfo.adjust = {1.3684211f, 1.0f};
    if (!m_pIconTpl) {
        uint32_t tplSize = 0;
        m_pIconTpl = LoadFile("/homeBtnIcon.tpl", "HomeBtn_Icon", &tplSize);
        // A palette that does not bind is no icon texture at all.
        if (m_pIconTpl && !TPLBind(&m_IconPalette, m_pIconTpl, tplSize)) Free(m_pIconTpl);
    }
    if (!m_pIconBmpData) m_pIconBmpData = LoadFile("/homeBtnIcon.dat", "HomeBtn_BmpIcon", &m_IconBmpSize);
    // The icon bitmap is left out of the test: without it the menu still works, and just the
    // disc-error icon is missing.
    return m_pIconTpl && m_hbmInfo.layoutBuf && m_hbmInfo.spkSeBuf && m_hbmInfo.msgBuf && m_hbmInfo.configBuf;
}

bool TRCHomeButton::InitHBMLibrary()
{
    // The library works inside this block from HBMCreate until HBMDelete, so it must be there
    // before the one and be freed after the other.
    m_hbmInfo.mem = msInitParams.pAllocAlignFunc("HomeBtnInfo_Mem", kHomeWorkMemSize, kHomeFileAlign);
    if (!m_hbmInfo.mem) return false;
    m_hbmInfo.memSize = kHomeWorkMemSize;
    m_hbmInfo.allocator = nullptr;
    m_hbmInfo.messageFlag = 0;
    HBMCreate(&m_hbmInfo);
    return true;
}

bool TRCHomeButton::InitSound()
{
    m_pHomeMenuSoundBuffer = msInitParams.pAllocAlignFunc("HomeMenu_SoundBuff", kHomeSoundBufSize, kHomeFileAlign);
    if (!m_pHomeMenuSoundBuffer) return false;
    char path[kHomePathSize];
    // The archive does not go through LoadFile: the library gets its path and a buffer to work in.
    HomeMenuPath(path, mHomeMenuDirectory, "/HomeButtonSe.brsar");
    HBMCreateDvdSound(path, m_pHomeMenuSoundBuffer, kHomeSoundBufSize);
    return true;
}

void TRCHomeButton::Restore()
{
    // The library is shut down before its buffers are freed, and only if Init had succeeded.
    // Clearing the flag makes a second Restore harmless.
    if (m_bInitialized) HBMDelete();
    m_bInitialized = false;
    Free(m_pHomeMenuSoundBuffer);
    Free(m_hbmInfo.layoutBuf);
    Free(m_hbmInfo.spkSeBuf);
    Free(m_hbmInfo.msgBuf);
    Free(m_hbmInfo.configBuf);
    Free(m_pIconTpl);
    // The palette was bound to the icon file that has just been freed, so it must not keep
    // pointing there.
    m_IconPalette = TPLPalette{};
    Free(m_pIconBmpData);
    m_IconBmpSize = 0;
    Free(m_hbmInfo.mem);
}

void TRCHomeButton::EnableHomeMenu()
{
    m_bEnabled = true;
    // An icon still on the screen belongs to the disabled menu and is cut off at once, without its
    // fade.
    m_BanIconSwitch_State = 0;
}

// Sets where the next ban icon appears and ends one that is showing. A menu already open is not
// closed by this.
void TRCHomeButton::DisableHomeMenu(int32_t banOffsetX, int32_t banOffsetY)
{
    m_BanOffsetX = banOffsetX;
    m_BanOffsetY = banOffsetY;
    m_bEnabled = false;
    m_BanIconSwitch_State = 0;
}

const uint8_t* TRCHomeButton::GetBanIconData() const
{
    // A short bitmap would have the icon read past its end.
    if (!m_pIconBmpData || m_IconBmpSize < kBanIconBmpSize) return nullptr;
    // The pixels begin behind the bitmap's header.
    return static_cast<const uint8_t*>(m_pIconBmpData) + kBanIconBmpHeader;
}

void TRCHomeButton::StartUpHomeMenu(bool wideScreen)
{
    m_bWideScreen = wideScreen;
    m_DrawModeFlag_State = wideScreen ? 1 : 0;
    // While disabled, the press gets the icon and the menu's state stays untouched.
    if (!m_bEnabled) {
        TriggerHomeMenuBanIcon();
        return;
    }
    // A press while the menu is open must not initialise the library a second time.
    if (m_HomeBtnSwitch_State == 1) return;
    m_HomeBtnSwitch_State = 1;
    m_HomeMenu_State = MENU_VISIBLE;
    InitHomeMenu();
}

void TRCHomeButton::InitHomeMenu()
{
    HBMInit();
    HBMSetAdjustFlag(m_DrawModeFlag_State);
    m_FadeState = 1;
    m_HomeMenuInited_State = 1;
    ClearInputHistory();
    // The game may have left a motor running and cannot stop it while the menu holds it up.
    for (int32_t chan = 0; chan < HBM_CONTROLLERS; ++chan) WPADControlMotor(chan, WPAD_MOTOR_STOP);
}

void TRCHomeButton::ClearInputHistory()
{
    for (WpadControl& control : mWpad_Control) control = WpadControl{};
}

void TRCHomeButton::ShutDownHomeMenu()
{
    // Without an open menu there is nothing to restore, so a repeated call does nothing.
    if (m_HomeBtnSwitch_State != 1) return;
    m_HomeBtnSwitch_State = 0;
    m_HomeMenu_State = MENU_NOTVISIBLE;
    RestoreHomeMenu();
}

void TRCHomeButton::Update()
{
    // Menu and icon exclude each other. The icon is tested again below, so it is drawn even though
    // no controller was read.
    if (m_HomeBtnSwitch_State == 1 && !IsBanIconActive()) {
        UpdateControllersKPAD();
        ProcessController();
        RenderHomeMenu();
    }
    if (IsBanIconActive()) RenderBanIcon();
}

// Refills the library's view of every channel. A null kpad stands for no usable controller, so the
// pointer is set anew on each call from what the probe answers.
void TRCHomeButton::UpdateControllersKPAD()
{
    for (int32_t chan = 0; chan < HBM_CONTROLLERS; ++chan) {
        KPADStatus& first = m_Kpads[chan][0];
        // A read of no samples leaves the buffer as it was: a press of an
        // earlier frame must not be seen again.
        first = KPADStatus{};
        m_Wpad_Result[chan] = WPADProbe(chan, &m_Pad_Type[chan]);
        m_Kpad_Read[chan] = KPADRead(chan, m_Kpads[chan], KPAD_MAX_READ_BUFS);
        HBMKPadData& con = m_ConData.wiiCon[chan];
        const int32_t result = m_Wpad_Result[chan];
        if (result == WPAD_ERR_NONE || result == WPAD_ERR_TRANSFER) {
            con.kpad = &first;
        } else if (result == WPAD_ERR_BUSY) {
            // A busy controller still counts as connected, but its buttons and pointing are wiped;
            // only the device type and the error code are carried over.
            const uint8_t devType = first.devType;
            const int8_t wpadErr = first.wpadErr;
            first = KPADStatus{};
            first.devType = devType;
            first.wpadErr = wpadErr;
            con.kpad = &first;
        } else {
            con.kpad = nullptr;
        }
        // Compared as a whole, so button 1 pressed together with another does not count.
        if (con.kpad && con.kpad->trig == kHomeUnblankTrig) {
            VISetBlack(false);
            // The change of VISetBlack is only handed to the video hardware by the flush.
            VIFlush();
        }
    }
    for (int32_t chan = 0; chan < HBM_CONTROLLERS; ++chan) {
        HBMKPadData& con = m_ConData.wiiCon[chan];
        const bool answered = m_Wpad_Result[chan] == WPAD_ERR_NONE && con.kpad;
        if (answered && m_Pad_Type[chan] == kHomeDevWithExtension) {
            con.kpad->stick = {};
            con.kpad->accZ = 0.0f;
        }
        // A fresh sample is required. Without one the status cleared above would show device type
        // 0, and the remembered extension would be dropped although it is still plugged in.
        if (answered && m_Kpad_Read[chan] > 0 && con.use_devtype == kHomeDevWithExtension &&
            con.kpad->devType != kHomeDevWithExtension) {
            con.use_devtype = 0;
        }
    }
}

void TRCHomeButton::ProcessController()
{
    // Lower results mean that nothing is chosen yet. From HBM_SELECT_HOMEBTN on the user has
    // decided, and the button is noted for GetShutdownButton before the menu closes.
    if (HBMCalc(&m_ConData) >= HBM_SELECT_HOMEBTN) {
        m_FadeState = 0;
        m_ShutdownButton = HBMGetSelectBtnNum();
        ShutDownHomeMenu();
    }
    HBMUpdateSound();
}

// Reads the controllers afresh and so uses up their samples; an Update of the open menu in the
// same frame would then miss the press.
bool TRCHomeButton::WasHomeButtonPressedThisFrame()
{
    UpdateControllersKPAD();
    for (const HBMKPadData& con : m_ConData.wiiCon) {
        if (con.kpad && (con.kpad->trig & kHomeButtonBit)) return true;
    }
    return false;
}

void TRCHomeButton::TriggerHomeMenuBanIcon()
{
    // Refusing while the icon shows keeps repeated presses from restarting the fade.
    if (IsBanIconActive() || m_HomeBtnSwitch_State == 1 || m_HomeMenu_State == MENU_VISIBLE) return;
    m_BanIconTime = OSGetTick();
    m_BanIconAlpha = 0;
    m_BanIconMode_State = 0;
    m_BanIconSwitch_State = 1;
}

// Moves the fade on by the time passed, however often it is called, and returns the alpha from 0
// to 1. Each mode restarts the clock, so t counts from the start of the current one.
float TRCHomeButton::UpdateBanIconAlpha()
{
    const uint32_t t = BanIconMsSince(m_BanIconTime);
    switch (m_BanIconMode_State) {
    case 0:
        if (t >= kBanFadeMs) {
            m_BanIconTime = OSGetTick();
            m_BanIconMode_State = 1;
            // Set outright, since a late call may skip the end of the rise.
            m_BanIconAlpha = 255;
        } else {
            // After 125 ms this is 255.9 * 125 / 250 = 127.95, cut to 127; at 249 ms it is 254.
            m_BanIconAlpha = uint8_t(255.9f * float(t) / float(kBanFadeMs));
        }
        break;
    case 1:
        if (t >= kBanHoldMs) {
            m_BanIconTime = OSGetTick();
            m_BanIconMode_State = 2;
        }
        break;
    default:
        if (t >= kBanFadeMs) {
            m_BanIconAlpha = 0;
            m_BanIconSwitch_State = 0;
        } else {
            // Here t is below 250, so the unsigned subtraction cannot wrap. After 50 ms, 255.9 *
            // 200 / 250 gives 204.
            m_BanIconAlpha = uint8_t(255.9f * float(kBanFadeMs - t) / float(kBanFadeMs));
        }
        break;
    }
    return float(m_BanIconAlpha) / 255.0f;
}

void TRCHomeButton::RenderHomeMenu()
{
    PreRender();
    HBMDraw();
    PostRender();
}

void TRCHomeButton::PreRender()
{
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, kHomeMtxSlot);
    // The projection must be saved before the menu's own replaces it below.
    GXGetProjectionv(m_CurrentProjMtx);
    Mtx44 ortho;
    // The origin lies in the middle and y points up: the picture is 832 or 608 units wide and 456
    // high.
    const float halfWidth = m_bWideScreen ? 416.0f : 304.0f;
    C_MTXOrtho(ortho, 228.0f, -228.0f, -halfWidth, halfWidth, 0.0f, 500.0f);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    GXSetCullMode(GX_CULL_NONE);
    // HBMDraw and RenderBanIcon set up vertices of their own, so the description and each format
    // are kept for PostRender.
    GXGetVtxDescv(m_VertAttr_List);
    for (uint32_t fmt = 0; fmt < GX_MAX_VTXFMT; ++fmt) GXGetVtxAttrFmtv(GXVtxFmt(fmt), m_VertexFmt_List[fmt]);
    const GXColor white = {255, 255, 255, 255};
    GXSetChanAmbColor(GX_COLOR0A0, white);
    GXSetChanMatColor(GX_COLOR0A0, white);
    // Plain order in both tables lets textures show their true colours; the engine's tables would
    // mix the channels.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
}

void TRCHomeButton::PostRender()
{
    GXSetVtxDescv(m_VertAttr_List);
    for (uint32_t fmt = 0; fmt < GX_MAX_VTXFMT; ++fmt) GXSetVtxAttrFmtv(GXVtxFmt(fmt), m_VertexFmt_List[fmt]);
    GXSetProjectionv(m_CurrentProjMtx);
    // These are not saved values but a fixed starting state: one unlit colour channel from
    // registers and one texture coordinate.
    GXSetNumChans(1);
    GXSetNumTexGens(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
}

void TRCHomeButton::RenderBanIcon()
{
    PreRender();
    // The returned share is not needed here, as the byte it leaves in m_BanIconAlpha goes into the
    // colour register below.
    UpdateBanIconAlpha();
    GXTexObj texture;
    if (TPLGetGXTexObjFromPalette(&m_IconPalette, &texture, 0)) {
        GXSetNumChans(0);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        // No fraction bits: positions are whole units of the projection, and a texture coordinate
        // of 0 or 1 is an edge of the picture.
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_S16, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, m_BanIconAlpha});
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        // The stage computes (1 - c) * a + c * b + d. With a and d zero that leaves texture times
        // register, and the register is white, so the colour is unchanged.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        // The same product for alpha: at a fade of 127 a solid texel comes out about half
        // transparent.
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
        GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetCurrentMtx(kHomeMtxSlot);
        GXLoadTexObj(&texture, GX_TEXMAP0);
        const auto x = int16_t(m_BanOffsetX);
        const auto y = int16_t(m_BanOffsetY);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        // A square of 56 units: with offsets 0 it spans x from -26 to 30 and y from 7 to 63. A
        // positive x offset moves it right, a positive y offset down.
        GXPosition2s16(int16_t(x - 26), int16_t(7 - y));
        GXTexCoord2s16(0, 1);
        GXPosition2s16(int16_t(x - 26), int16_t(63 - y));
        GXTexCoord2s16(0, 0);
        GXPosition2s16(int16_t(x + 30), int16_t(63 - y));
        GXTexCoord2s16(1, 0);
        GXPosition2s16(int16_t(x + 30), int16_t(7 - y));
        GXTexCoord2s16(1, 1);
        GXEnd();
    }
    // Also runs when the palette gave no texture, because PreRender has already changed the state.
    PostRender();
}
