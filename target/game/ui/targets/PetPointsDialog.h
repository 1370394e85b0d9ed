// PetPointsDialog: what the pet points conversion dialog (PPCTarget) and
// the kennel dialog (KNLTarget) share: one amount chosen with the left and
// right arrows (holding a side speeds the steps up), three rows (the
// amount, OK, Cancel), a fade in when the movie has loaded and a fade out
// that answers the waiting behaviour tree and asks for the heads-up
// display. While shown every button is the dialog's; the pointer is hidden
// for its whole life. Each dialog gives its code, its steps, its cap, its
// confirm and its answer. Application thread only.
#pragma once

#include "target/game/simulator/machine/TreeReturnCode.h"
#include "target/game/ui/core/NumericalInputSpinner.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class PetPointsDialog : public UIObjectBase {
public:
    enum ArrowState : int32_t { kArrowDisabled = 0, kArrowReady = 1, kArrowHit = 2 };
    enum Row : int32_t { kRowAmount = 0, kRowOK = 1, kRowCancel = 2 };
    static constexpr uint32_t kOpenSound = 0xAE80F928u;
    static constexpr uint32_t kBrowseSound = 0x0064AC15u;
    static constexpr uint32_t kErrorSound = 0x3804219Fu;
    static constexpr uint32_t kConfirmSound = 0xCF99DB1Eu;
    static constexpr uint32_t kCancelSound = 0x2AAFF358u;
    static constexpr uint32_t kFadeMS = 250;
    static constexpr unsigned int kTextFontSize = 12;

    ~PetPointsDialog() override;

    char* GetVariable(const char* name) override;
    void SetVariable(const char* name, const char* value) override;
    void Update() override;

    int32_t GetAmount() const { return m_Amount; }
    int32_t GetSelectionState() const { return m_SelectionState; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsShown() const { return m_Active; }
    bool IsTweenActive() const { return m_tweenActive; }
    uint32_t GetFilterID() const { return m_ControllerFilterID; }
    ArrowState GetMinusArrow() const { return m_MinusArrow; }
    ArrowState GetPlusArrow() const { return m_PlusArrow; }

protected:
    // code names the dialog's movie objects and variables ("PPC"); the
    // names are the ones the dialog registers.
    PetPointsDialog(const char* code, const char* className, UIScreenID screen, const TargetNames& names);

    // The amount added by a right step after n steps of this hold.
    virtual int32_t RightStep(int32_t n) const = 0;
    // After a left step, before the cap.
    virtual void AfterLeftStep() {}
    virtual void CapAmount() = 0;
    // The "glims" string and the texts' font sizes.
    virtual void RefreshLocalizables() = 0;
    // "_X" on the OK or the Cancel row.
    virtual void Confirm(Row row) = 0;
    virtual void Cancel() = 0;
    virtual void OnShown() {}
    virtual TreeReturnCode HiddenReturnCode() const = 0;

    void Show() { m_ActiveNext = true; }
    void Hide() { m_ActiveNext = false; }
    void UpdateSelectionState(int32_t state);
    // With submit the arrows go in a block of their own, else into the
    // open one.
    void UpdateSwfArrowState(ArrowState minus, ArrowState plus, bool submit);
    // The font size again on each named text, in one block.
    void ResetFontSizes(std::initializer_list<const char*> texts);
    static void Play(uint32_t sound);
    // A localised answer of the value as money without the currency symbol,
    // as both dialogs' texts show their amounts.
    static char16_t* AmountText(int32_t value);
    std::string Name(const char* suffix) const { return m_code + suffix; }

    UIReflow m_reflow;
    int32_t m_Amount = 0;

private:
    bool Named(const char* name, const char* suffix) const;
    void ShowMenuBegin();
    void HideMenuBegin();
    void Step(bool right);

    const std::string m_code;
    const char* const m_filterName;
    const UIScreenID m_screen;
    bool m_Loaded = false;
    bool m_Active = false;
    bool m_ActiveNext = false;
    bool m_tweenActive = false;
    uint32_t m_ControllerFilterID = 0;
    int32_t m_SelectionState = kRowAmount;
    NumericalInputSpinner m_InputSpinner;
    ArrowState m_MinusArrow = kArrowDisabled;
    ArrowState m_PlusArrow = kArrowDisabled;
};
