#include "target/game/animation/EVok.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/cXPerson.h"

#include <new>

EVok::EVok(cXPerson* person) : EVok()
{
    m_pPerson = person;
    SetXOb(person);
    m_pShadow = new (std::nothrow) EVokShadow(person);
}

void EVok::Update()
{
    if (m_pPerson && m_pPerson->GetSAnimator()) m_pPerson->GetSAnimator()->Update();
}
