// The person editor's dressing commands: the clothing grid's choice (which
// opens the design screen) and deletion, the design screen's buttons and
// its cancel, which gives back the dyes used since the grid's choice, the
// dye counts and the bonus clothing of the cheat codes. Dyes and clothing
// live in the wardrobe's inventory, which an archetype's editor does not
// use.
#include "target/game/ui/targets/DOVTargetMorvo.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokBodyPart.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/targets/DOVGridTarget.h"

#include <algorithm>
#include <iterator>

namespace {

using Change = DovEventChangeCharacter;

// Passed to GetEventFlag and SetEventFlag of the neighbourhood. Once it is set, ShowDyeHint
// returns early, so the hint appears at most once for as long as the flag stays set.
constexpr int32_t kDyeHintEventFlag = 0;
// A body part flag: its clothing takes dyes.
constexpr int32_t kDyedPartFlag = 7;
// Both ends are inclusive. A colour number serves as index into the dye count arrays and as the
// eDyeColor value behind a token, so those arrays need at least nine entries and index 0 is not
// read here.
constexpr int32_t kFirstDyeColour = 1;
constexpr int32_t kLastDyeColour = 8;

// The bonus clothing of each cheat kind: its sets by body part, and the
// message shown once one was added.
struct BonusPiece {
    // Looked up together with the body part's name, which is why the jumpsuit can use one set name
    // for two different parts.
    const char* set;
    eBodyPart part;
};
struct BonusKind {
    int32_t kind;
    // Kinds with one piece leave the second entry zeroed, with a null set name. numPieces keeps
    // the loop in AddBonusClothingItem from reaching it.
    BonusPiece pieces[2];
    int32_t numPieces;
    const char* message;
};
constexpr BonusKind kBonusKinds[] = {
    {5, {{"bonusblouse1", Character::kVOK_TORSO_MORVO}}, 1, "unlock_retailer1"},
    {6, {{"bonusblouse2", Character::kVOK_TORSO_MORVO}}, 1, "unlock_retailer2"},
    {7,
     {{"bonusjumpsuit", Character::kVOK_TORSO_MORVO}, {"bonusjumpsuit", Character::kVOK_LOWERBODY_MORVO}},
     2,
     "unlock_retailer4"},
    {8, {{"tikihead", Character::kVOK_HAT_MORVO}}, 1, "unlock_retailer3"},
};

}  // namespace

// ---- The grid's choice

void DOVTargetMorvo::CloseGrid()
{
    // The flag and the pointer are dropped together. Callers must have read the highlighted option
    // and instance before this, because the grid object is gone afterwards.
    m_nFlags.clearFlag(kFlagGridOverlaid);
    delete m_pDOVGridTarget;
    m_pDOVGridTarget = nullptr;
}

void DOVTargetMorvo::ShowDyeHint(const DOVGridTarget& grid)
{
    Neighborhood* const hood = GetNeighborhood();
    const DovVokDescription* const description = m_pMediator ? m_pMediator->GetEditVokDescription() : nullptr;
    if (!hood || hood->GetEventFlag(kDyeHintEventFlag) || DovUtils::UseArchetype() || !description) return;
    const eBodyPart partType = grid.GetCurrentUIFocusBodyPart();
    if (partType == Character::kVOK_UNUSED_BODY_PART_MORVO || partType == Character::kINVALID_BODY_PART) return;
    const VokBodyPart* const part = description->GetBodyPart(partType);
    if (!part || !part->GetFlag(kDyedPartFlag) || part->GetNumPossibleTextureVariations() <= 1) return;
    // Set only after every check has passed, so choosing a piece without dyes, or with a single
    // texture, does not use up the hint.
    hood->SetEventFlag(kDyeHintEventFlag, true);
    const BString2 hint = EGlobal::GetNewUIString("dov_dye_tutorial", nullptr);
    SpawnOKDialog(hint.c_str(), u"");
}

void DOVTargetMorvo::OnGridHit(const char* value)
{
    if (!GetHandleInput()) return;
    // Zero means the grid was left without a choice. The tops screen exists only to open its grid,
    // so it is popped as well; other screens are simply drawn again.
    if (AtoI(value) == 0) {
        CloseGrid();
        if (m_currentScreenState.screenName == DOV_FASHION_TOP_SCREEN) return RestorePreviousFlashScreen(true);
        return RefreshFlashUIScreen(m_currentScreenState);
    }
    DOVGridTarget* const grid = m_pDOVGridTarget;
    if (!grid || grid->GetHighlightedOption() == -1) return;
    // The instance and the dye counts are recorded before any change is posted.
    // CancelFashionDesign compares against these counts, so taking them later could miss dyes
    // already spent.
    m_nLastClothingItemInstanceID = grid->GetHighlightedClothingItemInstanceID();
    if (const InventoryItems* const inventory = DovUtils::GetDOVInventory())
        inventory->GetDyesInInventory(m_nStoredDyesInInventory);
    const int16_t instance = m_nLastClothingItemInstanceID;
    if (instance > 0) ShowDyeHint(*grid);
    int part = 0;
    // A focus without a matching change event posts nothing, yet the grid still closes and the
    // design screen still opens.
    if (grid->ConvertCurUIFocusToChangeEvent(part)) {
        // An owned piece is worn by its instance number, which singles out that very item. Without
        // a positive instance, or for an archetype, the highlighted option's index is sent
        // instead.
        if (instance > 0 && !DovUtils::UseArchetype())
            PostChangeCharacter(part, Change::WEAR_CLOTHING_INSTANCE, uint32_t(instance));
        else
            PostChangeCharacter(part, Change::SET, uint32_t(grid->GetHighlightedOption()));
    }
    CloseGrid();
    OverlayNewFlashScreen(DOV_FASHION_DESIGN_SCREEN, 0);
}

// ---- The design screen

void DOVTargetMorvo::OnButtonSelect_FashionDesignScreen(eDOVMenuButtons b)
{
    // Back is -1 or any position the screen does not show.
    if (b < 0 || uint32_t(b) >= m_currentScreenState.numButtons) return CancelFashionDesign();
    // The remaining design options do nothing when selected here; done is the one button that
    // stores the character and leaves.
    if (GetFashionDesignOption(m_currentScreenState, uint32_t(b)) != DOV_DESIGN_DONE) return;
    if (m_pMediator) m_pMediator->PostEvent(DovEventStoreCharacter());
    // After this pop m_currentScreenState is the screen the design was opened from, and the test
    // below looks at that one.
    RestorePreviousFlashScreen(true);
    // The tops open their grid at once: done leaves the tops as well.
    if (m_currentScreenState.screenName == DOV_FASHION_TOP_SCREEN) RestorePreviousFlashScreen(true);
}

// Undoes a design session in three steps: the character is reset, the dye counts are brought back
// to those OnGridHit recorded, and the player returns to a newly built grid rather than to the
// button menu.
void DOVTargetMorvo::CancelFashionDesign()
{
    if (m_pMediator) m_pMediator->PostEvent(DovEventResetCharacter(EditedSpecies()));
    if (InventoryItems* const inventory = DovUtils::GetDOVInventory()) {
        int16_t now[kNumDyeColours] = {};
        inventory->GetDyesInInventory(now);
        for (int32_t colour = kFirstDyeColour; colour <= kLastDyeColour; ++colour) {
            // With 3 dyes stored and 1 left the difference is -2, so two tokens are added back.
            // With 3 stored and 4 now it is 1, and one token is removed. Equal counts touch
            // nothing.
            const int32_t difference = int32_t(now[colour]) - int32_t(m_nStoredDyesInInventory[colour]);
            const int16_t token = InventoryItems::GetDyeTokenID(eDyeColor(colour));
            if (difference > 0) inventory->RemoveTokenItem(token, int16_t(difference));
            if (difference < 0) inventory->AddTokenItem(token, int16_t(-difference));
        }
    }
    // Popped without a redraw, since the next call hides the menu and puts the grid over it.
    RestorePreviousFlashScreen(false);
    OverlayGridScreenHideCurrentScreen();
}

// ---- Deleting clothing

ClothingItem* DOVTargetMorvo::HighlightedFreeClothing() const
{
    // Null covers every reason not to delete: no grid, no highlight, no inventory, instance 0, an
    // unknown instance, an item that is not clothing, or a piece being worn.
    if (!m_pDOVGridTarget || m_pDOVGridTarget->GetHighlightedOption() == -1) return nullptr;
    const InventoryItems* const inventory = DovUtils::GetDOVInventory();
    const int16_t instance = m_pDOVGridTarget->GetHighlightedClothingItemInstanceID();
    InventoryItem* const item = inventory && instance != 0 ? inventory->GetItemByInstanceID(instance) : nullptr;
    // The clothing test has to come before the static_cast below, which checks nothing itself.
    if (!item || !item->IsClothing()) return nullptr;
    auto* const clothing = static_cast<ClothingItem*>(item);
    return clothing->IsWorn() ? nullptr : clothing;
}

void DOVTargetMorvo::OnGridDelete(const char* value)
{
    if (!GetHandleInput()) return;
    if (AtoI(value) == 0) {
        CloseGrid();
        return RefreshFlashUIScreen(m_currentScreenState);
    }
    // This handler only asks. The removal is done by DeleteSelectedClothingItem, which makes the
    // same check again because the item is looked up afresh there.
    if (!HighlightedFreeClothing()) return;
    const BString2 prompt = EGlobal::GetNewUIString("dov_delete_clothing_item_prompt", nullptr);
    SpawnYesNoDialog(DOV_NAV_DELETE_CLOTHING_ITEM, prompt.c_str(), u"", 1, nullptr);
}

void DOVTargetMorvo::DeleteSelectedClothingItem()
{
    if (!m_pDOVGridTarget) return;
    InventoryItems* const inventory = DovUtils::GetDOVInventory();
    const int16_t instance = m_pDOVGridTarget->GetHighlightedClothingItemInstanceID();
    // An option with no instance has no inventory item behind it, so the screen is just redrawn.
    if (!inventory || instance == 0) return RefreshCurrentScreen();
    if (!HighlightedFreeClothing()) return;
    inventory->RemoveItemByInstanceID(instance, 1);
    RefreshCurrentScreen();
}

bool DOVTargetMorvo::IsHighlightedClothingDeletable() const
{
    // The pointer is tested before it is used, as the overlaid flag can be set while no grid
    // exists: OverlayGridScreenHideCurrentScreen sets it even without a mediator.
    return !DovUtils::UseArchetype() && m_nFlags.testFlag(kFlagGridOverlaid) && m_pDOVGridTarget &&
           m_pDOVGridTarget->GetIsHighlightedOptionDeletable() && HighlightedFreeClothing();
}

// ---- Dyes and bonus clothing

void DOVTargetMorvo::PrintDyeCounts(char* out, int32_t size) const
{
    const InventoryItems* const inventory = DovUtils::GetDOVInventory();
    if (!inventory) {
        // Eight question marks keep the same comma-separated shape as the eight counts printed
        // below.
        Snprintf(out, size, "?,?,?,?,?,?,?,?");
        return;
    }
    int16_t n[kNumDyeColours] = {};
    inventory->GetDyesInInventory(n);
    Snprintf(out, size, "%hi,%hi,%hi,%hi,%hi,%hi,%hi,%hi", n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
}

void DOVTargetMorvo::AddBonusClothingItem(int32_t cheat)
{
    if (DovUtils::UseArchetype()) return;
    InventoryItems* const inventory = DovUtils::GetDOVInventory();
    // An unknown cheat number ends the search at std::end, and that must be ruled out before kind
    // is dereferenced.
    const BonusKind* const kind = std::find_if(std::begin(kBonusKinds), std::end(kBonusKinds),
                                               [cheat](const BonusKind& k) { return k.kind == cheat; });
    if (!inventory || kind == std::end(kBonusKinds)) return;
    bool added = false, shown = false;
    // With no grid the placeholder part equals none of the bonus parts, so shown stays false.
    const eBodyPart gridPart =
        m_pDOVGridTarget ? m_pDOVGridTarget->GetCurrentUIFocusBodyPart() : Character::kVOK_UNUSED_BODY_PART_MORVO;
    for (int32_t i = 0; i < kind->numPieces; ++i) {
        const BonusPiece& piece = kind->pieces[i];
        shown = shown || piece.part == gridPart;
        const int16_t id = ClothingItem::FindClothingItemID(DovUtils::GetBodyPartName(piece.part), piece.set);
        // One successful piece is enough: a jumpsuit of which only the lower half could be added
        // still brings the message.
        if (id > 0 && inventory->AddClothingItem(id)) added = true;
    }
    if (!added) return;
    // An open grid showing one of these parts is filled again before the movie is told to redraw,
    // so that it draws the new contents.
    if (shown && m_pDOVGridTarget && m_nFlags.testFlag(kFlagGridOverlaid)) {
        m_pDOVGridTarget->Initialize();
        KelViewer_CallFunction("cgrRefresh", nullptr, 0, nullptr, 0, nullptr);
    }
    const BString2 message = EGlobal::GetNewUIString(kind->message, nullptr);
    SpawnOKDialog(message.c_str(), u"");
}
