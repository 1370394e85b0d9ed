// The screen table: for every screen, the rule by which its loading
// suspends others, whether it takes input, and how the root movie shows it
// (its layout, or its movie's code). Searched in order; the row of
// UIScreenID_LAST ends it.
#pragma once

#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UIScreenLayouts.h"

#include <iterator>

// A row for a screen with its own movie. The id and rule are pasted onto their enum prefixes, so
// (Recipes, Recipes, true, "RCP") gives UIScreenID_Recipes, UISuspensionRule_Recipes, true,
// nullptr, 0, "RCP". The values are positional and must follow the field order of UIScreenData;
// the null layout with count 0 marks the row as a movie.
#define UI_MOVIE_ROW(id, rule, input, code) {UIScreenID_##id, UISuspensionRule_##rule, input, nullptr, 0, code}
// A row for a layout screen, with the code left null. The argument must be the array itself, not a
// pointer to it, because std::size takes the count from its type: kUILayoutAQU gives 8, the number
// of strings and not of elements. The count follows by itself when strings are added to a layout.
#define UI_LAYOUT_ROW(id, rule, input, layout) \
    {UIScreenID_##id, UISuspensionRule_##rule, input, layout, int32_t(std::size(layout)), nullptr}

// The rows are not in id order: the first is InteractionMenu, id 67, so an id can't serve as an
// index and a lookup has to compare screenId. Some ids have no row, such as MainMenu and COI, and
// a search for one of them runs into the closing row. That row has neither layout nor code, so it
// must be recognised before its fields are used.
inline constexpr UIScreenData kUIScreenDataTable[] = {
    UI_MOVIE_ROW(InteractionMenu, Share, false, "IMU"),
    UI_LAYOUT_ROW(ActionQueue, Share, false, kUILayoutAQU),
    UI_LAYOUT_ROW(G2D, GPD, true, kUILayoutG2D),
    UI_LAYOUT_ROW(M2M, Own, true, kUILayoutM2M),
    UI_LAYOUT_ROW(TRC, Share, true, kUILayoutTRC),
    UI_MOVIE_ROW(H2D, Own, true, "H2D"),
    UI_MOVIE_ROW(HUD, Share, false, "HUD"),
    UI_LAYOUT_ROW(Motives, Share, false, kUILayoutMOT),
    UI_MOVIE_ROW(RelationshipSidePanel, Share, false, "RSP"),
    UI_LAYOUT_ROW(WantsAndFears, Share, false, kUILayoutWAF),
    UI_LAYOUT_ROW(IntroThoughtBalloon, Share, false, kUILayoutITB),
    UI_LAYOUT_ROW(ModelessDialog, Share, false, kUILayoutMDI),
    UI_LAYOUT_ROW(RewardMomentDialog, Own, true, kUILayoutRMD),
    UI_MOVIE_ROW(FireCodeMeter, Share, false, "FCM"),
    UI_LAYOUT_ROW(PetPointsConversionDialog, Own, true, kUILayoutPPC),
    UI_LAYOUT_ROW(PetKennelDialog, Own, true, kUILayoutKNL),
    UI_MOVIE_ROW(VokSwitcherCustom, Share, false, "SWS"),
    UI_LAYOUT_ROW(VokSwitcherHide, GPD, false, kUILayoutSSH),
    UI_LAYOUT_ROW(Dummy_TutorialSuspend, Tutorial, false, kUILayoutTUH),
    UI_MOVIE_ROW(OPT, Share, true, "OPT"),
    UI_MOVIE_ROW(PZ5, Own, true, "PZ5"),
    UI_MOVIE_ROW(PER, Own, true, "PER"),
    UI_MOVIE_ROW(Collectibles, Own, true, "COL"),
    UI_MOVIE_ROW(SVQ, Own, true, "SVQ"),
    UI_MOVIE_ROW(FoodCreation, Share, true, "FCI"),
    UI_MOVIE_ROW(Recipes, Recipes, true, "RCP"),
    UI_MOVIE_ROW(PDARelationships, Own, true, "R2L"),
    UI_MOVIE_ROW(PDACareerSkillsPersonality, Own, true, "CSP"),
    UI_MOVIE_ROW(WantsAndFearsXAM, Own, true, "WXF"),
    UI_MOVIE_ROW(MMUTarget, Own, true, "MMU"),
    UI_MOVIE_ROW(PRGTarget, Own, true, "PRG"),
    UI_MOVIE_ROW(PetPurveyor, Own, true, "PRV"),
    UI_MOVIE_ROW(BuildBuyHUD, Share, false, "BBH"),
    UI_MOVIE_ROW(InventoryScreen, Tools, true, "CAT"),
    UI_MOVIE_ROW(BuildBuySections, Own, true, "BBS"),
    UI_MOVIE_ROW(Crafting, Tools, true, "KFT"),
    UI_MOVIE_ROW(Goals, Own, true, "GOL"),
    UI_LAYOUT_ROW(LotSelectMap, Own, true, kUILayoutLSM),
    UI_MOVIE_ROW(DOV_CGE, Own, true, "CGE"),
    UI_MOVIE_ROW(DOV_CBA, Own, true, "CBA"),
    UI_MOVIE_ROW(DOV_CBO, Own, true, "CBO"),
    UI_MOVIE_ROW(DOV_CMB, Own, true, "CMB"),
    UI_MOVIE_ROW(DOV_CHD, Own, true, "CHD"),
    UI_MOVIE_ROW(DOV_CMH, Own, true, "CMH"),
    UI_MOVIE_ROW(DOV_CTA, Own, true, "CTA"),
    UI_MOVIE_ROW(DOV_CFA, Own, true, "CFA"),
    UI_MOVIE_ROW(DOV_CHS, Own, true, "CHS"),
    UI_MOVIE_ROW(DOV_CTO, Own, true, "CTO"),
    UI_MOVIE_ROW(DOV_CHA, Own, true, "CHA"),
    UI_MOVIE_ROW(DOV_CBS, Own, true, "CBS"),
    UI_MOVIE_ROW(DOV_CSO, Own, true, "CSO"),
    UI_MOVIE_ROW(DOV_CSL, Own, true, "CSL"),
    UI_MOVIE_ROW(DOV_CFC, Own, true, "CFC"),
    UI_MOVIE_ROW(DOV_CSM, Own, true, "CSM"),
    UI_MOVIE_ROW(DOV_CST, Own, true, "CST"),
    UI_MOVIE_ROW(DOV_CAP, Own, true, "CAP"),
    UI_MOVIE_ROW(DOV_CHT, Own, true, "CHT"),
    UI_MOVIE_ROW(DOV_CPR, Own, true, "CPR"),
    UI_MOVIE_ROW(DOV_CAR, Own, true, "CAR"),
    UI_MOVIE_ROW(Logo, Own, true, "OVL"),
    UI_MOVIE_ROW(K2Y, KP, true, "K2Y"),
    UI_MOVIE_ROW(CAPET_CMU, Own, true, "CMU"),
    UI_MOVIE_ROW(CAF, Own, true, "CAF"),
    UI_MOVIE_ROW(CGR, Share, true, "CGR"),
    UI_MOVIE_ROW(CTW, Share, true, "CTW"),
    UI_MOVIE_ROW(CAP_PPR, Share, true, "PPR"),
    UI_MOVIE_ROW(CAP_CBR, Share, true, "CBR"),
    UI_MOVIE_ROW(CAP_CMA, Own, true, "CMA"),
    UI_MOVIE_ROW(CAP_CPI, Share, true, "CPI"),
    UI_MOVIE_ROW(TIR, Share, true, "TIR"),
    UI_MOVIE_ROW(CEL, Share, true, "CEL"),
    UI_LAYOUT_ROW(Credits, Share, true, kUILayoutCRD),
    UI_MOVIE_ROW(O2ETarget, Own, true, "O2T"),
    UI_MOVIE_ROW(MixIngredients, Own, true, "ING"),
    {UIScreenID_LAST, UISuspensionRule_None, false, nullptr, 0, nullptr},
};

#undef UI_MOVIE_ROW
#undef UI_LAYOUT_ROW

// The 83 ids below UIScreenID_LAST, less the nine without a row, give 74 rows, and the closing row
// makes 75. Adding or removing a screen means changing this number too. Only the count is checked:
// a row entered twice in place of another would still pass.
static_assert(std::size(kUIScreenDataTable) == 75);
