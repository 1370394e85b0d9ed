/*
 * Starts and stops the player tools, and holds the heights by lot at which the visualiser draws
 * its cursor model. Start-up initialises the one manager before it gives player 0 a first tool;
 * shutdown clears the camera before it shuts the manager down.
 */
#include "target/game/interactor/InteractorManager.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"

namespace InteractorModule {

void InitializeInteractorModule()
{
    InteractorManager* const manager = InteractorManager::GetSingleton();
    manager->Initialize({1, 2});
    Interactor::InteractorParams params;
    // Only a stored type of 1 starts the ray tool; 0, 2 or anything else starts the direct one.
    params.type = GetULMGlobals()->_playerInteractorType[0] == 1 ? RAY_INTERACTOR : DIRECT_INTERACTOR;
    params.iPlayerID = 0;
    manager->ChangeActiveInteractor(&params);
}

void ShutdownInteractorModule()
{
    CameraManager::GetSingleton()->SetCamera(nullptr);
    InteractorManager::GetSingleton()->Shutdown();
}

const float InteractorVisualizer::s_gridDrawOffset[kNumLots] = {
    0.306f, 0.0f,  0.378f, 0.388f, 0.88f,  1.42f,  0.47f,   -0.42f, 0.692f, 0.195f, 9.072f, 6.892f, 1.0f, 0.489f,
    0.771f, 0.974f, 0.55f, 0.214f, 0.385f, 1.265f, 6.885f, 12.608f, 0.541f, 7.952f, 1.644f, 0.807f, 9.466f};

}  // namespace InteractorModule
