#include "target/game/interactor/DirectInteractor.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXPerson.h"

namespace InteractorModule {

void DirectInteractor::OnStart(const InteractorParams* params)
{
    if (params) m_playerId = params->iPlayerID;
    m_pHalomark = Halomark::GetHalomark();
    GetPersonPosition(&m_pos, EGlobal::GetSelectedPerson(), false, false);
}

void DirectInteractor::Update(float dt)
{
    Interactor::Update(dt);
    Halomark* const marker = Halomark::GetHalomark();
    m_pHalomark = marker;
    cXPerson* const person = EGlobal::GetSelectedPerson();
    if (!marker || !person) return;
    // The head bone while the person is posed; the tile centre before.
    EVec3 head;
    GetPersonPosition(&head, person, false, false);
    if (const SAnimator2* const animator = person->GetSAnimator()) animator->GetBonePos(SAnimator::kHeadBoneID, head);
    marker->SetTargetPos(&head);
    marker->SetState(HALOMARK_MOTION_MOVE_TO_TARGET);
    marker->SetRotating(true);
    marker->SetBobbing(true);
    marker->ClearFrameUpdateCount();
    marker->Update(0);
}

bool DirectInteractor::ChooseAction(Interaction* ia)
{
    return QueuePickOnPerson(ia);
}

bool QueuePickOnPerson(Interaction* ia)
{
    cXPerson* const person = ia ? ia->GetPerson() : nullptr;
    if (!person) return false;
    Interaction copy(*ia);
    return person->AddAction(&copy);
}

DirectInteractor* GetPlayerDirectInteractor(int32_t player)
{
    return dynamic_cast<DirectInteractor*>(
        InteractorManager::GetSingleton()->GetPlayerInteractor(player, DIRECT_INTERACTOR));
}

}  // namespace InteractorModule
