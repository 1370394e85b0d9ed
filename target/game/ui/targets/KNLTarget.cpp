// A confirmed stay is paid for: its pet points leave the family's balance
// and its days go to the tree, which resumes true. The dialog refuses OK on
// 0 days, so a tree resumed true always has a paid stay.
#include "target/game/ui/targets/KNLTarget.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIStrings.h"

namespace {

constexpr const char* kKNLGetNames[] = {"KNL_exists",         "KNL_swf_Type",       "KNL_swf_boxWidth",
                                        "KNL_swf_boxHeight1", "KNL_swf_boxHeight2", "KNL_swf_boxHeight3"};
constexpr const char* kKNLSetNames[] = {
    "KNL_ready",     "KNL_loaded",    "show_callback_KNL", "hide_callback_KNL", "KNL_DPAD_UP",
    "KNL_DPAD_DOWN", "KNL_DPAD_LEFT", "KNL_DPAD_RIGHT",    "KNL_X",             "KNL_CANCEL",
};
constexpr const char* kKNLTextNames[] = {"KNL_Glims", "KNL_DitchDays"};

constexpr struct {
    const char* name;
    uint32_t id;
} kKNLSounds[] = {{"KNL_SELECT_SOUND", 0x374BDCEAu},
                  {"KNL_DOWN_SOUND", 0xCD34ABDCu},
                  {"KNL_UP_SOUND", 0x0064AC15u},
                  {"KNL_ERROR_SOUND", 0x3804219Fu}};

}  // namespace

KNLTarget::KNLTarget()
    : PetPointsDialog("KNL", "KNLTarget", UIScreenID_PetKennelDialog, {kKNLGetNames, kKNLSetNames, kKNLTextNames})
{
    Install2DObject("KNL_Icon", 0x79859496u, 0);
    Install2DObject("KNL_GlimsIcon", 0xACEA2418u, 0);
    Install2DObject("KNL_DitchDaysIcon", 0xB33757B8u, 0);
    for (const auto& sound : kKNLSounds) InstallAudio(sound.name, sound.id);
    TargetLoadScreen(UIScreenID_PetKennelDialog);
    Show();
    UpdateSelectionState(kRowAmount);
    // The day count is static and outlives the dialog, so each new dialog clears it. Otherwise a
    // cancel after an earlier stay of 3 days would still find 3 and resume the tree true.
    m_sUserEnteredDays = 0;
}

char16_t* KNLTarget::GetLocalizable(const char* name)
{
    // This is the price of the days now chosen, not the balance: 3 days show 150. The balance is
    // written apart, as "glims", by RefreshLocalizables.
    if (varcmp(name, "KNL_Glims")) return AmountText(PetPointsToSpend());
    if (varcmp(name, "KNL_DitchDays")) return AmountText(m_Amount);
    return nullptr;
}

void KNLTarget::AfterLeftStep()
{
    // Stops at 0 without a sound, where CapAmount meets a negative amount with the error sound.
    if (m_Amount < 0) m_Amount = 0;
}

void KNLTarget::CapAmount()
{
    const int32_t balance = GetVokPetPoints();
    if (m_Amount < 0) {
        Play(kErrorSound);
        m_Amount = 0;
    } else if (balance < m_Amount * m_sCostPerKennelDay) {
        Play(kErrorSound);
        // The division drops a day that can only be paid in part: a balance of 120 with 3 days
        // chosen (150) gives 2. A balance under 50 gives 0, which Confirm refuses.
        m_Amount = SafeDiv(balance, m_sCostPerKennelDay);
    } else if (m_Amount > m_sMaximumKennelDays) {
        Play(kErrorSound);
        m_Amount = m_sMaximumKennelDays;
    } else {
        Play(kBrowseSound);
    }
}

void KNLTarget::RefreshLocalizables()
{
    StackString2<256> points;
    GetMoneyString(GetVokPetPoints(), points, kMoneyWithSymbol);
    UIDB::UIDBSetString("glims", points.c_str());
    ResetFontSizes({"KNL_Glims", "KNL_DitchDaysResultText"});
}

void KNLTarget::Confirm(Row row)
{
    if (row == kRowCancel) {
        // Leaves m_sUserEnteredDays at the 0 set by the constructor, so HiddenReturnCode answers
        // false.
        Play(kCancelSound);
        Hide();
        return;
    }
    if (m_Amount == 0) {
        Play(kErrorSound);
        return;
    }
    Play(kConfirmSound);
    Hide();
    // HiddenReturnCode reads this count, so it is stored only past the zero test. The price comes
    // from the same m_Amount: 4 days take 200 points.
    m_sUserEnteredDays = m_Amount;
    SetVokPetPoints(GetVokPetPoints() - PetPointsToSpend());
}

void KNLTarget::Cancel()
{
    Play(kCancelSound);
    Hide();
}

TreeReturnCode KNLTarget::HiddenReturnCode() const
{
    return m_sUserEnteredDays > 0 ? kTrueComplete : kFalseComplete;
}
