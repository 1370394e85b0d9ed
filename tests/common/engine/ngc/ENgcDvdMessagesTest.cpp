// The disc-error messages: the language from the game's choice or the
// console's setting, the slot by drive status, and tables that hold what
// the screen draws.
#include "common/engine/ngc/ENgcDvdMessages.h"
#include "platform/dvd/DVD.h"
#include "platform/sc/SC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ENgcDvdMessagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        SCResetForTest();
        // -1 means that the game has chosen no language, which leaves the console's setting to
        // decide.
        NGCSetLanguage(-1);
    }
    // The choice and the setting are global, so they are put back for whatever test runs next.
    void TearDown() override { SetUp(); }
};

TEST_F(ENgcDvdMessagesTest, TheConsoleSettingMapsToTheEnginesLanguagesUnlessOneIsChosen)
{
    // The two numberings differ: 2 and 3 trade places, as do 4 and 5, while 6 stays. Setting 0 and
    // the unlisted 9 both come out as 1.
    const struct {
        uint8_t console;
        int32_t language;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 4}, {6, 6}, {9, 1}};
    for (const auto& c : cases) {
        SCSetLanguageForHost(c.console);
        EXPECT_EQ(NGCGetLanguage(), c.language) << "console setting " << int(c.console);
    }
    // The console is set to another language than the chosen one, so falling back to its setting
    // would be noticed.
    SCSetLanguageForHost(SC_LANG_GERMAN);
    NGCSetLanguage(NGC_LANGUAGE_PORTUGUESE);
    EXPECT_EQ(NGCGetLanguage(), NGC_LANGUAGE_PORTUGUESE) << "the game's choice wins";
    EXPECT_EQ(ENgcGetDVDErrorString(DVD_STATE_COVER_OPEN), kNgcDvdErrorPortuguese[1]);
}

TEST_F(ENgcDvdMessagesTest, EachStatusTakesItsSlot)
{
    const struct {
        int32_t status;
        int slot;
    } cases[] = {{DVD_STATE_COVER_OPEN, 1}, {DVD_STATE_NO_DISC, 2}, {DVD_STATE_WRONG_DISC, 3}, {DVD_STATE_RETRY, 0}};
    SCSetLanguageForHost(SC_LANG_FRENCH);
    // Compares pointers, not text, so the message must be the very entry of the French table.
    for (const auto& c : cases) EXPECT_EQ(ENgcGetDVDErrorString(c.status), kNgcDvdErrorFrench[c.slot]) << c.status;
    SCSetLanguageForHost(SC_LANG_JAPANESE);
    EXPECT_EQ(std::u16string(ENgcGetDVDErrorString(DVD_STATE_COVER_OPEN)),
              u"The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.")
        << "a Japanese console is shown the English texts";
}

TEST_F(ENgcDvdMessagesTest, EveryMessageIsTextOfTheFontWithTheTrademarkWhereTheGameIsNamed)
{
    for (int t = 0; t < kNgcDvdErrorLanguages; ++t) {
        for (int m = 0; m < kNgcDvdErrorMessages; ++m) {
            const std::u16string text = kNgcDvdErrorTables[t][m];
            EXPECT_GT(text.size(), 20u) << t << "/" << m;
            // One byte's worth of codes. The trademark sign passes because it is stored as 0x99
            // and not as its Unicode value 0x2122, which would be out of range.
            for (const char16_t unit : text) EXPECT_TRUE(unit >= 0x20 && unit <= 0xFF) << t << "/" << m;
            EXPECT_EQ(text.find(u"Voks\u0099 2 Dunmarra") != std::u16string::npos, m >= 2) << t << "/" << m;
            // Where text follows the first full stop, two spaces must separate them; a message
            // that ends at that stop has nothing to check.
            const size_t stop = text.find(u'.');
            if (stop + 1 < text.size()) {
                EXPECT_EQ(text.compare(stop, 3, u".  "), 0) << t << "/" << m;
            }
        }
        // Slots 2 and 3, no disc and wrong disc, hold the same text in each language.
        EXPECT_EQ(std::u16string(kNgcDvdErrorTables[t][2]), kNgcDvdErrorTables[t][3]);
    }
    EXPECT_EQ(std::u16string(kNgcDvdErrorJapanese[0]), kNgcDvdErrorEnglish[0]);
}

}  // namespace
