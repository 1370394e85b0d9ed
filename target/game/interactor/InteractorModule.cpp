#include "target/game/interactor/InteractorManager.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/animation/Halomark.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"

#include <new>

namespace InteractorModule {

void GetPersonPosition(EVec3* out, const cXPerson* person, bool, bool)
{
    if (!out) return;
    *out = EVec3(0.0f);
    if (!person) return;
    const EVec3 tile = person->GetCTilePt().GetEVec3M();
    *out = EVec3(tile.x + 0.5f, tile.y + 0.5f, 0.0f);
}

void InteractorManager::GiveDirectTool(const EVec3& pos)
{
    if (m_pPlayer0) return;
    if (!m_pOwnDirect) m_pOwnDirect = new (std::nothrow) DirectInteractor;
    if (!m_pOwnDirect) return;
    m_pOwnDirect->m_Pos = pos;
    m_pPlayer0 = m_pOwnDirect;
    m_Player0Type = DIRECT_INTERACTOR;
}

void InteractorManager::Update(float dt)
{
    ++m_Updates;
    m_LastUpdateDt = dt;
    if (!OwnDirectToolActive()) return;
    Halomark* const marker = Halomark::GetHalomark();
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

void InteractorManager::Draw(ERC* rc)
{
    if (!OwnDirectToolActive()) return;
    if (Halomark* const marker = Halomark::GetHalomark(); marker && EGlobal::GetSelectedPerson()) marker->Draw(rc);
}

void InteractorManager::DropOwnTools()
{
    if (m_pPlayer0 && m_pPlayer0 == m_pOwnDirect) m_pPlayer0 = nullptr;
    delete m_pOwnDirect;
    m_pOwnDirect = nullptr;
}

void InitializeInteractorModule()
{
    InteractorManager* const manager = InteractorManager::GetSingleton();
    EVec3 pos;
    GetPersonPosition(&pos, EGlobal::GetSelectedPerson(), false, false);
    manager->GiveDirectTool(pos);
    manager->SetInitializedForTest(true);
}

void ShutdownInteractorModule()
{
    InteractorManager* const manager = InteractorManager::GetSingleton();
    manager->DropOwnTools();
    manager->SetInitializedForTest(false);
}

}  // namespace InteractorModule

namespace InteractorModule {

const float InteractorVisualizer::s_gridDrawOffset[kNumLots] = {
    0.306f, 0.0f,  0.378f, 0.388f, 0.88f,  1.42f,  0.47f,   -0.42f, 0.692f, 0.195f, 9.072f, 6.892f, 1.0f, 0.489f,
    0.771f, 0.974f, 0.55f, 0.214f, 0.385f, 1.265f, 6.885f, 12.608f, 0.541f, 7.952f, 1.644f, 0.807f, 9.466f};

}  // namespace InteractorModule

bool Interactor::QueueOnPerson(cXPerson* person, Interaction* ia)
{
    Interaction copy(*ia);
    return person->AddAction(&copy);
}

void GrabManipulator::DestroyObjectInHand(int32_t context)
{
    m_DestroyContexts.push_back(context);
    cXObject* const obj = m_pObjectInHand;
    m_pObjectInHand = nullptr;
    ObjectModule* const module = GetObjectModule();
    if (obj && module && module->IsValidObject(obj)) module->KillObject(obj->GetID());
}
