// The music panel over the real options record and an audio device that
// keeps what it plays: the songs listed from the edit, the highlight the
// movie counts from 1, the songs it plays and refuses, the switches'
// bounds, its names, and the options page's music tab asking to keep an
// edit that only a "yes" commits.
#include "target/game/ui/targets/MSSTarget.h"

#include "target/game/ui/targets/MSSMusicIDs.h"
#include "target/game/ui/targets/O2TTarget.h"
#include "tests/target/game/ui/targets/OptionsPageWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace mss_target_test {

// Works the music panel through the movie's variables and compares two sets of switches: the edit
// the panel holds and the options record behind it. Switching a song changes the edit alone, a
// commit copies it to the record, and remembering reads the record back into the edit. The movie
// names a song as genre_song, both from 1, while the panel and record keep the genre as it is and
// count songs from 0. A song must be highlighted before it is switched or played.
constexpr const char* kAllOn = "11111,111111,11111,111111,1111";

class MSSTargetTest : public OptionsPageWorld {
protected:
    void TearDown() override
    {
        m_panel.reset();
        OptionsPageWorld::TearDown();
    }
    // Ends any earlier panel before making the new one, so a reference from a former call is no
    // longer valid.
    MSSTarget& Panel() { return m_panel.emplace(); }

    std::optional<MSSTarget> m_panel;
};

TEST_F(MSSTargetTest, TheEntriesListTheEditAtOnceAndASongSwitchedBackLeavesNothingModified)
{
    MSSTarget& panel = Panel();
    EXPECT_EQ(Get("MSS_exists"), "loaded");
    // One group for each genre from 1, with a digit for each song: the five genres have 5, 6, 5, 6
    // and 4 songs.
    EXPECT_EQ(Get("MSS_entries"), kAllOn);
    Set("MSS_hilite", "2_3");
    EXPECT_EQ(panel.GetSelectedGenre(), 2);
    EXPECT_EQ(panel.GetSelectedSong(), 2) << "the movie counts songs from 1";
    Set("MSS_enable", "0");
    // 2_3 is the third digit of the second group.
    EXPECT_EQ(Get("MSS_entries"), "11111,110111,11111,111111,1111") << "before any commit";
    EXPECT_TRUE(panel.MusicSelectionsModified());
    EXPECT_TRUE(Options().GetIsSongEnabledByIndex(2, 2)) << "the record waits for the commit";
    Set("MSS_enable", "1");
    // Modified means that the edit differs from the record, not that a switch was touched, so
    // going back to the first setting clears it.
    EXPECT_FALSE(panel.MusicSelectionsModified());

    Set("MSS_hilite", "5_4");
    Set("MSS_enable", "0");
    ASSERT_TRUE(panel.CommitMusicSelections());
    EXPECT_FALSE(Options().GetIsSongEnabledByIndex(5, 3));
    // The same song looked up by its id, which shows that the id table and the record use the same
    // genre and song indexes.
    EXPECT_FALSE(Options().GetIsSongEnabledByResourceID(5, gMSSMusicIDs[5][3]));
    Options().SetIsSongEnabled(5, 3, true);
    // The record was changed behind the panel, so the edit, which still has the song off, now
    // differs from it.
    EXPECT_TRUE(panel.MusicSelectionsModified());
    ASSERT_TRUE(panel.RememberMusicSelections());
    EXPECT_EQ(Get("MSS_entries"), kAllOn);
}

TEST_F(MSSTargetTest, PlayStartsTheHighlightedSongsStreamLoopingAndNothingOutsideTheGenresSongs)
{
    Panel();
    struct Case {
        const char* hilite;
        uint32_t stream;  // 0: nothing plays
    };
    // The refused ones lie just past the ends: genre 5 has four songs, so 5_5 is out, and 2_0
    // becomes song -1. 4_6 is the last song of its genre and still plays.
    const Case cases[] = {
        {"2_3", 0x6C480992u}, {"1_1", 0x4EAD2F85u}, {"5_4", 0xE9AD739Au}, {"4_6", 0x70B4761Eu},
        {"5_5", 0},           {"6_1", 0},           {"0_1", 0},           {"2_0", 0},
        {"-1_1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hilite);
        m_audio.played.clear();
        Set("MSS_hilite", c.hilite);
        Set("MSS_play");
        EXPECT_EQ(m_audio.played, c.stream ? std::vector<uint32_t>{c.stream} : std::vector<uint32_t>{});
        // Calling back() on an empty list is undefined, so looping is checked only where something
        // played.
        if (c.stream) {
            EXPECT_TRUE(m_audio.looped.back());
        }
    }
    const int32_t stops = m_audio.stops;
    Set("MSS_stop");
    EXPECT_EQ(m_audio.stops, stops + 1);
}

TEST_F(MSSTargetTest, ASwitchOutsideTheMasksChangesNothing)
{
    MSSTarget& panel = Panel();
    struct Case {
        int32_t genre, song;
        bool taken;
    };
    // A genre's switches go up to 31, the last bit of a 32-bit mask, whether or not it has that
    // many songs. Genre 0 is accepted here although the movie can play nothing from it.
    const Case cases[] = {{2, 31, true}, {2, 32, false}, {2, -1, false}, {6, 0, false}, {-1, 0, false}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.genre << "_" << c.song);
        EXPECT_EQ(panel.setIsMusicEnabled(c.genre, c.song, true), c.taken);
        // A refused switch also reads as off.
        EXPECT_EQ(panel.getIsMusicEnabled(c.genre, c.song), c.taken);
        // Switches the accepted ones off again, so the edit matches the record for the last check
        // of this test.
        EXPECT_EQ(panel.setIsMusicEnabled(c.genre, c.song, false), c.taken);
    }
    // The movie's song 0 is no song: switching it off is refused.
    Set("MSS_hilite", "2_0");
    Set("MSS_enable", "0");
    EXPECT_EQ(Get("MSS_entries"), kAllOn);
    EXPECT_FALSE(panel.MusicSelectionsModified());
}

TEST_F(MSSTargetTest, EachGenreSongAndArtistIsNamedByItsOwnKey)
{
    Panel();
    for (const char* name : {"mss_genre_1", "mss_genre_5", "mss_song_2_6", "mss_song_5_4", "mss_artist_1_5"})
        EXPECT_EQ(G2DMovie::Text(name), MemCardWide(name)) << name;
    // Each is one past an end: genre 5 has four songs and genre 1 has five, and genres run from 1
    // to 5.
    for (const char* name : {"mss_genre_0", "mss_genre_6", "mss_song_5_5", "mss_artist_1_6"})
        EXPECT_EQ(G2DMovie::Text(name), u"<null>") << name << " is no song";
}

TEST_F(MSSTargetTest, TheMusicTabAsksToKeepAnEditAndOnlyYesCommitsIt)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Options().ResetToDefaults();
        O2TTarget& page = m_page.emplace(0);
        MSSTarget* const panel = page.GetMusicPanel();
        ASSERT_NE(panel, nullptr);
        Set("MSS_hilite", "3_2");
        Set("O2T_CurrTab", "1");
        EXPECT_EQ(panel->GetSelectedGenre(), 1) << "the tab resets the highlight";
        EXPECT_EQ(panel->GetSelectedSong(), 0);
        // Opening the tab moved the highlight to the first song, so the song has to be chosen
        // again before the switch.
        Set("MSS_hilite", "3_2");
        Set("MSS_enable", "0");
        Set("O2T_SettingsSave");
        ASSERT_TRUE(RunUntilShown(u"option_save_prompt"));
        EXPECT_EQ(GetSoundPlayer()->GetGameMode(), snd::kBuildBuy);
        // Yes is the row selected when the prompt opens; a no has to move down one row before it
        // confirms.
        ASSERT_NO_FATAL_FAILURE(Answer(yes ? std::vector<const char*>{"G2D_X_BUTTON"}
                                           : std::vector<const char*>{"G2D_DPAD_DOWN", "G2D_X_BUTTON"}));
        EXPECT_TRUE(Heard(TakeCalls(), "O2T_SettingsSaveDone"));
        EXPECT_EQ(Options().GetIsSongEnabledByIndex(3, 1), !yes);
        EXPECT_EQ(panel->MusicSelectionsModified(), !yes) << "a no keeps the edit off the record";
        // Ends the page and its panel before the next round resets the options.
        m_page.reset();
    }
}

}  // namespace mss_target_test
