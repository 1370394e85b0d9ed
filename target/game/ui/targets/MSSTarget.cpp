// The edit lives in the panel until the options screen commits it; the
// movie lists and switches the songs of the edit, not of the record.
#include "target/game/ui/targets/MSSTarget.h"

#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/base/stdio/Sscanf.h"
#include "common/engine/core/EAudio.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <cstring>

namespace {

constexpr const char* kMSSClassName = "MSSTarget";
constexpr uint32_t kMSSAnswerSize = 1024;
// Every mask holds 32 songs.
constexpr uint32_t kMSSSongBits = 32;

constexpr const char* kMSSGetNames[] = {"MSS_exists", "MSS_entries"};
constexpr const char* kMSSSetNames[] = {"MSS_hilite", "MSS_enable", "MSS_play", "MSS_stop"};

// Null until the globals hold an options record, so each caller tests the result before using it.
OptionsRecon* MSSOptions()
{
    return GetULMGlobals()->m_pOptionsRecon;
}

// Negative genres and songs are refused with the rest: a song of -1 (the
// movie's song 0) would be a shift by a negative count.
bool MSSInBounds(int32_t genre, int32_t song)
{
    return uint32_t(genre) < uint32_t(MSSTarget::kGenres) && uint32_t(song) < kMSSSongBits;
}

}  // namespace

MSSTarget::MSSTarget()
{
    BindTarget(*this, kMSSClassName);
    UIObjectBaseInit();
    TargetInstallNames(*this, {kMSSGetNames, kMSSSetNames, {}});
    // Genre 0 is no genre and gets no names. The names are written into member arrays before they
    // are registered, and those arrays must live as long as the registrations.
    for (int32_t genre = 1; genre < kGenres; ++genre) {
        Snprintf(m_GetLocGenres[genre], kNameSize, "mss_genre_%d", genre);
        InstallGetLocalizableCommand(m_GetLocGenres[genre]);
        const int32_t songs = getSongCount(genre);
        // The count comes from the options record while the name arrays have sixteen columns, so
        // both limits are needed. Names count from 1: genre 2, song 0 becomes "mss_song_2_1". The
        // longest, "mss_artist_5_16", is fifteen characters and its terminator, which fills
        // kNameSize exactly; a longer prefix would be cut short.
        for (int32_t song = 0; song < songs && song < kMSSSongsPerGenre; ++song) {
            Snprintf(m_GetLocSongs[genre][song], kNameSize, "mss_song_%d_%d", genre, song + 1);
            Snprintf(m_GetLocArtists[genre][song], kNameSize, "mss_artist_%d_%d", genre, song + 1);
            InstallGetLocalizableCommand(m_GetLocSongs[genre][song]);
            InstallGetLocalizableCommand(m_GetLocArtists[genre][song]);
        }
    }
    InstallAudio("MSS_SndBrowse", kBrowseSound);
    InstallAudio("MSS_SndHit", kHitSound);
    // Starts the edit from the record; without a record every mask stays 0, all songs off.
    RememberMusicSelections();
}

MSSTarget::~MSSTarget()
{
    UIObjectBaseClean();
}

void MSSTarget::SetVariable(const char* name, const char* value)
{
    // "3_2" selects genre 3 and song index 1, "3" alone changes the genre and keeps the song, and
    // text that does not start with a number changes neither. Nothing is range-checked here: "3_0"
    // stores song -1, so whatever uses the selection has to check it.
    if (varcmp(name, "MSS_hilite")) {
        int32_t genre = m_SelectedGenre;
        int32_t song = 0;
        const int read = Sscanf(value ? value : "", "%d_%d", &genre, &song);
        if (read >= 1) m_SelectedGenre = genre;
        // The movie counts songs from 1.
        if (read >= 2) m_SelectedSong = song - 1;
        return;
    }
    // Switches the highlighted song in the edit, so MSS_hilite has to come first;
    // setIsMusicEnabled refuses a selection out of range.
    if (varcmp(name, "MSS_enable")) {
        setIsMusicEnabled(m_SelectedGenre, m_SelectedSong, AtoI(value) != 0);
        return;
    }
    if (varcmp(name, "MSS_play")) {
        // The casts make a negative value huge, so one comparison covers both ends. The genre is
        // tested first, so getSongCount is not asked about one out of range, and with no options
        // record the count is 0 and nothing plays.
        const bool known = uint32_t(m_SelectedGenre) < uint32_t(kGenres) &&
                           uint32_t(m_SelectedSong) < uint32_t(getSongCount(m_SelectedGenre));
        if (known && _pActualAudio)
            _pActualAudio->PlayMusic(EPMDesc(gMSSMusicIDs[m_SelectedGenre][m_SelectedSong], true));
        return;
    }
    if (varcmp(name, "MSS_stop") && _pActualAudio) _pActualAudio->StopMusic();
}

char* MSSTarget::GetVariable(const char* name)
{
    if (varcmp(name, "MSS_exists")) return TargetAnswerText("loaded", kMSSAnswerSize);
    if (!varcmp(name, "MSS_entries")) return TargetAnswerText("", kMSSAnswerSize);
    // Five genres of at most sixteen songs and their commas fit well inside.
    char text[kGenres * (kMSSSongsPerGenre + 1) + 1] = {};
    // One digit per song, genres parted by commas: with 5, 6, 5, 6 and 4 songs that is 26 digits
    // and 4 commas. Without an options record only the four commas remain. The zeroed buffer
    // supplies the terminator.
    size_t at = 0;
    for (int32_t genre = 1; genre < kGenres; ++genre) {
        if (genre > 1) text[at++] = ',';
        const int32_t songs = getSongCount(genre);
        for (int32_t song = 0; song < songs && song < kMSSSongsPerGenre; ++song)
            text[at++] = getIsMusicEnabled(genre, song) ? '1' : '0';
    }
    return TargetAnswerText(text, kMSSAnswerSize);
}

char16_t* MSSTarget::GetLocalizable(const char* name)
{
    // Each name registered is the key of its own text.
    return TargetLocalizableAnswer(name ? EGlobal::GetPDAString(name) : BString2());
}

bool MSSTarget::RememberMusicSelections()
{
    const OptionsRecon* const options = MSSOptions();
    if (!options) return false;
    // Copies the masks as raw bytes, so the record's array must keep the same element type and at
    // least kGenres entries. Any uncommitted edit is overwritten.
    std::memcpy(m_EditBuffer, options->m_MusicEnabled, sizeof m_EditBuffer);
    return true;
}

bool MSSTarget::CommitMusicSelections()
{
    OptionsRecon* const options = MSSOptions();
    if (!options) return false;
    // The whole edit replaces the record's masks, after which MusicSelectionsModified answers
    // false until the next change on either side.
    std::memcpy(options->m_MusicEnabled, m_EditBuffer, sizeof m_EditBuffer);
    return true;
}

bool MSSTarget::MusicSelectionsModified() const
{
    const OptionsRecon* const options = MSSOptions();
    // Without a record there is nothing to differ from, so the edit counts as unmodified.
    return options && std::memcmp(options->m_MusicEnabled, m_EditBuffer, sizeof m_EditBuffer) != 0;
}

void MSSTarget::ResetSelection()
{
    m_SelectedGenre = 1;
    m_SelectedSong = 0;
}

bool MSSTarget::setIsMusicEnabled(int32_t genre, int32_t song, bool on)
{
    // Must come before the shift, since shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    if (!MSSInBounds(genre, song)) return false;
    // Song 2 gives bit 4: a mask of 3 becomes 7 when switched on, and 7 becomes 3 when switched
    // off; the other songs keep their bits.
    const uint32_t bit = 1u << song;
    m_EditBuffer[genre] = on ? m_EditBuffer[genre] | bit : m_EditBuffer[genre] & ~bit;
    return true;
}

bool MSSTarget::getIsMusicEnabled(int32_t genre, int32_t song) const
{
    return MSSInBounds(genre, song) && (m_EditBuffer[genre] >> song & 1u) != 0;
}

int32_t MSSTarget::getSongCount(int32_t genre) const
{
    const OptionsRecon* const options = MSSOptions();
    return options ? options->GetMusicGenreSongCount(genre) : 0;
}
