// The sticks a movie reads, from a scripted controller mapped to the
// player, through the viewer's current button filter.
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/ui/targets/UIAnalog.h"
#include "tests/target/game/ui/core/UIRootMovieWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Puts a scripted controller into the global pad slot and a local manager into the global manager
// pointer, then reads the sticks by name through the read table. The stick values are set once in
// SetUp, so differences between the reads come from the filters alone. Both globals point into the
// fixture, which is why the saved pointers go back in TearDown before the fixture dies.
class UIAnalogTest : public UIRootMovieWorld {
protected:
    void SetUp() override
    {
        UIRootMovieWorld::SetUp();
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_ctrl;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_ctrlMan;
        ASSERT_TRUE(m_ctrlMan.Init());
        // The arguments are stick, axis and value: stick 0 is the left one and axis 0 is X, so
        // this is read back as LeftAnalog_X "0.500000".
        m_ctrl.UpdateStickData(0, 0, 0.5f);
        m_ctrl.UpdateStickData(0, 1, -0.25f);
        m_ctrl.UpdateStickData(1, 0, 1.0f);
        m_ctrl.UpdateStickData(1, 1, -1.0f);
        m_ctrl.Update();
        m_analog.emplace();
    }
    void TearDown() override
    {
        m_analog.reset();
        _pCtrlMan = m_savedMan;
        EControllerManager::_ctrlPads[0] = m_savedPad;
        UIRootMovieWorld::TearDown();
    }
    static std::string Read(const char* name)
    {
        return UITestTarget::AnswerText(GetVariableCommandTable::Instance()->ExecuteCommand(name, name));
    }

    EController m_ctrl;
    EControllerManager m_ctrlMan;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    std::optional<UIAnalog> m_analog;
};

TEST_F(UIAnalogTest, EachStickAxisIsReadAsText)
{
    m_viewer->SetUseButtonFilters(false);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"UIAnalog_exists", "loaded"},       {"LeftAnalog_X", "0.500000"},   {"LeftAnalog_Y", "-0.250000"},
        {"RightAnalog_X", "1.000000"},       {"RightAnalog_Y", "-1.000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.text) << c.name;
    // A name that is no stick axis gets empty text, not a null answer.
    EXPECT_EQ(UITestTarget::AnswerText(m_analog->GetVariable("MiddleAnalog_X")), "");
}

TEST_F(UIAnalogTest, AStickFilteredAboveTheViewersFilterReadsAtRest)
{
    m_viewer->SetUseButtonFilters(true);
    // This filter has to go on first: the test needs the camera's filter to lie above it on the
    // stack.
    const uint32_t screen = m_viewer->PushKelButtonFilter("screen");
    ASSERT_NE(screen, 0u);
    // A filter of the camera's, above the viewer's, takes the left stick.
    const uint32_t camera = m_ctrl.AddFilter(EController::kStick0Bits, "camera", 0xFFFFFFFFu);
    ASSERT_NE(camera, 0u);
    // The controller is updated again so that the reads below see it with the new filter in place.
    m_ctrl.Update();
    EXPECT_EQ(Read("LeftAnalog_X"), "0.000000");
    EXPECT_EQ(Read("RightAnalog_X"), "1.000000");
    // The camera's filter is still on the controller; only the viewer's use of filters changes,
    // and that alone brings back 0.5.
    m_viewer->SetUseButtonFilters(false);
    EXPECT_EQ(Read("LeftAnalog_X"), "0.500000") << "without the viewer's filters, nothing is hidden";
}

}  // namespace
