// MSSTarget: the music tab of the options screen, the songs by genre with a
// switch each and a player for listening. It has no screen of its own: the
// options screen makes it with itself, deletes it with itself, and asks it
// whether its edits differ from the options record, to remember the record,
// to commit into it and to reset its highlight. It registers its movie's
// variables, its sounds and one localisable name per genre, song and
// artist (kept here, since the command tables keep the names' text), but
// loads no screen, installs no update, pushes no filter and takes no
// cursor. Application thread.
#pragma once

#include "target/game/app/OptionsRecon.h"
#include "target/game/ui/targets/MSSMusicIDs.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class MSSTarget : public UIObjectBase {
public:
    static constexpr uint32_t kBrowseSound = 0x0064AC15u;
    static constexpr uint32_t kHitSound = 0x374BDCEAu;
    static constexpr int32_t kGenres = OptionsRecon::kNumMusicGenres;
    static constexpr int32_t kNameSize = 16;

    MSSTarget();
    ~MSSTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;

    // Each false, changing nothing, without an options record.
    bool RememberMusicSelections();
    bool CommitMusicSelections();
    bool MusicSelectionsModified() const;
    void ResetSelection();

    // Bit song of genre's mask in the edit; false, changing nothing, for a
    // genre outside 0..5 or a song outside 0..31.
    bool setIsMusicEnabled(int32_t genre, int32_t song, bool on);
    bool getIsMusicEnabled(int32_t genre, int32_t song) const;
    // The genre's song count from the options record; 0 without one.
    int32_t getSongCount(int32_t genre) const;

    int32_t GetSelectedGenre() const { return m_SelectedGenre; }
    int32_t GetSelectedSong() const { return m_SelectedSong; }

private:
    int32_t m_SelectedGenre = 1;
    int32_t m_SelectedSong = 0;
    uint32_t m_EditBuffer[kGenres] = {};
    char m_GetLocGenres[kGenres][kNameSize] = {};
    char m_GetLocSongs[kGenres][kMSSSongsPerGenre][kNameSize] = {};
    char m_GetLocArtists[kGenres][kMSSSongsPerGenre][kNameSize] = {};
};
