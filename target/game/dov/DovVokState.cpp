/*
 * Keeps one character's edit beside the copy it can return to, and moves data between them as
 * mediator events arrive. Init fills the stored copy and then the edit, change and morph events
 * touch only the edit, store copies the edit over the stored copy, and reset copies the other way.
 * Reset also settles which clothing items carry the neighbour's id before it posts a draw event.
 */
#include "target/game/dov/DovVokState.h"

#include "target/game/dov/DovMediator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/object/InventoryItem.h"
#include "target/game/ui/core/UIDB.h"

using namespace Character;

DovVokState::DovVokState()
    : m_pDescription(new DovVokDescription(false)), m_pStoredDescription(new DovVokDescription(false))
{
}

DovVokState::DovVokState(const DovVokDescription& description, int32_t charId)
    : m_pDescription(new DovVokDescription(description)),
      m_pStoredDescription(new DovVokDescription(description)),
      m_CharId(charId)
{
}

DovVokState::~DovVokState()
{
    delete m_pDescription;
    delete m_pStoredDescription;
}

void DovVokState::HandleEventInitCharacter(const DovEventInitCharacter& event)
{
    // An event for another character, or one without a description, leaves both copies as they
    // were.
    if (event.getId() != m_CharId || !event.GetVokDescription()) return;
    m_pStoredDescription->CopyFrom(*event.GetVokDescription());
    m_pDescription->CopyFrom(*m_pStoredDescription);
}

void DovVokState::HandleEventStoreCharacter(const DovEventStoreCharacter&)
{
    m_pStoredDescription->CopyFrom(*m_pDescription);
}

void DovVokState::HandBackClothingOfEdit()
{
    const int16_t neighborID = int16_t(UIDB::UIDBGetInt("DOV_neighborID"));
    for (int32_t bodyPart = kVOK_BODY_PARTS_MORVO_BEGIN; bodyPart <= kVOK_BODY_PARTS_MORVO_END; ++bodyPart) {
        VokBodyPart* const edited = m_pDescription->GetBodyPart(eBodyPart(bodyPart));
        VokBodyPart* const stored = m_pStoredDescription->GetBodyPart(eBodyPart(bodyPart));
        if (!edited || !stored) continue;
        ClothingItem* const editedItem = edited->GetClothingItem();
        ClothingItem* const storedItem = stored->GetClothingItem();
        // An item worn in both copies needs work only while its neighbour id is 0. One that
        // already has an id, or a part that is empty in both, is skipped.
        const bool sameAndFree = editedItem == storedItem && editedItem && editedItem->GetNeighborID() == 0;
        if (editedItem == storedItem && !sameAndFree) continue;
        // The release comes first: when both copies wear the same free item, the second call
        // leaves it with neighborID, while the reverse order would end at 0.
        if (editedItem) editedItem->SetNeighborID(0);
        if (storedItem) storedItem->SetNeighborID(neighborID);
    }
}

void DovVokState::HandleEventResetCharacter(const DovEventResetCharacter& event)
{
    if (!m_pDescription || !m_pStoredDescription) return;
    const bool speciesChanged = m_pDescription->GetSpecies() != event.GetSpecies();
    if (speciesChanged) {
        // The names are copied out before the clear and put back after it, so a change of species
        // keeps them.
        const BString2 first = m_pStoredDescription->GetFirstName();
        const BString2 last = m_pStoredDescription->GetLastName();
        m_pStoredDescription->ClearVok(event.GetSpecies() != kVokFemale, false, true);
        m_pStoredDescription->SetFirstName(first);
        m_pStoredDescription->SetLastName(last);
    }
    // Has to run before the copy below, after which the edit no longer refers to the discarded
    // clothing.
    if (!DovUtils::UseArchetype()) HandBackClothingOfEdit();
    m_pDescription->CopyFrom(*m_pStoredDescription);
    if (m_pMediator) m_pMediator->PostEvent(DovEventResetCharacterDraw(speciesChanged, true, 0, false));
}

void DovVokState::HandleEventChangeCharacter(const DovEventChangeCharacter& event)
{
    uint8_t oldIndex = 0;
    uint8_t newIndex = 0;
    m_pDescription->HandleEventChangeCharacter(event, oldIndex, newIndex);
    const DovEventChangeCharacter::ChangeType type = event.GetChangeType();
    // Only steps are posted again. The SET sent below would end at this check if it came back
    // here, so it cannot loop. A step from index 4 to 5 goes out with 5 as the new index and 4 as
    // the old.
    if (type != DovEventChangeCharacter::NEXT && type != DovEventChangeCharacter::PREVIOUS) return;
    if (m_pMediator)
        m_pMediator->PostEvent(
            DovEventChangeCharacter(event.GetPart(), DovEventChangeCharacter::SET, newIndex, oldIndex, false));
}

void DovVokState::HandleEventMorphCharacter(const DovEventMorphCharacter& event)
{
    if (!m_pDescription) return;
    const DovEventMorphCharacter::eMorphRegion region = event.GetMorphRegion();
    const eLatticeMorphRegion lattice = LatticeParam::ConvertEventRegionToLatticeParamRegion(region);
    // Body regions are tried first, then facial ones; a region neither converter knows changes
    // nothing.
    if (lattice != kLATTICE_MORPH_REGION_INVALID_REGION) {
        m_pDescription->LatticeMorphValue(lattice) = event.GetMorphValue();
        return;
    }
    const eMorphTargetRegion target = MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(region);
    if (target != kMORPH_TARGET_REGION_INVALID_REGION) m_pDescription->SetMorphTargetValue(target, event.GetMorphValue());
}
