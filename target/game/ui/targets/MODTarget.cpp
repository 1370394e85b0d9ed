/*
 * Feeds the mood panel's movie in two ways. The movie can ask for a value by name through
 * GetVariable and GetLocalizable, and UpdateMood pushes time, mood and moon through "hud" calls
 * when they differ from what was last sent. Both ways compute the values with the same display
 * functions, so they agree. Showing and hiding set one active flag, which gates both the pushing
 * and the drawing of the head and lot name. SetWarning works outside that flag and sends its
 * change at once.
 */
#include "target/game/ui/targets/MODTarget.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/Numeric.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/ERFont.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/EVoks3DHead.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/GameTime.h"
#include "target/game/simulator/core/PassiveInfluenceMap.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/Motives.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/weather/WeatherManager.h"

#include <iterator>
#include <new>

namespace {

constexpr const char* kMODClassName = "MODTarget";
constexpr const char* kMODGetNames[] = {"HUD_exists", "HUD_meter", "HUD_tod", "HUD_cloudy", "HUD_moon"};
constexpr const char* kMODTextNames[] = {"HUD_warning_text"};
constexpr const char* kMODWarningIcon = "HUD_warning_icon";
constexpr const char* kMODHeadDraw = "HUD_icon";
constexpr int32_t kMODLastMotive = 17;
// The lots whose names the panel may show.
constexpr int32_t kMODFirstNamedLot = 1, kMODLastNamedLot = 27;
constexpr float kMODHouseNameColour[4] = {0.99f, 0.99f, 0.51f, 1.0f};

// The movie takes its arguments as text, so the number is formatted first. Sixteen bytes hold any
// 32-bit value: the longest, -2147483648, needs 11 characters and the terminator.
void MODCallNumber(const char* fn, int32_t value)
{
    char text[16];
    Snprintf(text, int(sizeof text), "%d", value);
    const char* const args[] = {text};
    UIObjectBase::KelViewer_CallFunction(fn, nullptr, 0, nullptr, 1, args);
}

void MODCallText(const char* fn, const char* value)
{
    const char* const args[] = {value};
    UIObjectBase::KelViewer_CallFunction(fn, nullptr, 0, nullptr, 1, args);
}

// The lot's name under the head, centred in its box in the game font. The
// font is the hub's at each draw, not one kept from the first: a font the
// hub has let go and loaded again would leave a kept one dangling.
void DrawHouseName(ERC* rc, int32_t lot)
{
    ERFont* const font = GetULMGlobals()->m_pFont;
    const BString2 name = EGlobal::HouseNameText(EHouse::GetHouseNameText(lot));
    KelParagraph paragraph;
    const EVec4 colour{kMODHouseNameColour[0], kMODHouseNameColour[1], kMODHouseNameColour[2], kMODHouseNameColour[3]};
    paragraph.Build(EVec2{MODTarget::kHouseNameLeft, MODTarget::kHouseNameTop},
                    EVec2{MODTarget::kHouseNameRight, MODTarget::kHouseNameBottom}, MODTarget::kHouseNameScale, colour,
                    KelStringAlignment_Center, name.c_str());
    if (font) font->Select(rc);
    EMat4 identity;
    identity.Id();
    const EVec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const EVec4 clear{0.0f, 0.0f, 0.0f, 0.0f};
    paragraph.Draw(rc, &identity, &white, &clear);
}

}  // namespace

MODTarget::MODTarget()
{
    TargetBegin(*this, kMODClassName, {kMODGetNames, {}, kMODTextNames});
    // The icon starts blank, to match m_warningMotive, which starts at kNoWarning.
    Install2DObject(kMODWarningIcon, get_blank_shader_id(), 0);
    if (m_initialized) {
        auto* const draw = new (std::nothrow)
            UIUserDrawFunctor(makeFunctor(static_cast<UIUserDrawFunctor*>(nullptr), *this, &MODTarget::DrawMoodHeadCallback));
        m_pUserDrawCBTable->InstallEntry(kMODHeadDraw, draw, m_className);
    }
    TargetLoadScreen(UIScreenID_HUD);
}

MODTarget::~MODTarget()
{
    // The reverse of the constructor's order: the screen is let go before the names and the head's
    // draw callback that serve it are cleaned up.
    TargetUnloadScreen(UIScreenID_HUD);
    UIObjectBaseClean();
}

char* MODTarget::GetVariable(const char* name)
{
    if (varcmp(name, "HUD_meter")) return TargetAnswerNumber(GetMeterDisplayValue());
    if (varcmp(name, "HUD_tod")) return TargetAnswerNumber(GetTimeOfDayDisplayValue());
    if (varcmp(name, "HUD_cloudy")) return TargetAnswerFlag(GetIsCloudy());
    if (varcmp(name, "HUD_moon")) return TargetAnswerNumber(GetMoonDisplayValue());
    if (varcmp(name, "HUD_exists")) return TargetAnswerExists(m_MODLoaded);
    return TargetAnswerText("");
}

char16_t* MODTarget::GetLocalizable(const char* name)
{
    // One text serves every motive; only the icon tells them apart. With no warning the answer is
    // an empty string, while a name this panel doesn't know gets null.
    if (!varcmp(name, "HUD_warning_text")) return nullptr;
    if (m_warningMotive == kNoWarning) return TargetLocalizableAnswer(u"");
    return TargetLocalizableAnswer(EGlobal::GetNewUIString("motive_warning", nullptr));
}

int32_t MODTarget::GetMeterDisplayValue()
{
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    // Rescales a mood of -100..100 to 0..100 percent, so a mood of 20 becomes 60. Asking for the
    // value also stores it, and passing false keeps a mere query silent.
    if (person) SetMeterValue((100.0f + person->GetMotive(Motives::kMood)) * 0.5f, false);
    return m_meterValue;
}

void MODTarget::SetMeterValue(float value, bool sound)
{
    // Rounds to the nearest of the sixteenths: 60 gives 9.6 + 0.5 = 10.1, so step 10. A full 100
    // gives 16.5, past the last step, which is why the upper clamp to 15 is needed.
    int32_t step = ConsoleFloatToS32(value * float(kNumMeterSteps) / 100.0f + 0.5f);
    if (step < 0) step = 0;
    if (step > kNumMeterSteps - 1) step = kNumMeterSteps - 1;
    const bool changed = step != m_meterValue;
    m_meterValue = step;
    // The new step is already stored by now, so a silent or locked change still moves the meter.
    // Leaving here also keeps m_firstMoodUpdate set until a change that asks for sound.
    if (!changed || !sound || m_soundLockTimer > 0) return;
    // The first change is the panel finding the person's mood, not a fall.
    if (m_firstMoodUpdate) {
        m_firstMoodUpdate = false;
        return;
    }
    // Only reaching the bottom step is heard, but a change to any other step starts the lock too.
    if (step == 0) UIAUDIO::Instance()->PlaySound(kMeterSound);
    m_soundLockTimer = kMeterSoundLockUpdates;
}

int32_t MODTarget::GetTimeOfDayDisplayValue()
{
    int32_t hours = 0, minutes = 0;
    const cSimulator* const sim = GetSimulator();
    const WeatherManager* const weather = GetWeatherManager();
    if (sim && GetHouse()) {
        hours = sim->GetGlobal(cSimulator::kGlobalHour);
        minutes = sim->GetGlobal(cSimulator::kGlobalMinute);
    } else if (weather && !weather->IsSuspended() && weather->IsForceRain()) {
        // The weather's clock counts from the game's epoch, so the epoch's hour and minute are
        // added to get a time of day.
        hours = GameTime::EpochHour + weather->GetCurrentHour();
        minutes = GameTime::EpochMinute + weather->GetCurrentMinute();
    }
    // 13:37 is 817 minutes, so step 163; 23:59 gives 287, the last. The modulo brings a sum past
    // midnight back onto the dial: 25:00 gives 300, so step 12.
    return SafeMod((minutes + hours * 60) / 5, kNumTimeOfDaySteps);
}

bool MODTarget::GetIsCloudy()
{
    const WeatherManager* const weather = GetWeatherManager();
    const int32_t level = weather ? weather->GetCloudLevel() : 0;
    // Only levels 1 and 2 count as cloudy; any other level, or no weather manager, does not.
    return level == 1 || level == 2;
}

int32_t MODTarget::GetMoonDisplayValue()
{
    const WeatherManager* const weather = GetWeatherManager();
    return weather ? int32_t(weather->GetMoonPhase()) : 0;
}

void MODTarget::ShowMood()
{
    KelViewer_CallFunction("hudShow", nullptr, 0, nullptr, 0, nullptr);
    m_MODActive = true;
}

void MODTarget::HideMood()
{
    // The last sent values are kept, so the next showing sends only what has changed since.
    KelViewer_CallFunction("hudHide", nullptr, 0, nullptr, 0, nullptr);
    m_MODActive = false;
}

void MODTarget::UpdateMood()
{
    if (!m_MODActive) return;
    // Counted before the simulator check, so the lock runs out even without a simulator. It stands
    // still while the panel is hidden.
    if (m_soundLockTimer > 0) --m_soundLockTimer;
    if (!GetSimulator()) return;
    const int32_t timeOfDay = GetTimeOfDayDisplayValue();
    // The records start at 0, so a first value of 0 is not sent.
    if (timeOfDay != m_lastTimeOfDaySent) {
        m_lastTimeOfDaySent = timeOfDay;
        MODCallNumber("hudTod", timeOfDay);
    }
    const int32_t meter = GetMeterDisplayValue();
    if (meter != m_lastMeterSent) {
        m_lastMeterSent = meter;
        MODCallNumber("hudMeter", meter);
        UIDB::UIDBSetInt("MoodMeter", meter);
    }
    const int32_t moon = GetMoonDisplayValue();
    if (moon != m_lastMoonSent) {
        m_lastMoonSent = moon;
        MODCallNumber("hudMoon", moon);
    }
}

void MODTarget::SetWarning(int32_t motive)
{
    // Compares the argument as given, not the stored warning: -1 followed by 18 clears twice,
    // since the two numbers differ.
    if (motive == m_lastWarningMotive) return;
    m_lastWarningMotive = motive;
    if (motive >= 0 && motive <= kMODLastMotive) {
        m_warningMotive = motive;
        // The picture and m_warningMotive are set before the movie is told, so whatever it then
        // asks for is already the new warning.
        Install2DObject(kMODWarningIcon, UISimulatorSupport::RedMotiveShaderIDs[MapBarToCatalogRating(motive)], 0);
        MODCallText("hudResetWarning", "1");
        return;
    }
    m_warningMotive = kNoWarning;
    Install2DObject(kMODWarningIcon, get_blank_shader_id(), 0);
    MODCallText("hudResetWarning", "0");
}

int32_t MODTarget::MapBarToCatalogRating(int32_t bar)
{
    static constexpr int32_t kRatings[] = {17, 3, 2, 0, 5, 4, 1, 6};
    // SetWarning passes a motive here and uses the result as an index into the red pictures, which
    // must therefore reach 17. Motive 0 gives 17 and motive 3 gives 0; motives 8 to 17 fall
    // outside the table and share 14.
    return bar >= 0 && bar < int32_t(std::size(kRatings)) ? kRatings[bar] : 14;
}

// Without a selected person, a drawable or its head there is nothing to
// draw: the head is asked of none of them.
void MODTarget::DrawMoodHeadCallback(ERC* rc, structDrawCBparams* params)
{
    if (!m_MODActive) return;
    const cXPerson* const person = EGlobal::GetSelectedPerson();
    const EVok* const vok = person ? person->GetEVok() : nullptr;
    if (EVoks3DHead* const head = vok ? vok->GetVokHead() : nullptr) head->Draw(rc, params);
    // The lot comes from a shared static, not from the person, so its name can be drawn even when
    // there is no head.
    const int32_t lot = PassiveInfluencePortal::lotToDisplayTextFor;
    if (rc && lot >= kMODFirstNamedLot && lot <= kMODLastNamedLot) DrawHouseName(rc, lot);
}
