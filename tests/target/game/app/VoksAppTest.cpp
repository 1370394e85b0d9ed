// The start lot and neighbourhood name the command line gives, the initial
// picture, the save image start-up makes, and the localised shaders' list
// start-up reads.
#include "common/engine/resource/ERShader.h"
#include "target/game/app/VoksApp.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/ui/core/SerializeUIGameData.h"
#include "tests/target/game/HubWorld.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks EVoksApp's start-up steps one at a time, without running the program. Command lines go
// through `Parse`, and their results are read back from static getters and the ULM globals; the
// save image and shader list are checked through the globals that start-up fills. Because that
// state is static and outlives each EVoksApp object, the fixture resets it before and after each
// test, and table-driven tests reset it again for each row. Shader tests put interface data in the
// hub with `InterfaceData` before they load the list.
class VoksAppTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        EVoksApp::ResetStartForTest();
        EVoksApp::SetNghName("DEFAULT.NGH");
    }
    void TearDown() override
    {
        // The shader list and start values are put back while the hub world still stands, in the
        // reverse order of set-up.
        EVoksApp::ReleaseLocalizationShaders();
        EVoksApp::ResetStartForTest();
        HubWorld::TearDown();
    }

    // The interface data as the hub holds it: "NewUIStrings", and
    // "LocalizationShaders" with the ids given when there are any.
    void InterfaceData(const std::vector<uint32_t>& shaderIds)
    {
        QuickdataImageBuilder b;
        b.SetImageName("ui");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, {{"yes", u"Yes"}});
        // An empty list leaves the table out altogether rather than writing one with no rows; the
        // last test relies on this.
        if (!shaderIds.empty()) AddLocalizationShadersTable(b, shaderIds);
        HoldPelmoUiData(b);
    }

    // Parses the arguments after the program path.
    void Parse(std::vector<std::string> args)
    {
        // The path goes in before any pointer is taken: the insertion moves the strings, which
        // would leave earlier pointers dangling.
        args.insert(args.begin(), "voks.elf");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        // The object can die with this call, since the parsed lot and name are read through static
        // getters.
        EVoksApp app;
        app.m_nArgc = int(argv.size());
        app.m_ppszArgv = argv.data();
        app.parseCommandLine();
    }
};

TEST_F(VoksAppTest, LotAndNeighbourhoodComeAsFourTwoOrOneArgument)
{
    // The last form shows that case does not matter and that "-nghx" is taken as "-ngh".
    const std::vector<std::vector<std::string>> forms = {
        {"-lot", "3", "-ngh", "Island02.ngh"},
        {"-lot 3", "-ngh Island02.ngh"},
        {"-lot 3 -ngh Island02.ngh"},
        {"-LOT", "3", "-nghx", "island02.NGH"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.front());
        EVoksApp::ResetStartForTest();
        // Cleared for each form, so the 10 expected below must come from this parse and not the
        // one before.
        GetULMGlobals()->ngh_offset = 0;
        Parse(form);
        EXPECT_EQ(EVoksApp::GetStartLot(), 3);
        EXPECT_EQ(GetULMGlobals()->ngh_offset, 10);
    }
    // Holds the last form's name in the case it was typed, though options match in any case.
    EXPECT_STREQ(EVoksApp::GetNghName(), "island02.NGH");
}

TEST_F(VoksAppTest, ValuesOutsideTheRulesChangeNothing)
{
    // Lots 1 to 28 bound the rule: 0 and 29 are refused, 28 is taken. An unknown option is skipped
    // and parsing goes on. The long name passes with its ".ngh" ending, then is cut to its first
    // 15 characters, which drops that ending.
    const struct {
        std::vector<std::string> args;
        int32_t lot;
        const char* name;
    } cases[] = {
        {{"-lot", "0"}, 1, "DEFAULT.NGH"},
        {{"-lot", "29"}, 1, "DEFAULT.NGH"},
        {{"-lot"}, 1, "DEFAULT.NGH"},
        {{"-lo", "5"}, 1, "DEFAULT.NGH"},
        {{"-ngh", ".ngh"}, 1, "DEFAULT.NGH"},
        {{"-ngh", "Island02.dat"}, 1, "DEFAULT.NGH"},
        {{"-xyz", "-lot", "4"}, 4, "DEFAULT.NGH"},
        {{"-ngh", "AVeryLongNameOfAnIsland.ngh"}, 1, "AVeryLongNameOf"},
        {{"-ngh", "Island03.ngh", "-lot", "28"}, 28, "Island03.ngh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EVoksApp::ResetStartForTest();
        EVoksApp::SetNghName("DEFAULT.NGH");
        Parse(c.args);
        EXPECT_EQ(EVoksApp::GetStartLot(), c.lot);
        EXPECT_STREQ(EVoksApp::GetNghName(), c.name);
    }
    // The offset is not reset between rows, so this depends on the Island03 row staying last:
    // Island02 gives 10, Island03 gives 20.
    EXPECT_EQ(GetULMGlobals()->ngh_offset, 20) << "the last accepted name was the third island";
}

TEST_F(VoksAppTest, NoArgumentsLeaveEverythingAsItWas)
{
    EVoksApp app;
    app.parseCommandLine();
    // With a count of 1 and a null program path, the parser must not read the first entry.
    char* none[] = {nullptr};
    app.m_nArgc = 1;
    app.m_ppszArgv = none;
    app.parseCommandLine();
    EXPECT_EQ(EVoksApp::GetStartLot(), 1);
    EXPECT_STREQ(EVoksApp::GetNghName(), "DEFAULT.NGH");
    EXPECT_EQ(EVoksApp::GetApp(), &app);
}

TEST_F(VoksAppTest, TheInitialPictureFollowsTheConsoleLanguageAndTheScreen)
{
    // In the fourth row 0x302 & 0xFF is 2, German as in the first row; the picture differs because
    // the screen is 4:3.
    const struct {
        uint32_t language;
        bool wide;
        uint32_t shader;
    } cases[] = {
        {2, true, 0x1924C426},       // German, wide
        {1, false, 0xB91B3B4D},      // English, 4:3
        {6, false, 0xD9BE25ED},      // Dutch, the last row
        {0x302, false, 0x85478F49},  // only the low 8 bits count
        {9, true, 0x648A24CF},       // a language without its own picture
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EVoksApp::InitialDisplayShader(c.language, c.wide), c.shader) << c.language << " " << c.wide;
    }
}

TEST_F(VoksAppTest, AMadeSaveImageCarriesTheInterfacesSectionsAnExistingOneIsLeftAlone)
{
    // Kept so the hub's own save image can be put back at the end.
    NghResFile* const saved = GetNghResFile();
    SerializeUIGameData::ResetForTest();
    SetNghResFile(nullptr);
    EVoksApp::CreateSaveImage();
    NghResFile* const made = GetNghResFile();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->FindNodeInRegistry(UIxxRegistryID), nullptr);
    EXPECT_TRUE(SerializeUIGameData::m_bInitialized);
    EXPECT_NE(SerializeUIGameData::GetLoadBuffer(0), nullptr) << "the load buffers exist";

    // Clears the buffers the first call made, so the null buffer checked below shows that the
    // second call made none.
    SerializeUIGameData::ResetForTest();
    NghResFile existing;
    SetNghResFile(&existing);
    EVoksApp::CreateSaveImage();
    EXPECT_EQ(GetNghResFile(), &existing);
    EXPECT_EQ(existing.FindNodeInRegistry(UIxxRegistryID), nullptr);
    EXPECT_EQ(SerializeUIGameData::GetLoadBuffer(0), nullptr);

    // The global must stop pointing at `existing` before that local goes out of scope.
    SetNghResFile(saved);
    // Replacing the global pointer did not free the made image, so the test deletes it.
    delete made;
    SerializeUIGameData::ResetForTest();
}

TEST_F(VoksAppTest, TheLocalizedShadersAreTheTablesIdsInRowOrderUntilReleased)
{
    // A fatal failure in a helper returns only from the helper; the wrapper ends the test too. The
    // ids are out of numeric order, so a sorted list would fail.
    ASSERT_NO_FATAL_FAILURE(InterfaceData({0x1924C426, 0x00000001, 0xB91B3B4D}));
    EVoksApp::LoadLocalizationShaders();
    ASSERT_EQ(ERShader::_localizationShadersCount, 3u);
    ASSERT_NE(ERShader::_localizationShaders, nullptr);
    EXPECT_EQ(ERShader::_localizationShaders[0], 0x1924C426u);
    EXPECT_EQ(ERShader::_localizationShaders[1], 0x00000001u);
    EXPECT_EQ(ERShader::_localizationShaders[2], 0xB91B3B4Du);
    EVoksApp::ReleaseLocalizationShaders();
    EXPECT_EQ(ERShader::_localizationShaders, nullptr);
    EXPECT_EQ(ERShader::_localizationShadersCount, 0u);
}

TEST_F(VoksAppTest, WithoutTheTableOrTheDataNoShaderIsLocalized)
{
    EVoksApp::LoadLocalizationShaders();
    EXPECT_EQ(ERShader::_localizationShaders, nullptr) << "no interface data";
    // Data is now present but has only the strings table, a separate case from no data at all.
    ASSERT_NO_FATAL_FAILURE(InterfaceData({}));
    EVoksApp::LoadLocalizationShaders();
    EXPECT_EQ(ERShader::_localizationShaders, nullptr) << "no LocalizationShaders table";
    EXPECT_EQ(ERShader::_localizationShadersCount, 0u);
}

}  // namespace
