// The spinner's hold count over the viewer's player controller, pressed
// through the controller's command map.
#include "target/game/ui/core/NumericalInputSpinner.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerCommands.h"
#include "target/game/app/KelViewer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>

namespace {

class NumericalInputSpinnerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pad.SetCommandMap(m_map, int32_t(std::size(m_map)));
        m_viewer.SetPlayersControllerForTest(&m_pad);
        _gpKelViewer = &m_viewer;
    }
    // The viewer is a member of the fixture, so the global must let go of it before it is
    // destroyed.
    void TearDown() override { _gpKelViewer = nullptr; }
    // A frame with the commands' buttons held, the screen stepping once.
    void Frame(std::initializer_list<ECTRL_CMD> held)
    {
        uint32_t bits = 0;
        // Commands become button bits through the map, so the test presses what the spinner asks
        // for. An empty list gives 0, which is a release.
        for (const ECTRL_CMD cmd : held) bits |= m_pad.GetCmdButtonMask(cmd);
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(bits);
        m_pad.Update();
        // The spinner is told of input in every frame, even with nothing held, so the count
        // depends on the controller's state alone.
        m_spinner.NotifyInputHappened();
        m_spinner.Update(0);
    }

    EBtnToCmdAssoc m_map[3] = {{ECTRL_CMD_NAVIGATE_LEFT, 0x1}, {ECTRL_CMD_NAVIGATE_RIGHT, 0x2}, {0x7FFFFFFF, 0}};
    EController m_pad;
    KelViewer m_viewer;
    NumericalInputSpinner m_spinner;
};

TEST_F(NumericalInputSpinnerTest, EitherSideHeldKeepsCountingAndLettingGoStartsAgain)
{
    Frame({ECTRL_CMD_NAVIGATE_LEFT});
    Frame({ECTRL_CMD_NAVIGATE_LEFT});
    // Changing sides without a free frame between goes on counting: left, left, right makes 3.
    Frame({ECTRL_CMD_NAVIGATE_RIGHT});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 3);
    Frame({});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 0);
    Frame({ECTRL_CMD_NAVIGATE_RIGHT});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 1);
    // The button is still pressed on the pad, but the spinner can no longer reach it through the
    // viewer, so the count of 1 drops to 0 instead of staying.
    _gpKelViewer = nullptr;
    Frame({ECTRL_CMD_NAVIGATE_RIGHT});
    EXPECT_EQ(m_spinner.GetFramesPressed(), 0) << "no controller, nothing held";
}

}  // namespace
