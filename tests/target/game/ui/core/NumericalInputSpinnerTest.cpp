// The spinner's hold count over the player's controller, pressed through
// the controller's command map.
#include "target/game/ui/core/NumericalInputSpinner.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "common/engine/core/EControllerManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>

namespace {

class NumericalInputSpinnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_ctrl.SetCommandMap(m_map, int32_t(std::size(m_map)));
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_ctrl;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_ctrlMan;
        ASSERT_TRUE(m_ctrlMan.Init());
    }
    void TearDown() override
    {
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
    }
    // A frame with the commands' buttons held, the screen stepping once.
    void Frame(std::initializer_list<ECTRL_CMD> held)
    {
        uint32_t bits = 0;
        for (const ECTRL_CMD cmd : held) bits |= m_ctrl.GetCmdButtonMask(cmd);
        m_ctrl.ResetControllerData(true);
        m_ctrl.UpdateButtonData(0);
        m_ctrl.UpdateButtonData(bits);
        m_ctrl.Update();
        m_spinner.NotifyInputHappened();
        m_spinner.Update(0);
    }

    EBtnToCmdAssoc m_map[3] = {{ECTRL_CMD_NAVIGATE_LEFT, 0x1}, {ECTRL_CMD_NAVIGATE_RIGHT, 0x2}, {0x7FFFFFFF, 0}};
    EController m_ctrl;
    EControllerManager m_ctrlMan;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    NumericalInputSpinner m_spinner;
};

TEST_F(NumericalInputSpinnerTest, EitherSideHeldKeepsCountingAndLettingGoStartsAgain)
{
    Frame({ECTRL_CMD_NAVIGATE_LEFT});
    Frame({ECTRL_CMD_NAVIGATE_LEFT});
    Frame({ECTRL_CMD_NAVIGATE_RIGHT});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 3);
    Frame({});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 0);
    Frame({ECTRL_CMD_NAVIGATE_RIGHT});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 1);
}

}  // namespace
