#include "target/game/animation/EVokShadow.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/cXPerson.h"

// The props' shadows follow the body's once the animator draws props.
void EVokShadow::DrawShadow(ELevelDrawData& dd) { EIStaticModel::DrawShadow(dd); }

void EVokShadow::GetShadowCenter(EVec3& center) const
{
    if (const SAnimator2* const animator = m_pPerson ? m_pPerson->GetSAnimator() : nullptr)
        animator->GetBonePos(SAnimator::kPelvisBoneID, center);
}
