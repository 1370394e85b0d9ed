// DOVPersonalTarget: the person editor's personality screen ("CPR", 21):
// five trait sliders whose values it keeps for the editor, which checks
// them and writes them into the person when the movie reports "DOV_nav",
// and the zodiac sign they make. Built in aspiration mode it loads "CAP"
// (19) instead and answers a reduced protocol; the editor never opens that
// mode. It takes no input filter; it reaches the mediator as a listener
// for the edited description and the stage's renderer. Application thread.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/dov/DovListener.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class DovMediator;

class DOVPersonalTarget : public UIObjectBase, public DovListener {
public:
    static constexpr int32_t kGridKeys = 68;
    // The animation played for a word outside the trait words: active.
    static constexpr int16_t kDefaultPersonalityAnim = 5;
    static constexpr int32_t kNumAspirationShaders = 5;

    DOVPersonalTarget(DovMediator& mediator, bool bLoadPersonality);
    ~DOVPersonalTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    bool IsTargetInPersonalityMode() const { return m_bLoadPersonality != 0; }
    // 0 for an axis outside 0..4.
    int8_t GetSavedPersVal(signed char i) const
    {
        return i >= 0 && i < kNumPersonalityValues ? int8_t(m_nSavedPersVal[i]) : int8_t(0);
    }
    // The stage person acts out the trait word, when there is a stage.
    void HandlePersonalityAnimation(const char* szParams);
    static int16_t ConvertFromPersonalityTextToEnum(const char* personalityStr);

    // The aspiration mode's sub-navigation: nothing to do.
    void SetVariableSubnav(UIScreenID, int, int) {}
    void GetLocalizableSubnav(UIScreenID, int, char16_t*) {}

    // Text composition into text (a scratch of 4096 units).
    static void ParseSignText(int16_t sign, char16_t* text);
    static void ParsePersonalityText(const char* name, char16_t* text);
    static void ParseDescriptionText(int16_t, char16_t* text) { text[0] = 0; }

private:
    // The movie's "cprSetSign" with the sign of the five values.
    static void SendSign(const uint8_t personality[kNumPersonalityValues]);
    UIScreenID Screen() const { return m_bLoadPersonality ? UIScreenID_DOV_CPR : UIScreenID_DOV_CAP; }

    uint8_t m_nSavedPersVal[kNumPersonalityValues] = {};
    uint8_t m_bLoadPersonality = 1;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor{kGridKeys, "DOV_cprSel", nullptr, nullptr};
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
};
