// PPCTarget: the pet points conversion dialog (code "PPC", screen 69): the
// player picks an amount of pet points, which confirming buys with the
// family's money at GetGlimsPerPetPoint Glims each and adds to the
// family's pet points. The in-level state makes it on request 15 for a
// behaviour tree waiting in a dialog primitive, which resumes false once
// the dialog has faded out, whether the player confirmed or cancelled.
#pragma once

#include "target/game/ui/targets/PetPointsDialog.h"

#include <cstdint>

class PPCTarget : public PetPointsDialog {
public:
    enum PPCArrowState : int32_t {
        PPC_ARROW_DISABLED = kArrowDisabled,
        PPC_ARROW_READY = kArrowReady,
        PPC_ARROW_HIT = kArrowHit,
    };

    PPCTarget();

    char16_t* GetLocalizable(const char* name) override;

    int32_t GetPetPointsToConvert() const { return m_Amount; }
    bool IsCancelAllowed() const { return m_PPCAllowCancel; }
    // The chosen amount's Glims out of the funds and its pet points into
    // the balance; nothing for an amount of 0 or less.
    void CommitTransaction();

private:
    int32_t RightStep(int32_t n) const override;
    void CapAmount() override;
    void RefreshLocalizables() override;
    void Confirm(Row row) override;
    void Cancel() override;
    void OnShown() override { m_PPCAllowCancel = true; }
    TreeReturnCode HiddenReturnCode() const override { return kFalseComplete; }
    void WriteFunds();

    bool m_PPCAllowCancel = false;
};
