// The player's cheat codes: presses fed frame by frame through a controller,
// timed by the scripted clock, against the hub's table of codes.
#include "common/engine/core/EController.h"
#include "target/game/cheats/PlayerCheats.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/target/game/simulator/core/SoundPlayerOn.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/HubWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The person editor, hearing which bonus kinds the cheats hand it.
class BonusHeardEditor : public DOVTargetMorvo {
public:
    BonusHeardEditor() : DOVTargetMorvo(false) {}
    void AddBonusClothingItem(int32_t cheat) override { kinds.push_back(cheat); }
    std::vector<int32_t> kinds;
};

class PlayerCheatsTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        Hub().InitPlayerCheats();
        m_cheats = PlayerCheats();
        m_controller.SetStatus(0x7);
        UIAUDIO::Instance()->ResetForTest();
        DovUtils::ResetForTest();
    }
    void TearDown() override
    {
        m_sound.reset();
        delete GetGameData()->m_pCharacterTarget;
        GetGameData()->m_pCharacterTarget = nullptr;
        UIAUDIO::Instance()->ResetForTest();
        DovUtils::ResetForTest();
        HubWorld::TearDown();
    }

    // One frame in which bits are newly pressed, at the scripted time; the
    // buttons are let go in a frame of their own.
    bool Press(uint32_t bits, float atSec)
    {
        m_clock.m_now = atSec;
        Frame(bits);
        const bool recognised = m_cheats.Capture(&m_controller);
        Frame(0);
        return recognised;
    }
    void Frame(uint32_t bits)
    {
        m_controller.ResetControllerData(true);
        m_controller.UpdateButtonData(bits);
        m_controller.Update();
    }
    // The code's six presses 0.5 s apart from start; what each press answered.
    std::vector<bool> Enter(int32_t code, float start)
    {
        std::vector<bool> answers;
        for (int32_t i = 0; i < EGlobal::kCheatCodeLength; ++i)
            answers.push_back(Press(Hub().GetPlayerCheatsSequence(code, i), start + 0.5f * float(i)));
        return answers;
    }

    PlayerCheats m_cheats;
    EController m_controller;
    std::unique_ptr<SoundPlayerOn> m_sound;
};

const std::vector<bool> kSixthCompletes = {false, false, false, false, false, true};

TEST_F(PlayerCheatsTest, SixQuickPressesToggleTheCodeOnAndSixMoreBack)
{
    EXPECT_EQ(Enter(2, 10.0f), kSixthCompletes);
    EXPECT_EQ(Hub().GetPlayerCheats(), 1u << 2);
    EXPECT_EQ(Enter(2, 14.0f), kSixthCompletes);
    EXPECT_EQ(Hub().GetPlayerCheats(), 0u);
    // Started mid-ring: after two stray presses the code still completes.
    Press(Hub().GetPlayerCheatsSequence(0, 0), 20.0f);
    Press(Hub().GetPlayerCheatsSequence(0, 1), 20.2f);
    EXPECT_EQ(Enter(3, 20.4f), kSixthCompletes);
    EXPECT_TRUE(Hub().IsPlayerCheatOn(3));
}

TEST_F(PlayerCheatsTest, AGapOfASecondOrAForeignPressStartsAfresh)
{
    const auto button = [&](int32_t i) { return Hub().GetPlayerCheatsSequence(1, i); };
    struct Case {
        const char* what;
        uint32_t interruption;  // 0: a pause in place of a press
    };
    const uint32_t unused = 0x8000;  // in no code
    ASSERT_EQ(Hub().GetAllPlayerCheatsMask() & unused, 0u);
    for (const Case& c : {Case{"a gap of exactly 1000 ms", 0}, Case{"two buttons at once", 0x0001 | 0x0002},
                          Case{"a button of no code", unused}}) {
        Hub().ClearPlayerCheats();
        m_cheats = PlayerCheats();
        float t = 100.0f;
        for (int32_t i = 0; i < 3; ++i, t += 0.5f) EXPECT_FALSE(Press(button(i), t)) << c.what;
        if (c.interruption)
            EXPECT_FALSE(Press(c.interruption, t)) << c.what;
        else
            t += 0.5f;  // the next press comes 1000 ms after the last
        for (int32_t i = 3; i < 6; ++i, t += 0.5f) EXPECT_FALSE(Press(button(i), t)) << c.what;
        EXPECT_FALSE(Hub().IsPlayerCheatOn(1)) << c.what;
        // The rest of the code alone was a fresh start: the whole code still works.
        EXPECT_EQ(Enter(1, t + 2.0f), kSixthCompletes) << c.what;
        EXPECT_TRUE(Hub().IsPlayerCheatOn(1)) << c.what;
    }
}

// Each rotation of the ring that matches a code toggles it once more: a code
// of three presses completed while the ring holds it twice goes on and off.
TEST_F(PlayerCheatsTest, EveryMatchingRotationOfTheRingTogglesTheCode)
{
    constexpr uint16_t A = 0x10, B = 0x20, C = 0x40;
    EGlobal& hub = Hub();
    for (auto& code : hub.m_globCheatSequence) std::fill(std::begin(code), std::end(code), uint16_t(0));
    std::fill(std::begin(hub.m_globCheatMask), std::end(hub.m_globCheatMask), uint16_t(0));
    // Code 1 lets the three buttons into the ring and never completes here.
    const uint16_t letIn[] = {C, C, B, B, A, A};
    std::copy(std::begin(letIn), std::end(letIn), hub.m_globCheatSequence[1]);
    hub.m_globCheatMask[1] = A | B | C;
    hub.m_allCheatBtnMask = A | B | C;
    m_sound = std::make_unique<SoundPlayerOn>();
    float t = 1.0f;
    for (const uint16_t press : {A, B, C, A, B}) {
        EXPECT_FALSE(Press(press, t));
        t += 0.25f;
    }
    // Three presses: the code ends at its first 0 entry.
    const uint16_t shortCode[] = {A, B, C};
    std::copy(std::begin(shortCode), std::end(shortCode), hub.m_globCheatSequence[0]);
    hub.m_globCheatMask[0] = A | B | C;
    EXPECT_TRUE(Press(C, t));
    EXPECT_FALSE(hub.IsPlayerCheatOn(0)) << "toggled from two places of the ring";
    EXPECT_EQ(m_sound->Played(), 2);
}

TEST_F(PlayerCheatsTest, TogglingPlaysItsSoundsAndGivesBonusClothing)
{
    m_sound = std::make_unique<SoundPlayerOn>();
    EXPECT_EQ(Enter(23, 1.0f), kSixthCompletes);
    EXPECT_EQ(Enter(23, 5.0f), kSixthCompletes);
    EXPECT_EQ(UIAUDIO::Instance()->PlayedForTest(),
              (std::vector<uint32_t>{EGlobal::kCheatCode23SoundID, EGlobal::kCheatCode23SoundID}));
    EXPECT_EQ(Hub().GetPlayerCheats(), 0u);
    EXPECT_EQ(m_sound->Played(), 0);

    // Without the person editor the bit goes on but the sound says off.
    Hub().TogglePlayerCheat(5);
    EXPECT_TRUE(Hub().IsPlayerCheatOn(5));
    EXPECT_EQ(m_sound->Last().m_EventID, EGlobal::kCheatOffSoundID);

    // The person editor of a neighbour ("DOV_mode" 1) takes bonus clothing;
    // choosing an archetype (7) does not.
    auto* const editor = new BonusHeardEditor;
    GetGameData()->m_pCharacterTarget = editor;
    ASSERT_TRUE(UIDB::UIDBSetInt("DOV_mode", 1));
    Hub().TogglePlayerCheat(6);
    EXPECT_EQ(m_sound->Last().m_EventID, EGlobal::kCheatOnSoundID);
    ASSERT_TRUE(UIDB::UIDBSetInt("DOV_mode", 7));
    Hub().TogglePlayerCheat(7);
    EXPECT_EQ(m_sound->Last().m_EventID, EGlobal::kCheatOffSoundID);
    Hub().TogglePlayerCheat(9);
    EXPECT_EQ(m_sound->Last().m_EventID, EGlobal::kCheatOnSoundID);
    EXPECT_EQ(editor->kinds, std::vector<int32_t>{6});
    EXPECT_EQ(Hub().GetPlayerCheats(), (1u << 5) | (1u << 6) | (1u << 7) | (1u << 9));

    Hub().m_globPlayerCheats = 0xFFFFFFFFu;
    for (const int32_t cheat : {40, 32, -1, 100}) EXPECT_FALSE(Hub().IsPlayerCheatOn(cheat)) << cheat;
    EXPECT_TRUE(Hub().IsPlayerCheatOn(64 + 3));
}

}  // namespace
