// ECheatVariables: the tweakables the hub holds as EGlobal::Cheats, one
// plain record the game reads directly and the cheat table edits through its
// rows. A record starts zero-filled with the hub's starting values on top;
// the table never resets a value.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

struct ECheatVariables {
    ECheatVariables() { SetStartingValues(); }
    // Zero-fills every field, then sets the starting values.
    void SetStartingValues();

    char m_ps2SystemExeName[32] = {};
    char m_ps2SystemGameVersion[8] = {};
    char m_ps2SystemVideoStandard[8] = {};
    char m_ps2SystemHddPower[12] = {};
    char m_textTestString[256] = {};
    char m_debugCheatVersion[8] = {};
    // 255 leaves the loaded tutorial stage and house alone.
    uint8_t m_debugOverrideNghTutorialStage = 0;
    uint8_t m_debugOverrideNghTutorialHouse = 0;
    bool m_debugEnableDisplayAnimNames = false;
    bool m_debugEnableAnimPreloadChecks = false;
    bool m_debugDontCheckSavegameVersion = false;
    bool m_debugEnable3DWallFade = false;
    bool m_debugDisplayPerformanceMetrics = false;
    bool m_debugDisplayTextBoundaries = false;
    bool m_debugDisplayMotiveValues = false;
    bool m_debugDisableOrvelDialogs = false;
    bool m_debugEnableModalDialogTimeout = false;
    bool m_debugDisableObjectHighlighting = false;
    bool m_debugEnableAllLotSelectMap = false;
    bool m_enableWin32EmulateXBoxButtons = false;
    bool m_enableWin32EmulateNGCButtons = false;
    bool m_enableWin32EmulatePS2AsiaButtons = false;
    bool m_debugEnableFlashBoundingBoxes = false;
    bool m_debugEnableFlashDebugMessages = false;
    bool m_debugEnableKelDebugger = false;
    bool m_debugEnableHDDSupport = false;
    // 255 for none, else the lot to go straight into.
    uint8_t m_debugSkipToLot = 0;
    bool m_debugWantsAndFearsLogAutoCapture = false;
    bool m_debugEnableDignostics = false;
    bool m_enableBuildPastFireCode = false;
    bool m_debugSkipAssertWaitForButton = false;
    bool m_debugDefaultVibrationOff = false;
    bool m_debugSequenceLots = false;
    float m_debugSequenceLotsMinSec = 0.0f;
    float m_debugSequenceLotsMaxSec = 0.0f;
    bool m_debugSequenceLotsFastForward = false;
    bool m_debugForceAutoSkinchange = false;
    bool m_debugShowMissingAssets = false;
    bool m_debugEnableOverride = false;
    bool m_enableAllInteractors = false;
    bool m_disablePetWantsBalloons = false;
    // Pets are then the player's to drive, so they no longer choose alone.
    bool m_enablePlayerSelectablePets = false;
    bool m_disableAllPassiveInfluenceMotives = false;
    bool m_disable_PI_VOVI = false;
    bool m_disable_PI_AllButVOVI = false;
    bool m_traceSetMotiveDelta = false;
    bool m_enableUnevenTerrain = false;
    bool m_enableIK = false;
    bool m_disableAdditionalRayCasting = false;
    bool m_enableMidFadeFlags = false;
    bool m_cheatEnableFreeItems = false;
    bool m_cheatShowSelectorNames = false;
    bool m_cheatEnableClothingCatalog = false;
    bool m_cheatEnableAllObjectsMoveable = false;
    bool m_cheatEnableCheatMenu = false;
    bool m_cheatIgnoreDamage = false;
    int32_t m_alternative_blueprint_grid = 0;
    bool m_bUseAlternateMainMenu = false;
    bool m_dovEnableDefaultAsMale = false;
    // NPC editing keeps loaded records as stored.
    bool m_dovEnableVokNpcEditing = false;
    bool m_dovEnableIconEditing = false;
    bool m_dovExtraDebugInfo = false;
    bool m_dovEnableTweaking = false;
    bool m_disableShowerCurtain = false;
    bool m_dovEnable = false;
    bool m_disableSlideShow = false;
    bool m_display_game_assets_in_dov = false;
    bool m_audioEnableSound = false;
    bool m_configForceSyncHeadRevisionQdata = false;
    bool m_configSkipStartupMovies = false;
    bool m_configSkipIntroMovie = false;
    bool m_configSkipQuarnelLogo = false;
    bool m_configSkipStartScreen = false;
    // Lot intros are skipped, and with them every camera move of the trees.
    bool m_configSkipLotIntro = false;
    bool m_configPeltaDisable = false;
    bool m_ShowFireCodeValues = false;
    bool m_StopReadingDPD = false;
    bool m_UseDpdPanning = false;
    bool m_UseMultiPassShaders = false;
    bool m_UseNewShaderSystem = false;
    bool m_UseCPUSmoothSkins = false;
    bool m_UseWiiVertexIntensity = false;
};

static_assert(std::is_trivially_copyable_v<ECheatVariables>);

inline void ECheatVariables::SetStartingValues()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    std::strcpy(m_ps2SystemExeName, "cdrom0:\\QXRT_914.06;1");
    std::strcpy(m_ps2SystemGameVersion, "1.00");
    std::strcpy(m_ps2SystemVideoStandard, "NTSC");
    std::strcpy(m_ps2SystemHddPower, "NICHDD");
    std::strcpy(m_debugCheatVersion, "1.05");
    m_configSkipIntroMovie = true;
    m_debugEnableHDDSupport = true;
    m_debugEnableOverride = true;
    m_configForceSyncHeadRevisionQdata = true;
    m_debugEnable3DWallFade = true;
    m_enableUnevenTerrain = true;
    m_audioEnableSound = true;
    m_UseMultiPassShaders = true;
    m_UseWiiVertexIntensity = true;
    m_debugSkipToLot = 255;
    m_debugOverrideNghTutorialStage = 255;
    m_debugOverrideNghTutorialHouse = 255;
    m_debugSequenceLotsMinSec = 60.0f;
    m_debugSequenceLotsMaxSec = 540.0f;
}
