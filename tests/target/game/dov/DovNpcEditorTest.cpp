#include "target/game/dov/DovNpcEditor.h"

#include "common/engine/resource/ResourceManager.h"
#include "common/engine/utility/ConfigReader.h"
#include "tests/target/game/dov/DovWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Character;

namespace {

class NpcEditorTest : public DovWorld {
protected:
    static bool Read(DovNpcEditor& editor, const std::string& text)
    {
        ConfigReader config;
        EXPECT_TRUE(config.InitFromText(text.c_str(), uint32_t(text.size())));
        return editor.ReadIconConfig(config);
    }
    // A woman whose arm location has three tattoos and whose face has one.
    static AppearanceTablesData ArmTattooTables()
    {
        AppearanceTablesData t = Tables();
        t.female->tattoos[kTATTOO_ARM] = {Tattoo("heart"), Tattoo("moon"), Tattoo("sun")};
        t.female->tattoos[kTATTOO_FACE] = {Tattoo("dot")};
        return t;
    }
};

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
    EXPECT_FLOAT_EQ(torso.cameraPos.y, 2.0f);
    EXPECT_FLOAT_EQ(torso.fCameraFOV, 20.0f);
    EXPECT_EQ(torso.nAnimationID, EResourceManager::CalcId("pose_torso", true));
    // A target missing one of its three keys keeps the default.
    EXPECT_FLOAT_EQ(torso.cameraTarget.x, -1.52f);
    const DovNpcEditor::_IconImageInfo& feet = editor.GetIconImageInfo(DovUtils::GetBodyPartDBIndex(kVOK_SHOES_MORVO));
    EXPECT_TRUE(feet.bExclude);
    EXPECT_FALSE(feet.bTattooPass);
    const DovNpcEditor::_IconImageInfo& head = editor.GetIconImageInfo(DovUtils::GetBodyPartDBIndex(kVOK_HEAD_MORVO));
    EXPECT_FALSE(head.bExclude);
    EXPECT_FALSE(head.bTattooPass);
}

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
    EXPECT_FALSE(editor.IncrementIcon());
    EXPECT_EQ(editor.GetCurrentTattooIndex(), 2);
}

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
    do walk += std::to_string(part.GetClothingSetIndex()) + ":" + std::to_string(part.GetTextureIndex()) + " ";
    while (editor.IncrementIcon());
    // The last set's texture stays where the walk ended.
    const uint8_t lastTexture = part.GetTextureIndex();
    EXPECT_EQ(part.GetClothingSetIndex(), sets - 1);
    EXPECT_EQ(lastTexture, part.GetNumPossibleTextureVariations() ? part.GetNumPossibleTextureVariations() - 1 : 0);
    EXPECT_NE(walk.find("0:0 0:1 1:0 1:1 1:2"), std::string::npos) << walk;
    std::string back;
    do back += std::to_string(part.GetClothingSetIndex()) + ":" + std::to_string(part.GetTextureIndex()) + " ";
    while (editor.DecrementIcon());
    EXPECT_NE(back.find("1:2 1:1 1:0 0:1 0:0"), std::string::npos) << back;
    EXPECT_EQ(part.GetClothingSetIndex(), 0);
}

}  // namespace
