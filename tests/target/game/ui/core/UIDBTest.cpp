// The interface database and its movie target: the table's defaults (the
// localised names from "NewUIStrings", the screen size from the graphics),
// records found only under their own type, the 63-character strings, the
// "uidb:" names both ways, and the life between init and shutdown.
#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIDBTarget.h"
#include "tests/target/game/HubWorld.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A graphics system whose actual screen differs from its drawn one.
class UIDBTestGraphics : public ENgcGraphics {
public:
    // Draws at 640 by 448 but reports an actual screen of 854 by 480, so a test can tell which
    // size was read. It takes the place of the global graphics for as long as it lives.
    UIDBTestGraphics() : m_replaced(_pGfx)
    {
        SetScreenSize(640, 448);
        _pGfx = this;
    }
    // Puts the earlier graphics back, so objects of this class must be destroyed in the reverse
    // order of their making.
    ~UIDBTestGraphics() override { _pGfx = m_replaced; }
    int GetActualScreenXSize() const override { return 854; }
    int GetActualScreenYSize() const override { return 480; }

private:
    EGraphics* m_replaced;
};

std::u16string UIDBText(const char* name)
{
    // A null answer becomes the text "<null>", which keeps a missing record apart from one that is
    // empty.
    const char16_t* const text = UIDB::UIDBGetString(name);
    return text ? std::u16string(text) : u"<null>";
}

class UIDBTest : public HubWorld {
protected:
    void TearDown() override
    {
        // The target goes first, while the command tables it is installed in are still up.
        m_target.reset();
        ShutdownUITablesForTest();
        HubWorld::TearDown();
    }

    // The database made again over "NewUIStrings" with the default names.
    void InitWithNames()
    {
        QuickdataImageBuilder b;
        b.SetImageName("ui");
        b.SetLanguageCount(1);
        AddNewUIStringsTable(b, {{"default_player1_first_name", u"Robin"}, {"default_player1_last_name", u"Hale"}});
        ASSERT_NO_FATAL_FAILURE(HoldPelmoUiData(b));
        // The shutdown is needed because a second init keeps the values already there; without it
        // the names from the table just loaded would not be picked up.
        UIDB::UIDBShutdown();
        UIDB::UIDBInit();
    }

    std::string Read(const char* name)
    {
        // The target is made on first use, so tests that call UIDB directly run without one.
        if (!m_target) m_target.emplace();
        return UITestTarget::AnswerText(m_target->GetVariable(name));
    }
    void Write(const char* name, const char* value)
    {
        if (!m_target) m_target.emplace();
        m_target->SetVariable(name, value);
    }

    std::optional<UIDBTarget> m_target;
};

TEST_F(UIDBTest, TheRecordsStartWithTheirDefaults)
{
    // Must exist before the init, which is when the screen size is copied into the records.
    UIDBTestGraphics graphics;
    ASSERT_NO_FATAL_FAILURE(InitWithNames());
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 12);
    EXPECT_EQ(UIDB::UIDBGetInt("secs"), 56);
    EXPECT_EQ(UIDB::UIDBGetInt("XBoxSaveGameAdditionalBlocksRequired"), 912);
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_neighborID"), -1);
    EXPECT_EQ(UIDB::UIDBGetInt("MEM_source"), -1);
    EXPECT_EQ(UIDB::UIDBGetInt("ScreenWidth"), 854) << "the actual width, not the drawn one";
    EXPECT_EQ(UIDB::UIDBGetInt("ScreenHeight"), 480);
    EXPECT_EQ(UIDBText("meridian"), u"PM");
    EXPECT_EQ(UIDBText("dayofweek"), u" ");
    EXPECT_EQ(UIDBText("glims"), u"");
    EXPECT_EQ(UIDBText("Player1FirstName"), u"Robin");
    EXPECT_EQ(UIDBText("Player1LastName"), u"Hale");
    // The family name starts as the first player's last name.
    EXPECT_EQ(UIDBText("FamilyName"), u"Hale");
    EXPECT_EQ(UIDBText("DOV_cfcModListStr"), u"0000000");
    EXPECT_EQ(UIDBText("Custom_Subst_2"), u"Empty Substitution!");
    // The record's name has two digits but its text is the plain number: 00 gives "0" and 09 gives
    // "9".
    EXPECT_EQ(UIDBText("Item_Count00"), u"0");
    EXPECT_EQ(UIDBText("Item_Count09"), u"9");
    EXPECT_EQ(UIDBText("Item_Count11"), u"11");
    EXPECT_EQ(UIDBText("INV_BLD_item_count"), u"0");
    EXPECT_EQ(UIDB::UIDBGetFloat("hours"), 0.0f) << "no record is a float";
}

TEST_F(UIDBTest, ARecordIsFoundOnlyUnderItsOwnTypeAndAWrongOneChangesNothing)
{
    EXPECT_NE(UIDB::UIDBFindRecord("hours", UIDBData::eUIDBInt), nullptr);
    EXPECT_EQ(UIDB::UIDBFindRecord("hours", UIDBData::eUIDBString), nullptr);
    EXPECT_EQ(UIDB::UIDBGetString("hours"), nullptr);
    // A write under the wrong type is refused and not converted, so each refusal is followed by a
    // read showing the old value.
    EXPECT_FALSE(UIDB::UIDBSetInt("meridian", 5));
    EXPECT_EQ(UIDBText("meridian"), u"PM");
    EXPECT_FALSE(UIDB::UIDBSetString("hours", u"x"));
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 12);
    EXPECT_FALSE(UIDB::UIDBSetFloat("hours", 1.5f));
    EXPECT_FALSE(UIDB::UIDBSetInt("no such record", 1));
    EXPECT_FALSE(UIDB::UIDBSetInt(nullptr, 1));
}

TEST_F(UIDBTest, AStringKeepsItsFirstSixtyThreeCharacters)
{
    // Seven characters more than a record keeps: 63 and the terminator make 64.
    const std::u16string seventy(70, u'n');
    EXPECT_TRUE(UIDB::UIDBSetString("Player1FirstName", seventy.c_str()));
    EXPECT_EQ(UIDBText("Player1FirstName"), seventy.substr(0, 63));
    EXPECT_TRUE(UIDB::UIDBSetString("Player1FirstName", nullptr));
    EXPECT_EQ(UIDBText("Player1FirstName"), u"") << "a null text empties the record";
}

TEST_F(UIDBTest, AfterTheShutdownNothingAnswersAndInitRestoresTheDefaults)
{
    ASSERT_TRUE(UIDB::UIDBSetInt("hours", 3));
    ASSERT_TRUE(UIDB::UIDBSetString("meridian", u"AM"));
    UIDB::UIDBInit();
    // Still 3 and not the default 12. Only a shutdown followed by an init brings the defaults
    // back, as the end of this test shows.
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 3) << "a second init keeps the values";

    UIDB::UIDBShutdown();
    EXPECT_FALSE(UIDB::IsInitialized());
    EXPECT_EQ(UIDB::UIDBGetString("meridian"), nullptr);
    // Without a database an integer reads as 0 and a string as null. The target gives the movies
    // the same answers, "0" and "<null>".
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 0);
    EXPECT_FALSE(UIDB::UIDBSetInt("hours", 4));
    EXPECT_FALSE(UIDB::UIDBSetString("meridian", u"AM"));
    EXPECT_EQ(Read("uidb:i:hours"), "0");
    EXPECT_EQ(Read("uidb:s:meridian"), "<null>");

    UIDB::UIDBInit();
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 12);
    EXPECT_EQ(UIDBText("meridian"), u"PM");
}

TEST_F(UIDBTest, TheMoviesReadEachTypeAndAMissingRecordAsItsTypeSays)
{
    ASSERT_TRUE(UIDB::UIDBSetString("Player1FirstName", u"Zo\u00EB"));
    // The letter after "uidb:" decides what a missing record gives: "0" for i, "0.000000" for f
    // and nothing for s or an unknown letter. A string read of the integer hours also finds
    // nothing. Text comes out as UTF-8, so U+00EB becomes the bytes C3 AB.
    const struct {
        const char* name;
        std::string answer;
    } cases[] = {
        {"uidb:i:hours", "12"},
        {"uidb:i:DOV_neighborID", "-1"},
        {"uidb:s:hours", "<null>"},
        {"uidb:s:Player1FirstName", "Zo\xC3\xAB"},
        {"uidb:i:missing", "0"},
        {"uidb:f:missing", "0.000000"},
        {"uidb:s:missing", "<null>"},
        {"uidb:x:hours", "<null>"},
        {"uidb:i:hours:ignored", "12"},
        {"", "<null>"},
        {nullptr, "<null>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.answer) << (c.name ? c.name : "null");

    // A name of 127 characters is still collected and simply matches no record, so the integer
    // answer "0" comes back. A type of 128 characters is one too many, and the answer is null as
    // for an unknown type.
    const std::string longName = "uidb:i:" + std::string(127, 'h');
    EXPECT_EQ(Read(longName.c_str()), "0");
    const std::string longType = "uidb:" + std::string(128, 's') + ":meridian";
    EXPECT_EQ(Read(longType.c_str()), "<null>") << "a type field too long to collect names nothing";
}

TEST_F(UIDBTest, TheMoviesWriteOnlyWellFormedNames)
{
    Write("uidb:i:hours", "7");
    // The two bytes C3 A9 are one character in UTF-8 and are stored as U+00E9.
    Write("uidb:s:meridian", "AM\xC3\xA9");
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 7);
    EXPECT_EQ(UIDBText("meridian"), u"AM\u00E9");

    // Writing is stricter than reading: a name with a third colon can be read, its last field
    // ignored, but cannot be written. Each entry breaks one rule, and the value "1" differs from
    // the 7 stored above, so a write that got through would show.
    const struct {
        const char* name;
        const char* value;
    } ignored[] = {
        {"uidb:i", "1"},            // one colon
        {"uidb:i:hours:x", "1"},    // three colons
        {"uidb::hours", "1"},       // no type
        {"uidb:i:", "1"},           // no record
        {"uidb:q:hours", "1"},      // no such type
        {"uidb:s:hours", "1"},      // the wrong type
        {"uidb:i:hours", nullptr},  // no value
        {"", "1"},
        {nullptr, "1"},
    };
    for (const auto& c : ignored) Write(c.name, c.value);
    EXPECT_EQ(UIDB::UIDBGetInt("hours"), 7);
    EXPECT_EQ(UIDBText("meridian"), u"AM\u00E9");

    // The limit of 63 characters holds for writes from the movies as well.
    const std::string seventy(70, 'm');
    Write("uidb:s:meridian", seventy.c_str());
    EXPECT_EQ(UIDBText("meridian"), std::u16string(63, u'm'));
}

TEST_F(UIDBTest, TheTargetAnswersTheFamilyThroughTheSharedTables)
{
    // Making the target is enough to install it under "uidb:" in the shared tables; no test target
    // or direct call is involved from here on.
    m_target.emplace();
    char* const answer = GetVariableCommandTable::Instance()->ExecuteCommand("uidb:", "uidb:i:mins");
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "34");
    VoksKelFreeFunc(answer);
    // The value arrives as text and is stored as the integer 5 in place of the default 34.
    SetVariableCommandTable::Instance()->ExecuteCommand("uidb:", "uidb:i:mins", "5");
    EXPECT_EQ(UIDB::UIDBGetInt("mins"), 5);
}

}  // namespace
