// GoalUnlock: the player's progress, owned and saved by the neighbourhood:
// six goal books of up to three pages of up to four goals, 23 miscellaneous
// goals and 64 tutorial flags (eight of which lock motives until met), in
// 128 status bytes. Primitives and screens read and set statuses through
// IGoalUnlock; the plan manager reports plans made and resources harvested;
// the trees run the books' rules through TryEvaluateGoals, which completes
// what is due and unlocks the plan group of the same number.
#pragma once

#include <cstdint>

class ReconBuffer;

class IGoalUnlock {
public:
    enum UnlockType : int32_t {
        kUnlockTypeBook = 0,
        kUnlockTypePage = 1,
        kUnlockTypeGoal = 2,
        kUnlockTypeTutorial = 4,
    };

    virtual void ClearGoalsAndUnlocks() = 0;
    virtual int32_t GetUnlockCount(UnlockType type) const = 0;
    virtual bool IsUsed(UnlockType type, int16_t id) const = 0;
    virtual bool IsLocked(UnlockType type, int16_t id) const = 0;
    virtual bool IsUnlocked(UnlockType type, int16_t id) const = 0;
    virtual bool IsCompleted(UnlockType type, int16_t id) const = 0;
    virtual bool IsUsed(int32_t book, int32_t page, int32_t goal) const = 0;
    virtual bool IsUnlocked(int32_t book, int32_t page, int32_t goal) const = 0;
    virtual bool IsCompleted(int32_t book, int32_t page, int32_t goal) const = 0;
    virtual void GrantUnlock(UnlockType type, int16_t id) = 0;
    virtual int16_t GetStatus(UnlockType type, int16_t id) const = 0;
    virtual void SetStatus(UnlockType type, int16_t id, int16_t status) = 0;
    virtual bool IsRecentlyUnlocked(UnlockType type, int16_t id) const = 0;
    virtual void SetRecentlyUnlocked(UnlockType type, int16_t id, bool recent) = 0;
    virtual void DoStream(ReconBuffer* r, int32_t version) = 0;
    virtual int16_t TryEvaluateGoals(int16_t book) = 0;
    virtual void PlanMade(int16_t planID) = 0;
    virtual void ResourceHarvested(int16_t resource) = 0;
    virtual bool AreAnyMotivesLocked() const = 0;
    virtual bool IsMotiveUnlocked(int32_t motive) const = 0;
    virtual void OpenAllBooksAndPages() = 0;
    virtual ~IGoalUnlock() = default;
};

class GoalUnlock : public IGoalUnlock {
public:
    static constexpr int32_t kNumVars = 128;
    static constexpr int32_t kMarkerIndex = 127;
    // Statuses of books, pages and goals.
    enum : int8_t { kUnused = -1, kLocked = 0, kOpen = 1, kSatisfied = 2, kCompleted = 3 };
    // Tutorial numbers with names.
    enum TutorialUnlockIndex : int16_t {
        kTutorial_TutorialComplete = 0,
        kTutorial_PetVillageComplete = 1,
        kTutorial_WantsPanel = 32,
        kTutorial_ClassicControl = 33,
        kTutorial_BuildBuy = 34,
        kTutorial_PetInteraction = 35,
        kTutorial_PetWant = 36,
        kTutorial_PetTrick = 37,
        kTutorial_StoreUpgrade = 38,
        kTutorial_GoneToVillage = 39,
        kTutorial_BuildBuyWalls = 40,
        kTutorial_BuildBuyFloors = 41,
        kTutorial_PopupsDisabled = 42,
        kTutorial_PopupsPrompted = 43,
        kTutorial_OnPlaza = 44,
        kTutorial_StoreInteraction = 45,
        kTutorial_ATM = 46,
        kTutorial_Trainer = 47,
        kTutorial_PlazaUpgrade = 48,
        kTutorial_WelcomeWagon = 49,
        kTutorial_BuildBuyWallpaper = 50,
        kTutorial_WantsFears = 51,
        kTutorial_Relationships = 52,
        kTutorial_Career = 53,
        kTutorial_Skills = 54,
        kTutorial_Personality = 55,
    };
    // Sounds of the books.
    static constexpr uint32_t kFirstPageSound = 0xFC510AC7;
    static constexpr uint32_t kNoNewPlansSound = 0xF72F0A3C;
    static constexpr uint32_t kMiscGoalSound = 0xB22C2A90;

    GoalUnlock();

    void ClearGoalsAndUnlocks() override;
    int32_t GetUnlockCount(UnlockType type) const override;
    bool IsUsed(UnlockType type, int16_t id) const override;
    bool IsLocked(UnlockType type, int16_t id) const override;
    bool IsUnlocked(UnlockType type, int16_t id) const override;
    bool IsCompleted(UnlockType type, int16_t id) const override;
    bool IsUsed(int32_t book, int32_t page, int32_t goal) const override;
    bool IsUnlocked(int32_t book, int32_t page, int32_t goal) const override;
    bool IsCompleted(int32_t book, int32_t page, int32_t goal) const override;
    void GrantUnlock(UnlockType type, int16_t id) override;
    int16_t GetStatus(UnlockType type, int16_t id) const override;
    void SetStatus(UnlockType type, int16_t id, int16_t status) override;
    bool IsRecentlyUnlocked(UnlockType, int16_t) const override { return false; }
    void SetRecentlyUnlocked(UnlockType, int16_t, bool) override {}
    void DoStream(ReconBuffer* r, int32_t version) override;
    int16_t TryEvaluateGoals(int16_t book) override;
    void PlanMade(int16_t planID) override;
    void ResourceHarvested(int16_t resource) override;
    bool AreAnyMotivesLocked() const override;
    bool IsMotiveUnlocked(int32_t motive) const override;
    void OpenAllBooksAndPages() override;

    // The status byte of an entry (a tutorial's byte holds eight bits), or
    // -1 when the type or id is unknown; the byte's bit for a tutorial.
    static int32_t GetUnlockIndex(UnlockType type, int16_t id, int32_t* bit = nullptr);
    // Zero-based book 0..5, page -1..2, goal -1..3, as the screens count.
    static int32_t GetUnlockIndex(int32_t book, int32_t page, int32_t goal);

    int16_t GetMoodLevelTuning() const { return Tuning_210_MoodLevel; }
    const int8_t* GetVarsForTest() const { return m_goalAndUnlockVars; }

private:
    friend class GoalBookPass;

    int16_t CheckBook1();
    int16_t CheckBook2();
    int16_t CheckBook3();
    int16_t CheckBook4();
    int16_t CheckBook5();
    int16_t CheckBook6();
    int16_t CheckMiscGoals();

    // The status byte of a known book, page or goal; null otherwise.
    int8_t* StatusRef(UnlockType type, int16_t id);
    int8_t StatusOf(UnlockType type, int16_t id) const;
    bool TutorialSet(int16_t t) const;
    // Unlocks the entry's plan group (the fallback sound when none moved)
    // and marks it completed; the result, for the evaluation to return.
    int16_t Complete(UnlockType type, int16_t id, int16_t result);
    void ReadMoodLevelTuning();

    int8_t m_goalAndUnlockVars[kNumVars] = {};
    int16_t Tuning_210_MoodLevel = 0;
    // A tuning value the goals keep, though no rule reads it yet.
    [[maybe_unused]] int16_t Tuning_122_FriendLevel = 0;
};
