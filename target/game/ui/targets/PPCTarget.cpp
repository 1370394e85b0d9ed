// The conversion dialog credits what it charges: the Glims leave the funds
// and the pet points they bought go into the family's balance, which the
// family's save keeps.
#include "target/game/ui/targets/PPCTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIStrings.h"

namespace {

// This class answers only the two text names itself, in GetLocalizable; the get and set names are
// passed to PetPointsDialog along with them.
constexpr const char* kPPCGetNames[] = {"PPC_exists",         "PPC_swf_Type",       "PPC_swf_boxWidth",
                                        "PPC_swf_boxHeight1", "PPC_swf_boxHeight2", "PPC_swf_boxHeight3"};
constexpr const char* kPPCSetNames[] = {
    "PPC_ready",      "PPC_loaded",       "show_callback_PPC", "hide_callback_PPC", "PPC_DPAD_UP",
    "PPC_DPAD_DOWN",  "PPC_DPAD_LEFT",    "PPC_DPAD_RIGHT",    "PPC_X",             "PPC_CANCEL",
};
constexpr const char* kPPCTextNames[] = {"PPC_Glims", "PPC_Petpoints"};

}  // namespace

// The dialog starts on the amount row with the current funds already written. Cancel has no effect
// until OnShown sets m_PPCAllowCancel.
PPCTarget::PPCTarget()
    : PetPointsDialog("PPC", "PPCTarget", UIScreenID_PetPointsConversionDialog,
                      {kPPCGetNames, kPPCSetNames, kPPCTextNames})
{
    Install2DObject("PPC_Taxi", 0x574E9CEAu, 0);
    Install2DObject("PPC_GlimsIcon", 0xB21AA7ACu, 0);
    Install2DObject("PPC_PetPointsIcon", 0xACEA2418u, 0);
    TargetLoadScreen(UIScreenID_PetPointsConversionDialog);
    Show();
    UpdateSelectionState(kRowAmount);
    WriteFunds();
}

char16_t* PPCTarget::GetLocalizable(const char* name)
{
    // Both texts derive from m_Amount, so price and points cannot disagree: at a rate of 10, an
    // amount of 5 shows 50 and 5.
    if (varcmp(name, "PPC_Glims")) return AmountText(m_Amount * UISimulatorSupport::GetGlimsPerPetPoint());
    if (varcmp(name, "PPC_Petpoints")) return AmountText(m_Amount);
    return nullptr;
}

int32_t PPCTarget::RightStep(int32_t n) const
{
    const float held = float(n);
    // The step grows with the square of n: 0 gives 1.01, 5 gives 6.01 and 10 gives 16.01 before
    // conversion. The extra 0.01 keeps whole sums just above their integer despite float rounding.
    return ConsoleFloatToS32(double(1.01f + 0.5f * held + 0.1f * held * held));
}

void PPCTarget::CapAmount()
{
    const int32_t rate = UISimulatorSupport::GetGlimsPerPetPoint();
    const int32_t funds = GetSimulatorFunds();
    // An amount the funds cover exactly passes. With funds 95, rate 10 and amount 12, the price of
    // 120 is too high and the amount drops to 9.
    if (funds < m_Amount * rate) {
        m_Amount = SafeDiv(funds, rate);
        Play(kErrorSound);
    } else if (m_Amount >= 0) {
        Play(kBrowseSound);
    } else {
        Play(kErrorSound);
        m_Amount = 0;
    }
}

void PPCTarget::WriteFunds()
{
    StackString2<256> money;
    GetMoneyString(GetSimulatorFunds(), money, kMoneyWithSymbol);
    UIDB::UIDBSetString("glims", money.c_str());
}

void PPCTarget::RefreshLocalizables()
{
    WriteFunds();
    ResetFontSizes({"PPC_Glims", "PPC_PetpointsResultText", "PPCPlayerMoney"});
}

void PPCTarget::Confirm(Row row)
{
    if (row == kRowCancel) {
        // Zeroing the amount makes a later CommitTransaction return at once.
        m_Amount = 0;
        Play(kCancelSound);
        Hide();
        return;
    }
    Play(kConfirmSound);
    Hide();
    CommitTransaction();
}

void PPCTarget::CommitTransaction()
{
    if (m_Amount <= 0) return;
    UIDB::UIDBSetInt("DisableAnalogNavigation", 1);
    // Both balances are read before either is written, so the trace can show old and new values.
    const int32_t funds = GetSimulatorFunds(), points = GetVokPetPoints();
    const int32_t glims = m_Amount * UISimulatorSupport::GetGlimsPerPetPoint();
    SetSimulatorFunds(funds - glims);
    SetVokPetPoints(points + m_Amount);
    ULMDbgTrace("PPC: frame %u converts %d Glims into %d pet points, funds %d -> %d, pet points %d -> %d\n",
                _framecount, int(glims), int(m_Amount), int(funds), int(GetSimulatorFunds()), int(points),
                int(GetVokPetPoints()));
    // The cap now uses the reduced funds, so m_Amount may no longer be what was bought: 100 funds,
    // rate 10 and amount 6 leave 40 funds and an amount of 4.
    CapAmount();
    RefreshLocalizables();
}

void PPCTarget::Cancel()
{
    // Unlike the cancel row in Confirm, this keeps m_Amount and plays no sound.
    if (m_PPCAllowCancel) Hide();
}
