// KNLTarget: the pet kennel dialog (code "KNL", screen 70): the player
// chooses how many days a pet boards, each day costing GetCostPerDay pet
// points, at most 14 and no more than the balance pays for. Confirming a
// stay takes its pet points and hands the days to the waiting behaviour
// tree, which resumes true once the dialog has faded out (false after a
// cancel). The in-level state makes it on request 16.
#pragma once

#include "target/game/ui/targets/PetPointsDialog.h"

#include <cstdint>

class KNLTarget : public PetPointsDialog {
public:
    enum KNLArrowState : int32_t {
        KNL_ARROW_DISABLED = kArrowDisabled,
        KNL_ARROW_READY = kArrowReady,
        KNL_ARROW_HIT = kArrowHit,
    };
    static constexpr int32_t m_sCostPerKennelDay = 50;
    static constexpr int32_t m_sMaximumKennelDays = 14;

    KNLTarget();

    char16_t* GetLocalizable(const char* name) override;

    static int32_t GetCostPerDay() { return m_sCostPerKennelDay; }
    // The days of the last confirmed stay, for the tree.
    static int32_t GetUserEnteredDays() { return m_sUserEnteredDays; }
    int32_t GetDaysToDitchPet() const { return m_Amount; }
    int32_t PetPointsToSpend() const { return m_Amount * m_sCostPerKennelDay; }

private:
    int32_t RightStep(int32_t n) const override { return n / 2 + 1; }
    void AfterLeftStep() override;
    void CapAmount() override;
    void RefreshLocalizables() override;
    void Confirm(Row row) override;
    void Cancel() override;
    TreeReturnCode HiddenReturnCode() const override;

    static inline int32_t m_sUserEnteredDays = 0;
};
