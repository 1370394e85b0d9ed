// What the build view's tests share: the console's graphics manager and the
// shader and texture managers (so the grid's textures are real and the
// fixture sees every device texture go), a lot grid of a chosen size, a game
// camera, an empty cursor stack, and a build tool that does nothing but
// what its base does.
#pragma once

#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

class BlueprintTestTool : public InteractorModule::BlueprintInteractor {
public:
    void OnCreate() override {}
    void OnDestroy() override {}
    void OnStart(const InteractorParams*) override {}
    void OnStop() override {}
    void Update(float) override {}
    void PreDraw(InteractorModule::InteractorVisualizer&) override {}
    void Draw(InteractorModule::InteractorVisualizer&) override {}

    void SetPos(const EVec3& pos) { m_pos = pos; }
    static void WantBlueprintMode(bool on) { m_blueprintMode = on ? 1 : 0; }
    static bool LastAppliedBlueprintMode() { return m_lastBlueprintMode != 0; }
    static bool ChangingTools() { return m_blueprintModeChangeInteractor != 0; }
};

class BlueprintTestWorld : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        StartKinds({});
        InteractorModule::InteractorManager::ResetForTest();
        CURTarget::Shutdown();
        cFixedWorld::CreateTheWorld();
        UseLot(48, 48);
        EVoksCam::s_params = VoksCameraParameters();
        CameraManager::GetSingleton()->SetCamera(&m_camera);
    }
    void TearDown() override
    {
        // The grid's shaders go back to their manager before it shuts down.
        InteractorModule::InteractorManager::ResetForTest();
        CameraManager::GetSingleton()->SetCamera(nullptr);
        CURTarget::Shutdown();
        cFixedWorld::ResetForTest();
        GraphicsKindsWorld::TearDown();
    }

    static void UseLot(int32_t xSize, int32_t ySize) { GetFixedWorld()->SetSize(xSize, ySize, false); }

    EVoksCam m_camera;
};
