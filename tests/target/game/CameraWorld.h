// What the game camera's tests share: the object world with a person type
// to select, a scripted controller, a current house whose level gives the
// ground, and a fresh camera over the shared parameter records.
#pragma once

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/base/core/SignedRndf.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/level/EHouse.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/level/GroundMesh.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

inline constexpr int32_t kCamTestPersonGUID = 0x4C10;
inline constexpr float kCamNear = 1e-4f;

using Cam = EVoksCam;

inline void ExpectVecNear(const EVec3& got, const EVec3& want, float tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

class CameraWorld : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        EVoksCam::s_params = VoksCameraParameters();
        EVoksCam::s_newControlParms = NewControlParms();
        ResetSignedRndf();
        m_sim->Resume();
        m_ctrl.SetCommandMap(m_map, int32_t(std::size(m_map)));
        m_savedPads = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_ctrl;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_ctrlMan;
        ASSERT_TRUE(m_ctrlMan.Init());
        _dt = 0.02f;
        ObjDefinitionRecord person = TypeRow(129, kCamTestPersonGUID);
        person.Set<DL::type>(2);
        m_extraTypes.insert(m_extraTypes.begin(), person);
        Load(m_extraTypes);
        m_cam.reset(new EVoksCam);
        ASSERT_NE(m_cam, nullptr);
        GetULMGlobals()->_pCurHouse = &m_house;
        m_ground.Install(Ground());
    }
    void TearDown() override
    {
        m_cam.reset();
        InteractorModule::InteractorManager::ResetForTest();
        GetULMGlobals()->m_pCameraDirector = nullptr;
        GetULMGlobals()->m_pOptionsRecon = nullptr;
        GetULMGlobals()->_pSelectedVok = nullptr;
        GetULMGlobals()->_pCurHouse = nullptr;
        GetGameData()->m_bInGamePlay = false;
        EControllerManager::_ctrlPads[0] = m_savedPads;
        _pCtrlMan = m_savedMan;
        EVoksCam::s_params = VoksCameraParameters();
        ObjectWorld::TearDown();
    }

    // One frame in which the commands' buttons are pressed (or held).
    void Frame(std::initializer_list<ECTRL_CMD> pressed = {})
    {
        uint32_t bits = 0;
        for (const ECTRL_CMD cmd : pressed) bits |= m_ctrl.GetCmdButtonMask(cmd);
        m_ctrl.ResetControllerData(true);
        m_ctrl.UpdateButtonData(0);
        m_ctrl.UpdateButtonData(bits);
        m_ctrl.Update();
        m_cam->Update();
    }

    // A camera in the zoom mode (no person followed) at the zoom, settled.
    void Settle(float zoom, float rotation = 0.0f)
    {
        m_cam->SetMode(Cam::CAM_MODE_ZOOM);
        m_cam->SetZoom(zoom);
        m_cam->SetRotAng(rotation);
        Frame();
    }

    static VoksCameraParameters& Params() { return EVoksCam::s_params; }
    static NewControlParms& Control() { return EVoksCam::s_newControlParms; }

    // The grid, x size then y size; world x runs along its y size.
    static void SetGrid(int32_t xSize, int32_t ySize) { GetFixedWorld()->SetSize(xSize, ySize, false); }
    ERLevel& Ground() { return *m_house.GetRLevel(); }
    // The ground of the world cells x0..x1 - 1 by y0..y1 - 1 (world axes).
    void SetGround(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float height, uint16_t flags)
    {
        m_ground.Set(Ground(), x0, y0, x1, y1, height, flags);
    }
    void UseTool(InteractorModule::Interactor* tool, int32_t type = InteractorModule::DIRECT_INTERACTOR)
    {
        UseToolForTest(tool, InteractorModule::InteractorType(type));
    }
    // A selected person (not placed in the world) whose head is there.
    cXPerson* SelectPerson(const EVec3& head)
    {
        cXPerson* const person = Make<cXPerson>(kCamTestPersonGUID);
        if (person && person->GetSAnimator()) person->GetSAnimator()->m_HeadPos = head;
        GetULMGlobals()->_pSelectedVok = person;
        return person;
    }

    // Further types a fixture loads beside the person's; set before SetUp.
    std::vector<ObjDefinitionRecord> m_extraTypes;
    EBtnToCmdAssoc m_map[7] = {{ECTRL_CMD_CAMERA_ROTATE_LEFT, 0x1},
                               {ECTRL_CMD_CAMERA_ROTATE_RIGHT, 0x2},
                               {ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP, 0x4},
                               {ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, 0x8},
                               {ECTRL_CMD_ANALOG_ONLY_NAVIGATE_LEFT, 0x10},
                               {ECTRL_CMD_ANALOG_ONLY_NAVIGATE_RIGHT, 0x20},
                               {0x7FFFFFFF, 0}};
    EController m_ctrl;
    EControllerManager m_ctrlMan;
    EController* m_savedPads = nullptr;
    EControllerManager* m_savedMan = nullptr;
    std::unique_ptr<EVoksCam> m_cam;
    RecordingTool<> m_tool;
    CameraDirector m_director;
    // The current house; its level's ground is flat at 0 over the largest
    // grid.
    EHouse m_house;
    LotGround m_ground{64, 64};
};
