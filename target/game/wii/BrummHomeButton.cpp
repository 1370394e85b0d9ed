/*
 * Connects the game to the home menu's driver: it lends the driver the main heap, passes presses
 * on to it and puts the engine's graphics, sound and pointer state in order afterwards. Init has
 * to succeed before anything can be shown. UpdateDraw acts only while the menu is disabled and
 * PostFrameUpdate only while it is enabled, so a press leads to the ban icon or to the menu. The
 * disc-error path goes round both and writes the icon straight into the video frame buffer.
 */
#include "target/game/wii/BrummHomeButton.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERenderer.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcFrameEffects.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/XFont.h"
#include "platform/vi/VI.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/wii/TRCHomeButton.h"

// Initialised at compile time, so other globals may use it while they are being constructed. Its
// destructor runs at the program's end, which is why HBFreeFunc asks whether the heaps still
// stand.
constinit BrummHomeButton _wiiHomeButton;

namespace {

constexpr const char* kHomeButtonDirectory = "data/HomeButton2";
constexpr int kBanIconDiscX = 64;
constexpr int kBanIconDiscY = 64;

void* HBAllocFuncAlign(const char*, uint32_t size, uint32_t alignment)
{
    return MainHeap()->MallocAligned(size, alignment, 0, 0);
}

void* HBAllocFunc(const char*, uint32_t size) { return MainHeap()->Malloc(size, 0); }

// Answers 1 even when the heaps are gone and nothing was freed.
int32_t HBFreeFunc(void* p)
{
    // The global wrapper may outlive the heaps at the program's end.
    if (OvHeap::AreHeapsUp()) MainHeap()->Free(p);
    return 1;
}

// The renderer's cached state no longer matches what the driver left.
void ResyncRenderStates()
{
    if (!_pNgcRend) return;
    ENgcRenderStateCache& cache = _pNgcRend->GetRenderStateCache();
    cache.Invalidate();
    cache.Apply(false);
}

// Without graphics the answer is the narrow picture.
bool IsWideScreen() { return _pGfx && _pGfx->GetWiiWideScreen(); }

}  // namespace

BrummHomeButton::~BrummHomeButton() { TRCHomeButton::Destroy(pHomeButton); }

bool BrummHomeButton::Init()
{
    // Loading the files again would leave the first ones behind.
    if (pHomeButton) return false;
    TRCWiiInit init;
    init.pAllocAlignFunc = HBAllocFuncAlign;
    init.pAllocFunc = HBAllocFunc;
    init.pFreeFunc = HBFreeFunc;
    // Create copies the three functions, so a local struct is enough.
    pHomeButton = TRCHomeButton::Create(&init);
    // Destroying a driver whose Init failed also frees the files it had loaded by then, and the
    // null pointer lets a later Init try again.
    if (pHomeButton && !pHomeButton->Init(kHomeButtonDirectory, INPUT_KPAD)) {
        TRCHomeButton::Destroy(pHomeButton);
        pHomeButton = nullptr;
    }
    // The result is inverted: true means failure.
    return pHomeButton == nullptr;
}

void BrummHomeButton::ShutdownForTest()
{
    TRCHomeButton::Destroy(pHomeButton);
    pHomeButton = nullptr;
    m_bAllowed = false;
}

void BrummHomeButton::Enable()
{
    m_bAllowed = true;
    if (pHomeButton) pHomeButton->EnableHomeMenu();
}

void BrummHomeButton::Disable(int32_t banOffsetX, int32_t banOffsetY)
{
    m_bAllowed = false;
    if (pHomeButton) pHomeButton->DisableHomeMenu(banOffsetX, banOffsetY);
}

bool BrummHomeButton::IsEnabled() const { return pHomeButton ? pHomeButton->IsEnabled() : m_bAllowed; }

void BrummHomeButton::PostRenderRestoreStates()
{
    // The driver sets both tables to plain red, green, blue, alpha before it draws and does not
    // put them back. The engine's own are red with three times alpha, and three times blue with
    // alpha.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
}

void BrummHomeButton::UpdateDraw(bool bHomeButtonPressed)
{
    if (!pHomeButton || pHomeButton->IsEnabled()) return;
    // Asked before Update, because Update may end the fade: the icon is then no longer active
    // afterwards, yet it was drawn and the graphics state still needs repair.
    const bool showed = pHomeButton->IsBanIconActive();
    if (bHomeButtonPressed) pHomeButton->StartUpHomeMenu(IsWideScreen());
    pHomeButton->Update();
    if (showed || pHomeButton->IsBanIconActive()) {
        ResyncRenderStates();
        PostRenderRestoreStates();
    }
}

void BrummHomeButton::PostFrameUpdate(bool bHomeButtonPressed)
{
    if (!pHomeButton || !pHomeButton->IsEnabled() || !bHomeButtonPressed) return;
    pHomeButton->StartUpHomeMenu(IsWideScreen());
    // The old pointer state is noted before the pointer is forced on for the menu, and is given
    // back only if the game goes on.
    m_bOldDPDState = _pCtrlMan && _pCtrlMan->IsDPDEnabled();
    if (_pCtrlMan) _pCtrlMan->ToggleDPD(true);
    if (pHomeButton->GetHomeMenuState() != MENU_VISIBLE) return;

    PauseAllSounds(true);
    // The call returns the former setting, which is put back after the loop.
    const uint32_t oldDimming = VISetTimeToDimming(0);
    if (_pNgcRend) _pNgcRend->ForceDisableFullSceneAA(true);
    // Update ends this loop: it reads the controllers, and a choice in the menu sets the state to
    // not visible. The game draws nothing meanwhile, so its last picture is put behind the menu
    // each time.
    while (pHomeButton->GetHomeMenuState() == MENU_VISIBLE) {
        if (_pGfx) {
            _pGfx->BeginFrame();
            DrawPrevFrameBufferToScreen();
        }
        ERenderer* const renderer = GetCurrentRenderer();
        // At least one pass is needed without a renderer, since no Update would mean no way out of
        // the loop.
        const int passes = renderer ? renderer->GetNumberOfFullScenePasses() : 1;
        for (int pass = 0; pass < passes; ++pass) {
            if (renderer) renderer->BeginFullScenePass(pass);
            pHomeButton->Update();
            if (renderer) renderer->EndFullScenePass(pass);
        }
        // The menu sets graphics states without telling the cache, so the cached values must be
        // dropped before the engine relies on them again.
        if (_pNgcRend) _pNgcRend->GetRenderStateCache().Invalidate();
        if (_pGfx) _pGfx->EndFrame();
    }
    if (_pNgcRend) _pNgcRend->ForceDisableFullSceneAA(false);
    PostRenderRestoreStates();
    VISetTimeToDimming(oldDimming);

    // When a reset is requested, the sounds stay paused and the pointer stays on; closing the menu
    // undoes both.
    switch (pHomeButton->GetShutdownButton()) {
    case HBM_SELECT_BTN1: RequestReset(RESET_RETURN_TO_MENU); break;
    case HBM_SELECT_BTN2: RequestReset(RESET_RESTART_GAME); break;
    default:
        if (_pCtrlMan) _pCtrlMan->ToggleDPD(m_bOldDPDState);
        PauseAllSounds(false);
        break;
    }
}

// Pausing silences the player before the audio flag falls and resuming raises the flag first, so
// the player is called with the flag still up in both directions.
void PauseAllSounds(bool pause)
{
    cSoundPlayer* const player = GetSoundPlayer();
    if (pause) {
        if (player) {
            player->PauseMusic();
            player->PauseSounds();
        }
        ENgcMovie::PauseSound(true);
        gAudioEnabled = 0;
    } else {
        gAudioEnabled = 1;
        if (player) {
            player->ResumeSounds();
            player->ResumeMusic();
        }
        ENgcMovie::PauseSound(false);
    }
}

void DrawBanIconToFB(const unsigned char* pData, int dx, int dy, int w, int h, float alpha)
{
    for (int y = 0; y < h; ++y) {
        // The last stored row is the top one. With w = 2 and h = 4, y = 0 starts at byte 3 * 2 * 3
        // = 18 and y = 3 at byte 0.
        const unsigned char* row = pData + size_t(h - 1 - y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x) {
            // Stored as blue, green, red: the bytes 10, 20, 200 at alpha 0.5 give red 100, green
            // 10, blue 5.
            const unsigned char* src = row + size_t(x) * 3;
            // Over a black background only the source's share remains.
            const uint8_t rgb[3] = {uint8_t(float(src[2]) * alpha), uint8_t(float(src[1]) * alpha),
                                    uint8_t(float(src[0]) * alpha)};
            XFONTDrawRGBPixel(rgb, dx, dy, x, y);
        }
    }
}

bool HomeButton_DiskEjectUpdate()
{
    TRCHomeButton* const driver = _wiiHomeButton.GetTRCHomeButton();
    if (!driver || !driver->GetBanIconData()) return false;
    // Nobody hands in the press here, so the driver reads the controllers itself.
    if (driver->WasHomeButtonPressedThisFrame()) driver->TriggerHomeMenuBanIcon();
    if (!driver->IsBanIconActive()) return false;
    // This also moves the fade on. The call that ends it returns 0 and the icon is still drawn,
    // which paints its square black and so wipes it off the screen.
    const float alpha = driver->UpdateBanIconAlpha();
    DrawBanIconToFB(driver->GetBanIconData(), kBanIconDiscX, kBanIconDiscY, int(kBanIconSide), int(kBanIconSide),
                    alpha);
    return true;
}
