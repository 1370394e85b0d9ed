// Quick-data texts and their tokens: the four tables by name, the tokens
// replaced from the interface database and the screens, what is left alone,
// and a result cut to the caller's buffer.
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIQDTarget.h"
#include "tests/target/game/HubWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/HouseDataWriter.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Substituted {
    std::u16string text;
    bool replaced;
};

// The vector always holds the whole source and its zero end, even when capacity is smaller;
// capacity only tells the function how much it may write. For the 22 characters of "It is
// <hour>:<minutes>" and a capacity of 10, the vector has 23 units.
Substituted Substitute(const std::u16string& text, int32_t capacity = UIQDTarget::kUIQDTextUnits)
{
    std::vector<char16_t> buffer(size_t(capacity) > text.size() + 1 ? size_t(capacity) : text.size() + 1);
    std::copy(text.begin(), text.end(), buffer.begin());
    const bool replaced = UIQDTarget::UIQDSubstitutionStrings(buffer.data(), capacity);
    return {std::u16string(buffer.data()), replaced};
}

// Texts can be read in two ways here: Text asks the static lookup and gets the stored string with
// its tokens intact, while Read goes through a target, which also replaces the tokens. The hub
// must be up before the tables are held, and teardown runs the other way round.
class UIQDTargetTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        Hub().SetupSubstitutionStrings();
        QuickdataImageBuilder b;
        b.SetImageName("ui");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, {{"demo_time", u"It is <hour>:<minutes>"},
                                 {"plain", u"Plain"},
                                 {"money_less_than_1000_as_petpoints", u"<100s>pp"}});
        AddUIStringTable(b, "PDAStrings", {{"pda", u"Pda <#>"}});
        AddNamedHouseDataTable(b, {{"house1", u"Oak House", 1, 0}});
        ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(b));
    }
    void TearDown() override
    {
        // The target goes first, while the tables and the hub it reads from are still there.
        m_target.reset();
        ShutdownUITablesForTest();
        HubWorld::TearDown();
    }

    std::string Read(const char* name)
    {
        // The target is made on the first read and then kept, so tests that use only the static
        // functions never create one.
        if (!m_target) m_target.emplace();
        return UITestTarget::AnswerText(m_target->GetVariable(name));
    }
    static std::u16string Text(const char* name)
    {
        const char16_t* const text = UIQDTarget::GetQuickdataText(name);
        // A missing text becomes "<null>" so that the cases can tell it from a text that was found
        // empty.
        return text ? std::u16string(text) : u"<null>";
    }

    std::optional<UIQDTarget> m_target;
};

TEST_F(UIQDTargetTest, TheTablesAreReadByNameAndOnlyVariablesReplaceTokens)
{
    // The fixture writes no table under the name HUDStrings, yet the static lookup finds "Plain"
    // through it, while the variable is empty. A name one part short, "qd:NewUIStrings:plain",
    // gives an empty text in both, not a missing one.
    const struct {
        const char* name;
        std::u16string field;
        std::string variable;
    } cases[] = {
        {"qd:NewUIStrings:x:demo_time", u"It is <hour>:<minutes>", "It is 12:34"},
        {"qd:PDAStrings:x:pda", u"Pda <#>", "Pda A"},
        {"qd:HouseData:x:house1", u"Oak House", "Oak House"},
        {"qd:HUDStrings:x:plain", u"Plain", ""},
        {"qd:Other:x:plain", u"<null>", ""},
        {"qd:NewUIStrings:plain", u"", ""},
        {"qd:a:b", u"<null>", "<null>"},
        {nullptr, u"<null>", "<null>"},
    };
    for (const auto& c : cases) {
        const char* const shown = c.name ? c.name : "null";
        EXPECT_EQ(Text(c.name), c.field) << shown;
        EXPECT_EQ(Read(c.name), c.variable) << shown;
    }

    const std::string longKey = "qd:NewUIStrings:x:" + std::string(128, 'p');
    EXPECT_EQ(Text(longKey.c_str()), u"<null>") << "a key too long to collect finds no text";
    // An overlong table name answers with an empty string, as an unknown table does.
    const std::string longTable = "qd:" + std::string(128, 'N') + ":x:plain";
    EXPECT_EQ(Read(longTable.c_str()), "");
}

TEST_F(UIQDTargetTest, TheTargetAnswersTheFamilyThroughTheSharedTables)
{
    // The target has to exist before the shared table is asked for "qd:".
    m_target.emplace();
    char* const answer = GetVariableCommandTable::Instance()->ExecuteCommand("qd:", "qd:NewUIStrings:x:plain");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "Plain");
    // The answer is the caller's to free, and with this function.
    VoksKelFreeFunc(answer);
}

TEST_F(UIQDTargetTest, TokensTakeTheirValuesAndOnlyATokenIsReplaced)
{
    // Tokens match by exact case and need their closing bracket. In "<<hour>>" the first bracket
    // is kept as text and the inner token replaced, giving "<12>". The flag tells that a token was
    // recognised, not that it had a value: an empty result and "Subst. Failed" both count as
    // replaced.
    const struct {
        std::u16string text;
        std::u16string result;
        bool replaced;
    } cases[] = {
        {u"no tokens", u"no tokens", false},
        {u"<hour>:<minutes>", u"12:34", true},
        {u"a < b", u"a < b", false},
        {u"<HOUR>", u"<HOUR>", false},
        {u"<hour", u"<hour", false},
        {u"<<hour>>", u"<12>", true},
        {u"<pet_points>", u"Subst. Failed", true},
        {u"<atm_glims>/<atm_pet_points>", u"5/1", true},
        {u"<size>", u"912", true},
        {u"<money><money2>|", u"|", true},
        {u"<kb_current><kb_first_name>.", u".", true},
        {u"<meridian> <seconds>", u"PM 56", true},
        {u"<custom_subst_1>", u"<hour>", true},
        {u"<motive_name>", u"Motive_Name", true},
    };
    // The value is itself a token, which shows that replaced text is not scanned again.
    ASSERT_TRUE(UIDB::UIDBSetString("Custom_Subst_1", u"<hour>"));
    for (const auto& c : cases) {
        const Substituted s = Substitute(c.text);
        EXPECT_EQ(s.text, c.result) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(s.replaced, c.replaced) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(UIQDTargetTest, TheClockTokensPadAsTheirFormatsSay)
{
    // Single digits bring out the padding: the same 7 is "7" for hour but "07" for hours24.
    ASSERT_TRUE(UIDB::UIDBSetInt("hours", 7));
    ASSERT_TRUE(UIDB::UIDBSetInt("hours24", 7));
    ASSERT_TRUE(UIDB::UIDBSetInt("mins", 5));
    EXPECT_EQ(Substitute(u"<hour>").text, u"7");
    EXPECT_EQ(Substitute(u"<hours24>").text, u"07");
    EXPECT_EQ(Substitute(u"<minutes>").text, u"05");
}

TEST_F(UIQDTargetTest, TheSaveSlotIsAOrBAndTheLastNameFollowsThePlayer)
{
    ASSERT_TRUE(UIDB::UIDBSetString("Player1FirstName", u"Ann"));
    ASSERT_TRUE(UIDB::UIDBSetString("Player1LastName", u"Lee"));
    EXPECT_EQ(Substitute(u"<#>").text, u"A");
    EXPECT_EQ(Substitute(u"<first_name> <last_name>").text, u"Ann Lee");
    EXPECT_EQ(Substitute(u"<p1_first_name><p1_last_name><kb_last_name>").text, u"AnnLeeLee");
    // PlayerNumber counts from zero, so 1 is the second player. The last name then becomes empty,
    // but the space between the tokens stays, leaving "Ann ".
    ASSERT_TRUE(UIDB::UIDBSetInt("SelectedSaveGame", 2));
    ASSERT_TRUE(UIDB::UIDBSetInt("PlayerNumber", 1));
    EXPECT_EQ(Substitute(u"<#>").text, u"B");
    const Substituted second = Substitute(u"<first_name> <last_name>");
    EXPECT_EQ(second.text, u"Ann ") << "no second player's last name is kept";
    EXPECT_TRUE(second.replaced);
}

TEST_F(UIQDTargetTest, TheKennelCostIsAPetPointText)
{
    // The cost goes through the money_less_than_1000_as_petpoints format of the fixture: 50 in
    // place of <100s> gives "50pp".
    EXPECT_EQ(Substitute(u"<kennel_cost>").text, u"50pp");
}

TEST_F(UIQDTargetTest, TheResultIsCutToTheCallersBufferAndTheWorkBuffer)
{
    // The full result, "It is 12:34", has 11 characters, so the last two are lost.
    EXPECT_EQ(Substitute(u"It is <hour>:<minutes>", 10).text, u"It is 12:") << "nine characters and the end";
    EXPECT_EQ(Substitute(u"<hour>", 1).text, u"") << "room for the end alone";
    // A null buffer is answered with false before anything is written.
    EXPECT_FALSE(UIQDTarget::UIQDSubstitutionStrings(nullptr, 10));

    std::u16string many;
    // This token was given no value, so each one becomes the 19 characters of "Empty
    // Substitution!". The whole would be 150 * 19 = 2850 characters, well within the 8192 allowed
    // by the caller, so the cut at 2047 comes from the work buffer.
    for (int i = 0; i < 150; ++i) many += u"<custom_subst_2>";
    const Substituted cut = Substitute(many, 8192);
    EXPECT_EQ(cut.text.size(), 2047u) << "150 values of 19 characters";
    EXPECT_EQ(cut.text.substr(0, 19), u"Empty Substitution!");
}

}  // namespace
