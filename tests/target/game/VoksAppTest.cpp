// The start lot and neighbourhood name the command line gives.
#include "target/game/VoksApp.h"
#include "tests/target/game/HubWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds made-up command lines to the application and checks the start lot, the neighbourhood name
// and the hub's neighbourhood offset that result. These live outside the application object, so
// each Parse can use a short-lived one and the test reads the outcome afterwards. Set-up therefore
// resets the start values and names the default neighbourhood, after the hub world has been
// rebuilt.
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
        EVoksApp::ResetStartForTest();
        HubWorld::TearDown();
    }

    // Parses the arguments after the program path.
    void Parse(std::vector<std::string> args)
    {
        // Inserted before the pointers are collected, since growing the vector later would leave
        // them dangling. It fills index 0, the program path.
        args.insert(args.begin(), "voks.elf");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        EVoksApp app;
        app.m_nArgc = int(argv.size());
        app.m_ppszArgv = argv.data();
        app.parseCommandLine();
    }
};

TEST_F(VoksAppTest, LotAndNeighbourhoodComeAsFourTwoOrOneArgument)
{
    // The last form shows that case is ignored and that extra letters after -ngh are accepted.
    const std::vector<std::vector<std::string>> forms = {
        {"-lot", "3", "-ngh", "Island02.ngh"},
        {"-lot 3", "-ngh Island02.ngh"},
        {"-lot 3 -ngh Island02.ngh"},
        {"-LOT", "3", "-nghx", "island02.NGH"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.front());
        // Lot and offset are cleared for each form, so a form that parses nothing cannot pass on
        // the values of the one before.
        EVoksApp::ResetStartForTest();
        GetULMGlobals()->ngh_offset = 0;
        Parse(form);
        EXPECT_EQ(EVoksApp::GetStartLot(), 3);
        EXPECT_EQ(GetULMGlobals()->ngh_offset, 10);
    }
    EXPECT_STREQ(EVoksApp::GetNghName(), "island02.NGH");
}

TEST_F(VoksAppTest, ValuesOutsideTheRulesChangeNothing)
{
    // Lots 1 to 28 are accepted: 0 and 29 leave lot 1, while 28 is taken. A name needs text before
    // its .ngh ending, and a long one is cut to 15 characters, which here drops the ending as
    // well.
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
    // The offset is not reset between the cases, so it shows the last one: 20 for Island03,
    // against 10 for Island02 above.
    EXPECT_EQ(GetULMGlobals()->ngh_offset, 20) << "the last accepted name was the third island";
}

TEST_F(VoksAppTest, NoArgumentsLeaveEverythingAsItWas)
{
    EVoksApp app;
    app.parseCommandLine();
    // A count of 1 covers only the program path, so the null entry stands for no argument.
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
    // 0x302 & 0xFF is 2, the language of the first row, but with the narrow screen and so another
    // picture.
    const struct {
        uint32_t language;
        bool wide;
        uint32_t shader;
    } cases[] = {
        {2, true, 0x1924C426},      // German, wide
        {1, false, 0xB91B3B4D},     // English, 4:3
        {6, false, 0xD9BE25ED},     // Dutch, the last row
        {0x302, false, 0x85478F49}, // only the low 8 bits count
        {9, true, 0x648A24CF},      // a language without its own picture
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EVoksApp::InitialDisplayShader(c.language, c.wide), c.shader) << c.language << " " << c.wide;
    }
}

}  // namespace
