/*
 * Checks the editor of stored persons and clothing icons from two sides. The first fixture feeds
 * it config text and calls its stepping methods directly, following the part, texture and tattoo
 * it stands on. The second drives it frame by frame through a simulated controller and judges it
 * by its indices, its pending load and the sounds it played. Most input tests first run out the
 * load that enabling the editor starts, because a pending load holds back some of the buttons. The
 * last test checks which editor the target screen makes.
 */
#include "target/game/dov/DovNpcEditor.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/resource/ResourceManager.h"
#include "common/engine/utility/ConfigReader.h"
#include "target/game/dov/DovMediator.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/common/engine/core/Port0Pad.h"
#include "tests/target/game/dov/DovWorld.h"
#include "tests/target/game/dov/UserRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace Character;

namespace {

class NpcEditorTest : public DovWorld {
protected:
    // Text that does not parse is a test failure of its own; the result returned is the editor's
    // verdict on the values it read.
    static bool Read(DovNpcEditor& editor, const std::string& text)
    {
        ConfigReader config;
        EXPECT_TRUE(config.InitFromText(text.c_str(), uint32_t(text.size())));
        return editor.ReadIconConfig(config);
    }
    // A woman whose arm location has three tattoos and whose face has one.
    static AppearanceTablesData ArmTattooTables()
    {
        // The two locations have different counts, three and one, so a walk that counts the wrong
        // location ends at a different index.
        AppearanceTablesData t = Tables();
        t.female->tattoos[kTATTOO_ARM] = {Tattoo("heart"), Tattoo("moon"), Tattoo("sun")};
        t.female->tattoos[kTATTOO_FACE] = {Tattoo("dot")};
        return t;
    }
};

// Each case sets one key in a fresh editor, so the other two sizes show their defaults of 128, 128
// and 32. A size of 1024 is taken, 1025 and 0 are refused, and a refused value leaves the default
// in place. The widths 256 and 300 would turn into 0 and 44 if they were cut to a byte.
TEST_F(NpcEditorTest, StartSectionIconSizesKeepTheWholeIntegerAndRefuseWhatCannotRender)
{
    struct Case {
        const char* key;
        int32_t value;
        bool ok;
        int32_t width, height, depth;
    } const cases[] = {
        {"iconWidth", 300, true, 300, 128, 32},  {"iconWidth", 256, true, 256, 128, 32},
        {"iconHeight", 1024, true, 128, 1024, 32}, {"iconWidth", 0, false, 128, 128, 32},
        {"iconHeight", 1025, false, 128, 128, 32}, {"iconDepth", 16, true, 128, 128, 16},
        {"iconDepth", 24, false, 128, 128, 32},
    };
    for (const Case& c : cases) {
        DovNpcEditor editor;
        EXPECT_EQ(Read(editor, std::string("[Start]\n") + c.key + "=" + std::to_string(c.value) + "\n"), c.ok)
            << c.key << "=" << c.value;
        EXPECT_EQ(editor.GetIconWidth(), c.width) << c.key << "=" << c.value;
        EXPECT_EQ(editor.GetIconHeight(), c.height) << c.key << "=" << c.value;
        EXPECT_EQ(editor.GetIconDepth(), c.depth) << c.key << "=" << c.value;
    }
}

// Sections are matched to body parts by name, "Feet" being the shoes, and one that names no part
// is skipped without failing the read. The infos are indexed by the part's database index, not by
// the eBodyPart value.
TEST_F(NpcEditorTest, ConfigSectionsSortPartsIntoBatchesAndSetTheirViews)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    DovNpcEditor editor;
    ASSERT_TRUE(Read(editor, "[start]\ngender=MALE\nbodyPart=Torso\nuseShadowMap=true\n"
                             "[Torso]\nIncludeTattooPass=true\npx=1\npy=2\npz=3\ntx=4\nty=5\nfov=20\n"
                             "Animation=pose_torso\n"
                             "[Feet]\nExclude=true\n"
                             "[Nowhere]\nExclude=true\n"));
    EXPECT_EQ(editor.GetInitialSpecies(), kVokMale);
    EXPECT_EQ(editor.GetInitialBodyPart(), kVOK_TORSO_MORVO);
    EXPECT_TRUE(editor.GetUseShadowMap());
    const DovNpcEditor::_IconImageInfo& torso = editor.GetIconImageInfo(DovUtils::GetBodyPartDBIndex(kVOK_TORSO_MORVO));
    EXPECT_TRUE(torso.bTattooPass);
    EXPECT_FALSE(torso.bExclude);
    // The camera position has all three of its keys and is taken; the target below has tx and ty
    // but no tz.
    EXPECT_FLOAT_EQ(torso.cameraPos.y, 2.0f);
    EXPECT_FLOAT_EQ(torso.fCameraFOV, 20.0f);
    EXPECT_EQ(torso.nAnimationID, EResourceManager::CalcId("pose_torso", true));
    // A target missing one of its three keys keeps the default.
    EXPECT_FLOAT_EQ(torso.cameraTarget.x, -1.52f);
    const DovNpcEditor::_IconImageInfo& feet = editor.GetIconImageInfo(DovUtils::GetBodyPartDBIndex(kVOK_SHOES_MORVO));
    EXPECT_TRUE(feet.bExclude);
    EXPECT_FALSE(feet.bTattooPass);
    // The head has no section of its own, so it stays in the plain batch: neither excluded nor in
    // the tattoo pass.
    const DovNpcEditor::_IconImageInfo& head = editor.GetIconImageInfo(DovUtils::GetBodyPartDBIndex(kVOK_HEAD_MORVO));
    EXPECT_FALSE(head.bExclude);
    EXPECT_FALSE(head.bTattooPass);
}

// The editor starts at the head, so the loop begins with the part after it and runs to the last
// edited one. The step past that returns to the head and turns the tattoo pass on; with these
// tables the next step stays at the head and turns it off again.
TEST_F(NpcEditorTest, NextPartCyclesThroughTheEditedPartsAndTogglesTheTattooPassAtTheHead)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    DovNpcEditor editor;
    editor.Enable(DovNpcEditor::kEDIT_ICONS);
    for (int32_t part = kVOK_FACIALFEATURE_MORVO; part <= kVOK_ADDON_LOWER_BODY_MORVO; ++part) {
        editor.NextBodyPart();
        EXPECT_EQ(editor.GetCurrentBodyPartType(), part);
        EXPECT_FALSE(editor.IsTattooPass());
        ASSERT_NE(editor.GetCurrentBodyPart(), nullptr);
        EXPECT_EQ(editor.GetCurrentBodyPart()->GetType(), part);
    }
    editor.NextBodyPart();
    EXPECT_EQ(editor.GetCurrentBodyPartType(), kVOK_HEAD_MORVO);
    EXPECT_TRUE(editor.IsTattooPass());
    editor.NextBodyPart();
    EXPECT_EQ(editor.GetCurrentBodyPartType(), kVOK_HEAD_MORVO);
    EXPECT_FALSE(editor.IsTattooPass());
}

TEST_F(NpcEditorTest, TheTattooPassCountsThePartsOwnLocation)
{
    ASSERT_NE(EnterAppearance(ArmTattooTables()), nullptr);
    DovNpcEditor editor;
    editor.Enable(DovNpcEditor::kEDIT_ICONS);
    while (editor.GetCurrentBodyPartType() != kVOK_ARM_ACCESSORY_MORVO) editor.NextBodyPart();
    editor.SetTattooPass(true);
    // The face's one tattoo would end the arm's three at the first.
    EXPECT_TRUE(editor.IncrementIcon());
    EXPECT_TRUE(editor.IncrementIcon());
    EXPECT_EQ(editor.GetCurrentTattooIndex(), 2);
    // At the last tattoo the step reports false and leaves the index alone, which is how a batch
    // knows that it has reached the end.
    EXPECT_FALSE(editor.IncrementIcon());
    EXPECT_EQ(editor.GetCurrentTattooIndex(), 2);
}

// The pair of set and texture works like a two-digit counter whose lower digit has a different
// range for each set: two textures for the dress, three for the gown. Going back from 1:0 must
// therefore land on 0:1, the dress's own last texture, and not on 0:2.
TEST_F(NpcEditorTest, TheOdometerStepsTexturesThenSetsAndBackAndKeepsTheLastSetsTexture)
{
    AppearanceTablesData t = Tables();
    t.female->bodyparts[4] = {AppearanceImage::Set("dress", 0, 2), AppearanceImage::Set("gown", 0, 3)};
    ASSERT_NE(EnterAppearance(t), nullptr);
    DovNpcEditor editor;
    editor.Enable(DovNpcEditor::kEDIT_ICONS);
    while (editor.GetCurrentBodyPartType() != kVOK_TORSO_MORVO) editor.NextBodyPart();
    VokBodyPart& part = *editor.GetCurrentBodyPart();
    part.SetClothingSetIndex(0);
    const uint8_t sets = part.GetNumPossibleClothingSets();
    ASSERT_GE(sets, 2);
    std::string walk;
    // The position is written down before each step, so the one where IncrementIcon returns false
    // is in the text as well.
    do walk += std::to_string(part.GetClothingSetIndex()) + ":" + std::to_string(part.GetTextureIndex()) + " ";
    while (editor.IncrementIcon());
    // The last set's texture stays where the walk ended.
    const uint8_t lastTexture = part.GetTextureIndex();
    EXPECT_EQ(part.GetClothingSetIndex(), sets - 1);
    // A set without textures has a count of 0, and taking 1 from that would give -1, so the
    // expected index is then 0.
    EXPECT_EQ(lastTexture, part.GetNumPossibleTextureVariations() ? part.GetNumPossibleTextureVariations() - 1 : 0);
    EXPECT_NE(walk.find("0:0 0:1 1:0 1:1 1:2"), std::string::npos) << walk;
    std::string back;
    do back += std::to_string(part.GetClothingSetIndex()) + ":" + std::to_string(part.GetTextureIndex()) + " ";
    while (editor.DecrementIcon());
    EXPECT_NE(back.find("1:2 1:1 1:0 0:1 0:0"), std::string::npos) << back;
    EXPECT_EQ(part.GetClothingSetIndex(), 0);
}

// The editor over a save image of 'User' persons and the controller of
// port 0, whose buttons a test sets frame by frame.
class NpcEditorInputTest : public DovWorld {
protected:
    // Each button is a single bit, so a frame can hold several of them combined with |.
    static constexpr uint32_t kR = 0x08, kY = 0x10, kZ = 0x02, kA = 0x20, kB = 0x80;

    void SetUp() override
    {
        DovWorld::SetUp();
        UIAUDIO::Instance()->ResetForTest();
        SetNghResFile(&m_image);
        ASSERT_TRUE(m_pad.Install(m_map, int32_t(std::size(m_map)), false));
    }
    void TearDown() override
    {
        // The pad and the save image are members of the fixture, so the global hooks to them are
        // taken out before the fixture is destroyed.
        m_pad.Remove();
        SetNghResFile(nullptr);
        UIAUDIO::Instance()->ResetForTest();
        DovWorld::TearDown();
    }
    void AddUser(int16_t id, int32_t guid, const char16_t* first, const char16_t* last)
    {
        AddUserRecord(m_image, id, guid, first, last);
    }
    // One frame with buttons held, pressed when they were up the frame before.
    void Frame(DovNpcEditor& editor, uint32_t buttons, float dt = 0.0f)
    {
        // The pad gets the previous and the new state together, since a button counts as pressed
        // only in the frame where it goes down.
        m_pad.Press(m_held, buttons);
        m_held = buttons;
        editor.Update(dt);
    }
    // A press of buttons and their release.
    void Press(DovNpcEditor& editor, uint32_t buttons)
    {
        Frame(editor, buttons);
        Frame(editor, 0);
    }
    static std::vector<uint32_t> Sounds() { return UIAUDIO::Instance()->PlayedForTest(); }
    // Past the first load, which in NPC mode has no person and fails.
    void StartNpcMode(DovNpcEditor& editor)
    {
        // Runs one frame without time and one of 0.02 seconds, which lets the first load come due.
        // Its failure sound is checked and then cleared, so a test that follows sees only the
        // sounds it caused.
        editor.Enable(DovNpcEditor::kEDIT_NPC);
        Frame(editor, 0);
        Frame(editor, 0, 0.02f);
        EXPECT_EQ(Sounds(), std::vector<uint32_t>{DovNpcEditor::FAILURE_SOUND});
        UIAUDIO::Instance()->ResetForTest();
    }

    NghResFile m_image;

private:
    EBtnToCmdAssoc m_map[1] = {{0x7FFFFFFF, 0}};
    Port0Pad m_pad;
    uint32_t m_held = 0;
};

// Index 0 means that no person has been chosen yet, and the stored ones count from 1. A third step
// from Bo, at 2, therefore goes back to Ada at 1 and not to 0.
TEST_F(NpcEditorInputTest, StepsThroughTheStoredPersonsAndWrapsPastTheLast)
{
    AddUser(1, 0x111, u"Ada", u"Moss");
    AddUser(2, 0x222, u"Bo", u"Reed");
    DovNpcEditor editor;
    StartNpcMode(editor);
    const struct {
        uint32_t index, guid;
        const char* first;
    } steps[] = {{1, 0x111, "Ada"}, {2, 0x222, "Bo"}, {1, 0x111, "Ada"}};
    for (const auto& step : steps) {
        Press(editor, kR);
        EXPECT_EQ(editor.GetNpcIndex(), step.index);
        EXPECT_EQ(editor.GetGuid(), step.guid);
        EXPECT_STREQ(editor.GetFirstName(), step.first);
        // The frames of Press pass no time, so the load that the step scheduled is still waiting
        // here.
        EXPECT_TRUE(editor.IsLoadInProgress());
    }
    EXPECT_STREQ(editor.GetLastName(), "Moss");
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(NpcEditorInputTest, WithNoStoredPersonAStepFails)
{
    DovNpcEditor editor;
    StartNpcMode(editor);
    Press(editor, kR);
    EXPECT_EQ(editor.GetNpcIndex(), 0u);
    EXPECT_FALSE(editor.IsLoadInProgress());
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{DovNpcEditor::FAILURE_SOUND});
}

TEST_F(NpcEditorInputTest, InNpcModePreviousDoesNothingAndThePartAndRereadButtonsFail)
{
    // A person is stored, so the failures below come from the mode and not from an empty save
    // image. The previous button is ignored silently, while the other two each play the failure
    // sound.
    AddUser(1, 0x111, u"Ada", u"Moss");
    DovNpcEditor editor;
    StartNpcMode(editor);
    Press(editor, kY);
    EXPECT_EQ(editor.GetNpcIndex(), 0u);
    EXPECT_TRUE(Sounds().empty());
    Press(editor, kA);
    Press(editor, kB);
    EXPECT_EQ(Sounds(), (std::vector<uint32_t>{DovNpcEditor::FAILURE_SOUND, DovNpcEditor::FAILURE_SOUND}));
}

TEST_F(NpcEditorInputTest, AStepIsIgnoredWhileSaveIsPressedOrSaveAllHeld)
{
    AddUser(1, 0x111, u"Ada", u"Moss");
    DovNpcEditor editor;
    StartNpcMode(editor);
    // Both buttons go down in the same frame, and the save takes precedence over the step.
    Press(editor, kR | kZ);
    EXPECT_EQ(editor.GetNpcIndex(), 0u);
    // Y is held for a frame first, so in the next one Z and R are the newly pressed buttons and Y
    // is merely down, which makes it the save-all combination.
    Frame(editor, kY);
    Frame(editor, kY | kZ | kR);
    Frame(editor, 0);
    EXPECT_EQ(editor.GetNpcIndex(), 0u);
    // And the part and reread buttons are refused while a load is pending.
    Press(editor, kR);
    ASSERT_TRUE(editor.IsLoadInProgress());
    UIAUDIO::Instance()->ResetForTest();
    Press(editor, kA);
    // The same button plays the failure sound when no load is pending; silence shows that the
    // press was not handled at all.
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(NpcEditorInputTest, TheNextPartButtonInIconModeMovesThePartWithTheSuccessSound)
{
    DovNpcEditor editor;
    editor.Enable(DovNpcEditor::kEDIT_ICONS);
    // These two frames let the load started by Enable come due, and its sounds are dropped before
    // the button under test.
    Frame(editor, 0);
    Frame(editor, 0, 0.02f);
    UIAUDIO::Instance()->ResetForTest();
    Press(editor, kA);
    EXPECT_EQ(editor.GetCurrentBodyPartType(), kVOK_FACIALFEATURE_MORVO);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{DovNpcEditor::SUCCESS_SOUND});
    // A step schedules a load even when it fails.
    Press(editor, kY);
    EXPECT_TRUE(editor.IsLoadInProgress());
}

TEST_F(NpcEditorInputTest, ZSavesTheIconAndYPlusZAllIcons)
{
    ASSERT_NE(EnterAppearance(Tables()), nullptr);
    DovNpcEditor editor;
    editor.Enable(DovNpcEditor::kEDIT_ICONS);
    // The first load has to be over before the buttons are pressed, because saves are held off
    // while one is pending.
    Frame(editor, 0);
    Frame(editor, 0, 0.02f);
    UIAUDIO::Instance()->ResetForTest();
    // Without a stage there is no icon to write; the batch runs regardless.
    Press(editor, kZ);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{DovNpcEditor::FAILURE_SOUND});
    UIAUDIO::Instance()->ResetForTest();
    // Y alone would be a step here, which holds saves off until its load.
    Press(editor, kY | kZ);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{DovNpcEditor::SUCCESS_SOUND});
    EXPECT_TRUE(editor.IsTattooPass()) << "the batch ends in the tattoo pass";
}

// The two flags are read when the target is constructed, so they are set before it. With both on,
// the person editor wins over the icon editor; with neither, no editor is made.
TEST_F(NpcEditorInputTest, TheEditorControllerMakesTheEditorTheTweakablesAskFor)
{
    const struct {
        bool npc, icons;
        bool made;
        DovNpcEditor::eNPCEditTypeFlag mode;
    } cases[] = {{false, false, false, DovNpcEditor::kEDIT_NONE},
                 {true, false, true, DovNpcEditor::kEDIT_NPC},
                 {true, true, true, DovNpcEditor::kEDIT_NPC},
                 {false, true, true, DovNpcEditor::kEDIT_ICONS}};
    for (const auto& c : cases) {
        GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = c.npc;
        GetULMGlobals()->Cheats.m_dovEnableIconEditing = c.icons;
        // A family of several ("DOV_mode" 3) has no stage to build.
        UIDB::UIDBSetInt("DOV_mode", 3);
        DOVTargetMorvo target(false);
        ASSERT_EQ(target.GetNpcEditor() != nullptr, c.made) << c.npc << c.icons;
        if (!c.made) continue;
        EXPECT_EQ(target.GetNpcEditor()->GetEditType(), c.mode);
        // The editor works on the target's own mediator, so what it posts reaches the same
        // listeners as the screen's events.
        EXPECT_EQ(target.GetNpcEditor()->GetMediator(), target.GetMediator());
        target.GetNpcEditor()->Update(0.0f);
        EXPECT_TRUE(target.GetNpcEditor()->IsInitialLoadDone());
    }
    // The flags are global and outlive this test, so they are switched off for the tests that run
    // after it.
    GetULMGlobals()->Cheats.m_dovEnableVokNpcEditing = false;
    GetULMGlobals()->Cheats.m_dovEnableIconEditing = false;
}

}  // namespace
