// The command tables: a name belongs to its first target until that target
// is cleaned, 200 names fit, a hit moves to the front, and removal by name
// or by functor frees records for new names.
#include "target/game/ui/core/UICommandTables.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Exercises the tables that route a movie's command name to the target that installed it, for
// reading variables, setting them and fetching localised text. Each table is a shared instance
// with a fixed number of records kept in a list, and a lookup that succeeds moves its record to
// the front. UITestTarget stands at the receiving end: it answers reads from a map and notes the
// writes it gets. The tables outlive a single test, so TearDown shuts them down.
class UICommandTablesTest : public ::testing::Test {
protected:
    void TearDown() override { ShutdownUITablesForTest(); }

    // The answer to a read of name, its block given back.
    static std::string Read(const char* name)
    {
        // The name serves as both key and argument, and the test target picks its answer by the
        // argument. The block returned belongs to the caller, so its text is copied before it is
        // freed.
        char* const answer = GetVariableCommandTable::Instance()->ExecuteCommand(name, name);
        const std::string text = answer ? answer : "<null>";
        VoksKelFreeFunc(answer);
        return text;
    }
};

TEST_F(UICommandTablesTest, ANameStaysWithItsFirstTargetUntilThatTargetIsCleaned)
{
    // Optional, so that the first target can be destroyed in mid-test while the second still owns
    // the name.
    std::optional<UITestTarget> first(std::in_place, "First");
    UITestTarget second("Second");
    first->answers["CRD_credits_done"] = "first";
    second.answers["CRD_credits_done"] = "second";
    ASSERT_TRUE(first->InstallGetVariableCommand("CRD_credits_done"));
    const std::string sameText = "CRD_credits_done";
    EXPECT_FALSE(second.InstallGetVariableCommand(sameText.c_str())) << "an equal text at another address";
    EXPECT_EQ(Read("CRD_credits_done"), "first");

    first->UIObjectBaseClean();
    EXPECT_EQ(Read("CRD_credits_done"), "<null>");
    EXPECT_TRUE(second.InstallGetVariableCommand("CRD_credits_done"));
    // Destroyed after the name has passed to the second target: the cleaning done on destruction
    // must go by owner and not by name alone.
    first.reset();
    EXPECT_EQ(Read("CRD_credits_done"), "second") << "a destroyed target takes nothing of another's";
}

TEST_F(UICommandTablesTest, TheTwoHundredAndFirstNameIsRefusedUntilOneGoes)
{
    std::vector<std::string> names;
    // One more than fits: N_0 to N_200 are 201 names, and names.back() is the one refused.
    // Declared ahead of the target, the texts outlive it.
    for (int i = 0; i <= SetVariableCommandTable::kRecordCount; ++i) names.push_back("N_" + std::to_string(i));
    UITestTarget target;
    for (int i = 0; i < SetVariableCommandTable::kRecordCount; ++i)
        ASSERT_TRUE(target.InstallSetVariableCommand(names[i].c_str())) << i;
    EXPECT_FALSE(target.InstallSetVariableCommand(names.back().c_str()));
    SetVariableCommandTable& table = *SetVariableCommandTable::Instance();
    table.ExecuteCommand("N_0", "N_0", "a");
    table.ExecuteCommand("N_199", "N_199", "b");
    EXPECT_EQ(target.sets.size(), 2u) << "the first and the last still answer";

    const std::string equalText = "N_57";
    // Removing N_57 frees exactly one record, which N_200 then takes.
    EXPECT_TRUE(target.UnInstallSetVariableCommand(equalText.c_str())) << "found by its text";
    EXPECT_FALSE(target.UnInstallSetVariableCommand("N_57"));
    EXPECT_TRUE(target.InstallSetVariableCommand(names.back().c_str()));
    table.ExecuteCommand("N_57", "N_57", "gone");
    table.ExecuteCommand("N_200", "N_200", "new");
    // Two writes came from N_0 and N_199. The one to N_57 reached nobody, so N_200 makes the
    // third.
    ASSERT_EQ(target.sets.size(), 3u);
    EXPECT_EQ(target.sets.back().first, "N_200");
}

TEST_F(UICommandTablesTest, AHitOnTheTailBecomesTheHeadAndItsPredecessorTheTail)
{
    UITestTarget target;
    for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(target.InstallGetVariableCommand(name));
    const GetVariableCommandTable& table = *GetVariableCommandTable::Instance();
    EXPECT_STREQ(table.GetHead()->entry.cmd, "A");
    EXPECT_STREQ(table.GetTail()->entry.cmd, "C");
    // Installing appends, so the list is A, B, C. The hit on C makes it C, A, B, and the checks
    // below follow the links at both ends to catch a record left half unlinked.
    Read("C");
    EXPECT_STREQ(table.GetHead()->entry.cmd, "C");
    EXPECT_STREQ(table.GetTail()->entry.cmd, "B");
    EXPECT_EQ(table.GetTail()->next, nullptr);
    EXPECT_EQ(table.GetHead()->prev, nullptr);
    EXPECT_STREQ(table.GetHead()->next->entry.cmd, "A");
    Read("nobody");
    EXPECT_STREQ(table.GetHead()->entry.cmd, "C") << "a miss moves nothing";
}

TEST_F(UICommandTablesTest, KeyAndArgumentAreSeparateAndMissesAnswerNothing)
{
    UITestTarget target;
    target.answers["uidb:i:hours"] = "7";
    ASSERT_TRUE(target.InstallGetVariableCommand("uidb:"));
    ASSERT_TRUE(target.InstallGetLocalizableCommand("cmd"));
    // The short key finds the record and the full name travels on as the argument, so one
    // installed prefix can serve a whole family of names.
    char* const answer = GetVariableCommandTable::Instance()->ExecuteCommand("uidb:", "uidb:i:hours");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "7");
    VoksKelFreeFunc(answer);
    char16_t* const text = GetLocalizableCommandTable::Instance()->ExecuteCommand("cmd", "arg");
    ASSERT_NE(text, nullptr);
    // The text is built from the argument "arg" and not from the key "cmd".
    EXPECT_EQ(std::u16string(text), u"loc arg");
    VoksKelFreeFunc(text);

    EXPECT_EQ(GetLocalizableCommandTable::Instance()->ExecuteCommand("other", "arg"), nullptr);
    EXPECT_EQ(GetVariableCommandTable::Instance()->ExecuteCommand(nullptr, "x"), nullptr);
    SetVariableCommandTable::Instance()->ExecuteCommand("nobody", "nobody", "v");
    EXPECT_FALSE(target.InstallGetVariableCommand(nullptr));
    EXPECT_TRUE(target.sets.empty());
}

}  // namespace
