// The action conditions of a placed button's character, read in place: each
// condition's bits (state transitions in bits 0..8, a key code in bits
// 9..15) and the address of its stream field, which the action queue takes
// as the block. Conditions that do not lie whole in the image are none.
#pragma once

#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacter.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"

#include <cstdint>

class KelActionBlock;

// Visits the conditions in order until visit returns true.
template <class Visit>
void KelForEachButtonCondition(const KelCIH* button, Visit visit)
{
    using B = KelCharacterButtonLayout;
    using C = KelActionConditionBlockLayout;
    const KelCharacterInst* const data = button->getCharacterInst();
    if (data == nullptr) return;
    const KelCharacter& character = data->pCharacter;
    const int32_t count = character.Get<B, B::nActionConditions>();
    if (count <= 0) return;
    const uint8_t* const conditions =
        character.ResolveRecords(character.Get<B, B::aActionConditions>(), count, C::kStoredSize);
    for (int32_t i = 0; conditions != nullptr && i < count; ++i) {
        const uint8_t* const condition = conditions + uint32_t(i) * C::kStoredSize;
        const auto* const block =
            reinterpret_cast<const KelActionBlock*>(condition + kStoredFieldOf<C, C::aActionStream>.offset);
        if (visit(int32_t(StoredGet<C, C::nConditions>(condition)), block)) return;
    }
}
