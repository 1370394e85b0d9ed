// CSPTarget: the career, skills and personality tabs of the personal
// information panel for the selected person: the job with its name, times
// and description, seven skill levels 0..10, five personality values and the
// zodiac sign, all read once, at construction, from the person's neighbour
// record. The panel makes it without a screen of its own (the panel's movie
// holds the page); made with its flag it loads screen 39, and unloads it only
// once its movie has asked for "CSP_exists". It pushes a button filter for
// every command, installs no update and takes no cursor. Its help dialog is
// never spawned here, but while shown it holds the cancel. Application
// thread.
#pragma once

#include "target/game/dov/ZodiacSign.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/HelpDialog.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class Neighbor;

// The person-data entry of each skill the page shows (each holds the level
// times 100), and the want-category item naming it.
inline constexpr int32_t kCSPNumSkills = 7;
inline constexpr int32_t kCSPSkillPersonData[kCSPNumSkills] = {9, 11, 10, 16, 17, 14, 8};
inline constexpr int32_t kCSPSkillNameItems[kCSPNumSkills] = {10, 12, 11, 17, 18, 15, 9};
// A skill stored at this value is mastered.
inline constexpr int32_t kCSPMaxSkillValue = 1000;

class CSPTarget : public UIObjectBase, public HelpDialogCallback {
public:
    enum eTabs : int32_t { eTabs_Career = 0, eTabs_Skills = 1, eTabs_Personality = 2 };
    enum Job : int32_t { kJobCollector = 0, kJobCook = 1, kJobFisherman = 2, kJobGatherer = 3, kNoJob = 4 };

    static constexpr int32_t kNumTabs = 3;
    static constexpr int32_t kNumTraits = kNumPersonalityValues;
    static constexpr int32_t kNumZodiacIcons = 13;
    static constexpr int32_t kMaxLevel = 10;
    // The person-data entry of the job.
    static constexpr int32_t kJobPersonData = 32;
    // The want category of the skills' names.
    static constexpr int32_t kSkillNameCategory = 3;

    static constexpr uint32_t CSP_TabIconIds[kNumTabs] = {0xA87EAD52u, 0xCF14D7A6u, 0x50742F54u};
    static constexpr uint32_t CSP_TabSelectedIconIds[kNumTabs] = {0x6C2DE84Fu, 0xA6572A1Eu, 0x81C087D2u};
    static constexpr uint32_t kPetTabIcon = 0x68D8B4DBu;
    static constexpr uint32_t kPetTabSelectedIcon = 0x267C6745u;
    static constexpr uint32_t CSP_JobIconIds[kNoJob] = {0x617B9F53u, 0x94598C5Du, 0xA79D958Au, 0x520A0D84u};
    static constexpr uint32_t CSP_SkillIconIds[6] = {0xBE9F08EEu, 0x9D7B45AAu, 0xE899BC58u,
                                                     0xED7E661Fu, 0x47869E5Du, 0xCA8DFC9Bu};
    // Sign 0 is the empty picture.
    static constexpr uint32_t CSP_ZodiacIconIds[kNumZodiacIcons] = {
        0x9F93FF74u, 0x9A05A3B4u, 0xCD5119DBu, 0x6C19CE2Fu, 0x74BB10E6u, 0x41EF072Eu, 0xF9994AE4u,
        0x1FE2ADA4u, 0x3174C15Fu, 0x79E08C01u, 0xF44E7FCBu, 0x8A739229u, 0x14FD94C6u};
    // A pet's level of each personality value 0..10.
    static constexpr int32_t kPetLevels[kMaxLevel + 1] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};

    CSPTarget(eTabs tab, bool loadScreen);
    ~CSPTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void onHelpDialogSelection(int) override {}

    // Lights or dims the tab's icon, then makes it the selected tab; a tab
    // outside 0..2 is only made the selected one.
    void ChangeSelectedTab(int32_t tab, bool selected);
    void SetupJob(Neighbor* neighbor);
    void SetupSkills(const Neighbor* neighbor);
    void SetupPersonality(Neighbor* neighbor);

    bool IsMovieLoaded() const { return m_CSPLoaded; }
    int32_t GetSelectedTab() const { return m_selectedTab; }
    int32_t GetJobID() const { return m_jobID; }
    int32_t GetZodiacSign() const { return m_zodiacSign; }
    HelpDialog& GetHelpDialog() { return m_helpDialog; }

private:
    int32_t SkillLevel(int32_t skill) const;

    bool m_CSPLoaded = false;
    int32_t m_selectedTab = -1;
    uint32_t m_ControllerFilterID = 0;
    int32_t m_jobID = kNoJob;
    bool m_isMale = false;
    int32_t m_skillValues[kCSPNumSkills] = {};
    int32_t m_zodiacValues[kNumTraits] = {};
    int32_t m_zodiacSign = 0;
    BString2 m_zodiacSignStr;
    HelpDialog m_helpDialog;
    UIReflow m_reflow;
};

// The number in decimal into out, which takes at least 32 units; false for
// a null out.
bool make_number_string(int value, char16_t* out);
