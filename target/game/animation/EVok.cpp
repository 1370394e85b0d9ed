#include "target/game/animation/EVok.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/cXPerson.h"

void EVok::Update()
{
    if (m_pPerson && m_pPerson->GetSAnimator()) m_pPerson->GetSAnimator()->Update();
}
