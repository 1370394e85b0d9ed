// PRGTarget: the progress page of the personal information panel: the
// selected person's skill points and mastered skills and the family's
// mastered careers and promotions, each as value and maximum, in sections
// (individual, family, town), and the neighbourhood's aspiration points.
// The panel makes it without a screen of its own (the panel's movie holds
// the page); made with its flag it loads screen 43, and unloads it only once
// its movie has asked for "PRG_exists". It installs no update and takes no
// cursor; its button filter is pushed last. Its cancels post the pause menu.
// Application thread.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class PRGTarget : public UIObjectBase {
public:
    static constexpr int32_t kNumStats = 13;
    static constexpr int32_t kNumSections = 3;
    static constexpr uint32_t kTabIcon = 0xA852CC9Eu;
    static constexpr uint32_t kTabSelectedIcon = 0xBAA6B16Eu;
    static constexpr uint32_t kCancelSound = 0x2AAFF358u;

    // A row of the statistics table; the empty rows have no functions.
    struct StatusFetcher {
        int32_t (*value)();
        int32_t (*maximum)();
        const char* label;
    };
    static const StatusFetcher m_StatusFetchers[kNumStats];

    explicit PRGTarget(bool loadScreen);
    ~PRGTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;

    void SetTabState(bool selected);
    void OnCancelKeyPressed();
    void Shutdown();

    bool IsMovieLoaded() const { return m_bPRGLoaded; }
    int32_t GetSkipStats() const { return m_SkipStats; }
    int32_t GetSkipSections() const { return m_SkipSections; }

private:
    bool m_bPRGLoaded = false;
    uint32_t m_ControllerFilterID = 0;
    int32_t m_SkipStats = 0;
    int32_t m_SkipSections = 0;
};

// The statistics. The person's two count over the selected person's seven
// skills (0 without a selected person); the family's two over the selected
// family's career statistics 11..20 (-1 without a selected family).
int32_t GetIndividualTotalSkillPoints();
int32_t GetIndividualMaxedSkills();
int32_t GetMaxedCareers();
// Capped at 90 after each addition.
int32_t GetFamilyTotalPromotions();
int32_t GetIndividualTotalSkillPointsPossible();
int32_t GetIndividualMaxedSkillsPossible();
int32_t GetMaxedCareersPossible();
int32_t GetFamilyTotalPromotionsPossible();
