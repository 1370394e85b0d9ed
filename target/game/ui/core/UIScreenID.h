// The screens' ids, the rules by which a screen being loaded suspends
// others, the states of a screen on show and the rows of the screen table.
// Some values carry two names: range markers share them with screens.
#pragma once

#include <cstdint>

enum UIScreenID : int32_t {
    UIScreenID_None = 0,
    UIScreenID_MainMenu = 1,
    UIScreenID_DOV_CGE = 2,
    UIScreenID_DOV_BEGIN = 2,
    UIScreenID_DOV_CBA = 3,
    UIScreenID_DOV_CBO = 4,
    UIScreenID_DOV_CMB = 5,
    UIScreenID_DOV_CHD = 6,
    UIScreenID_DOV_CMH = 7,
    UIScreenID_DOV_CTA = 8,
    UIScreenID_DOV_CFA = 9,
    UIScreenID_DOV_CHS = 10,
    UIScreenID_DOV_CTO = 11,
    UIScreenID_DOV_CHA = 12,
    UIScreenID_DOV_CBS = 13,
    UIScreenID_DOV_CSO = 14,
    UIScreenID_DOV_CSL = 15,
    UIScreenID_DOV_CFC = 16,
    UIScreenID_DOV_CSM = 17,
    UIScreenID_DOV_CST = 18,
    UIScreenID_DOV_CAP = 19,
    UIScreenID_DOV_CHT = 20,
    UIScreenID_DOV_CPR = 21,
    UIScreenID_DOV_CKB = 22,
    UIScreenID_K2Y = 23,
    UIScreenID_DOV_CAR = 24,
    UIScreenID_DOV_END = 25,
    UIScreenID_Logo = 26,
    UIScreenID_CAPET_CMU = 27,
    UIScreenID_CAPET_BEGIN = 27,
    UIScreenID_CAF = 28,
    UIScreenID_CAPET_END = 28,
    UIScreenID_CGR = 29,
    UIScreenID_CTW = 30,
    UIScreenID_CAP_PPR = 31,
    UIScreenID_CAP_CBR = 32,
    UIScreenID_CAP_CMA = 33,
    UIScreenID_CAP_CPI = 34,
    UIScreenID_MixIngredients = 35,
    UIScreenID_Recipes = 36,
    UIScreenID_PDACatalog = 37,
    UIScreenID_PDARelationships = 38,
    UIScreenID_PDACareerSkillsPersonality = 39,
    UIScreenID_O2ETarget = 40,
    UIScreenID_MMUTarget = 41,
    UIScreenID_WantsAndFearsXAM = 42,
    UIScreenID_PRGTarget = 43,
    UIScreenID_PetPurveyor = 44,
    UIScreenID_BuildBuyCatalog5 = 45,
    UIScreenID_BuildBuyHUD = 46,
    UIScreenID_BuildBuyToolMenu = 47,
    UIScreenID_BuildBuySections = 48,
    UIScreenID_Credits = 49,
    UIScreenID_OPT = 50,
    UIScreenID_PZ5 = 51,
    UIScreenID_PER = 52,
    UIScreenID_SVQ = 53,
    UIScreenID_G2D = 54,
    UIScreenID_M2M = 55,
    UIScreenID_TRC = 56,
    UIScreenID_H2D = 57,
    UIScreenID_HUD = 58,
    UIScreenID_Motives = 59,
    UIScreenID_WantsAndFears = 60,
    UIScreenID_ActionQueue = 61,
    UIScreenID_RelationshipSidePanel = 62,
    UIScreenID_FireCodeMeter = 63,
    UIScreenID_IntroThoughtBalloon = 64,
    UIScreenID_ModelessDialog = 65,
    UIScreenID_RewardMomentDialog = 66,
    UIScreenID_InteractionMenu = 67,
    UIScreenID_WhowantsToGoDialog = 68,
    UIScreenID_PetPointsConversionDialog = 69,
    UIScreenID_PetKennelDialog = 70,
    UIScreenID_InventoryScreen = 71,
    UIScreenID_Crafting = 72,
    UIScreenID_Collectibles = 73,
    UIScreenID_VokSwitcher = 74,
    UIScreenID_VokSwitcherHide = 75,
    UIScreenID_VokSwitcherCustom = 76,
    UIScreenID_FoodCreation = 77,
    UIScreenID_Dummy_TutorialSuspend = 78,
    UIScreenID_LotSelectMap = 79,
    UIScreenID_TIR = 80,
    UIScreenID_CEL = 81,
    UIScreenID_Goals = 82,
    UIScreenID_COI = 83,
    UIScreenID_LAST = 84,
    UIScreenID_endmarker = 84,
};

enum UISuspensionRule : int32_t {
    UISuspensionRule_None = 0,
    // Suspends every active screen.
    UISuspensionRule_Own = 1,
    // Suspends nothing and joins the current focus level.
    UISuspensionRule_Share = 2,
    UISuspensionRule_GPD = 3,
    UISuspensionRule_Tools = 4,
    UISuspensionRule_Recipes = 5,
    UISuspensionRule_KP = 6,
    UISuspensionRule_Tutorial = 7,
    UISuspensionRule_LAST = 8,
};

enum UIScreenState : int32_t {
    UIScreenState_None = 0,
    UIScreenState_Active = 1,
    UIScreenState_Suspended = 2,
    UIScreenState_Unloading = 3,
    UIScreenState_LAST = 4,
};

// A screen is either a movie of its own, loaded by its code, or a widget
// layout; exactly one of the two is set.
struct UIScreenData {
    UIScreenID screenId;
    UISuspensionRule rule;
    bool handlesInput;
    const char* const* ppLayout;
    int32_t layoutCount;
    const char* pFlashInterfaceName;
};

struct UIManagedScreenRecord {
    UIScreenID id = UIScreenID_None;
    UIScreenState active = UIScreenState_None;
    int32_t groupWeAreSuspendedIn = 0;
    int32_t weSuspendedThisGroup = 0;
    int32_t screenFocusNumber = 0;
};
